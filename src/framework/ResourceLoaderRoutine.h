#pragma once
// One asset load, over several frames: tries the name with each of the type's extensions, reads
// the file on a later frame, decodes it, gives itself back to the class-object pool and then
// hands the asset (or null) to the callback. Reusable: it keeps no state between loads.

#include "engine/AssetStore.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "framework/AssetLoader.h"
#include "framework/BaseAction.h"

#include <memory>
#include <string>
#include <vector>

namespace rp {

class ResourceLoaderRoutine {
public:
    // Returns the loader to the pool (or frees it) exactly once, also when a load is abandoned.
    class Lease {
    public:
        explicit Lease(ResourceLoaderRoutine* loader) : mLoader(loader) {}
        Lease(Lease&& o) noexcept : mLoader(o.mLoader) { o.mLoader = nullptr; }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { GiveBack(); }
        void GiveBack();

    private:
        ResourceLoaderRoutine* mLoader;
    };

    template<class T>
    static std::vector<std::string> Candidates(const std::string& path)
    {
        std::vector<std::string> out;
        if (path.empty()) return out;
        for (std::string_view ext : AssetLoader<T>::Extensions) out.push_back(path + std::string(ext));
        out.push_back(path);
        return out;
    }

    template<class T>
    static Routine Load(Lease lease, AssetStore* store, std::string path, BaseAction<std::shared_ptr<T>> onComplete)
    {
        std::shared_ptr<T> asset;
        bool read = false;
        if (store) {
            for (const std::string& candidate : Candidates<T>(path)) {
                if (!store->Exists(candidate)) continue;
                std::optional<std::vector<uint8_t>> bytes = co_await store->ReadBytesAsync(candidate);
                read = true;
                if (bytes) asset = AssetLoader<T>::Decode(candidate, std::move(*bytes));
                break;
            }
        }
        if (!read) co_await NextFrame{}; // a miss also arrives on a later frame
        lease.GiveBack();
        if (onComplete) onComplete(std::move(asset));
    }
};

} // namespace rp
