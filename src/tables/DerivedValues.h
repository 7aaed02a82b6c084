#pragma once
// Lists derived from text columns ("0-0.5", "3,1,2"): the text is split at one separator, every
// piece kept (so an empty text is one empty piece), and each piece parsed as a plain decimal
// number with a full stop. A piece that does not parse makes the whole list an error.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

namespace rp {

template<class T>
using DerivedList = tl::expected<std::vector<T>, std::string>;

std::vector<std::string> SplitText(std::string_view text, char separator);

// Surrounding spaces and a leading sign are allowed; anything else, an empty piece and a value
// out of range are not.
std::optional<int32_t> ParseIntPiece(std::string_view piece);
std::optional<float> ParseFloatPiece(std::string_view piece);

// `column` names the source column in the error ("Knock").
[[nodiscard]] DerivedList<int32_t> ParseIntList(std::string_view text, char separator, std::string_view column);
[[nodiscard]] DerivedList<float> ParseFloatList(std::string_view text, char separator, std::string_view column);

} // namespace rp
