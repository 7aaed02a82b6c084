#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rp::server::html {

// Text for an HTML element or a quoted attribute: & < > " ' escaped.
std::string Escape(std::string_view text);
// A CSV field, always quoted; a leading = + - @ (a spreadsheet formula) is defused with a '.
std::string CsvField(std::string_view text);

// "2027-01-03 15:04" and "2027-01-03" in China time (UTC+8), the pupils' and teachers' clock.
std::string DateTime(int64_t seconds);
std::string Date(int64_t seconds);
// Seconds of the start of the China-time day that holds the moment.
int64_t DayStart(int64_t seconds);
// The end of a "YYYY-MM-DD" day in China time; none for anything else.
bool ParseDate(std::string_view text, int64_t& endOfDay);

// A whole page: head with the stylesheet, the top bar (with a log-out form when csrf is given), the body.
std::string Page(std::string_view title, std::string_view body, std::string_view teacherName = {},
                 std::string_view csrf = {});
// The hidden field every form carries.
std::string CsrfField(std::string_view csrf);

// The stylesheet served at /teacher/style.css.
const std::string& StyleSheet();

} // namespace rp::server::html
