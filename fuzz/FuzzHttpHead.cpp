// The server's HTTP request head reader on any bytes, whole and as they would arrive in two
// pieces: both must give the same outcome, and a head taken must hold what the handlers rely on.
#include "server/HttpRequestHead.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr size_t kMaxHeader = 4096;
constexpr size_t kMaxBody = 1 << 20;

void Require(bool condition)
{
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using rp::server::RequestHead;
    if (size == 0) return 0;
    // The first byte says where the input is split; the rest is what the client sent.
    size_t split = data[0] % size;
    std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);
    split = std::min(split, in.size());

    size_t scanned = 0;
    RequestHead whole = RequestHead::Parse(in, scanned, kMaxHeader, kMaxBody);
    size_t pieceScanned = 0;
    RequestHead first = RequestHead::Parse(in.substr(0, split), pieceScanned, kMaxHeader, kMaxBody);
    RequestHead pieces = first;
    if (first.Result == RequestHead::Outcome::NeedMore) {
        Require(pieceScanned <= split);
        pieces = RequestHead::Parse(in, pieceScanned, kMaxHeader, kMaxBody);
        Require(pieces.Result == whole.Result && pieces.Status == whole.Status);
    }
    const RequestHead& h = whole;
    if (h.Result == RequestHead::Outcome::Complete) {
        Require(h.HeadBytes >= 4 && h.HeadBytes <= in.size() && h.HeadBytes <= kMaxHeader + 4);
        Require(in.substr(h.HeadBytes - 4, 4) == "\r\n\r\n");
        Require(!h.Request.Path.empty() && h.Request.Path[0] == '/');
        Require(h.Request.Path.find('\0') == std::string::npos);
        Require(h.BodyLength <= kMaxBody);
        Require(!h.BodyTooLarge || (h.BodyLength == 0 && !h.KeepAlive));
        for (const auto& [name, value] : h.Request.Headers) {
            Require(!name.empty());
            for (char c : name + value) Require(c != '\r' && c != '\n' && c != '\0');
        }
    } else if (h.Result == RequestHead::Outcome::Refused) {
        Require(h.Status >= 400 && h.Status < 600 && !h.Reason.empty());
    } else {
        Require(scanned <= in.size());
    }
    return 0;
}
