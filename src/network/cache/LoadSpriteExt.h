#pragma once
// Shows a picture from a URL in an image element, keeping a copy of each downloaded file in the
// storage root under the URL's last path segment. Available to every form and list item.

#include "engine/Ref.h"

#include <cstdint>
#include <string>

namespace rp {

class Image;

enum class StretchType : int32_t {
    None = 0,   // keep the element's size
    Width = 1,  // keep the element's height, width follows the picture's aspect
    Heigth = 2, // fill the screen width at the picture's aspect
    Native = 3, // the picture's own size
};

// The routine runs on the cache component; the element keeps its picture when the load fails.
void LoadSprite(Ref<Image> image, const std::string& url, StretchType type);

// Puts a loaded sprite into the element as `type` says; `screenWidth` is the width Heigth fills.
void ApplySprite(Image& image, const std::string& sprite, StretchType type, float screenWidth);

} // namespace rp
