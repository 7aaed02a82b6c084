#pragma once
// The text form of a value for log lines: numbers and texts as composite formatting shows them,
// other types through operator<< when they have one, else their type name.

#include "framework/TextFormat.h"

#include <concepts>
#include <ostream>
#include <sstream>
#include <string>
#include <typeinfo>

namespace rp {

template<class T>
std::string ValueText(const T& value)
{
    if constexpr (std::constructible_from<FormatArg, const T&>) {
        return FormatValue(FormatArg(value));
    } else if constexpr (requires(std::ostream & os) { os << value; }) {
        std::ostringstream os;
        os << value;
        return os.str();
    } else {
        return typeid(T).name();
    }
}

} // namespace rp
