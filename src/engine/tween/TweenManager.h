#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace rp {

class Object;
class Tween;
class World;

// The World's tweens. Each frame, after the Update pass and before the routines, every playing
// tween moves by the frame's delta (game time, or real time for those that ignore the time
// scale) in the order the tweens were made; tweens whose target is gone are dropped.
class TweenManager {
public:
    explicit TweenManager(World& world) : mWorld(world) {}
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Used by the tween factories.
    void Add(std::shared_ptr<Tween> tween);

    // One pass, for frame `frame`.
    void Update(float deltaTime, float unscaledDeltaTime, uint64_t frame);
    // Kills every tween whose target is `target`; returns how many (no callbacks but OnKill).
    size_t KillTweensOf(const Object* target);
    void KillAll();

    // Tweens not killed, and those of them playing.
    size_t Count() const;
    size_t PlayingCount() const;
    World& GetWorld() { return mWorld; }

private:
    void Sweep();

    World& mWorld;
    std::vector<std::shared_ptr<Tween>> mTweens; // creation order
    int mPassDepth = 0;
};

} // namespace rp
