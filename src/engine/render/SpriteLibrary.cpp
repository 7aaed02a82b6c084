/*
 * Decodes pictures to ARGB8888 surfaces and keeps them for reuse, an SVG at several sizes and in
 * parts. A request goes through Entry, which maps a path or an "@" name to a File; the native size
 * then comes from the SVG root or from a first decode, and the image from the File's Native slot,
 * its Sized list or a new Decode. Decode adds each surface to mDecodedBytes and Forget takes it
 * off. Touch stamps each use with a rising tick, and Trim drops the oldest images not used since
 * the last KeepWithinBudget, so that call has to mark the frame boundary.
 */
#include "engine/render/SpriteLibrary.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string_view>

#include "engine/AssetStore.h"
#include "engine/Log.h"

namespace rp {
namespace {
bool LooksLikeSvg(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (path.size() > 4 && (path.ends_with(".svg") || path.ends_with(".SVG"))) return true;
    // Other names are judged by content: "<svg" must lie wholly in the first 256 bytes, so a long
    // comment ahead of the root hides it.
    std::string head(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 256));
    return head.find("<svg") != std::string::npos;
}
// The root element of an SVG: its size in pixels, its view box and its other attributes.
struct SvgFrame {
    double Width = 0, Height = 0;
    double BoxX = 0, BoxY = 0, BoxW = 0, BoxH = 0;
    // Byte offsets into the file; SvgPartSource swaps exactly this range for a new root tag.
    size_t TagBegin = 0, TagEnd = 0; // of "<svg ... >", TagEnd past the '>'
    // Each attribute carries a leading space, so the string can follow "<svg" directly.
    std::string OtherAttributes;
};

// Accepts "120" and "120px"; refuses "50%", "10mm", an empty string, zero, negative and non-finite
// numbers.
bool ReadLength(const std::string& text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    std::string_view unit(end);
    return end != text.c_str() && (unit.empty() || unit == "px") && out > 0 && std::isfinite(out);
}

// Null when the root's size is not plain pixels (units, percentages): then only a decode tells.
std::optional<SvgFrame> ReadSvgFrame(const std::vector<uint8_t>& bytes)
{
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t begin = text.find("<svg");
    if (begin == std::string_view::npos) return std::nullopt;
    size_t close = text.find('>', begin);
    // A self-closing root has no content to show.
    if (close == std::string_view::npos || text[close - 1] == '/') return std::nullopt;
    // An owned copy, because the regex iterators below point into it while the loop runs.
    std::string tag(text.substr(begin + 4, close - begin - 4));
    static const std::regex attribute(R"re(([A-Za-z_:][-A-Za-z0-9_:.]*)\s*=\s*("[^"]*"|'[^']*'))re");
    SvgFrame frame;
    frame.TagBegin = begin;
    frame.TagEnd = close + 1;
    std::string width, height, box;
    for (auto it = std::sregex_iterator(tag.begin(), tag.end(), attribute); it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[1], value = (*it)[2].str();
        // The pattern guarantees a quote at both ends, so at least two characters are there to
        // strip.
        value = value.substr(1, value.size() - 2);
        if (name == "width")
            width = value;
        else if (name == "height")
            height = value;
        else if (name == "viewBox")
            box = value;
        else if (name != "preserveAspectRatio")
            frame.OtherAttributes += " " + it->str();
    }
    if (!box.empty()) {
        // A view box may be separated by commas, which the sscanf format does not take:
        // "0,0,24,24" becomes "0 0 24 24". A box without a positive size is refused, as
        // SvgPartSource divides by its width and height.
        for (char& c : box)
            if (c == ',') c = ' ';
        if (std::sscanf(box.c_str(), "%lf %lf %lf %lf", &frame.BoxX, &frame.BoxY, &frame.BoxW, &frame.BoxH) != 4 ||
            frame.BoxW <= 0 || frame.BoxH <= 0)
            return std::nullopt;
    }
    // With neither width nor height the view box gives the size: "0 0 24 24" means 24 x 24 pixels.
    // With just one of them, ReadLength fails on the empty other and the size stays unknown.
    if (width.empty() && height.empty() && !box.empty()) {
        frame.Width = frame.BoxW;
        frame.Height = frame.BoxH;
    } else if (!ReadLength(width, frame.Width) || !ReadLength(height, frame.Height)) {
        return std::nullopt;
    }
    // Without a view box one user unit is one pixel, counted from the origin.
    if (box.empty()) {
        frame.BoxW = frame.Width;
        frame.BoxH = frame.Height;
    }
    return frame;
}

// The SVG with its root showing only `part` of its raster at w x h, sized to the part; empty when
// that raster does not keep the view box's aspect.
std::vector<uint8_t> SvgPartSource(const std::vector<uint8_t>& bytes, int w, int h, const SDL_Rect& part)
{
    auto frame = ReadSvgFrame(bytes);
    if (!frame) return {};
    // For a box of 0 0 100 50 at 200 x 100, k is 2, and the part {20, 10, 40, 30} gets the view
    // box "10 5 20 15" at 40 x 30 pixels.
    const double k = w / frame->BoxW; // raster pixels per view-box unit
    // One scale must serve both axes: the same box at 200 x 120 is refused, since 50 * 2 is 20
    // pixels short. The declared size must match the box's aspect too, or the full picture would
    // have margins that this mapping does not count.
    if (std::fabs(frame->BoxH * k - h) >= 1.0 ||
        std::fabs(frame->Width / frame->Height - frame->BoxW / frame->BoxH) > 1e-3)
        return {};
    char root[256];
    std::snprintf(root, sizeof root, " width=\"%d\" height=\"%d\" viewBox=\"%.6f %.6f %.6f %.6f\">", part.w, part.h,
                  frame->BoxX + part.x / k, frame->BoxY + part.y / k, part.w / k, part.h / k);
    std::vector<uint8_t> out(bytes.begin(), bytes.begin() + static_cast<long>(frame->TagBegin));
    const std::string head = "<svg" + frame->OtherAttributes + root;
    out.insert(out.end(), head.begin(), head.end());
    out.insert(out.end(), bytes.begin() + static_cast<long>(frame->TagEnd), bytes.end());
    return out;
}

// Leaves mDecodedBytes alone. Forget wraps this with the accounting; Clear calls it directly
// because it zeroes the count itself.
void FreeImage(std::unique_ptr<SpriteImage>& img)
{
    if (img && img->Surface) SDL_FreeSurface(img->Surface);
    img.reset();
}
} // namespace

// Null means the whole surface. The answer is cached under the rectangle as given, before
// clipping, so the pixels must not change after the first call. A region with no pixel on the
// surface counts as opaque.
bool SpriteImage::RegionOpaque(const SDL_Rect* region) const
{
    if (!Surface) return false;
    SDL_Rect r = region ? *region : SDL_Rect{0, 0, Surface->w, Surface->h};
    auto key = std::make_tuple(r.x, r.y, r.w, r.h);
    if (auto it = mOpaque.find(key); it != mOpaque.end()) return it->second;
    bool opaque = true;
    // Surfaces are ARGB8888 (converted on decode).
    for (int y = std::max(0, r.y); opaque && y < std::min(Surface->h, r.y + r.h); ++y) {
        auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(Surface->pixels) + y * Surface->pitch);
        for (int x = std::max(0, r.x); x < std::min(Surface->w, r.x + r.w); ++x)
            if ((row[x] >> 24) != 0xff) {
                opaque = false;
                break;
            }
    }
    mOpaque[key] = opaque;
    return opaque;
}

