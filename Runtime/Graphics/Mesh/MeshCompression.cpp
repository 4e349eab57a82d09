/*
 * Packs floats, integers and quaternions into bit streams of one fixed width per stream, and
 * builds compressed quaternion curves from three such streams. Packing sizes a zeroed byte array
 * with Clear and then ORs items in through a BitWriter; unpacking checks IsConsistent and reads
 * through a BitReader, without bounds tests as long as a whole 8-byte window remains. The streams
 * hold no markers, so both sides must agree on widths and item order. CompressedAnimationCurve
 * keeps key times as deltas, values as 32-bit quaternions and slopes as quantized floats.
 */
#include "Runtime/Graphics/Mesh/MeshCompression.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace
{
uint32_t Mask(int bits)
{
    // Shifting a 32-bit value by 32 is undefined, so full width is a case of its own. Mask(3) is
    // 7.
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

// Appends items least significant bit first.
class BitWriter
{
public:
    explicit BitWriter(dynamic_array<uint8_t>& data) : m_Data(data) {}
    // The array must already be large enough and zeroed, as Clear leaves it: bits are ORed in and
    // nothing here grows the data.
    void Write(uint32_t value, int bits)
    {
        // Bits above the width are dropped, or they would be ORed into the place of the next item.
        uint64_t v = value & Mask(bits);
        while (bits > 0)
        {
            const int free = 8 - m_Bit;
            // With m_Bit at 6, the 4-bit value 13 (binary 1101) puts its low bits 01 into bits 6
            // and 7 of this byte (0x40), and the remaining 11 into the bottom of the next (0x03).
            m_Data[m_Byte] = uint8_t(m_Data[m_Byte] | uint8_t((v << m_Bit) & 0xFF));
            const int used = std::min(free, bits);
            v >>= used;
            bits -= used;
            m_Bit += used;
            if (m_Bit == 8)
            {
                m_Bit = 0;
                ++m_Byte;
            }
        }
    }

private:
    dynamic_array<uint8_t>& m_Data;
    size_t m_Byte = 0;
    int m_Bit = 0;
};

// Reads items least significant bit first, each from one 64-bit window of
// the stream (an item of up to 32 bits at any bit offset fits in 8 bytes).
class BitReader
{
public:
    BitReader(const dynamic_array<uint8_t>& data, uint64_t startBit)
        : m_Data(data.data()), m_Size(data.size()), m_Position(startBit)
    {
    }
    // How many of the next items of bits > 0 bits each lie in a whole 8-byte
    // window of the data, so that ReadInWindow may read them.
    uint64_t ItemsInWindow(int bits) const
    {
        // Also keeps the unsigned m_Size - 8 below from wrapping.
        if (m_Size < 8)
            return 0;
        // An item may start at any of the 8 bits of the last window's first byte. For 10 bytes the
        // last start is bit 23, so from position 0 there are 23 / 10 + 1 = 3 items of 10 bits, at
        // bits 0, 10 and 20.
        const uint64_t lastPosition = uint64_t(m_Size - 8) * 8 + 7;
        return m_Position > lastPosition ? 0 : (lastPosition - m_Position) / uint64_t(bits) + 1;
    }
    // Has no bounds test: the caller must stay within the count from ItemsInWindow and pass
    // Mask(bits) as the mask.
    uint32_t ReadInWindow(int bits, uint64_t mask)
    {
        const uint64_t window = LoadLittleEndian64(m_Data + (m_Position >> 3));
        const uint32_t value = uint32_t((window >> (m_Position & 7)) & mask);
        m_Position += uint64_t(bits);
        return value;
    }
    uint32_t Read(int bits)
    {
        if (bits == 0)
            return 0;
        const size_t byte = size_t(m_Position >> 3);
        const int shift = int(m_Position & 7);
        m_Position += uint64_t(bits);
        uint64_t window = 0;
        // Closer than 8 bytes to the end, the window is put together from the bytes that remain,
        // and the missing ones count as zero.
        if (byte + 8 <= m_Size)
            window = LoadLittleEndian64(m_Data + byte);
        else
            for (size_t i = byte; i < m_Size; ++i)
                window |= uint64_t(m_Data[i]) << (8 * (i - byte));
        return uint32_t((window >> shift) & Mask(bits));
    }

private:
    static uint64_t LoadLittleEndian64(const uint8_t* at)
    {
        uint64_t value;
        // The address can have any alignment, so the bytes are copied rather than read through a
        // wider pointer.
        std::memcpy(&value, at, sizeof(value));
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        // The stream's first byte must be the lowest of the value on every host, to match
        // BitWriter's order.
        value = __builtin_bswap64(value);
#endif
        return value;
    }

    const uint8_t* m_Data;
    size_t m_Size;
    uint64_t m_Position;
};

// Number of bits needed to hold the value: 5 needs 3, and 0 needs none, which lets PackInts store
// all-zero input without data.
int BitLength(uint32_t value)
{
    int bits = 0;
    while (value != 0)
    {
        ++bits;
        value >>= 1;
    }
    return bits;
}

// x clamped to [0, 1]; NaN is 0.
float Saturate(float x)
{
    // Written as a negated comparison because NaN fails every comparison and so ends up here too.
    if (!(x > 0.0f))
        return 0.0f;
    return x > 1.0f ? 1.0f : x;
}

// trunc(value) as unsigned, saturating; NaN and negatives are 0.
uint32_t TruncateToUnsigned(float value)
{
    if (!(value > 0.0f))
        return 0;
    // The constant rounds to 2^32 as a float; converting a float that large to uint32_t would be
    // undefined.
    if (value >= 4294967295.0f)
        return 0xFFFFFFFFu;
    return uint32_t(value);
}

// The stride counts bytes while the item counts floats: with a stride of 32, item 1 of chunk 2
// lies at byte 68.
const float& FloatAt(const float* base, int chunkStride, int chunk, int item)
{
    return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(base) +
                                          size_t(chunk) * size_t(chunkStride))[item];
}
}  // namespace

