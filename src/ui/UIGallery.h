#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rp {

class UIComponent;

// The forms of the UI framework with sample contents, for a look at the design (the app's
// gallery mode and the screenshot tests): open one, wait until its form is open and has had
// its first frame, then fill it.
struct UIGalleryEntry {
    std::string Name; // the picture's name: the template's, with the variant after a dash
    int32_t FormId = 0;
    std::function<void(UIComponent&)> Open;
    std::function<void(UIComponent&)> Fill; // may be empty
    // May be empty: runs once what Fill started over frames (list items) is in.
    std::function<void(UIComponent&)> Finish = nullptr;
};

// The framework's own forms come first; each feature folder adds its screens with Add when the
// app is put together. An entry added again under the same name replaces the earlier one.
class UIGallery {
public:
    static const std::vector<UIGalleryEntry>& Entries();
    static void Add(UIGalleryEntry entry);
};

} // namespace rp
