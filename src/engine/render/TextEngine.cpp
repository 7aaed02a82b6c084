/*
 * Finds the regular and bold UI fonts, keeps a few of them open through SDL_ttf, and breaks text
 * into lines of byte ranges with pixel widths. Layout takes its font from Font and measures each
 * line through Measure, which asks Font for the same size and style. Font gets its paths from
 * FontPath and BoldFontPath, which search once and remember the outcome. The open fonts are shared
 * state: a successful SetFont or SetBoldFont closes them all, so a TTF_Font pointer taken earlier
 * must not be used afterwards.
 */
#include "engine/render/TextEngine.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"

namespace rp {
namespace {
constexpr const char* kFamily = "WenQuanYi Micro Hei";
constexpr const char* kDebianPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// The bold face: Noto Sans CJK Bold, whose collection holds Simplified Chinese as face 2.
constexpr const char* kBoldPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
constexpr int kBoldFace = 2;

// Decodes the code point at s[i] and returns the length of its UTF-8 sequence (1 on bad bytes).
size_t Utf8Len(std::string_view s, size_t i, uint32_t* cp)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length; a stray continuation byte, or a sequence cut off by the end
    // of the string, counts as one byte with its own value as the code point. For E4 B8 AD, 0xE4
    // >> 4 is 14, so three bytes, and 4, 0x38 and 0x2D join to 0x4E2D.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + n > s.size()) n = 1;
    uint32_t v = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    if (cp) *cp = v;
    return n;
}

// Characters after which (and before which) a line may break without a space.
bool IsCjk(uint32_t cp)
{
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x303F);
}
// Closing punctuation that must not start a line.
bool NoLineStart(uint32_t cp)
{
    // Layout asks this about the character after a possible break, where CJK stands on either
    // side. The ASCII marks matter in mixed text: a comma typed after 中 stays on its line.
    switch (cp) {
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF1A:
        case 0xFF1B:
        case 0x300D:
        case 0x300F:
        case 0x3009:
        case 0x300B:
        case 0xFF09:
        case 0x3011:
        case 0x201D:
        case 0x2019:
        case ',':
        case '.':
        case '!':
        case '?':
        case ')':
        case ':':
        case ';':
            return true;
        default:
            return false;
    }
}
// Opening quotes and brackets that must not end a line: they go with what they open.
bool NoLineEnd(uint32_t cp)
{
    switch (cp) {
        case 0x201C:
        case 0x2018:
        case 0x300C:
        case 0x300E:
        case 0x3008:
        case 0x300A:
        case 0xFF08:
        case 0x3010:
        case '(':
            return true;
        default:
            return false;
    }
}
} // namespace

TextEngine& TextEngine::Shared()
{
    static TextEngine engine;
    return engine;
}

TextEngine::~TextEngine()
{
    CloseFonts();
}

void TextEngine::CloseFonts()
{
    // Fonts cannot be closed once SDL_ttf has shut down, and the static engine may be destroyed
    // that late. The map is emptied either way.
    if (TTF_WasInit())
        for (auto& [k, f] : mFonts) TTF_CloseFont(f.Font);
    mFonts.clear();
}

std::string TextEngine::FindWithFontconfig(const std::string& family)
{
    std::string cmd = "fc-match -f '%{file}' '" + family + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {};
    std::array<char, 512> buf{};
    std::string out;
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    pclose(p);
    // fontconfig falls back to any font; accept only the family's own file.
    if (out.find("wqy-microhei") == std::string::npos && family == kFamily) return {};
    return out;
}

const std::string& TextEngine::FontPath()
{
    if (!mLocated) {
        // Set before the search, so that a search without a result is not repeated: each further
        // attempt to open a font would otherwise run fc-match again.
        mLocated = true;
        if (const char* env = std::getenv("RP_UI_FONT"); env && *env) mPath = env;
        if (mPath.empty()) mPath = FindWithFontconfig(kFamily);
        if (mPath.empty() && std::filesystem::exists(kDebianPath)) mPath = kDebianPath;
        mFace = 0;
    }
    return mPath;
}