void PackedBitVector::Clear(uint32_t itemCount, int bitSize)
{
    m_NumItems = itemCount;
    m_BitSize = uint8_t(bitSize);
    m_Data.clear();
    // Rounded up to whole bytes and computed in 64 bits so the product cannot wrap; 3 items of 10
    // bits take 4 bytes. The zero fill is what BitWriter relies on.
    m_Data.resize_initialized((uint64_t(itemCount) * uint64_t(bitSize) + 7) / 8, 0);
}

// Takes the fields as given, without checking that they fit together; the unpack methods test that
// through IsConsistent before they read.
void PackedBitVector::SetStored(uint32_t itemCount, uint8_t bitSize,
                                const dynamic_array<uint8_t>& data)
{
    m_NumItems = itemCount;
    m_BitSize = bitSize;
    m_Data.assign(data.begin(), data.end());
}

bool PackedBitVector::IsConsistent() const
{
    const int bits = GetBitSize();
    // Mask and the reader's 32-bit results cover no wider item.
    if (bits > 32)
        return false;
    return uint64_t(m_Data.size()) >= (uint64_t(m_NumItems) * uint64_t(bits) + 7) / 8;
}

void PackedBitVector::PackFloats(const float* source, int itemsPerChunk, int chunkStride,
                                 int chunkCount, int bitSize, bool adjustBitSize)
{
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    for (int chunk = 0; chunk < chunkCount; ++chunk)
        for (int item = 0; item < itemsPerChunk; ++item)
        {
            const float value = FloatAt(source, chunkStride, chunk, item);
            // The running value is the first argument, so a NaN item leaves it unchanged. Saturate
            // later gives such an item code 0, which decodes to the minimum.
            minimum = std::min(minimum, value);
            maximum = std::max(maximum, value);
        }
    m_Range = maximum - minimum;
    m_Start = minimum;
    int bits = bitSize;
    // Here bitSize is the precision for a range of 1, and the width follows the actual range: a
    // range of 10 adds 4 bits, a range of 0.25 takes 2 away.
    if (m_Range > 0 && adjustBitSize)
        bits += int(std::ceil(std::log2(m_Range)));
    bits = std::clamp(bits, 0, 32);
    // Equal items need no codes, since m_Start alone restores them.
    if (maximum == minimum)
        bits = 0;
    Clear(uint32_t(itemsPerChunk) * uint32_t(chunkCount), bits);
    if (bits == 0)
        return;
    const float scale = m_Range > 0 ? 1.0f / m_Range : 0.0f;
    const float top = float(Mask(bits));
    BitWriter writer(m_Data);
    for (int chunk = 0; chunk < chunkCount; ++chunk)
        for (int item = 0; item < itemsPerChunk; ++item)
        {
            // Adding 0.5 rounds to the nearest code. With 6 bits and a range from 0 to 2, the
            // value 0.5 gives 0.25 * 63 + 0.5 = 16.25, so code 16, which decodes to about 0.508.
            const float x = Saturate((FloatAt(source, chunkStride, chunk, item) - m_Start) * scale);
            // The min matters for wide items, where the float top rounds up: for 25 bits it is
            // 33554432, one above the mask, and the writer would cut that to code 0.
            writer.Write(std::min(TruncateToUnsigned(top * x + 0.5f), Mask(bits)), bits);
        }
}

