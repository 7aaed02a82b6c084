/*
 * Keeps components in join order, with each one's index stored in the component itself, so joining
 * and leaving need no search. Leaving only nulls the entry, because a running pass holds an index
 * into the list. Sweep closes the holes once no pass is running.
 */
#include "engine/FrameList.h"

#include "engine/Component.h"

namespace rp {

int32_t& FrameList::SlotOf(Component* c) const
{
    return mKind == Kind::Frame ? c->mFrameSlot : c->mFixedSlot;
}

void FrameList::Join(Component* c)
{
    int32_t& slot = SlotOf(c);
    if (slot >= 0) return;
    slot = static_cast<int32_t>(mEntries.size());
    mEntries.push_back(c);
    ++mCount;
}

void FrameList::Leave(Component* c)
{
    int32_t& slot = SlotOf(c);
    if (slot < 0) return;
    mEntries[slot] = nullptr;
    slot = -1;
    --mCount;
    mHoles = true;
}

void FrameList::Run()
{
    // Closes holes left between passes. A nested Run must not, as it would shift entries under the
    // outer loop's index.
    if (mPassDepth == 0 && mHoles) Sweep();
    ++mPassDepth;
    // Index loop: members that join during the pass are appended and reached here.
    for (size_t i = 0; i < mEntries.size(); ++i) {
        Component* c = mEntries[i];
        if (!c || !c->mActiveState) continue;
        if (!c->mStarted) {
            c->mStarted = true;
            c->RunHook(Component::Hook::Start);
            // Start may have made c leave or go inactive. The entry is compared first, so c is not
            // read once it has left.
            if (mEntries[i] != c || !c->mActiveState) continue;
        }
        if (mKind == Kind::Frame)
            c->RunHook(Component::Hook::Update);
        else
            c->RunHook(Component::Hook::FixedUpdate);
    }
    --mPassDepth;
    if (mPassDepth == 0 && mHoles) Sweep();
}

void FrameList::Sweep()
{
    size_t out = 0;
    for (size_t i = 0; i < mEntries.size(); ++i) {
        Component* c = mEntries[i];
        if (!c) continue;
        // The stored index must follow the move: in [A, null, C], C goes from 2 to 1.
        SlotOf(c) = static_cast<int32_t>(out);
        mEntries[out++] = c;
    }
    mEntries.resize(out);
    mHoles = false;
}

std::vector<Component*> FrameList::Members() const
{
    std::vector<Component*> out;
    out.reserve(mCount);
    for (Component* c : mEntries)
        if (c) out.push_back(c);
    return out;
}

void FrameList::Clear()
{
    for (Component* c : mEntries)
        if (c) SlotOf(c) = -1;
    mEntries.clear();
    mCount = 0;
    mHoles = false;
}

} // namespace rp