const std::string& TextEngine::BoldFontPath()
{
    if (!mBoldLocated) {
        mBoldLocated = true;
        mBoldFace = 0;
        if (const char* env = std::getenv("RP_UI_FONT_BOLD"); env && *env) {
            mBoldPath = env;
        } else if (std::filesystem::exists(kBoldPath)) {
            mBoldPath = kBoldPath;
            mBoldFace = kBoldFace;
        }
    }
    return mBoldPath;
}

bool TextEngine::SetBoldFont(const std::string& path, int face)
{
    if (path.empty()) {
        // Open bold fonts may come from the old face, so they are closed. Setting mBoldLocated
        // keeps BoldFontPath from searching and bringing a bold face back.
        CloseFonts();
        mBoldPath.clear();
        mBoldLocated = true;
        return true;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) return false;
    TTF_Font* probe = TTF_OpenFontIndex(path.c_str(), 16, face);
    if (!probe) {
        Log::Error("UI bold font " + path + " cannot be opened: " + TTF_GetError());
        return false;
    }
    TTF_CloseFont(probe);
    CloseFonts();
    mBoldPath = path;
    mBoldFace = face;
    mBoldLocated = true;
    return true;
}

bool TextEngine::SetFont(const std::string& path, int face)
{
    if (!TTF_WasInit() && TTF_Init() != 0) return false;
    TTF_Font* probe = TTF_OpenFontIndex(path.c_str(), 16, face);
    if (!probe) {
        Log::Error("UI font " + path + " cannot be opened: " + TTF_GetError());
        return false;
    }
    TTF_CloseFont(probe);
    // The map's keys hold size and style but no path, so fonts of the old file would still be
    // returned if they stayed open.
    CloseFonts();
    mPath = path;
    mFace = face;
    mLocated = true;
    mWarned = false;
    return true;
}