namespace
{
// Writes count codes of the reader, decoded, into chunks of perChunk floats
// chunkStride bytes apart. Chunks inside the data's last whole window are read
// without a bounds test, unrolled for the usual chunk sizes.
template <class Decode>
void UnpackChunks(BitReader& reader, int bits, uint64_t count, int perChunk, int chunkStride,
                  uint8_t* chunk, Decode decode)
{
    const uint64_t mask = Mask(bits);
    // Only whole chunks go the fast way. With 10 items in the window, 11 wanted and 3 per chunk, 3
    // chunks are fast and the last 2 items go through Read.
    const uint64_t fastChunks = std::min(count, reader.ItemsInWindow(bits)) / uint64_t(perChunk);
    // Captures chunk by reference, so the loop after the switch carries on where the fast one
    // stopped.
    auto fast = [&](auto size)
    {
        // Size 0 stands for a chunk size known only at run time.
        constexpr int kItems = decltype(size)::value;
        const int items = kItems != 0 ? kItems : perChunk;
        for (uint64_t c = 0; c < fastChunks; ++c, chunk += chunkStride)
        {
            float* out = reinterpret_cast<float*>(chunk);
            for (int i = 0; i < items; ++i)
                out[i] = decode(reader.ReadInWindow(bits, mask));
        }
    };
    switch (perChunk)
    {
        case 2:
            fast(std::integral_constant<int, 2>());
            break;
        case 3:
            fast(std::integral_constant<int, 3>());
            break;
        case 4:
            fast(std::integral_constant<int, 4>());
            break;
        default:
            fast(std::integral_constant<int, 0>());
            break;
    }
    for (uint64_t done = fastChunks * uint64_t(perChunk); done < count; chunk += chunkStride)
    {
        float* out = reinterpret_cast<float*>(chunk);
        const int items = int(std::min<uint64_t>(uint64_t(perChunk), count - done));
        for (int i = 0; i < items; ++i)
            out[i] = decode(reader.Read(bits));
        done += uint64_t(items);
    }
}

// Every item's code, from the first, as T.
template <class T>
void UnpackCodes(const dynamic_array<uint8_t>& data, int bits, uint32_t count, T* destination)
{
    // Must come before the reader is used, because ItemsInWindow divides by the width.
    if (bits == 0)
    {
        std::fill(destination, destination + count, T(0));
        return;
    }
    BitReader reader(data, 0);
    const uint64_t mask = Mask(bits);
    const uint64_t fast = std::min<uint64_t>(count, reader.ItemsInWindow(bits));
    uint64_t i = 0;
    for (; i < fast; ++i)
        destination[i] = T(reader.ReadInWindow(bits, mask));
    for (; i < count; ++i)
        destination[i] = T(reader.Read(bits));
}
}  // namespace

