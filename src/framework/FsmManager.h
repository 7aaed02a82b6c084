#pragma once

#include "framework/Fsm.h"
#include "framework/FsmBase.h"
#include "framework/ManagerBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace rp {

class FsmManager : public ManagerBase {
public:
    // Builds the machine (entering state 0) and stores it under `fsmId`, replacing any other.
    template<class T>
    Fsm<T>* Create(int32_t fsmId, T* owner, typename Fsm<T>::StateList states)
    {
        auto fsm = std::make_unique<Fsm<T>>(fsmId, owner, std::move(states));
        Fsm<T>* raw = fsm.get();
        auto& slot = mFsmDict[fsmId];
        if (slot) mRetired.push_back(std::move(slot));
        slot = std::move(fsm);
        return raw;
    }

    // Shuts the machine down and forgets it; nothing when no machine has that id.
    void DestroyFsm(int32_t fsmId)
    {
        auto it = mFsmDict.find(fsmId);
        if (it == mFsmDict.end()) return;
        std::unique_ptr<FsmBase> fsm = std::move(it->second);
        mFsmDict.erase(it);
        fsm->ShutDown();
        mRetired.push_back(std::move(fsm)); // the caller may be one of its states
    }

    FsmBase* Get(int32_t fsmId) const
    {
        auto it = mFsmDict.find(fsmId);
        return it == mFsmDict.end() ? nullptr : it->second.get();
    }
    size_t Count() const { return mFsmDict.size(); }

    void Dispose()
    {
        for (auto& [id, fsm] : mFsmDict) {
            fsm->ShutDown();
            mRetired.push_back(std::move(fsm));
        }
        mFsmDict.clear();
    }

private:
    std::map<int32_t, std::unique_ptr<FsmBase>> mFsmDict;
    std::vector<std::unique_ptr<FsmBase>> mRetired;
};

} // namespace rp
