/*
 * Turns the received bytes of one HTTP/1.1 request head into a RequestHead, or into a refusal with
 * a status and reason. Parse works in two stages: a byte scan that looks for the blank line and
 * resumes where the last call stopped, then, once the head is whole, a single pass over request
 * line, fields and body length. The second stage relies on the first, so it can split on CR LF
 * without checking for stray controls again. The body is only measured here; the caller reads it
 * after HeadBytes.
 */
#include "server/HttpRequestHead.h"

#include "server/FormBody.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace rp::server {

namespace {

std::string LowerCase(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string TrimBlanks(std::string_view text)
{
    size_t a = text.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    size_t b = text.find_last_not_of(" \t");
    return std::string(text.substr(a, b - a + 1));
}

// A substring search in which only the value is lowered, so the token must be given in lower case.
bool HasToken(const std::string& value, const char* token)
{
    return LowerCase(value).find(token) != std::string::npos;
}

// Sets only the outcome, status and reason; KeepAlive keeps its default of true, so callers must
// look at Result first.
RequestHead Refuse(int status, const char* reason)
{
    RequestHead h;
    h.Result = RequestHead::Outcome::Refused;
    h.Status = status;
    h.Reason = reason;
    return h;
}

} // namespace

RequestHead RequestHead::Parse(std::string_view in, size_t& scanned, size_t maxHeaderBytes, size_t maxBodyBytes)
{
    // Lines end in CR LF only, and the head carries no controls but tabs: a client that ends
    // lines in LF alone is told at once instead of waiting out its deadline.
    size_t end = std::string_view::npos;
    // The 4 extra bytes leave room for the closing CR LF CR LF behind a head of exactly the
    // allowed size.
    size_t limit = std::min(in.size(), maxHeaderBytes + 4);
    for (size_t i = std::min(scanned, limit); i < limit; ++i) {
        unsigned char ch = static_cast<unsigned char>(in[i]);
        // Looking back into earlier bytes lets a line end split between two calls still be
        // recognised.
        bool afterCr = i > 0 && in[i - 1] == '\r';
        if (ch == '\n') {
            if (!afterCr) return Refuse(400, "lines must end in CR LF");
            if (i >= 3 && in[i - 2] == '\n') {
                // The head stops before both line ends: in "GET / HTTP/1.1" with its blank line
                // the last LF is at 17, so end is 14 and HeadBytes 18.
                end = i - 3;
                break;
            }
        } else if (afterCr) {
            return Refuse(400, "lines must end in CR LF");
        } else if ((ch < 0x20 && ch != '\t' && ch != '\r') || ch == 0x7F) {
            return Refuse(400, "control character in the request head");
        }
    }
    if (end == std::string_view::npos) {
        // The last byte may be a CR whose LF is still on its way.
        scanned = limit > 0 && in[limit - 1] == '\r' ? limit - 1 : limit;
        if (in.size() > maxHeaderBytes) return Refuse(431, "request headers too large");
        return {};
    }
    scanned = 0;
    if (end > maxHeaderBytes) return Refuse(431, "request headers too large");
    RequestHead h;
    std::string_view head = in.substr(0, end);
    HttpRequest& r = h.Request;
    size_t lineEnd = head.find("\r\n");
    std::string_view line = head.substr(0, lineEnd);
    size_t s1 = line.find(' ');
    size_t s2 = s1 == std::string_view::npos ? s1 : line.find(' ', s1 + 1);
    if (s1 == std::string_view::npos || s2 == std::string_view::npos) return Refuse(400, "bad request line");
    r.Method = std::string(line.substr(0, s1));
    std::string_view target = line.substr(s1 + 1, s2 - s1 - 1);
    std::string_view version = line.substr(s2 + 1);
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return Refuse(400, "bad HTTP version");
    if (target.rfind("http://", 0) == 0) {
        size_t slash = target.find('/', 7);
        target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
    }
    // The query is split off before decoding, so an escaped "%3F" stays in the path.
    size_t question = target.find('?');
    std::string_view rawPath = target.substr(0, question);
    if (question != std::string_view::npos) r.Query = std::string(target.substr(question + 1));
    // '+' is a plus in a path; only the escapes are decoded.
    std::string path;
    for (size_t i = 0; i < rawPath.size(); ++i) {
        if (rawPath[i] == '%') {
            auto decoded = FormBody::Decode(rawPath.substr(i, 3));
            if (!decoded) return Refuse(400, "bad path");
            path += *decoded;
            i += 2;
        } else {
            path += rawPath[i];
        }
    }
    // Tested after decoding, because "%00" can bring in a NUL that the byte scan could not see.
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return Refuse(400, "bad path");
    r.Path = std::move(path);
    size_t pos = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        size_t next = head.find("\r\n", pos);
        if (next == std::string_view::npos) next = head.size();
        std::string_view field = head.substr(pos, next - pos);
        size_t colon = field.find(':');
        if (colon == std::string_view::npos || colon == 0) return Refuse(400, "bad header");
        std::string name = LowerCase(std::string(field.substr(0, colon)));
        std::string value = TrimBlanks(field.substr(colon + 1));
        auto [it, fresh] = r.Headers.emplace(name, value);
        // Repeated fields are joined in order; two Content-Length fields of 5 become "5, 5", which
        // the number check below refuses.
        if (!fresh) it->second += ", " + value;
        pos = next + 2;
    }
    std::string connection = r.Header("connection");
    h.KeepAlive = version == "HTTP/1.1" ? !HasToken(connection, "close") : HasToken(connection, "keep-alive");
    if (r.Headers.count("transfer-encoding")) return Refuse(501, "chunked request bodies are not taken");
    if (std::string length = r.Header("content-length"); !length.empty()) {
        uint64_t value = 0;
        auto [ptr, ec] = std::from_chars(length.data(), length.data() + length.size(), value);
        // The whole value must be digits that fit 64 bits: "5x", "-1" and an overflow are all
        // refused.
        if (ec != std::errc() || ptr != length.data() + length.size()) return Refuse(400, "bad content length");
        if (value > maxBodyBytes) {
            h.BodyTooLarge = true;
            r.BodyTooLarge = true;
            // The unread body would otherwise be taken for the next request. The head still counts
            // as Complete, with BodyLength 0.
            h.KeepAlive = false;
        } else {
            h.BodyLength = static_cast<size_t>(value);
        }
    }
    h.ExpectsContinue = HasToken(r.Header("expect"), "100-continue");
    h.HeadBytes = end + 4;
    h.Result = Outcome::Complete;
    return h;
}

} // namespace rp::server
