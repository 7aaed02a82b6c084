/*
 * Keeps preferences in one JSON object in memory, read once by the constructor and written back by
 * Save. The setters and DeleteKey change that object and raise mDirty; Save does nothing while it
 * is down and lowers it only after a successful write, so a failed save is tried again by the next
 * call or the destructor. Load leaves mValues an object in every case, which the lookups rely on.
 */
#include "platform/storage/JsonPreferences.h"
#include "engine/JsonLimits.h"

#include <limits>

#include "engine/Log.h"
#include "platform/PlatformPaths.h"
#include "platform/storage/AtomicFile.h"

namespace rp {

JsonPreferences::JsonPreferences(std::filesystem::path folder)
    : mFolder(std::move(folder)), mPath(mFolder / "preferences.json")
{
    Load();
}

JsonPreferences::~JsonPreferences()
{
    Save();
}

std::filesystem::path JsonPreferences::DefaultFolder()
{
    return PlatformPaths::FromEnvironment().ConfigFolder;
}

void JsonPreferences::Load()
{
    auto content = AtomicFile::Read(mPath);
    std::string problem;
    if (!content) {
        problem = content.error();
    } else if (!content->has_value()) {
        return; // first run
    } else {
        nlohmann::json parsed = ParseJsonLimited(**content).Value;
        if (parsed.is_object()) {
            mValues = std::move(parsed);
            return;
        }
        // A discarded value means the text did not parse; a valid list such as [1, 2] parses but
        // is refused.
        problem = parsed.is_discarded() ? "not valid JSON" : "not a JSON object";
    }
    // A failed read comes here too, not just bad content. mDirty stays false, so no new file is
    // written until something changes.
    auto moved = AtomicFile::MoveAside(mPath, "corrupt");
    if (moved)
        Log::Warning("preferences " + mPath.string() + " unusable (" + problem + "); kept as " + moved->string() +
                     ", starting with defaults");
    else
        Log::Error("preferences " + mPath.string() + " unusable (" + problem + ") and " + moved.error() +
                   "; starting with defaults");
}

bool JsonPreferences::HasKey(const std::string& key) const
{
    return mValues.contains(key);
}

std::optional<int> JsonPreferences::GetInt(const std::string& key) const
{
    auto it = mValues.find(key);
    if (it == mValues.end() || !it->is_number_integer()) return std::nullopt;
    // Read wide first, so 3000000000 is seen to exceed 2147483647 and gives none rather than a
    // wrapped number. A value such as 1.5 has already failed the type test.
    auto value = it->get<int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<std::string> JsonPreferences::GetString(const std::string& key) const
{
    auto it = mValues.find(key);
    if (it == mValues.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

void JsonPreferences::SetInt(const std::string& key, int value)
{
    mValues[key] = value;
    mDirty = true;
}

void JsonPreferences::SetString(const std::string& key, const std::string& value)
{
    mValues[key] = value;
    mDirty = true;
}

void JsonPreferences::DeleteKey(const std::string& key)
{
    // Deleting an absent key causes no write.
    if (mValues.erase(key) > 0) mDirty = true;
}

bool JsonPreferences::Save()
{
    if (!mDirty) return true;
    if (auto folder = AtomicFile::EnsurePrivateFolder(mFolder); !folder) {
        Log::Error("preferences not saved: " + folder.error());
        return false;
    }
    // Invalid UTF-8 in a value is written as U+FFFD rather than failing the whole save.
    std::string text = mValues.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (auto written = AtomicFile::Write(mPath, text); !written) {
        Log::Error("preferences not saved: " + written.error());
        return false;
    }
    mDirty = false;
    return true;
}

} // namespace rp
