/*
 * Turns the bytes of a file into typed assets, one Decode for each type. Pictures and sounds are
 * recognised mainly by their leading bytes, then kept still encoded with their path. Templates are
 * parsed and checked against the component registry, and audio clips are handed to the audio
 * service. A null result means the bytes were not accepted as that type.
 */
#include "framework/AssetLoader.h"

#include "engine/World.h"

#include "engine/Log.h"
#include "platform/audio/IAudioService.h"

#include <algorithm>
#include <cctype>

namespace rp {

namespace {

// Returns the extension with its dot, so "a/B.PNG" gives ".png". A dot before the last slash
// belongs to a folder: "v1.2/readme" gives an empty string.
std::string LowerExtension(const std::string& path)
{
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

template<size_t N>
bool HasExtension(const std::string& path, const std::array<std::string_view, N>& exts)
{
    std::string ext = LowerExtension(path);
    return std::find(exts.begin(), exts.end(), ext) != exts.end();
}

// The length test comes first, so short or empty files simply do not match and nothing is read
// past their end.
bool StartsWith(const std::vector<uint8_t>& b, std::initializer_list<uint8_t> magic, size_t at = 0)
{
    if (b.size() < at + magic.size()) return false;
    return std::equal(magic.begin(), magic.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

} // namespace

std::shared_ptr<Template> AssetLoader<Template>::Decode(const std::string& path, std::vector<uint8_t> bytes)
{
    auto t = Template::Load(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
    if (!t) {
        Log::Error("template " + path + " cannot be loaded: " + t.error());
        return nullptr;
    }
    // An unknown component type or field is reported when the template loads, not when it is used.
    if (World* world = World::Current()) {
        // The check needs the current World's registry; with no World the template is returned
        // without it.
        if (auto checked = t->Check(world->Registry()); !checked) {
            Log::Error("template " + path + " cannot be used: " + checked.error());
            return nullptr;
        }
    }
    return std::make_shared<Template>(std::move(*t));
}

std::shared_ptr<PictureBytes> AssetLoader<PictureBytes>::Decode(const std::string& path, std::vector<uint8_t> bytes)
{
    bool png = StartsWith(bytes, {0x89, 'P', 'N', 'G'});
    bool jpg = StartsWith(bytes, {0xFF, 0xD8, 0xFF});
    // SVG is text with no fixed leading bytes, and an XML declaration or comments may precede the
    // tag. So the extension must match and "<svg" must appear within the first 1024 bytes.
    bool svg = HasExtension(path, std::array<std::string_view, 1>{".svg"}) &&
               std::string_view(reinterpret_cast<const char*>(bytes.data()), std::min<size_t>(bytes.size(), 1024))
                       .find("<svg") != std::string_view::npos;
    if (!png && !jpg && !svg) return nullptr;
    auto a = std::make_shared<PictureBytes>();
    a->Path = path;
    a->Bytes = std::move(bytes);
    return a;
}

std::shared_ptr<AudioBytes> AssetLoader<AudioBytes>::Decode(const std::string& path, std::vector<uint8_t> bytes)
{
    // An MP3 starts with an ID3 tag or directly with a frame, whose first 11 bits are all set: FF
    // FB passes, as FB & E0 is E0.
    bool mp3 =
        StartsWith(bytes, {'I', 'D', '3'}) || (bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0);
    bool ogg = StartsWith(bytes, {'O', 'g', 'g', 'S'});
    // RIFF is a container shared by several formats, so the form type at byte 8 must say WAVE.
    bool wav = StartsWith(bytes, {'R', 'I', 'F', 'F'}) && StartsWith(bytes, {'W', 'A', 'V', 'E'}, 8);
    if (!mp3 && !ogg && !wav) return nullptr;
    auto a = std::make_shared<AudioBytes>();
    a->Path = path;
    a->Bytes = std::move(bytes);
    return a;
}

std::shared_ptr<AudioClip> AssetLoader<AudioClip>::Decode(const std::string& path, std::vector<uint8_t> bytes)
{
    return AudioService::Get().Decode(ClipNameOf(path), bytes);
}

std::shared_ptr<TextAsset> AssetLoader<TextAsset>::Decode(const std::string& path, std::vector<uint8_t> bytes)
{
    auto a = std::make_shared<TextAsset>();
    a->Path = path;
    a->Text.assign(bytes.begin(), bytes.end());
    return a;
}

} // namespace rp
