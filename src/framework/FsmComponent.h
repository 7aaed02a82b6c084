/*
 * Numbers new state machines and leaves their storage to an owned FsmManager. The returned
 * pointers do not own: a destroyed machine is shut down and set aside by the manager, so its
 * memory lasts as long as the manager.
 */
#pragma once

#include "framework/FsmManager.h"
#include "framework/ZeltoBaseComponent.h"

#include <cstdint>
#include <memory>

namespace rp {

class FsmComponent : public ZeltoBaseComponent {
public:
    FsmComponent() : mFsmManager(std::make_unique<FsmManager>()) {}

    // Ids are 0, 1, 2 … in creation order and never reused.
    template<class T>
    Fsm<T>* Create(T* owner, typename Fsm<T>::StateList states)
    {
        return mFsmManager->Create<T>(mTmpFsmId++, owner, std::move(states));
    }
    template<class T, class... S>
    Fsm<T>* Create(T* owner, std::unique_ptr<S>... states)
    {
        // The fold keeps argument order, so the first state passed becomes state 0.
        typename Fsm<T>::StateList list;
        (list.push_back(std::move(states)), ...);
        return Create<T>(owner, std::move(list));
    }

    void DestroyFsm(int32_t fsmId) { mFsmManager->DestroyFsm(fsmId); }

    FsmManager& Manager() { return *mFsmManager; }

    void ShutDown() override { mFsmManager->Dispose(); }

private:
    std::unique_ptr<FsmManager> mFsmManager;
    int32_t mTmpFsmId = 0;
};

} // namespace rp
