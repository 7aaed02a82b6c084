#pragma once

namespace rp::practice {

// The practice screens in the gallery, with sample contents.
void AddGalleryEntries();

} // namespace rp::practice
