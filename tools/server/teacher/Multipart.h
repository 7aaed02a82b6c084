#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rp::server {

// A multipart/form-data body read within limits: small text fields and at most one file.
class Multipart {
public:
    struct Limits {
        size_t MaxParts = 8;
        size_t MaxHeaderBytes = 1024; // of one part's headers
        size_t MaxFieldBytes = 1024;  // of one text field
        size_t MaxFileBytes = 1 << 20;
    };
    enum class Problem { None, NotMultipart, Malformed, TooManyParts, FieldTooLong, FileTooLarge };

    // The boundary of a Content-Type header value, none when it names no multipart/form-data.
    static std::optional<std::string> Boundary(std::string_view contentType);

    Problem Parse(std::string_view contentType, std::string_view body, const Limits& limits);

    std::optional<std::string> Field(const std::string& name) const;
    // The one file part: its field name, the name the browser gave and its bytes.
    bool HasFile() const { return mHasFile; }
    const std::string& FileField() const { return mFileField; }
    const std::string& FileName() const { return mFileName; }
    const std::string& FileBytes() const { return mFileBytes; }

private:
    std::map<std::string, std::string> mFields;
    bool mHasFile = false;
    std::string mFileField, mFileName, mFileBytes;
};

} // namespace rp::server