// True when every pixel of the region has the same value, which goes to argb. On false argb holds
// the region's first pixel, or 0 for an empty region, and is left unwritten when there is no
// surface. Cached like RegionOpaque, so the pixels must stay as decoded.
bool SpriteImage::RegionUniform(const SDL_Rect* region, uint32_t& argb) const
{
    if (!Surface) return false;
    SDL_Rect r = region ? *region : SDL_Rect{0, 0, Surface->w, Surface->h};
    auto key = std::make_tuple(r.x, r.y, r.w, r.h);
    auto it = mUniform.find(key);
    if (it == mUniform.end()) {
        bool same = r.w > 0 && r.h > 0;
        uint32_t first = 0;
        for (int y = std::max(0, r.y); same && y < std::min(Surface->h, r.y + r.h); ++y) {
            auto* row =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(Surface->pixels) + y * Surface->pitch);
            for (int x = std::max(0, r.x); x < std::min(Surface->w, r.x + r.w); ++x) {
                // The first pixel after clipping sets the value the others are compared with.
                if (y == std::max(0, r.y) && x == std::max(0, r.x)) first = row[x];
                if (row[x] != first) {
                    same = false;
                    break;
                }
            }
        }
        it = mUniform.emplace(key, std::make_pair(same, first)).first;
    }
    argb = it->second.second;
    return it->second.first;
}

