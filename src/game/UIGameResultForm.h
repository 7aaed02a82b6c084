#pragma once

#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "network/replies/ReplyRecords.h"
#include "score/TimingSummary.h"
#include "ui/UIFormBase.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace rp {

class ComponentRegistry;
class HitErrorBar;

// The end of a song: score, pass rate, combo and counts with a title picture and stars, the
// pupil's best score of the song and whether this run beat it, and the song's ranking with the
// user's own row marked. Closing returns to the song list; BtnRetry plays the song again from the
// session's copy (no download).
class UIGameResultForm : public UIFormBase {
public:
    Ref<Text> Name, MusicName, Score, Passrate;
    Ref<Image> Head;
    std::vector<Ref<Image>> ListStar;
    std::string ImgStarLight, ImgStarDark;
    Ref<Node> Container;
    Ref<Text> TxtMaxCombo, TxtPerfect, TxtGood, TxtMiss;
    Ref<Image> ImgTitle;
    Ref<Text> TxtBest;
    // The run's timing: the hit-error bar, the mean and spread line and the tendency sentence.
    Ref<HitErrorBar> HitErrors;
    Ref<Text> TxtTiming, TxtTendency;
    // 0 for a pass, 1 otherwise.
    std::vector<std::string> ListResult;
    std::vector<int32_t> PassRates{26, 56, 95, 97, 99};

    static void Register(ComponentRegistry& registry);
    void OnOpen(BaseParams* userData) override;
    void OnBtnClick(Node* go) override;

    // What the form shows, from the counters of a finished song.
    struct Figures {
        float Score = 0;
        int32_t TotalScore = 0;
        int32_t MaxCombo = 0;
        int32_t Perfect = 0, Good = 0, Miss = 0;
        int32_t PassRate = 0;
    };
    void Show(const Figures& figures);
    void OnRank(const RetMusicRankProto& reply);
    // The timing block from the run's strokes and the level's windows (ms).
    void ShowTiming(const TimingSummary& summary, int perfectMs, int goodMs);
    // Keeps the run's mean with the last ones and offers the delay calibration when they all lean
    // the same way; true when it was offered.
    bool OfferCalibration(const TimingSummary& summary);
    // The best-score line: `previous` is the best before this run (none for a first run).
    void ShowBest(int32_t score, std::optional<int32_t> previous);
    // A practice run: "练习" and its speed in place of the best score (nothing is recorded; the
    // counts show as for any run), and the next run's speed when the tempo ladder set one.
    // A looped run or one in wait mode says so.
    void ShowPractice(int32_t speed, std::optional<int32_t> next = std::nullopt, bool looped = false,
                      bool waited = false);
    // Lit stars for a pass rate (a view for tests).
    int32_t LitStars() const { return mLitStars; }

    // Plays the same song again from the session's copy.
    void Retry();
    int32_t Retries() const { return mRetries; }

private:
    // A recorded run's best-score line, kept until the ranking tells what the server holds: a
    // best played on another device, or before this one kept its own, is the pupil's best too.
    struct BestLine {
        int32_t AccountId = 0, MusicId = 0, Score = 0;
        std::optional<int32_t> Before;
        std::string Suffix;
    };
    void TakeServersBest(const RetMusicRankProto::RankItem& mine);

    int32_t mLitStars = 0;
    int32_t mRetries = 0;
    std::optional<BestLine> mBestLine;
};

} // namespace rp
