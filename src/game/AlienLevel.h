#pragma once

#include "game/ILevel.h"

namespace rp {

class AlienGameManager;

// The level around the song: it starts when the music plays and completes when the music stops
// (its end, or the back button taking the clip off), opening the result screen and sending the
// play record once.
class AlienLevel : public ILevel {
public:
    explicit AlienLevel(AlienGameManager* manager);

    AlienGameManager* GameManager = nullptr;
    bool HasEnter = false;

    void HandleLevelLogic() override;
    // Every stroke the score player takes: the character attacks while the song runs.
    void OnBeatFrame();
    // Waiting for the music again, as a new level (a restart); nothing is sent.
    void Restart()
    {
        HasEnter = false;
        mCompleted = false;
    }

    bool Completed() const { return mCompleted; }

private:
    void Complete();
    bool mCompleted = false;
};

} // namespace rp
