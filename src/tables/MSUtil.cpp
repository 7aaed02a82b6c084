/*
 * Moves typed values between a byte buffer and the caller at one shared position. Number reads go
 * through ReadLittle, which copies directly when enough bytes remain and otherwise uses Read for a
 * zero-padded partial copy. Number writes end in Write, which has Reserve extend the stream unless
 * the bytes fit an append within the capacity. mBuffer.size() is the capacity and mLength the part
 * in use, so mLength must not exceed it.
 */
#include "tables/MSUtil.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "tables/Utf8.h"

namespace rp {

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

// Members initialise in declaration order, so mBuffer already holds the data when mLength takes
// its size; declaring mLength first would break this.
MSUtil::MSUtil(std::vector<uint8_t> buffer) : mBuffer(std::move(buffer)), mLength(mBuffer.size()), mGrowable(false) {}

MSUtil::MSUtil(std::span<const uint8_t> buffer)
    : mBuffer(buffer.begin(), buffer.end()), mLength(buffer.size()), mGrowable(false)
{}

MSResult MSUtil::SetLength(size_t length)
{
    if (mDisposed) return tl::unexpected(std::string(kDisposed));
    if (!mGrowable) return tl::unexpected(std::string(kNotExpandable));
    if (length > mBuffer.size())
        mBuffer.resize(length, 0);
    else
        std::fill(mBuffer.begin() + length, mBuffer.begin() + mLength, uint8_t{0});
    mLength = length;
    return {};
}

MSResult MSUtil::Clear()
{
    auto r = SetLength(0);
    // The position moves only once the length change has succeeded, so a refused Clear alters
    // nothing.
    if (r) mPosition = 0;
    return r;
}

void MSUtil::Dispose()
{
    mBuffer.clear();
    // clear() alone would keep the allocation; this asks the vector to give it back.
    mBuffer.shrink_to_fit();
    mLength = 0;
    mPosition = 0;
    // mGrowable is left as it was, so this flag is what makes a growable stream refuse writes from
    // now on.
    mDisposed = true;
}

size_t MSUtil::Read(std::span<uint8_t> out)
{
    // Remaining() is 0 for a position beyond the end, so nothing is copied and the position stays
    // put.
    const size_t n = std::min(out.size(), Remaining());
    if (n > 0) std::memcpy(out.data(), mBuffer.data() + mPosition, n);
    mPosition += n;
    return n;
}

int MSUtil::ReadByte()
{
    if (mPosition >= mLength) return -1;
    return mBuffer[mPosition++];
}

MSResult MSUtil::Reserve(size_t end)
{
    if (mDisposed) return tl::unexpected(std::string(kDisposed));
    // An end inside the stream is a plain overwrite, which a fixed stream accepts too.
    if (end <= mLength) return {};
    if (!mGrowable) return tl::unexpected(std::string(kNotExpandable));
    if (end > mBuffer.size()) {
        // Grow geometrically so a run of small writes stays linear.
        size_t cap = std::max<size_t>(256, mBuffer.size());
        while (cap < end) cap *= 2;
        // For an end of 300 on an empty buffer, cap starts at 256 and doubles once to 512.
        mBuffer.resize(cap, 0);
    }
    // Bytes between the old end and a position set beyond it read as zeros.
    std::fill(mBuffer.begin() + mLength, mBuffer.begin() + end, uint8_t{0});
    mLength = end;
    return {};
}

MSResult MSUtil::Write(std::span<const uint8_t> bytes)
{
    const size_t end = mPosition + bytes.size();
    // Appending within the capacity, the common case of building a message.
    if (mGrowable && !mDisposed && mPosition == mLength && end <= mBuffer.size() && !bytes.empty()) {
        // The position equals the length here, so there is no gap to zero and Reserve can be
        // skipped.
        std::memcpy(mBuffer.data() + mPosition, bytes.data(), bytes.size());
        mLength = mPosition = end;
        return {};
    }
    if (auto r = Reserve(end); !r) return r;
    if (!bytes.empty()) std::memcpy(mBuffer.data() + mPosition, bytes.data(), bytes.size());
    mPosition = end;
    return {};
}

MSResult MSUtil::WriteByte(uint8_t value)
{
    return Write(std::span<const uint8_t>(&value, 1));
}

template<class U>
U MSUtil::ReadLittle()
{
    uint8_t raw[sizeof(U)] = {};
    // The first test keeps the unsigned subtraction from wrapping when the position lies beyond
    // the end.
    if (mPosition < mLength && mLength - mPosition >= sizeof(U)) {
        std::memcpy(raw, mBuffer.data() + mPosition, sizeof(U));
        mPosition += sizeof(U);
    } else {
        // Read uses up what is left and puts it in the low bytes; the zeros already in raw stand
        // for the high ones.
        Read(raw);
    }
    U value;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, raw, sizeof(U));
    } else {
        value = 0;
        // Byte i carries bits 8*i and up: 01 02 00 00 gives 1 + (2 << 8) = 513.
        for (size_t i = 0; i < sizeof(U); ++i) value |= static_cast<U>(static_cast<U>(raw[i]) << (8 * i));
    }
    return value;
}

