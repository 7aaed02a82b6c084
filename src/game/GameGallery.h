#pragma once

namespace rp {

// The loader, the heads-up display, the result and the story screens with sample contents.
void AddPlayGallery();

} // namespace rp
