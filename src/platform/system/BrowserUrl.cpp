#include "platform/system/BrowserUrl.h"

#include <cctype>

namespace rp {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

} // namespace

bool IsBrowsableUrl(std::string_view url)
{
    size_t rest = 0;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\\' || c == '<' || c == '>' || c == '`') return false;
    // A host must follow: not empty, and not starting the path or the user part at once.
    const std::string_view host = url.substr(rest);
    if (host.empty() || host[0] == '/' || host[0] == '@' || host[0] == '?' || host[0] == '#' || host[0] == ':')
        return false;
    return true;
}

} // namespace rp