SpriteLibrary& SpriteLibrary::Shared()
{
    static SpriteLibrary lib;
    return lib;
}

SpriteLibrary::~SpriteLibrary()
{
    Clear();
}

// Every image handed out dies here, and registered pictures have to be registered again. The id
// counter and the tick run on, so a new image never takes the id of a freed one.
void SpriteLibrary::Clear()
{
    for (auto& [k, f] : mFiles) {
        FreeImage(f.Native);
        for (auto& s : f.Sized) FreeImage(s);
    }
    mFiles.clear();
    // Its values are iterators into mFiles, so the two maps must be emptied together.
    mResolved.clear();
    mDecodedBytes = mDecodedPeak = mFramePeak = 0;
}

// Takes off the same width * height * 4 that Decode added: 100 x 50 is 20000 bytes. The slot stays
// behind as null, so a caller working on a Sized list must also remove the node.
void SpriteLibrary::Forget(std::unique_ptr<SpriteImage>& img)
{
    if (img && img->Surface)
        mDecodedBytes -= static_cast<size_t>(img->Surface->w) * static_cast<size_t>(img->Surface->h) * 4;
    FreeImage(img);
}

// The tick rises before it is stored, so a use after KeepWithinBudget is always later than
// mFrameStartTick.
SpriteImage* SpriteLibrary::Touch(SpriteImage* img)
{
    if (img) img->LastUse = ++mTick;
    return img;
}

void SpriteLibrary::KeepWithinBudget()
{
    // The order matters: the peak is taken before Trim lowers the total, and Trim runs before the
    // start tick moves. With a start tick of 10, images used at 11 to 15 survive this call; the
    // start then becomes 15, and those not used again may go at the next one.
    mDecodedPeak = std::max(mFramePeak, mDecodedBytes);
    Trim();
    mFrameStartTick = mTick;
    mFramePeak = mDecodedBytes;
}

void SpriteLibrary::Trim()
{
    if (mDecodedBytes > BudgetBytes) {
        // (last use, the slot holding it), oldest first.
        std::vector<std::pair<uint64_t, std::unique_ptr<SpriteImage>*>> old;
        // Pointers to the slots stay good through the loop below, because Forget only empties a
        // slot and moves no map or list node.
        for (auto& [key, f] : mFiles) {
            if (f.Native && f.Native->LastUse <= mFrameStartTick) old.emplace_back(f.Native->LastUse, &f.Native);
            for (auto& sized : f.Sized)
                if (sized->LastUse <= mFrameStartTick) old.emplace_back(sized->LastUse, &sized);
        }
        std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [use, slot] : old) {
            // Oldest go first, and only until the total fits. It can stay above the budget when
            // what is left was used this frame.
            if (mDecodedBytes <= BudgetBytes) break;
            Forget(*slot);
        }
        // The emptied nodes go last. Other code dereferences Sized entries without a null check,
        // so no null may remain in the list.
        for (auto& [key, f] : mFiles) f.Sized.remove_if([](const auto& img) { return img == nullptr; });
    }
}

