#pragma once

namespace rp {

template<class T>
class Fsm;

// One state of a machine for owner type T. The hooks are empty by default.
template<class T>
class FsmState {
public:
    virtual ~FsmState() = default;

    // The machine that owns the state; set when the machine is built.
    Fsm<T>* CurrFsm = nullptr;

    virtual void OnEnter() {}
    virtual void OnUpdate() {}
    virtual void OnLeave() {}
    virtual void OnDestroy() {}
};

} // namespace rp
