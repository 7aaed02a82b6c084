#pragma once
// The app's one binary reader and writer: a memory stream with little-endian typed values and
// UTF-8 texts behind a 16-bit byte count.
//
// Reads never fail: past the end the missing bytes read as 0 (a ReadInt with two bytes 01 02 left
// gives 513), ReadBool is true only for the byte 1, and invalid UTF-8 decodes to U+FFFD.
// Writes go at the position, overwrite, and extend the stream as needed. They report failure as a
// value (nothing is thrown): a text of 65536 encoded bytes or more ("字符串超出范围"), a write
// past the end of a stream made over a fixed array, or a write after Dispose. A failed write
// leaves the stream as it was.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

namespace rp {

using MSResult = tl::expected<void, std::string>;

class MSUtil {
public:
    static constexpr std::string_view kTextTooLong = "字符串超出范围";
    static constexpr std::string_view kNotExpandable = "内存流不可扩展";
    static constexpr std::string_view kDisposed = "内存流已释放";
    static constexpr size_t kMaxTextBytes = 65535;

    // Empty and growable.
    MSUtil() = default;
    // Over an existing array: reads it from position 0; its length is the array's and cannot grow.
    explicit MSUtil(std::vector<uint8_t> buffer);
    explicit MSUtil(std::span<const uint8_t> buffer);

    MSUtil(MSUtil&&) noexcept = default;
    MSUtil& operator=(MSUtil&&) noexcept = default;
    MSUtil(const MSUtil&) = delete;
    MSUtil& operator=(const MSUtil&) = delete;

    bool IsGrowable() const { return mGrowable; }
    bool IsDisposed() const { return mDisposed; }
    size_t Length() const { return mLength; }
    size_t Position() const { return mPosition; }
    // Any position, also beyond the end: reads there give zeros, a write fills the gap with zeros.
    void SetPosition(size_t position) { mPosition = position; }
    size_t Remaining() const { return mPosition < mLength ? mLength - mPosition : 0; }

    // Growable streams only: truncates or extends with zeros; the position is kept.
    [[nodiscard]] MSResult SetLength(size_t length);
    // Length and position back to 0 (growable streams only).
    [[nodiscard]] MSResult Clear();

    // The bytes from 0 to Length(): a view that a later write may invalidate, or a copy.
    std::span<const uint8_t> Bytes() const { return {mBuffer.data(), mLength}; }
    std::vector<uint8_t> ToArray() const { return {mBuffer.begin(), mBuffer.begin() + mLength}; }

    // Releases the buffer; afterwards the stream is empty, reads give zeros and writes fail.
    void Dispose();

    // Plain byte operations.
    size_t Read(std::span<uint8_t> out);
    // The next byte, or -1 at the end.
    int ReadByte();
    [[nodiscard]] MSResult Write(std::span<const uint8_t> bytes);
    [[nodiscard]] MSResult WriteByte(uint8_t value);

    // Typed reads (little-endian); see the class comment for the end of the stream.
    uint8_t ReadUInt8(); // 0 at the end, like the other typed reads
    int16_t ReadShort();
    uint16_t ReadUShort();
    int32_t ReadInt();
    uint32_t ReadUInt();
    int64_t ReadLong();
    uint64_t ReadULong();
    float ReadFloat();
    double ReadDouble();
    bool ReadBool();
    std::string ReadUTF8String();

    [[nodiscard]] MSResult WriteShort(int16_t value);
    [[nodiscard]] MSResult WriteUShort(uint16_t value);
    [[nodiscard]] MSResult WriteInt(int32_t value);
    [[nodiscard]] MSResult WriteUInt(uint32_t value);
    [[nodiscard]] MSResult WriteLong(int64_t value);
    [[nodiscard]] MSResult WriteULong(uint64_t value);
    [[nodiscard]] MSResult WriteFloat(float value);
    [[nodiscard]] MSResult WriteDouble(double value);
    [[nodiscard]] MSResult WriteBool(bool value);
    // Invalid UTF-8 in `value` is written as U+FFFD, so what is written always reads back.
    [[nodiscard]] MSResult WriteUTF8String(std::string_view value);

private:
    template<class U>
    U ReadLittle();
    template<class U>
    [[nodiscard]] MSResult WriteLittle(U value);
    [[nodiscard]] MSResult Reserve(size_t end);

    std::vector<uint8_t> mBuffer; // capacity of a fixed stream = its length
    size_t mLength = 0;
    size_t mPosition = 0;
    bool mGrowable = true;
    bool mDisposed = false;
};

} // namespace rp
