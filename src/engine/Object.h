#pragma once

#include <cstdint>
#include <memory>

namespace rp {

namespace detail {
// Shared between an object and every Ref to it; outlives the object so a Ref can tell it is gone.
struct AliveBlock {
    enum class State : uint8_t { Alive, Destroying, Dead };
    State state = State::Alive;
};
} // namespace detail

// Base of everything that lives in a World (nodes and components). The identifier comes from a
// process-wide counter at construction, so a larger id means created later.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int32_t GetInstanceID() const { return mInstanceId; }
    // The number that stands for the object in event payloads, the same for its whole life.
    int32_t GetHashCode() const { return mInstanceId; }
    // True from the moment its destruction starts (OnDestroy callbacks) until it is freed.
    bool IsDestroyed() const { return mAlive->state != detail::AliveBlock::State::Alive; }
    // True after Destroy() was asked for and before the end-of-frame pass carries it out.
    bool IsDestroyPending() const { return mDestroyPending; }

    const std::shared_ptr<detail::AliveBlock>& AliveBlock() const { return mAlive; }

protected:
    void MarkDestroying() { mAlive->state = detail::AliveBlock::State::Destroying; }

private:
    friend class World;
    friend class Node;
    int32_t mInstanceId;
    bool mDestroyPending = false;
    std::shared_ptr<detail::AliveBlock> mAlive;
};

} // namespace rp
