#pragma once
// The network hub with the cache component on a scratch storage root, and helpers that make
// real picture and sound bytes.

#include "../NetworkFixture.h"

#include "engine/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "framework/AudioComponent.h"
#include "network/CacheComponent.h"
#include "support/ScratchDir.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>

namespace rp::test {

// A PNG of the given size, encoded by SDL_image.
inline std::string PngBytes(int w, int h)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 200, 40, 40));
    ScratchDir dir("rp-png");
    const auto file = dir / "picture.png";
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    return ReadFile(file);
}

// A short silent WAV (the audio service reads WAV, MP3 and Ogg alike).
inline std::string WavBytes(int samples = 4410)
{
    auto u32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 255));
    };
    auto u16 = [](std::string& s, uint16_t v) {
        s.push_back(char(v & 255));
        s.push_back(char(v >> 8));
    };
    std::string w = "RIFF";
    u32(w, 36 + samples * 2);
    w += "WAVEfmt ";
    u32(w, 16);
    u16(w, 1);
    u16(w, 1);
    u32(w, 44100);
    u32(w, 88200);
    u16(w, 2);
    u16(w, 16);
    w += "data";
    u32(w, samples * 2);
    w.append(size_t(samples) * 2, '\0');
    return w;
}

class CacheTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        GameEntry::BindProperty(GameEntry::Cache);
        GameEntry::BindProperty(GameEntry::Audio);
        Node* entry = mHttp->GetNode()->GetParent();
        // Before the cache, which hands the music player its fetches on its first frame.
        // The hub fills its properties on its first frame, which has passed.
        GameEntry::Audio = Node::Create("Audio", entry)->AddComponent<AudioComponent>();
        Node* node = Node::Create("Cache", entry);
        // The setting is read on use; set it before anything loads.
        mCache = node->AddComponent<CacheComponent>();
        mCache->StorageRoot = mRoot.string();
        GameEntry::Cache = mCache;
        mHost->Step(1.f / 60.f);
    }
    void TearDown() override { NetworkTest::TearDown(); }

    // Files under the storage root, relative, for "nothing else was written" checks.
    std::vector<std::string> FilesUnderRoot() const
    {
        std::vector<std::string> files;
        for (auto& e : std::filesystem::recursive_directory_iterator(mRoot))
            if (e.is_regular_file()) files.push_back(std::filesystem::relative(e.path(), mRoot).generic_string());
        std::sort(files.begin(), files.end());
        return files;
    }

    ScratchDir mScratch{"rp-cache"};
    const std::filesystem::path mRoot = mScratch.Path();
    CacheComponent* mCache = nullptr;
};

} // namespace rp::test
