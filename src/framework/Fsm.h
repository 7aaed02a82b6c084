#pragma once
// A finite-state machine for an owner of type T: one current state, leave-then-enter switches,
// and a keyed store of typed values the states share. State 0 is entered by the constructor.

#include "engine/Log.h"
#include "framework/FsmBase.h"
#include "framework/FsmState.h"
#include "framework/Variable.h"
#include "framework/ValueText.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rp {

template<class T>
class Fsm : public FsmBase {
public:
    using StateList = std::vector<std::unique_ptr<FsmState<T>>>;

    // States get their array position as index (at most 256 states).
    Fsm(int32_t fsmId, T* owner, StateList states) : FsmBase(fsmId), mOwner(owner)
    {
        if (states.size() > 256) {
            Log::Error("Fsm: more than 256 states, the rest are ignored");
            states.resize(256);
        }
        for (size_t i = 0; i < states.size(); ++i) {
            if (!states[i]) continue;
            states[i]->CurrFsm = this;
            mStateDict[static_cast<uint8_t>(i)] = std::move(states[i]);
        }
        mCurrStateType = 0;
        mCurrState = GetState(0);
        if (mCurrState)
            mCurrState->OnEnter();
        else
            Log::Error("Fsm: a machine needs a state 0");
    }

    T* Owner() const { return mOwner; }
    FsmState<T>* CurrState() const { return mCurrState; }
    size_t StateCount() const { return mStateDict.size(); }

    FsmState<T>* GetState(uint8_t index) const
    {
        auto it = mStateDict.find(index);
        return it == mStateDict.end() ? nullptr : it->second.get();
    }

    void OnUpdate()
    {
        if (mCurrState) mCurrState->OnUpdate();
    }

    // Leaves the current state and enters `newState` at once; nothing when it is already current.
    // An index without a state is refused (logged) and the current state stays.
    void ChangeState(uint8_t newState)
    {
        if (newState == mCurrStateType && mCurrState) return;
        FsmState<T>* next = GetState(newState);
        if (!next) {
            Log::Error("Fsm: no state " + std::to_string(newState));
            return;
        }
        if (mCurrState) mCurrState->OnLeave();
        mCurrStateType = newState;
        mCurrState = next;
        mCurrState->OnEnter();
    }

    template<class TData>
    void SetData(const std::string& key, TData value)
    {
        auto it = mParamsDict.find(key);
        if (it != mParamsDict.end()) {
            Log::Info("修改已有值:" + key + " " + ValueText(value));
            if (auto* holder = dynamic_cast<Variable<TData>*>(it->second.get())) {
                holder->Value = std::move(value);
                return;
            }
            // Another type under the same key: the new value replaces the holder.
            it->second = std::make_unique<Variable<TData>>(std::move(value));
            return;
        }
        Log::Info("实例化新对象:" + key + " " + ValueText(value));
        mParamsDict.emplace(key, std::make_unique<Variable<TData>>(std::move(value)));
    }

    // The stored value, or TData's default (0, false, empty) when the key is absent or holds
    // another type.
    template<class TData>
    TData GetData(const std::string& key) const
    {
        auto it = mParamsDict.find(key);
        if (it == mParamsDict.end()) return TData{};
        auto* holder = dynamic_cast<const Variable<TData>*>(it->second.get());
        return holder ? holder->Value : TData{};
    }

    bool HasData(const std::string& key) const { return mParamsDict.count(key) != 0; }

    // Leaves the current state, destroys every state in index order, empties both stores.
    void ShutDown() override
    {
        if (mCurrState) mCurrState->OnLeave();
        for (auto& [index, state] : mStateDict) state->OnDestroy();
        mCurrState = nullptr;
        // A state may be the caller; keep the objects until the machine itself goes.
        for (auto& [index, state] : mStateDict) mRetired.push_back(std::move(state));
        mStateDict.clear();
        mParamsDict.clear();
    }

private:
    T* mOwner;
    FsmState<T>* mCurrState = nullptr;
    std::map<uint8_t, std::unique_ptr<FsmState<T>>> mStateDict;
    std::unordered_map<std::string, std::unique_ptr<VariableBase>> mParamsDict;
    std::vector<std::unique_ptr<FsmState<T>>> mRetired;
};

} // namespace rp
