#pragma once
// Which note-ons of a drum kit are strokes. A hit is no stroke when its pad does not count, when
// it is softer than its pad's threshold, when it follows a hit on the same pad too closely (a
// double trigger), or when it lies close to a hit on another pad that is more than twice as loud
// (crosstalk, whichever of the two came first). A hit that a later one could still prove to be
// crosstalk waits for that window to pass, then comes out with its own arrival time.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace rp {

struct PadRule {
    bool Counts = true;
    int32_t Threshold = 1; // the softest velocity that is a stroke; at least 1
    bool operator==(const PadRule&) const = default;
};

struct StrokeFilterSettings {
    std::map<int32_t, PadRule> Pads; // by note; a note not listed follows Default
    PadRule Default;
    int64_t DoubleTriggerMicros = 8000; // a second hit on the same pad this close (or closer) goes; 0: off
    int64_t CrosstalkMicros = 15000;    // a hit this close to a louder one on another pad may go; 0: off

    const PadRule& Rule(int32_t note) const;
};

struct DrumHit {
    int32_t Channel = 0;
    int32_t Note = 0;
    int32_t Velocity = 0;
    int64_t Micros = 0; // arrival, on the app's clock
};

class StrokeFilter {
public:
    explicit StrokeFilter(StrokeFilterSettings settings = {});

    const StrokeFilterSettings& Settings() const { return mSettings; }
    // Hits already offered keep the decisions made so far.
    void SetSettings(StrokeFilterSettings settings);

    // A note-on as it arrived, in arrival order. Velocity 0 is a note-off and is ignored.
    void Offer(const DrumHit& hit);
    // Appends the strokes settled by `nowMicros`, in arrival order.
    void Release(int64_t nowMicros, std::vector<DrumHit>& out);
    // Appends every stroke still waiting, as if their windows had passed.
    void Flush(std::vector<DrumHit>& out);
    size_t Waiting() const { return mWaiting.size(); }
    // The longest a stroke waits here after it arrived; a judge gives late deliveries that long.
    int64_t HoldMicros() const { return mSettings.CrosstalkMicros > 0 ? mSettings.CrosstalkMicros : 0; }

private:
    struct Held {
        DrumHit Hit;
        bool Dropped = false;
    };
    bool Settled(const Held& w, int64_t nowMicros) const;

    StrokeFilterSettings mSettings;
    std::deque<DrumHit> mRecent; // every hit inside the crosstalk window, stroke or not
    std::deque<Held> mWaiting;
    std::array<int64_t, 128> mLastHit{};
    std::array<bool, 128> mHeard{};
};

} // namespace rp