TTF_Font* TextEngine::Font(int pixelSize, FontStyle style)
{
    if (pixelSize < 1) pixelSize = 1;
    auto key = std::make_pair(pixelSize, static_cast<int>(style));
    if (auto it = mFonts.find(key); it != mFonts.end()) {
        it->second.LastUsed = ++mFontUses;
        return it->second.Font;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    // The style's least recently used font, when it has its share open.
    auto oldest = mFonts.end();
    size_t ofStyle = 0;
    // Counted per style, because face and emboldening are fixed when a font is opened and only its
    // size changes on reuse.
    for (auto it = mFonts.begin(); it != mFonts.end(); ++it) {
        if (it->first.second != key.second) continue;
        ++ofStyle;
        if (oldest == mFonts.end() || it->second.LastUsed < oldest->second.LastUsed) oldest = it;
    }
    if (ofStyle >= kFontsPerStyle) {
        TTF_Font* f = oldest->second.Font;
        // The old key names the old size, so the entry goes first. With 12, 14, 16 and 18 open and
        // 12 used longest ago, asking for 20 turns the 12 font into the 20 one. If resizing fails,
        // the font is closed and a new one opened below.
        mFonts.erase(oldest);
        if (TTF_SetFontSize(f, pixelSize) == 0) {
            mFonts[key] = OpenFont{f, ++mFontUses};
            return f;
        }
        TTF_CloseFont(f);
    }
    const std::string& path = FontPath();
    // Bold text in a real bold face when there is one; else the regular face made bold.
    TTF_Font* f = nullptr;
    bool realBold = false;
    // BoldFontPath must run before mBoldPath and mBoldFace are read, since it fills them. When the
    // bold file does not open, f stays null and the regular file is tried.
    if (style == FontStyle::Bold && !path.empty() && !BoldFontPath().empty()) {
        f = TTF_OpenFontIndex(mBoldPath.c_str(), pixelSize, mBoldFace);
        realBold = f != nullptr;
    }
    if (!f && !path.empty()) f = TTF_OpenFontIndex(path.c_str(), pixelSize, mFace);
    if (!f) {
        if (!mWarned) {
            mWarned = true;
            Log::Error(path.empty() ? std::string("no UI font found (install fonts-wqy-microhei or set RP_UI_FONT)")
                                    : "UI font " + path + " cannot be opened: " + TTF_GetError());
        }
        return nullptr;
    }
    if (style == FontStyle::Bold && !realBold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    mFonts[key] = OpenFont{f, ++mFontUses};
    return f;
}

float TextEngine::Measure(std::string_view text, int pixelSize, FontStyle style)
{
    TTF_Font* f = Font(pixelSize, style);
    if (!f || text.empty()) return 0;
    int w = 0, h = 0;
    std::string s(text);
    TTF_SizeUTF8(f, s.c_str(), &w, &h);
    return static_cast<float>(w);
}

TextLayoutResult TextEngine::Layout(const TextLayoutKey& key)
{
    ++mLayouts;
    TextLayoutResult r;
    r.PixelSize = key.PixelSize;
    // Stays valid for the whole layout, because Measure asks for this same size and style and so
    // finds it open. Without a font the result has no lines.
    TTF_Font* f = Font(key.PixelSize, key.Style);
    if (!f) return r;
    r.LineHeight = TTF_FontLineSkip(f) * key.LineSpacing;
    r.Ascent = static_cast<float>(TTF_FontAscent(f));
    const std::string& s = key.Text;

    // Dropping '\r' makes CRLF text measure like LF text. An empty range still adds a line, so
    // blank paragraphs keep their height and an empty text has one line.
    auto addLine = [&](size_t b, size_t e) {
        while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\r')) --e; // trailing spaces take no room
        TextLine line{b, e, Measure(std::string_view(s).substr(b, e - b), key.PixelSize, key.Style)};
        r.Width = std::max(r.Width, line.Width);
        r.Lines.push_back(line);
    };

    size_t start = 0;
    while (true) {
        size_t nl = s.find('\n', start);
        size_t paraEnd = nl == std::string::npos ? s.size() : nl;
        size_t b = start;
        if (key.WrapWidth < 0) {
            addLine(b, paraEnd);
        } else {
            while (true) {
                std::string rest = s.substr(b, paraEnd - b);
                int extent = 0, count = 0; // count is in characters
                TTF_MeasureUTF8(f, rest.c_str(), static_cast<int>(key.WrapWidth), &extent, &count);
                // Byte offset after `count` characters.
                size_t fitEnd = b, chars = 0;
                while (fitEnd < paraEnd && chars < static_cast<size_t>(count)) {
                    fitEnd += Utf8Len(s, fitEnd, nullptr);
                    ++chars;
                }
                if (fitEnd >= paraEnd) {
                    addLine(b, paraEnd);
                    break;
                }
                // Last break opportunity inside the fitting part.
                size_t brk = std::string::npos;
                uint32_t prev = 0;
                // A break at i moves the character at i to the next line, and a later break
                // replaces an earlier one. In "ab cd" with four characters fitting, the space at 2
                // wins, giving "ab" and "cd".
                for (size_t i = b; i < fitEnd;) {
                    uint32_t cp = 0;
                    size_t n = Utf8Len(s, i, &cp);
                    if (i > b && !NoLineEnd(prev) && (cp == ' ' || ((IsCjk(cp) || IsCjk(prev)) && !NoLineStart(cp))))
                        brk = i;
                    prev = cp;
                    i += n;
                }
                {
                    // The first character that does not fit may start the next line, which lets
                    // this one use its full width. With 中文 fitting and 。 next, no break is allowed
                    // here, so the one before 文 stands and 文。 moves down together.
                    uint32_t next = 0;
                    Utf8Len(s, fitEnd, &next);
                    if (!NoLineEnd(prev) && (next == ' ' || ((IsCjk(next) || IsCjk(prev)) && !NoLineStart(next))))
                        brk = fitEnd;
                }
                // A break at b would take nothing from the text and the loop would never end.
                if (brk == std::string::npos || brk == b) {
                    // A word wider than the box: break inside it, at least one character a line.
                    brk = fitEnd > b ? fitEnd : b + Utf8Len(s, b, nullptr);
                }
                addLine(b, brk);
                b = brk;
                while (b < paraEnd && s[b] == ' ') ++b;
                // Spaces that run to the end of the paragraph do not earn a line of their own.
                if (b >= paraEnd) break;
            }
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return r;
}

} // namespace rp
