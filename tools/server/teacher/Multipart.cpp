/*
 * Splits a multipart/form-data body held in memory into text fields and at most one file. Parse
 * takes the boundary from the content type, walks from delimiter to delimiter, reads each part's
 * headers before storing its content, and returns at the first problem. While it runs it works on
 * views into the caller's body, but what it keeps is copied. Parts stored before a problem remain,
 * so callers must check the result before reading fields.
 */
#include "server/teacher/Multipart.h"

#include <algorithm>
#include <cctype>

namespace rp::server {

namespace {

std::string MultipartLower(std::string_view text)
{
    std::string out(text);
    // The unsigned char matters: tolower is undefined for negative char values.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view MultipartTrim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A parameter of a header value ("name" of `form-data; name="x"`), quoted or bare; none when absent.
std::optional<std::string> MultipartParameter(std::string_view value, std::string_view wanted)
{
    // What stands before the first semicolon is the main value, not a parameter, so it is skipped.
    size_t at = value.find(';');
    while (at != std::string_view::npos) {
        std::string_view rest = MultipartTrim(value.substr(at + 1));
        size_t eq = rest.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        std::string key = MultipartLower(MultipartTrim(rest.substr(0, eq)));
        std::string_view after = MultipartTrim(rest.substr(eq + 1));
        std::string parsed;
        size_t used = 0;
        if (!after.empty() && after.front() == '"') {
            size_t i = 1;
            for (; i < after.size() && after[i] != '"'; ++i) {
                // A backslash makes the next character literal, so \" does not end the value.
                if (after[i] == '\\' && i + 1 < after.size()) ++i;
                parsed += after[i];
            }
            if (i >= after.size()) return std::nullopt;
            // Points past the closing quote, so a semicolon inside the quotes is not taken for a
            // separator.
            used = i + 1;
        } else {
            used = std::min(after.find(';'), after.size());
            parsed = std::string(MultipartTrim(after.substr(0, used)));
        }
        // The key was lowercased, so wanted must be given in lower case.
        if (key == wanted) return parsed;
        size_t next = after.find(';', used);
        if (next == std::string_view::npos) return std::nullopt;
        // Turns a position in the slice back into an index of value; this works because after is a
        // view into value, not a copy.
        at = static_cast<size_t>(after.data() + next - value.data());
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> Multipart::Boundary(std::string_view contentType)
{
    std::string type = MultipartLower(MultipartTrim(contentType.substr(0, contentType.find(';'))));
    if (type != "multipart/form-data") return std::nullopt;
    auto boundary = MultipartParameter(contentType, "boundary");
    // RFC 2046 allows a boundary at most 70 characters.
    if (!boundary || boundary->empty() || boundary->size() > 70) return std::nullopt;
    return boundary;
}

Multipart::Problem Multipart::Parse(std::string_view contentType, std::string_view body, const Limits& limits)
{
    mFields.clear();
    // The file strings keep their former contents until a new file is stored, so HasFile must be
    // asked before they are read.
    mHasFile = false;
    auto boundary = Boundary(contentType);
    if (!boundary) return Problem::NotMultipart;
    const std::string delimiter = "--" + *boundary;
    // The body must open with the delimiter; text ahead of it is refused.
    if (body.substr(0, delimiter.size()) != delimiter) return Problem::Malformed;
    size_t at = delimiter.size();
    size_t parts = 0;
    for (;;) {
        if (body.substr(at, 2) == "--") return Problem::None; // the closing delimiter
        if (body.substr(at, 2) != "\r\n") return Problem::Malformed;
        at += 2;
        // Each part counts here, including file inputs left empty.
        if (++parts > limits.MaxParts) return Problem::TooManyParts;
        size_t headersEnd = body.find("\r\n\r\n", at);
        if (headersEnd == std::string_view::npos || headersEnd - at > limits.MaxHeaderBytes) return Problem::Malformed;
        std::string_view headers = body.substr(at, headersEnd - at);
        at = headersEnd + 4;
        // The line break before a delimiter belongs to the delimiter, so it is not part of the
        // content.
        size_t end = body.find("\r\n" + delimiter, at);
        if (end == std::string_view::npos) return Problem::Malformed;
        std::string_view content = body.substr(at, end - at);
        // Leaves at just behind the delimiter, where the top of the loop expects either -- or a
        // line break.
        at = end + 2 + delimiter.size();

        std::optional<std::string> name, fileName;
        bool disposition = false;
        size_t line = 0;
        while (line <= headers.size()) {
            size_t eol = std::min(headers.find("\r\n", line), headers.size());
            std::string_view header = headers.substr(line, eol - line);
            // After the last header this passes headers.size(), which ends the loop.
            line = eol + 2;
            size_t colon = header.find(':');
            if (colon == std::string_view::npos) {
                if (header.empty()) continue;
                return Problem::Malformed;
            }
            // Other headers, such as Content-Type, are skipped.
            if (MultipartLower(MultipartTrim(header.substr(0, colon))) != "content-disposition") continue;
            std::string_view value = MultipartTrim(header.substr(colon + 1));
            if (MultipartLower(MultipartTrim(value.substr(0, value.find(';')))) != "form-data")
                return Problem::Malformed;
            disposition = true;
            name = MultipartParameter(value, "name");
            fileName = MultipartParameter(value, "filename");
        }
        if (!disposition || !name || name->empty()) return Problem::Malformed;
        if (fileName) {
            if (fileName->empty() && content.empty()) continue; // a file input left empty
            // A second file is reported as TooManyParts, even when MaxParts is not reached.
            if (mHasFile) return Problem::TooManyParts;
            if (content.size() > limits.MaxFileBytes) return Problem::FileTooLarge;
            mHasFile = true;
            mFileField = *name;
            mFileName = *fileName;
            mFileBytes = std::string(content);
            continue;
        }
        if (content.size() > limits.MaxFieldBytes) return Problem::FieldTooLong;
        // emplace does not overwrite, so a repeated field name is seen here and refused.
        if (!mFields.emplace(*name, std::string(content)).second) return Problem::Malformed;
    }
}

std::optional<std::string> Multipart::Field(const std::string& name) const
{
    auto it = mFields.find(name);
    if (it == mFields.end()) return std::nullopt;
    return it->second;
}

} // namespace rp::server
