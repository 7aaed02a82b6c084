#pragma once
// How LoadAsset<T> finds and decodes an asset of type T. A specialisation gives the file
// extensions tried after the name (in order; the name is also tried as written) and Decode,
// which returns null when the bytes are not a T. Other layers add their own specialisations
// (decoded sprites, audio clips) next to their types.
//
//   template<> struct AssetLoader<Sprite> {
//       static constexpr std::array<std::string_view, 2> Extensions{".png", ".svg"};
//       static std::shared_ptr<Sprite> Decode(const std::string& path, std::vector<uint8_t> bytes);
//   };

#include "engine/Template.h"
#include "framework/RawAsset.h"
#include "platform/audio/AudioClip.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rp {

template<class T>
struct AssetLoader; // no general loader: a type without one does not compile with LoadAsset

template<>
struct AssetLoader<Template> {
    static constexpr std::array<std::string_view, 1> Extensions{".json"};
    static std::shared_ptr<Template> Decode(const std::string& path, std::vector<uint8_t> bytes);
};

template<>
struct AssetLoader<PictureBytes> {
    static constexpr std::array<std::string_view, 4> Extensions{".png", ".svg", ".jpg", ".jpeg"};
    static std::shared_ptr<PictureBytes> Decode(const std::string& path, std::vector<uint8_t> bytes);
};

template<>
struct AssetLoader<AudioBytes> {
    static constexpr std::array<std::string_view, 3> Extensions{".mp3", ".ogg", ".wav"};
    static std::shared_ptr<AudioBytes> Decode(const std::string& path, std::vector<uint8_t> bytes);
};

// Decoded by the audio service in use; the clip is named after the file.
template<>
struct AssetLoader<AudioClip> {
    static constexpr std::array<std::string_view, 3> Extensions{".mp3", ".ogg", ".wav"};
    static std::shared_ptr<AudioClip> Decode(const std::string& path, std::vector<uint8_t> bytes);
};

template<>
struct AssetLoader<TextAsset> {
    static constexpr std::array<std::string_view, 2> Extensions{".txt", ".json"};
    static std::shared_ptr<TextAsset> Decode(const std::string& path, std::vector<uint8_t> bytes);
};

} // namespace rp