template<class U>
MSResult MSUtil::WriteLittle(U value)
{
    uint8_t raw[sizeof(U)];
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(raw, &value, sizeof(U));
    } else {
        // The reverse of ReadLittle's shifts: a 16-bit 513 becomes the bytes 01 02.
        for (size_t i = 0; i < sizeof(U); ++i) raw[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    return Write(raw);
}

uint8_t MSUtil::ReadUInt8()
{
    return ReadLittle<uint8_t>();
}
int16_t MSUtil::ReadShort()
{
    return static_cast<int16_t>(ReadLittle<uint16_t>());
}
uint16_t MSUtil::ReadUShort()
{
    return ReadLittle<uint16_t>();
}
int32_t MSUtil::ReadInt()
{
    return static_cast<int32_t>(ReadLittle<uint32_t>());
}
uint32_t MSUtil::ReadUInt()
{
    return ReadLittle<uint32_t>();
}
int64_t MSUtil::ReadLong()
{
    return static_cast<int64_t>(ReadLittle<uint64_t>());
}
uint64_t MSUtil::ReadULong()
{
    return ReadLittle<uint64_t>();
}
float MSUtil::ReadFloat()
{
    // The bits travel as an integer, so floats share the byte order handling of the integer reads.
    return std::bit_cast<float>(ReadLittle<uint32_t>());
}
double MSUtil::ReadDouble()
{
    return std::bit_cast<double>(ReadLittle<uint64_t>());
}
bool MSUtil::ReadBool()
{
    return ReadLittle<uint8_t>() == 1;
}

std::string MSUtil::ReadUTF8String()
{
    // The prefix counts bytes, not characters, and its 16 bits cap the padded buffer below at
    // 65535 bytes even for a corrupt count.
    const uint16_t count = ReadUShort();
    if (count == 0) return {};
    if (Remaining() >= count) {
        // This view points into mBuffer; each return builds a string of its own, so the result
        // does not depend on the stream's lifetime.
        const std::string_view text(reinterpret_cast<const char*>(mBuffer.data() + mPosition), count);
        mPosition += count;
        return IsValidUtf8(text) ? std::string(text) : RepairUtf8(text);
    }
    // The bytes that are missing at the end read as zeros, as for every other value.
    std::vector<uint8_t> raw(count, 0);
    Read(raw);
    return RepairUtf8(raw);
}

MSResult MSUtil::WriteShort(int16_t value)
{
    return WriteLittle(static_cast<uint16_t>(value));
}
MSResult MSUtil::WriteUShort(uint16_t value)
{
    return WriteLittle(value);
}
MSResult MSUtil::WriteInt(int32_t value)
{
    return WriteLittle(static_cast<uint32_t>(value));
}
MSResult MSUtil::WriteUInt(uint32_t value)
{
    return WriteLittle(value);
}
MSResult MSUtil::WriteLong(int64_t value)
{
    return WriteLittle(static_cast<uint64_t>(value));
}
MSResult MSUtil::WriteULong(uint64_t value)
{
    return WriteLittle(value);
}
MSResult MSUtil::WriteFloat(float value)
{
    return WriteLittle(std::bit_cast<uint32_t>(value));
}
MSResult MSUtil::WriteDouble(double value)
{
    return WriteLittle(std::bit_cast<uint64_t>(value));
}
MSResult MSUtil::WriteBool(bool value)
{
    // Writes exactly the 1 that ReadBool takes for true.
    return WriteByte(value ? 1 : 0);
}

MSResult MSUtil::WriteUTF8String(std::string_view value)
{
    // Declared outside the block because value may be pointed at it and is used until the last
    // write.
    std::string repaired;
    if (!IsValidUtf8(value)) {
        repaired = RepairUtf8(value);
        value = repaired;
    }
    // Tested after the repair, which can lengthen the text: a single stray byte may turn into the
    // three bytes of U+FFFD.
    if (value.size() > kMaxTextBytes) return tl::unexpected(std::string(kTextTooLong));
    // One check for the whole record, so a fixed stream never takes half of it.
    if (auto r = Reserve(mPosition + 2 + value.size()); !r) return r;
    // Reserve has already moved mLength past the whole record, so this write and the next just
    // overwrite reserved bytes.
    if (auto r = WriteUShort(static_cast<uint16_t>(value.size())); !r) return r;
    return Write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(value.data()), value.size()));
}

} // namespace rp
