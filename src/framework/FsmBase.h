/*
 * Gives machines of different owner types one untyped base, so FsmManager can keep them in one
 * map, shut them down and delete them through the same pointer.
 */
#pragma once

#include <cstdint>

namespace rp {

class FsmBase {
public:
    explicit FsmBase(int32_t fsmId) : mFsmId(fsmId) {}
    virtual ~FsmBase() = default;
    FsmBase(const FsmBase&) = delete;
    FsmBase& operator=(const FsmBase&) = delete;

    int32_t FsmId() const { return mFsmId; }
    // Index of the current state.
    uint8_t CurrStateType() const { return mCurrStateType; }

    virtual void ShutDown() = 0;

protected:
    uint8_t mCurrStateType = 0;

private:
    int32_t mFsmId;
};

} // namespace rp
