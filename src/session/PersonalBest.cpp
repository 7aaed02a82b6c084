/*
 * Keeps two integers per account and song in the preferences and replaces them together when a run
 * beats them. Record reads the old best through Get, so both use the same keys.
 */
#include "session/PersonalBest.h"

#include "platform/Platform.h"

#include <string>

namespace rp {

namespace {

std::string BestKey(int32_t accountId, int32_t musicId, const char* what)
{
    // Account 7 and song 12 give "Best.7.12.Score"; the dots keep account 1, song 23 apart from
    // account 12, song 3.
    return "Best." + std::to_string(accountId) + "." + std::to_string(musicId) + "." + what;
}

} // namespace

std::optional<PersonalBest::Run> PersonalBest::Get(int32_t accountId, int32_t musicId)
{
    IPreferences* prefs = Platform::Get().Preferences.get();
    if (!prefs) return std::nullopt;
    const auto score = prefs->GetInt(BestKey(accountId, musicId, "Score"));
    const auto rate = prefs->GetInt(BestKey(accountId, musicId, "PassRate"));
    // Half a pair counts as no best, so the next run replaces it.
    if (!score || !rate) return std::nullopt;
    return Run{*score, *rate};
}

bool PersonalBest::Record(int32_t accountId, int32_t musicId, const Run& run)
{
    const std::optional<Run> best = Get(accountId, musicId);
    const bool beat = !best || run.Score > best->Score || (run.Score == best->Score && run.PassRate > best->PassRate);
    if (!beat) return false;
    // Without preferences Get finds nothing, so each run returns true and none is kept.
    if (IPreferences* prefs = Platform::Get().Preferences.get()) {
        prefs->SetInt(BestKey(accountId, musicId, "Score"), run.Score);
        prefs->SetInt(BestKey(accountId, musicId, "PassRate"), run.PassRate);
        prefs->Save();
    }
    return true;
}

int32_t PersonalBest::Stars(int32_t passRate)
{
    int32_t stars = 0;
    // A pass rate of 96 reaches 26, 56 and 95, which gives 3; below 26 gives 0.
    for (int32_t threshold : {26, 56, 95, 97, 99}) stars += passRate >= threshold ? 1 : 0;
    return stars;
}

} // namespace rp
