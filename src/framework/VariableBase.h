#pragma once
// A typed value holder with a reference count, allocated from the class-object pool. The holder
// goes back to the pool when its last reference is released.

#include <cstdint>
#include <typeindex>

namespace rp {

class VariableBase {
public:
    virtual ~VariableBase() = default;

    uint8_t ReferenceCount() const { return mReferenceCount; }
    // The type of the held value.
    virtual std::type_index Type() const = 0;

    void Retain();
    // At zero the holder is given back to the pool and must not be used again. Releasing a holder
    // with no references is an error (logged), not a wrap-around.
    void Release();

protected:
    void AddReference();

private:
    uint8_t mReferenceCount = 0;
};

} // namespace rp
