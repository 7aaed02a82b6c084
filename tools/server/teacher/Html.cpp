/*
 * Turns values into text for the teacher pages: escaped HTML, quoted CSV cells, dates, and the
 * page shell with the stylesheet it links to. Nothing here keeps changing state, so the functions
 * can be called in any order. Times come in as Unix seconds, are shifted by one fixed offset
 * before being split into days or calendar parts, and are shifted back where a moment is returned.
 * Page escapes the title and the teacher's name but inserts the body as it stands, so the code
 * that builds a body must escape its values first.
 */
#include "server/teacher/Html.h"

#include <cstdio>
#include <ctime>

namespace rp::server::html {

namespace {

constexpr int64_t kChinaOffset = 8 * 3600;

// Shifts the moment first and then splits it as UTC, so the result does not depend on the zone the
// server runs in. In the result tm_year counts from 1900 and tm_mon from 0, which the formatters
// below add back.
std::tm ChinaTime(int64_t seconds)
{
    std::time_t shifted = static_cast<std::time_t>(seconds + kChinaOffset);
    std::tm parts{};
    gmtime_r(&shifted, &parts);
    return parts;
}

// Days from 1970-01-01 of a civil date (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // The year is counted from March, so that a leap day falls at its end; January and February
    // belong to the year before. For 2027-01-03, y becomes 2026.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years too.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day within the March-based year: for January 3 it is (153 * 10 + 2) / 5 + 3 - 1 = 308. For
    // months after February the unsigned sum wraps, so March still gives 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 2027-01-03: 5 * 146097 + 9804 - 719468 = 20821.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

} // namespace

std::string Escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // A single pass over the input, so the & of an entity just written is not escaped again.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string CsvField(std::string_view text)
{
    std::string out = "\"";
    // The apostrophe goes inside the CSV quotes, so =A1 is written as "'=A1". A negative number
    // gets it too.
    if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@')) out += '\'';
    for (char c : text) {
        // A quote inside a field is doubled: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string DateTime(int64_t seconds)
{
    // Zero or less stands for "no time" and shows as a dash. Date has no such case, so its callers
    // must test for zero themselves.
    if (seconds <= 0) return "—";
    std::tm t = ChinaTime(seconds);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min);
    return buf;
}

std::string Date(int64_t seconds)
{
    std::tm t = ChinaTime(seconds);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return buf;
}

int64_t DayStart(int64_t seconds)
{
    int64_t local = seconds + kChinaOffset;
    // Plain division rounds toward zero, which would put moments before 1970 in the wrong day; -1
    // must give day -1, not 0.
    int64_t day = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    return day * 86400 - kChinaOffset;
}

bool ParseDate(std::string_view text, int64_t& endOfDay)
{
    // The length check comes first, as the fixed positions read below rely on it.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    auto number = [&](size_t from, size_t count) {
        int value = 0;
        for (size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    int y = number(0, 4), m = number(5, 2), d = number(8, 2);
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes kDays. February is allowed 29 days here, and the leap
    // test that follows refuses 2100-02-29 but accepts 2000-02-29.
    if (y < 2000 || y > 2999 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) return false;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (m == 2 && d == 29 && !leap) return false;
    // One second before the next day starts: 2027-01-03 gives 20822 * 86400 - 28800 - 1 =
    // 1798991999. When parsing fails, endOfDay is left untouched.
    endOfDay = (DaysFromCivil(y, m, d) + 1) * 86400 - kChinaOffset - 1;
    return true;
}

std::string CsrfField(std::string_view csrf)
{
    return "<input type=\"hidden\" name=\"csrf\" value=\"" + Escape(csrf) + "\">";
}

std::string Page(std::string_view title, std::string_view body, std::string_view teacherName, std::string_view csrf)
{
    std::string page = "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>" +
                       Escape(title) +
                       " · 节奏垫教师</title><link rel=\"stylesheet\" href=\"/teacher/style.css\"></head><body>"
                       "<header><a class=\"brand\" href=\"/teacher/\">节奏垫 · 教师</a>";
    // Without a csrf value the page has no navigation or log-out form, and teacherName is not
    // shown.
    if (!csrf.empty()) {
        page += "<nav><a href=\"/teacher/\">班级</a><a href=\"/teacher/songs\">曲目</a></nav>"
                "<form class=\"logout\" method=\"post\" action=\"/teacher/logout\">" +
                CsrfField(csrf) + "<span>" + Escape(teacherName) +
                "</span><button type=\"submit\">退出登录</button></form>";
    }
    page += "</header><main><h1>" + Escape(title) + "</h1>";
    page += body;
    page += "</main></body></html>\n";
    return page;
}

const std::string& StyleSheet()
{
    // Built on the first call and then shared, so the returned reference stays valid until the
    // program exits.
    static const std::string css = R"CSS(*{box-sizing:border-box}
body{margin:0;font:16px/1.5 "Noto Sans CJK SC","PingFang SC","Microsoft YaHei",sans-serif;color:#222;background:#f5f6f8}
header{display:flex;flex-wrap:wrap;align-items:center;gap:.5em 1em;padding:.6em 1em;background:#2d6cdf;color:#fff}
header a{color:#fff;text-decoration:none}
.brand{font-weight:bold;margin-right:auto}
nav a{margin-right:1em}
.logout{display:flex;align-items:center;gap:.5em;margin:0}
main{max-width:60em;margin:0 auto;padding:1em}
h1{font-size:1.4em;margin:.3em 0 .6em}
h2{font-size:1.15em;margin:1.4em 0 .5em}
section>h2:first-child{margin-top:0}
section{background:#fff;border-radius:8px;padding:1em;margin:0 0 1em;box-shadow:0 1px 2px rgba(0,0,0,.08)}
.table{overflow-x:auto}
table{border-collapse:collapse;width:100%;min-width:28em}
th,td{text-align:left;padding:.45em .5em;border-bottom:1px solid #e3e5e8;white-space:nowrap}
th{font-weight:600;color:#555}
form.inline{display:inline}
form.stack label{display:block;margin:.5em 0 .2em}
.fields{display:grid;grid-template-columns:repeat(auto-fill,minmax(9em,1fr));gap:.6em}
.fields label{display:flex;flex-direction:column;font-size:.9em}
input,select,button{font:inherit;padding:.45em .6em;border:1px solid #b8bec6;border-radius:6px;max-width:100%}
input[type=text],input[type=password],input[type=tel],select{width:100%}
button{background:#2d6cdf;color:#fff;border-color:#2d6cdf;cursor:pointer}
button.quiet{background:#fff;color:#b3261e;border-color:#d9a3a0;padding:.2em .5em}
header button{background:#fff;color:#2d6cdf;border-color:#fff;padding:.2em .6em}
.row{display:flex;flex-wrap:wrap;gap:.5em;align-items:flex-end}
.row>*{flex:1 1 12em}
.row>button{flex:0 0 auto}
.error{background:#fdecea;color:#8a1c14;border:1px solid #f3b7b1;border-radius:6px;padding:.6em .8em}
.notice{background:#e8f3ea;color:#1d5e2c;border:1px solid #b5dcc0;border-radius:6px;padding:.6em .8em}
.muted{color:#667}
svg{width:100%;height:auto;display:block}
svg text{font-size:11px;fill:#556}
.bar{fill:#2d6cdf}
.line{fill:none;stroke:#e0772d;stroke-width:2}
.dot{fill:#e0772d}
.axis{stroke:#c5cad1;stroke-width:1}
.login{max-width:24em;margin:2em auto}
@media (max-width:40em){main{padding:.6em}section{padding:.7em}h1{font-size:1.2em}}
)CSS";
    return css;
}

} // namespace rp::server::html
