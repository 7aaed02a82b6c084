#pragma once

#include "framework/GameEntry.h"
#include "framework/PoolComponent.h"
#include "framework/Variable.h"

#include <utility>

namespace rp {

// Base of the concrete holders (VarInt ...): Alloc takes one from the class-object pool under
// the value-holder lock, stores the value and counts one reference.
template<class Self, class T>
class PooledVariable : public Variable<T> {
public:
    static Self* Alloc(T value)
    {
        Self* v = GameEntry::Pool ? GameEntry::Pool->template DequeueVarObject<Self>() : new Self();
        if (!v) return nullptr;
        v->Value = std::move(value);
        v->AddReference();
        return v;
    }
};

} // namespace rp
