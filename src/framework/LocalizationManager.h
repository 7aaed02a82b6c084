#pragma once
// Looks localised texts up in the localisation table. The table belongs to the table layer
// above this one, which hands its map over with SetDictionary (or any lookup with SetLookup)
// once the table is loaded.

#include "framework/ManagerBase.h"

#include <functional>
#include <string>
#include <string_view>

namespace rp {

class LocalizationManager : public ManagerBase {
public:
    // Returns the text of a key or null; must stay valid while it is set.
    using Lookup = std::function<const std::string*(std::string_view key)>;

    void SetLookup(Lookup lookup) { mLookup = std::move(lookup); }

    // Any map from text to text; it must outlive its use here (clear with SetLookup(nullptr)).
    template<class Map>
    void SetDictionary(const Map* dict)
    {
        if (!dict) {
            mLookup = nullptr;
            return;
        }
        mLookup = [dict](std::string_view key) -> const std::string* {
            auto it = dict->find(std::string(key));
            return it == dict->end() ? nullptr : &it->second;
        };
    }

    const std::string* Find(std::string_view key) const { return mLookup ? mLookup(key) : nullptr; }
    bool HasTable() const { return static_cast<bool>(mLookup); }

    void Dispose() { mLookup = nullptr; }

private:
    Lookup mLookup;
};

} // namespace rp
