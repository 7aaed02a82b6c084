#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/JsonEnum.h"

typedef struct _TTF_Font TTF_Font;

namespace rp {

enum class FontStyle : uint8_t { Normal, Bold };
RP_JSON_ENUM(FontStyle, {{FontStyle::Normal, "Normal"}, {FontStyle::Bold, "Bold"}})

// One laid-out line: a byte range of the text (without its '\n') and its width in pixels.
struct TextLine {
    size_t Begin = 0, End = 0;
    float Width = 0;
};

struct TextLayoutResult {
    std::vector<TextLine> Lines;
    int PixelSize = 0;
    float LineHeight = 0; // pixels from one baseline to the next
    float Ascent = 0;
    float Width = 0; // widest line
    bool operator==(const TextLayoutResult&) const = default;
};

struct TextLayoutKey {
    std::string Text;
    int PixelSize = 0;
    FontStyle Style = FontStyle::Normal;
    float WrapWidth = -1; // pixels; negative: no wrapping
    float LineSpacing = 1;
    bool operator==(const TextLayoutKey&) const = default;
};

// The UI font: found once (a setting, else fontconfig, else the Debian path), opened per pixel
// size and style. Lays text out into lines. Main thread only.
//
// A text that grows or shrinks passes through every pixel size on its way, and each open size of
// a CJK face holds its own copy of the face's tables (0.3 MB for the regular face, 2.5 MB for
// Noto Sans CJK Bold), so each style keeps a few fonts and sets the least recently used one to a
// new size instead of opening another.
class TextEngine {
public:
    static TextEngine& Shared();
    ~TextEngine();

    // Uses this font file (face index for .ttc collections) from now on; false when it cannot be
    // opened, and the earlier font stays.
    bool SetFont(const std::string& path, int face = 0);
    // The font file in use, locating it on first call; empty when none was found.
    const std::string& FontPath();
    int FontFace() const { return mFace; }
    // The face bold text uses (RP_UI_FONT_BOLD, else Debian's Noto Sans CJK Bold, Simplified
    // Chinese); empty when there is none and bold is the regular face emboldened.
    const std::string& BoldFontPath();
    int BoldFontFace() const { return mBoldFace; }
    // Uses this bold face from now on (an empty path: embolden the regular face); false when it
    // cannot be opened.
    bool SetBoldFont(const std::string& path, int face = 0);

    // Null (logged once) when no font can be opened. Good until the next call for a size that is
    // not open: that may give the least recently used font of the style another size.
    TTF_Font* Font(int pixelSize, FontStyle style);
    static constexpr size_t kFontsPerStyle = 4;
    size_t OpenFontCount() const { return mFonts.size(); }

    TextLayoutResult Layout(const TextLayoutKey& key);
    // Width in pixels of a piece of text on one line.
    float Measure(std::string_view text, int pixelSize, FontStyle style);

    // How many layouts were computed (tests check that steady frames compute none).
    uint64_t LayoutCount() const { return mLayouts; }

    // The font path fontconfig gives for a family, or empty.
    static std::string FindWithFontconfig(const std::string& family);

private:
    TextEngine() = default;
    void CloseFonts();

    std::string mPath;
    int mFace = 0;
    std::string mBoldPath;
    int mBoldFace = 0;
    bool mBoldLocated = false;
    bool mLocated = false;
    bool mWarned = false;
    struct OpenFont {
        TTF_Font* Font = nullptr;
        uint64_t LastUsed = 0;
    };
    std::map<std::pair<int, int>, OpenFont> mFonts;
    uint64_t mFontUses = 0;
    uint64_t mLayouts = 0;
};

} // namespace rp
