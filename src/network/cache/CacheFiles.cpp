/*
 * Checks, decodes and builds the file names and file URLs of the download cache, and writes files
 * through AtomicFile. LastSegmentName ties the helpers together: it cuts a URL down to its last
 * segment, decodes it with PercentDecode and lets IsSafeName decide on the decoded form. The
 * functions share no state.
 */
#include "network/cache/CacheFiles.h"

#include "platform/storage/AtomicFile.h"

#include <cctype>
#include <cstdio>
#include <system_error>

namespace rp::CacheFiles {

bool IsSafeName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 keeps the NUL in the set; a view made from the literal alone would end
    // before it.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string Printable(std::string_view name)
{
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            // High digit first: byte 0x1F gives 1 and 15, so "\x1f".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string PercentDecode(std::string_view text)
{
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the "%": in "%4" the test is 2 < 2, so both characters are
        // kept. Decoding is a single pass, so "%2541" becomes "%41" and not "A".
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::optional<std::string> LastSegmentName(std::string_view url)
{
    if (auto cut = url.find_first_of("?#"); cut != std::string_view::npos) url = url.substr(0, cut);
    // Past "scheme://host" only the path counts; a bare host has no file name.
    if (auto scheme = url.find("://"); scheme != std::string_view::npos) {
        auto pathStart = url.find('/', scheme + 3);
        if (pathStart == std::string_view::npos) return std::nullopt;
        url = url.substr(pathStart);
    }
    auto slash = url.rfind('/');
    // Decoding comes after the split, so "..%2Fb" becomes "../b" as one name and is refused below.
    // A URL ending in "/" gives an empty name, which is refused too.
    std::string name = PercentDecode(slash == std::string_view::npos ? url : url.substr(slash + 1));
    if (!IsSafeName(name)) return std::nullopt;
    return name;
}

std::string FileUrl(const std::filesystem::path& path)
{
    static const char* kHex = "0123456789ABCDEF";
    std::string out = "file://";
    // Escapes byte by byte, so a space (0x20) becomes "%20". `c` must be unsigned, as isalnum is
    // undefined for negative values other than EOF.
    for (unsigned char c : path.generic_string()) {
        if (std::isalnum(c) || std::string_view("/-._~").find(static_cast<char>(c)) != std::string_view::npos) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

bool WriteAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string& error)
{
    auto written = AtomicFile::Write(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (!written) error = written.error();
    return written.has_value();
}

} // namespace rp::CacheFiles