// Zero w and h ask for the native size; with `part`, w and h are the size of the whole raster the
// part is cut from. The image returned belongs to `f`. On null nothing in `f` or the byte count
// has changed.
SpriteImage* SpriteLibrary::Decode(File& f, const std::string& key, int w, int h, const SDL_Rect* part)
{
    std::vector<uint8_t> partSource;
    if (part) {
        partSource = SvgPartSource(f.Bytes, w, h, *part);
        if (partSource.empty()) return nullptr;
    }
    // SDL reads this memory in place, so the buffer has to outlive the stream; that is why
    // partSource is declared outside the branch.
    const std::vector<uint8_t>& source = part ? partSource : f.Bytes;
    SDL_RWops* rw = SDL_RWFromConstMem(source.data(), static_cast<int>(source.size()));
    SDL_Surface* raw = nullptr;
    if (part)
        raw = IMG_LoadSizedSVG_RW(rw, part->w, part->h);
    else if (f.Svg && w > 0 && h > 0)
        raw = IMG_LoadSizedSVG_RW(rw, w, h);
    else if (f.Svg)
        raw = IMG_LoadSVG_RW(rw);
    else
        raw = IMG_Load_RW(rw, 0);
    // The loaders above leave the stream open, so it is closed here whether or not they succeeded.
    SDL_RWclose(rw);
    if (!raw) {
        Log::Error("sprite " + key + " cannot be decoded: " + IMG_GetError());
        return nullptr;
    }
    // RegionOpaque and RegionUniform read 32-bit words with alpha in the top byte, whatever format
    // the loader gave.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return nullptr;
    ++mDecodes;
    mDecodedBytes += static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 4;
    mFramePeak = std::max(mFramePeak, mDecodedBytes);
    auto img = std::make_unique<SpriteImage>();
    img->Surface = s;
    img->Width = s->w;
    img->Height = s->h;
    img->Svg = f.Svg;
    img->Id = mNextId++;
    // The size asked for is kept beside the real one, as a raster that keeps its aspect can be
    // smaller on one side; Get can then match a repeated request.
    img->AskedWidth = w;
    img->AskedHeight = h;
    if (part) img->Part = *part;
    SpriteImage* out = Touch(img.get());
    // Only a decode at the picture's own size may fill Native and set the native size. An SVG
    // raster at a requested size, and so every part, goes to Sized.
    if (f.Native == nullptr && !(f.Svg && w > 0)) {
        f.NativeWidth = s->w;
        f.NativeHeight = s->h;
        img->NativeWidth = s->w;
        img->NativeHeight = s->h;
        f.Native = std::move(img);
    } else {
        img->NativeWidth = f.NativeWidth > 0 ? f.NativeWidth : s->w;
        img->NativeHeight = f.NativeHeight > 0 ? f.NativeHeight : s->h;
        f.Sized.push_front(std::move(img));
        // New and reused images move to the front, so the back is the one unused for longest.
        while (f.Sized.size() > kSvgSizesPerFile) {
            Forget(f.Sized.back());
            f.Sized.pop_back();
        }
    }
    // Trim cannot free `out`: Touch has just given it a tick later than mFrameStartTick.
    Trim();
    return out;
}

bool SpriteLibrary::Register(const std::string& name, std::vector<uint8_t> bytes)
{
    std::string key = "@" + name;
    File f;
    f.Bytes = std::move(bytes);
    f.Svg = LooksLikeSvg(name, f.Bytes);
    // `f` is still a local here, so the Trim inside Decode does not see its image. A failure
    // returns before Unregister, and an earlier picture of this name stays.
    if (f.Bytes.empty() || !Decode(f, key, 0, 0)) {
        if (f.Bytes.empty()) Log::Error("sprite " + key + " has no bytes");
        return false;
    }
    // A registered picture has no file to read again: its bytes stay for a decode after a trim.
    Unregister(name);
    // emplace would keep an existing entry, so the old one has to be gone by now. That also clears
    // a Failed entry left by a request made before the picture was registered.
    mFiles.emplace(key, std::move(f));
    return true;
}

// Images go through Forget before the erase to keep the byte count right. Names with "@" never
// enter mResolved, so no stored iterator is left dangling.
void SpriteLibrary::Unregister(const std::string& name)
{
    auto it = mFiles.find("@" + name);
    if (it == mFiles.end()) return;
    Forget(it->second.Native);
    for (auto& s : it->second.Sized) Forget(s);
    mFiles.erase(it);
}

std::map<std::string, SpriteLibrary::File>::iterator SpriteLibrary::Entry(const AssetStore& assets,
                                                                          const std::string& relPath, bool& readable)
{
    readable = true; // the path is one the data folder may hold
    if (relPath[0] == '@') {
        auto entry = mFiles.find(relPath);
        if (entry == mFiles.end()) {
            // The failed entry makes later requests find it and stop quietly, so the error is
            // logged once. This first call still returns end().
            mFiles[relPath].Failed = true;
            Log::Error("sprite " + relPath + " is not registered");
        }
        return entry;
    }
    // Paths are remembered per data folder, so the same relative path in two folders leads to two
    // files.
    auto folder = mResolved.find(assets.DataDir().native());
    if (folder == mResolved.end()) folder = mResolved.try_emplace(assets.DataDir().native()).first;
    if (auto known = folder->second.find(relPath); known != folder->second.end()) return known->second;
    auto resolved = assets.Resolve(relPath);
    readable = resolved.has_value();
    // Keyed by the resolved path, so different spellings that resolve alike share one File. An
    // insertion leaves map iterators valid, which is what lets mResolved store them.
    auto entry = mFiles.try_emplace(resolved ? resolved->string() : relPath).first;
    folder->second.emplace(relPath, entry);
    return entry;
}