void PackedBitVector::UnpackFloats(float* destination, int itemsPerChunk, int chunkStride,
                                   int startItem, int chunkCount) const
{
    if (!IsConsistent() || itemsPerChunk <= 0 || startItem < 0)
        return;
    // -1 asks for as many whole chunks as are stored: 10 items in chunks of 3 give 3 chunks,
    // without the tenth item.
    if (chunkCount == -1)
        chunkCount = int(m_NumItems / uint32_t(itemsPerChunk));
    if (chunkCount <= 0)
        return;
    const int bits = m_BitSize;
    // Mask(0) is 0, so zero width must avoid the division; its step is not used afterwards.
    const double step = bits == 0 ? double(m_Range) : double(m_Range) / double(Mask(bits));
    const double start = double(m_Start);
    // Stops at the last item.
    const uint64_t left = m_NumItems > uint32_t(startItem) ? m_NumItems - uint32_t(startItem) : 0;
    // Floats of the destination beyond the last stored item are left as they were.
    const uint64_t count = std::min<uint64_t>(uint64_t(chunkCount) * uint64_t(itemsPerChunk), left);
    uint8_t* chunk = reinterpret_cast<uint8_t*>(destination);
    if (bits == 0)
    {
        for (uint64_t done = 0; done < count; chunk += chunkStride)
        {
            float* out = reinterpret_cast<float*>(chunk);
            const int items = int(std::min<uint64_t>(uint64_t(itemsPerChunk), count - done));
            std::fill(out, out + items, float(start));
            done += uint64_t(items);
        }
        return;
    }
    // Items have one width, so any of them can be found directly: item 5 at 10 bits starts at bit
    // 50.
    BitReader reader(m_Data, uint64_t(startItem) * uint64_t(bits));
    // With few codes for many items each code's value is computed once.
    constexpr int kMostTableBits = 12;
    // The table pays off once there are at least two items per code, for 6 bits from 128 items on.
    // The width limit keeps it to 4096 floats on the stack.
    if (bits <= kMostTableBits && (uint64_t(2) << bits) <= count)
    {
        float table[1u << kMostTableBits];
        for (uint32_t code = 0; code <= Mask(bits); ++code)
            table[code] = float(step * double(code) + start);
        UnpackChunks(reader, bits, count, itemsPerChunk, chunkStride, chunk,
                     [&](uint32_t code) { return table[code]; });
    }
    else
        UnpackChunks(reader, bits, count, itemsPerChunk, chunkStride, chunk,
                     [&](uint32_t code) { return float(step * double(code) + start); });
}

// The largest value sets the width for all: 3, 9 and 1 take 4 bits each, 12 bits or 2 bytes
// together. If all are zero, only the count is kept.
void PackedBitVector::PackInts(const uint32_t* values, int count)
{
    uint32_t maximum = 0;
    for (int i = 0; i < count; ++i)
        maximum = std::max(maximum, values[i]);
    const int bits = BitLength(maximum);
    Clear(uint32_t(count), bits);
    BitWriter writer(m_Data);
    for (int i = 0; i < count && bits != 0; ++i)
        writer.Write(values[i], bits);
}

void PackedBitVector::PackIndices(const uint16_t* values, int count)
{
    dynamic_array<uint32_t> wide(size_t(count), kMemTempAlloc);
    std::copy(values, values + count, wide.begin());
    PackInts(wide.data(), count);
}

// The destination must have room for every stored item; inconsistent data leaves it untouched.
void PackedBitVector::UnpackInts(uint32_t* destination) const
{
    if (!IsConsistent())
        return;
    UnpackCodes(m_Data, m_BitSize, m_NumItems, destination);
}

void PackedBitVector::UnpackIndices(uint16_t* destination) const
{
    if (!IsConsistent())
        return;
    UnpackCodes(m_Data, m_BitSize, m_NumItems, destination);
}

