/*
 * Adds the value itself to the counted base; a default-built holder is value-initialised, so
 * numbers start at zero and bool at false.
 */
#pragma once

#include "framework/VariableBase.h"

#include <typeinfo>
#include <utility>

namespace rp {

template<class T>
class Variable : public VariableBase {
public:
    Variable() = default;
    explicit Variable(T value) : Value(std::move(value)) {}

    T Value{};

    std::type_index Type() const override { return std::type_index(typeid(T)); }
    operator T() const { return Value; }
};

} // namespace rp