// Null for an empty path or a picture that cannot be read. Zero w or h, or a picture that is no
// SVG, gives the native raster, and the caller scales it.
const SpriteImage* SpriteLibrary::Get(const AssetStore& assets, const std::string& relPath, int w, int h)
{
    if (relPath.empty()) return nullptr;
    const bool registered = relPath[0] == '@';
    bool readable = true;
    auto entry = Entry(assets, relPath, readable);
    if (entry == mFiles.end()) return nullptr;
    const std::string& key = entry->first;
    File& f = entry->second;
    if (f.Failed) return nullptr;
    // The native raster may have been trimmed since its size was learnt, so it is decoded again on
    // demand.
    auto native = [&]() -> const SpriteImage* {
        if (!f.Native && !DecodeNative(f, assets, relPath, key, readable, registered)) return nullptr;
        return Touch(f.Native.get());
    };
    // The first decode, at the native size, gives the native size.
    bool decodedNow = false;
    if (f.NativeWidth == 0 && w > 0 && h > 0 && KnowSvgSize(f, assets, relPath, readable)) {
        // The root's size told it: no raster at a size nobody draws.
    } else if (f.NativeWidth == 0) {
        if (f.Failed) return nullptr;
        if (!DecodeNative(f, assets, relPath, key, readable, registered)) return nullptr;
        decodedNow = true;
    }
    const int nw = f.NativeWidth, nh = f.NativeHeight;
    if (!f.Svg || w <= 0 || h <= 0 || (w == nw && h == nh)) return native();
    // An SVG is rasterised to fit the size asked for, keeping its aspect: one stretched to many
    // lengths (a tie, a bracket) is the same raster at each.
    const double fit = std::min(double(w) / nw, double(h) / nh);
    // A 100 x 50 picture asked for at 300 x 300 has a fit of min(3, 6) = 3 and is drawn at 300 x
    // 150. Asked for at 100 x 400 the fit is 1, and the native raster serves.
    const double fitW = nw * fit, fitH = nh * fit;
    if (std::fabs(nw - fitW) < 1.0 && std::fabs(nh - fitH) < 1.0) return native();
    if (decodedNow) Forget(f.Native); // only its size was wanted
    // Either the same request or a raster within a pixel of the fitted size will do. Parts share
    // the list and carry the full raster's asked size, so they must be ruled out first.
    auto serves = [&](const SpriteImage& img) {
        return !img.Part && ((img.AskedWidth == w && img.AskedHeight == h) ||
                             (std::fabs(img.Width - fitW) < 1.0 && std::fabs(img.Height - fitH) < 1.0));
    };
    for (auto it = f.Sized.begin(); it != f.Sized.end(); ++it)
        if (serves(**it)) {
            // splice relinks the node without moving the image, so pointers given out earlier stay
            // good.
            if (it != f.Sized.begin()) f.Sized.splice(f.Sized.begin(), f.Sized, it);
            return Touch(f.Sized.front().get());
        }
    if (SpriteImage* img = Decode(f, key, w, h)) return img;
    // A size that does not rasterise: the native raster, scaled when drawn.
    return native();
}

bool SpriteLibrary::DecodeNative(File& f, const AssetStore& assets, const std::string& relPath, const std::string& key,
                                 bool readable, bool registered)
{
    if (!HaveBytes(f, assets, relPath, readable)) return false;
    if (!Decode(f, key, 0, 0)) {
        // Remembered, so a broken picture is not decoded and logged again at each request.
        f.Failed = true;
        return false;
    }
    // A bitmap is decoded once and can be read from its file again. An SVG keeps its bytes for
    // other sizes.
    if (!f.Svg && !registered) f.Bytes.clear();
    return true;
}

bool SpriteLibrary::HaveBytes(File& f, const AssetStore& assets, const std::string& relPath, bool readable)
{
    // A file is read again after a trim; a registered picture keeps its bytes.
    if (!f.Bytes.empty()) return true;
    auto bytes = readable ? assets.ReadBytes(relPath) : std::nullopt;
    if (!bytes || bytes->empty()) {
        f.Failed = true;
        Log::Error("sprite " + relPath + " not found in the data folder");
        return false;
    }
    f.Bytes = std::move(*bytes);
    // The kind is known only once bytes have been read, so f.Svg means nothing before this.
    f.Svg = LooksLikeSvg(relPath, f.Bytes);
    return true;
}

