#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rp {

// MD5 digests as 32 upper-case hexadecimal digits (the web API's signatures use them).
class EncryptUtil {
public:
    // Of the UTF-8 bytes of the text; none for an empty text.
    static std::optional<std::string> Md5(std::string_view value);
    static std::optional<std::string> Md5(const std::optional<std::string>& value);
    static std::optional<std::string> Md5(const std::string& value) { return Md5(std::string_view(value)); }
    static std::optional<std::string> Md5(const char* value)
    {
        return value ? Md5(std::string_view(value)) : std::nullopt;
    }
    // Of the file's bytes; none for an empty path, a missing file or a read failure.
    static std::optional<std::string> GetFileMd5(const std::filesystem::path& filePath);
};

} // namespace rp