namespace
{
// One of the three stored components gets 9 bits so that 3 + 9 + 10 + 10 fills exactly 32. If
// component 3 is dropped, component 0 is the short one.
int StoredBits(int component, int dropped)
{
    return component == (dropped + 1) % 4 ? 9 : 10;
}
}  // namespace

// Expects unit quaternions, as the largest component is left out and later recovered from the unit
// length. Its magnitude is at least 0.5, which keeps the square root on reading well away from
// zero.
void PackedBitVector::PackQuaternions(const Quaternionf* values, int count)
{
    Clear(uint32_t(count), 32);
    BitWriter writer(m_Data);
    for (int i = 0; i < count; ++i)
    {
        const float* q = &values[i].x;
        int dropped = 0;
        // The strict comparison drops the lower index when magnitudes tie.
        for (int k = 1; k < 4; ++k)
            if (std::fabs(q[k]) > std::fabs(q[dropped]))
                dropped = k;
        // Bits 0 and 1 name the dropped component and bit 2 its sign: a negative component 2 gives
        // 6.
        writer.Write(uint32_t(dropped) | (q[dropped] < 0.0f ? 4u : 0u), 3);
        for (int k = 0; k < 4; ++k)
        {
            if (k == dropped)
                continue;
            const int bits = StoredBits(k, dropped);
            // Maps -1..1 onto the code range and truncates. At 10 bits, 0.5 becomes 1023 * 0.75 =
            // 767.25, stored as 767 and read back as about 0.4995.
            writer.Write(TruncateToUnsigned(float(Mask(bits)) * Saturate((q[k] + 1.0f) / 2.0f)),
                         bits);
        }
    }
}

void PackedBitVector::UnpackQuaternions(Quaternionf* destination) const
{
    if (!IsConsistent())
        return;
    BitReader reader(m_Data, 0);
    for (uint32_t i = 0; i < m_NumItems; ++i)
    {
        const uint32_t header = reader.Read(3);
        const int dropped = int(header & 3);
        float* q = &destination[i].x;
        float sum = 0;
        // Must visit the components in the same order and with the same widths as PackQuaternions.
        for (int k = 0; k < 4; ++k)
        {
            if (k == dropped)
                continue;
            const int bits = StoredBits(k, dropped);
            q[k] = float(double(reader.Read(bits)) / (double(Mask(bits)) * 0.5) - 1.0);
            sum += q[k] * q[k];
        }
        q[dropped] = std::sqrt(1.0f - sum);
        if ((header & 4) != 0)
            q[dropped] = -q[dropped];
    }
}

// CompressedAnimationCurve

void CompressedAnimationCurve::CompressTimes(const AnimationCurveQuat::Keyframes& keys)
{
    // Starting from 0 means only negative times move the curve: keys at -0.5 and 1 become 0 and
    // 150 hundredths. Unshifted, the conversion would turn every negative time into 0.
    float offset = 0;
    for (const auto& key : keys)
        offset = std::min(offset, key.time);
    dynamic_array<uint32_t> deltas(keys.size(), kMemTempAlloc);
    uint32_t previous = 0;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const uint32_t hundredths = TruncateToUnsigned((keys[i].time - offset) * 100.0f);
        // Deltas keep the shared width small: times 1, 2 and 3 give 100 three times, 7 bits each
        // where 300 would need 9. A key earlier than the one before wraps around, and the unsigned
        // sum in DecompressTimes wraps back.
        deltas[i] = hundredths - previous;
        previous = hundredths;
    }
    m_Times.PackInts(deltas.data(), int(deltas.size()));
}

// The caller must have checked m_Times, because UnpackInts writes no deltas for inconsistent data.
void CompressedAnimationCurve::DecompressTimes(AnimationCurveQuat::Keyframes& keys) const
{
    const uint32_t count = m_Times.GetItemCount();
    keys.resize_initialized(count, AnimationCurveQuat::Keyframe());
    dynamic_array<uint32_t> deltas(count, kMemTempAlloc);
    m_Times.UnpackInts(deltas.data());
    uint32_t sum = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        // Summing whole hundredths keeps rounding errors from building up along the curve.
        sum += deltas[i];
        keys[i].time = float(double(sum) * 0.01);
    }
}