bool SpriteLibrary::KnowSvgSize(File& f, const AssetStore& assets, const std::string& relPath, bool readable)
{
    // HaveBytes must come before the f.Svg test, because it is what sets the flag.
    if (f.Failed || !HaveBytes(f, assets, relPath, readable) || !f.Svg) return false;
    auto frame = ReadSvgFrame(f.Bytes);
    if (!frame) return false;
    // Rounded up, so 23.5 becomes 24 and a size below one pixel is still 1; zero stands for "not
    // known yet" and Get divides by these.
    f.NativeWidth = static_cast<int>(std::ceil(frame->Width));
    f.NativeHeight = static_cast<int>(std::ceil(frame->Height));
    return true;
}

// `part` is in pixels of the full w x h raster. Null means the part cannot be made on its own, as
// for a bitmap, a root without a plain pixel size or a raster of another aspect, and the caller
// needs another way to draw it.
const SpriteImage* SpriteLibrary::GetPart(const AssetStore& assets, const std::string& relPath, int w, int h,
                                          SDL_Rect part)
{
    if (relPath.empty() || w <= 0 || h <= 0 || part.w <= 0 || part.h <= 0) return nullptr;
    bool readable = true;
    auto entry = Entry(assets, relPath, readable);
    if (entry == mFiles.end()) return nullptr;
    File& f = entry->second;
    if (f.NativeWidth == 0 && !KnowSvgSize(f, assets, relPath, readable)) return nullptr;
    // Svg is tested before the bytes are fetched, so a bitmap whose bytes were dropped is not read
    // from its file again.
    if (f.Failed || !f.Svg || !HaveBytes(f, assets, relPath, readable)) return nullptr;
    auto same = [&](const SpriteImage& img) {
        return img.Part && img.AskedWidth == w && img.AskedHeight == h && img.Part->x == part.x &&
               img.Part->y == part.y && img.Part->w == part.w && img.Part->h == part.h;
    };
    for (auto it = f.Sized.begin(); it != f.Sized.end(); ++it)
        if (same(**it)) {
            if (it != f.Sized.begin()) f.Sized.splice(f.Sized.begin(), f.Sized, it);
            return Touch(f.Sized.front().get());
        }
    // A refusal here is not recorded in Failed, since the whole picture may still decode through
    // Get.
    return Decode(f, entry->first, w, h, &part);
}

// Only looks: it makes no entry, reads no file and logs nothing, and gives null for a path not
// asked for before.
SpriteLibrary::File* SpriteLibrary::Find(const AssetStore& assets, const std::string& relPath)
{
    if (relPath.empty()) return nullptr;
    if (relPath[0] == '@') {
        auto it = mFiles.find(relPath);
        return it == mFiles.end() ? nullptr : &it->second;
    }
    auto folder = mResolved.find(assets.DataDir().native());
    if (folder == mResolved.end()) return nullptr;
    auto known = folder->second.find(relPath);
    return known == folder->second.end() ? nullptr : &known->second->second;
}

Vector2 SpriteLibrary::NativeSize(const AssetStore& assets, const std::string& relPath)
{
    File* f = Find(assets, relPath);
    // The cheap way first: an SVG root with a plain size answers without any raster.
    if ((!f || f->NativeWidth == 0) && !relPath.empty()) {
        bool readable = true;
        auto entry = Entry(assets, relPath, readable);
        if (entry != mFiles.end() && KnowSvgSize(entry->second, assets, relPath, readable))
            return {static_cast<float>(entry->second.NativeWidth), static_cast<float>(entry->second.NativeHeight)};
    }
    if (!f || f->NativeWidth == 0) {
        if (!Get(assets, relPath)) return {};
        // Looked up again, because the entry may not have existed before Get made it.
        f = Find(assets, relPath);
        if (!f) return {};
        // An SVG is drawn at its drawn size; the raster that told its size need not stay.
        if (f->Svg) Forget(f->Native);
    }
    return {static_cast<float>(f->NativeWidth), static_cast<float>(f->NativeHeight)};
}

} // namespace rp
