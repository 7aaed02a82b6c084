#pragma once

namespace rp {

// The account screens in the gallery, with a sample pupil and sample contents.
void AddAccountGalleryEntries();

} // namespace rp
