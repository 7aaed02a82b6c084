#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rp {

class Component;

// An ordered list of components called once per pass (frame or fixed step). Joining appends, so
// a component that joins during a pass is reached in that pass; leaving leaves a hole that is
// skipped and swept after the pass. Steady passes allocate nothing.
class FrameList {
public:
    enum class Kind { Frame, Fixed };

    explicit FrameList(Kind kind) : mKind(kind) {}
    FrameList(const FrameList&) = delete;
    FrameList& operator=(const FrameList&) = delete;

    void Join(Component* c);
    void Leave(Component* c);
    // Calls Update (or FixedUpdate) of every active and enabled member, in join order; a member
    // that has not started yet gets its Start first.
    void Run();
    // Members in join order, holes removed.
    std::vector<Component*> Members() const;
    size_t Size() const { return mCount; }
    void Clear();

private:
    int32_t& SlotOf(Component* c) const;
    void Sweep();

    Kind mKind;
    std::vector<Component*> mEntries; // null = left
    size_t mCount = 0;
    int mPassDepth = 0;
    bool mHoles = false;
};

} // namespace rp