void CompressedAnimationCurve::CompressQuaternionCurve(const EngineString& path,
                                                       const AnimationCurveQuat& curve)
{
    const AnimationCurveQuat::Keyframes& keys = curve.GetKeys();
    const size_t n = keys.size();
    CompressTimes(keys);

    dynamic_array<Quaternionf> values(n, kMemTempAlloc);
    dynamic_array<float> slopes(8 * n, kMemTempAlloc);
    bool outEqualsIn = true;
    for (size_t i = 0; i < n; ++i)
    {
        values[i] = keys[i].value;
        for (int c = 0; c < 4; ++c)
        {
            slopes[4 * i + c] = keys[i].inSlope.GetPtr()[c];
            // All in-slopes come first, then all out-slopes: with 3 keys, key 1 has its in-slope
            // at 4 to 7 and its out-slope at 16 to 19.
            slopes[4 * n + 4 * i + c] = keys[i].outSlope.GetPtr()[c];
            outEqualsIn =
                outEqualsIn && keys[i].inSlope.GetPtr()[c] == keys[i].outSlope.GetPtr()[c];
        }
    }
    m_Values.PackQuaternions(values.data(), int(n));
    // If every out-slope equals its in-slope, only the first half is packed, and the item count
    // tells the reader so. All slopes share one range and a fixed width of 6 bits.
    m_Slopes.PackFloats(slopes.data(), 1, sizeof(float), int(outEqualsIn ? 4 * n : 8 * n), 6,
                        false);
    m_PreInfinity = curve.GetPreInfinity();
    m_PostInfinity = curve.GetPostInfinity();
    m_Path = path;
}

// Returns false if the streams do not fit together; path and infinity modes are set even then, and
// the curve is assigned no keys.
bool CompressedAnimationCurve::DecompressQuaternionCurve(EngineString& path,
                                                         AnimationCurveQuat& curve) const
{
    curve.SetPreInfinity(m_PreInfinity);
    curve.SetPostInfinity(m_PostInfinity);
    path = m_Path;

    const uint64_t n = m_Times.GetItemCount();
    const uint64_t slopeItems = m_Slopes.GetItemCount();
    // The counts can come from stored data, so they are compared in 64 bits before they serve as
    // array bounds.
    const bool sound = m_Times.IsConsistent() && m_Values.IsConsistent() &&
                       m_Slopes.IsConsistent() && m_Values.GetItemCount() >= n &&
                       slopeItems >= 4 * n;
    AnimationCurveQuat::Keyframes keys(kMemTempAlloc);
    if (sound)
    {
        DecompressTimes(keys);
        // Sized by the stored count, which may exceed n, since UnpackQuaternions writes every
        // item.
        dynamic_array<Quaternionf> values(m_Values.GetItemCount(), kMemTempAlloc);
        m_Values.UnpackQuaternions(values.data());
        // Out-slopes of their own only when there are exactly twice the in-slopes.
        const bool separateOut = slopeItems == 8 * n;
        const uint64_t used = separateOut ? 8 * n : 4 * n;
        dynamic_array<float> slopes(size_t(used), kMemTempAlloc);
        m_Slopes.UnpackFloats(slopes.data(), 1, sizeof(float), 0, int(used));
        for (size_t i = 0; i < n; ++i)
        {
            keys[i].value = values[i];
            for (int c = 0; c < 4; ++c)
            {
                keys[i].inSlope.GetPtr()[c] = slopes[4 * i + c];
                keys[i].outSlope.GetPtr()[c] = slopes[(separateOut ? 4 * n : 0) + 4 * i + c];
            }
        }
    }
    curve.Assign(keys.begin(), keys.end());
    curve.ResetCaches();
    return sound;
}
