// The asset folders over HTTP: regular files inside the folder only, one byte range at most.
#include "server/ApiServer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <optional>

namespace rp::server {

namespace {

// The ending is compared case-sensitively, so "a.MP3" falls through to the generic binary type, as
// does a name without a known ending.
const char* MimeType(const std::string& path)
{
    auto ends = [&](const char* ext) {
        std::string_view e(ext);
        return path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
    };
    if (ends(".mp3")) return "audio/mpeg";
    if (ends(".mp4")) return "video/mp4";
    if (ends(".png")) return "image/png";
    if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
    if (ends(".webp")) return "image/webp";
    if (ends(".svg")) return "image/svg+xml";
    if (ends(".json")) return "text/plain; charset=utf-8";
    if (ends(".html")) return "text/html; charset=utf-8";
    return "application/octet-stream";
}

// Opens root/relative walking one name at a time without following any symbolic link, so that
// neither a link inside the folder nor "..", nor a link swapped in meanwhile, leads out of it.
int OpenInside(const std::string& root, const std::string& relative)
{
    // The walk holds one directory descriptor at a time. Each is closed as soon as the next name
    // has been opened relative to it, so no exit leaks one. The caller owns the descriptor that is
    // returned; -1 means refused or not found.
    int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return -1;
    size_t pos = 0;
    for (;;) {
        size_t slash = relative.find('/', pos);
        std::string name = relative.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        // An empty name comes from a leading, trailing or doubled slash or from an empty path, so
        // "a//b.png" and "thumb/" are refused here.
        if (name.empty() || name == "." || name == "..") {
            ::close(dir);
            return -1;
        }
        bool last = slash == std::string::npos;
        // Names before the last must be directories. The last one is opened with O_NONBLOCK
        // because opening a FIFO for reading would otherwise wait for a writer; ServeAsset then
        // rejects whatever is not a regular file.
        int next = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (last ? O_NONBLOCK : O_DIRECTORY));
        ::close(dir);
        if (next < 0 || last) return next;
        dir = next;
        pos = slash + 1;
    }
}

struct ByteRange {
    int64_t Start = 0;
    int64_t Length = 0;
};

// "bytes=a-b", "bytes=a-" or "bytes=-n" against a file of `size` bytes. Nothing for a header to ignore
// (malformed, or several ranges: the whole file is sent once instead); Length 0 when unsatisfiable.
std::optional<ByteRange> ParseRange(const std::string& header, int64_t size)
{
    std::string_view text = header;
    if (text.rfind("bytes=", 0) != 0) return std::nullopt;
    text.remove_prefix(6);
    if (text.find(',') != std::string_view::npos) return std::nullopt;
    size_t dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view digits) -> std::optional<int64_t> {
        if (digits.empty()) return std::nullopt;
        int64_t value = 0;
        // The whole text must be consumed, so "12x" gives no number. The sign check is needed
        // because from_chars accepts a leading minus for a signed type.
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec != std::errc() || ptr != digits.data() + digits.size() || value < 0) return std::nullopt;
        return value;
    };
    auto first = number(text.substr(0, dash));
    auto last = number(text.substr(dash + 1));
    ByteRange range;
    if (!first) {
        if (!last) return std::nullopt;
        if (*last == 0 || size == 0) return range; // unsatisfiable
        // A suffix range counts from the end: for 1000 bytes, "bytes=-200" gives Start 800 and
        // Length 200, while "bytes=-5000" is capped to the whole file.
        range.Start = size - std::min(*last, size);
        range.Length = size - range.Start;
        return range;
    }
    if (last && *last < *first) return std::nullopt;
    // A start at or past the end keeps Length 0, which also covers every start in an empty file.
    if (*first >= size) return range;
    range.Start = *first;
    // Both ends are inclusive, hence the + 1. For 1000 bytes, "bytes=0-99" gives 100, and
    // "bytes=900-" and "bytes=900-5000" both give 999 - 900 + 1 = 100.
    range.Length = (last ? std::min(*last, size - 1) : size - 1) - *first + 1;
    return range;
}

} // namespace

void ApiServer::ServeAsset(const HttpRequest& req, HttpResponse& res)
{
    std::string relative = req.Path.substr(std::string_view("/assets/").size());
    int fd = OpenInside(mConfig.AssetDir(), relative);
    struct stat info {};
    // The check runs on the open descriptor and not on the path, so it describes the very file
    // that will be sent even if the name is replaced meanwhile.
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        res.Status = 404;
        return;
    }
    int64_t size = info.st_size;
    res.ContentType = MimeType(relative);
    // The reply is first filled in for the whole file, with the descriptor handed to the response.
    // A usable range only narrows it below, so the early returns leave a complete reply.
    res.Headers.push_back({"Accept-Ranges", "bytes"});
    res.FileFd = fd;
    res.FileOffset = 0;
    res.FileLength = size;
    std::string header = req.Header("range");
    if (header.empty()) return;
    auto range = ParseRange(header, size);
    if (!range) return;
    if (range->Length == 0) {
        ::close(fd);
        res.FileFd = -1;
        res.FileLength = 0;
        res.Status = 416;
        res.Headers.push_back({"Content-Range", "bytes */" + std::to_string(size)});
        return;
    }
    res.Status = 206;
    res.FileOffset = range->Start;
    res.FileLength = range->Length;
    // The header names the last byte inclusively: Start 800 and Length 200 of 1000 bytes give
    // "bytes 800-999/1000".
    res.Headers.push_back({"Content-Range", "bytes " + std::to_string(range->Start) + "-" +
                                                std::to_string(range->Start + range->Length - 1) + "/" +
                                                std::to_string(size)});
}

} // namespace rp::server
