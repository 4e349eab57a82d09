/*
 * Packs floats, unsigned integers and unit quaternions into byte arrays at a bit size fixed per
 * vector, and unpacks them again. The packers first size and zero the bytes through Clear, then
 * append codes with a BitWriter. Integer and float codes are read back through a table of
 * routines, one per bit size, which take eight codes at a time where the data is long enough.
 * Float codes become values either by arithmetic or through a table computed once per
 * PackedFloatReader. CompressedAnimationCurve combines three such vectors, for times, values and
 * slopes, and tests that they fit together before it rebuilds any keys.
 */
#include "Runtime/Mesh/MeshCompression.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Shifting a 32-bit number by 32 is undefined, hence the separate case. Mask(6) is 63, which is
// also the highest code of 6 bits.
uint32_t Mask(int bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

// Appends items least significant bit first.
class BitWriter
{
public:
    // The array must already have its full size and be zeroed: Write ORs into the bytes and does
    // not grow the array.
    explicit BitWriter(dynamic_array<uint8_t>& data) : m_Data(data) {}
    void Write(uint32_t value, int bits)
    {
        // Bits above the item's size are cut off, or they would be ORed into the items that
        // follow.
        uint64_t v = value & Mask(bits);
        while (bits > 0)
        {
            const int free = 8 - m_Bit;
            // An item may straddle bytes. Writing 5 in 3 bits at m_Bit 6 puts its low two bits
            // (01) at the top of this byte, and the next pass puts the remaining 1 at bit 0 of the
            // next byte.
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

// The item of bits at a bit position, from the 64-bit window there (an item
// of up to 32 bits at any bit offset fits in 8 bytes); bytes past the data
// read as 0.
uint32_t ReadBits(const uint8_t* data, size_t size, uint64_t position, int bits)
{
    if (bits == 0)
        return 0;
    // For 10 bits at position 13 the window starts at byte 1 and is shifted right by 5.
    const size_t byte = size_t(position >> 3);
    uint64_t window = 0;
    // The 8-byte load must stay inside the data. Near the end the bytes that are left are gathered
    // one by one instead.
    if (byte + 8 <= size)
        window = LoadLittleEndian64(data + byte);
    else
        for (size_t i = byte; i < size; ++i)
            window |= uint64_t(data[i]) << (8 * (i - byte));
    return uint32_t((window >> (position & 7)) & Mask(bits));
}

// Reads items least significant bit first.
class BitReader
{
public:
    explicit BitReader(const dynamic_array<uint8_t>& data)
        : m_Data(data.data()), m_Size(data.size())
    {
    }
    uint32_t Read(int bits)
    {
        const uint32_t value = ReadBits(m_Data, m_Size, m_Position, bits);
        m_Position += uint64_t(bits);
        return value;
    }

private:
    // The reader keeps a bare pointer and size, so the array must outlive it and not be resized
    // meanwhile.
    const uint8_t* m_Data;
    size_t m_Size;
    uint64_t m_Position = 0;
};

// Eight items of kBits from a group's first byte: kBits whole bytes, each item
// at a bit offset known when compiling.
template <int kBits, size_t... kItem>
void UnpackGroup(const uint8_t* group, uint32_t* destination, std::index_sequence<kItem...>)
{
#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Byte and half-word items widen in place.
    if constexpr (kBits == 8 || kBits == 16)
    {
        // Interleaving with zero extends the items unsigned. The loads take 8 or 16 bytes, exactly
        // the group's kBits bytes.
        const __m128i zero = _mm_setzero_si128();
        __m128i items = kBits == 8 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(group))
                                   : _mm_loadu_si128(reinterpret_cast<const __m128i*>(group));
        if constexpr (kBits == 8)
            items = _mm_unpacklo_epi8(items, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), _mm_unpacklo_epi16(items, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 4),
                         _mm_unpackhi_epi16(items, zero));
        return;
    }
#endif
    // Item 3 of 10 bits starts at bit 30, so it is loaded from byte 3 and shifted by 6. The load
    // for item 7 reaches 8 bytes past offset 7 * kBits / 8, which can lie beyond the group itself,
    // so callers must make sure that those bytes exist.
    constexpr uint64_t kMask = kBits == 32 ? 0xFFFFFFFFu : (uint64_t(1) << kBits) - 1;
    ((destination[kItem] =
          uint32_t((LoadLittleEndian64(group + kItem * kBits / 8) >> (kItem * kBits % 8)) & kMask)),
     ...);
}

// Items from each multiple of 8 come in groups starting at a whole byte; the
// groups whose last window lies inside the data are read without a bounds test.
template <int kBits>
void UnpackFixedCodes(const uint8_t* data, size_t size, uint64_t first, uint64_t count,
                      uint32_t* destination)
{
    if constexpr (kBits == 0)
    {
        std::fill(destination, destination + count, 0u);
        return;
    }
    else
    {
        // Byte offset, within a group, of the window of its eighth item.
        constexpr uint64_t kLastWindow = 7 * kBits / 8;
        // Counts the groups g for which g * kBits + kLastWindow + 8 <= size. With 10 bits and 40
        // bytes (32 items) that is (40 - 8 - 8) / 10 + 1 = 3; the fourth group would read up to
        // byte 46. The size test comes first because the subtraction is unsigned.
        const uint64_t groups = size >= kLastWindow + 8 ? (size - kLastWindow - 8) / kBits + 1 : 0;
        const uint64_t end = first + count;
        const uint64_t fastEnd = std::min(end & ~uint64_t(7), groups * 8);
        // The range splits into single items up to a multiple of 8, whole groups, and single items
        // again. In the case of 3 groups above, first 5 and count 27 give items 5 to 7 singly, 8
        // to 23 in groups and 24 to 31 singly. When head stops at end short of a multiple of 8,
        // fastEnd is no greater, so the group loop does not run.
        const uint64_t head = std::min(end, (first + 7) & ~uint64_t(7));
        uint64_t item = first;
        for (; item < head; ++item)
            *destination++ = ReadBits(data, size, item * kBits, kBits);
        for (; item < fastEnd; item += 8, destination += 8)
            UnpackGroup<kBits>(data + item / 8 * kBits, destination, std::make_index_sequence<8>());
        for (; item < end; ++item)
            *destination++ = ReadBits(data, size, item * kBits, kBits);
    }
}

using CodeUnpacker = void (*)(const uint8_t*, size_t, uint64_t, uint64_t, uint32_t*);

// The position in the array is the bit size itself, so a bit size known at run time selects code
// compiled for that size.
template <size_t... kBits>
constexpr std::array<CodeUnpacker, sizeof...(kBits)>
MakeCodeUnpackers(std::index_sequence<kBits...>)
{
    return {&UnpackFixedCodes<int(kBits)>...};
}

// By bit size, 0 to 32.
constexpr std::array<CodeUnpacker, 33> kCodeUnpackers =
    MakeCodeUnpackers(std::make_index_sequence<33>());

// Zero has length 0, so a vector of nothing but zeros needs no data bytes; 5 has length 3.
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
    // Comparisons with NaN are false, so the negated test catches it too, which x <= 0 would not.
    if (!(x > 0.0f))
        return 0.0f;
    return x > 1.0f ? 1.0f : x;
}

// trunc(value) as unsigned, saturating; NaN and negatives are 0.
uint32_t TruncateToUnsigned(float value)
{
    if (!(value > 0.0f))
        return 0;
    // As a float this constant is 2^32. Converting a value that large to uint32_t would be
    // undefined, while the next float below it still fits.
    if (value >= 4294967295.0f)
        return 0xFFFFFFFFu;
    return uint32_t(value);
}

// The stride counts bytes, not floats: with a stride of 12, item 1 of chunk 2 is at byte 2 * 12 +
// 4 = 28.
const float& FloatAt(const float* base, int chunkStride, int chunk, int item)
{
    return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(base) +
                                          size_t(chunk) * size_t(chunkStride))[item];
}
}  // namespace

// Rounds up to whole bytes: 5 items of 10 bits are 50 bits and take 7 bytes. The product is formed
// in 64 bits so that large counts do not wrap, and the zeros are what BitWriter relies on. m_Range
// and m_Start are left as they are.
void PackedBitVector::Clear(uint32_t itemCount, int bitSize)
{
    m_NumItems = itemCount;
    m_BitSize = uint8_t(bitSize);
    m_Data.clear();
    m_Data.resize_initialized((uint64_t(itemCount) * uint64_t(bitSize) + 7) / 8, 0);
}

// Takes the values without testing them against each other; IsConsistent does that when the vector
// is unpacked. m_Range and m_Start keep their values.
void PackedBitVector::SetStored(uint32_t itemCount, uint8_t bitSize,
                                const dynamic_array<uint8_t>& data)
{
    m_NumItems = itemCount;
    m_BitSize = bitSize;
    m_Data.assign(data.begin(), data.end());
}

bool PackedBitVector::IsConsistent() const
{
    // For the quaternion form this is 32 whatever m_BitSize holds. The limit of 32 also keeps the
    // bit size a valid index into kCodeUnpackers.
    const int bits = GetBitSize();
    if (bits > 32)
        return false;
    // More bytes than needed are accepted; fewer are not.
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
            // With the running bound as first argument, std::min and std::max keep it when the
            // value is NaN. A NaN thus does not affect the range, and Saturate later gives it code
            // 0, which decodes to m_Start.
            minimum = std::min(minimum, value);
            maximum = std::max(maximum, value);
        }
    m_Range = maximum - minimum;
    m_Start = minimum;
    int bits = bitSize;
    // Wider ranges get more bits so that the step between codes does not grow with them: a range
    // of 10 adds 4, turning 6 bits into 10. A range of 0.25 takes 2 away.
    if (m_Range > 0 && adjustBitSize)
        bits += int(std::ceil(std::log2(m_Range)));
    bits = std::clamp(bits, 0, 32);
    // Equal values need no codes: with 0 bits, unpacking gives m_Start for each item.
    if (maximum == minimum)
        bits = 0;
    Clear(uint32_t(itemsPerChunk) * uint32_t(chunkCount), bits);
    if (bits == 0)
        return;
    const float scale = m_Range > 0 ? 1.0f / m_Range : 0.0f;
    // A float has 24 bits of precision, so from 25 bits on this rounds up to 2^bits, one more than
    // the highest code. The std::min below brings such results back into range.
    const float top = float(Mask(bits));
    BitWriter writer(m_Data);
    for (int chunk = 0; chunk < chunkCount; ++chunk)
        for (int item = 0; item < itemsPerChunk; ++item)
        {
            const float x = Saturate((FloatAt(source, chunkStride, chunk, item) - m_Start) * scale);
            // Adding 0.5 rounds to the nearest code. At 6 bits with start -1 and range 2, the
            // value 0 gives 63 * 0.5 + 0.5 = 32, which decodes to -1 + 32 * 2 / 63, about 0.016.
            writer.Write(std::min(TruncateToUnsigned(top * x + 0.5f), Mask(bits)), bits);
        }
}

void PackedBitVector::UnpackCodes(uint32_t* destination, uint32_t firstItem, uint32_t count) const
{
    // Requests past the end are cut short and the rest of the destination stays untouched. This
    // test also keeps the subtraction below from wrapping.
    if (firstItem >= m_NumItems)
        return;
    count = std::min(count, m_NumItems - firstItem);
    // There is no check of the bit size here, so callers must have tested IsConsistent first.
    kCodeUnpackers[size_t(GetBitSize())](m_Data.data(), m_Data.size(), firstItem, count,
                                         destination);
}

namespace
{
// Limits the value table to 4096 floats, and the group look-ups compiled below to 12 bit sizes.
constexpr int kMostTableBits = 12;

// Writes chunks of kItems values (itemsPerChunk when 0), chunkStride bytes
// apart, value i being value(i); the last chunk may be partial, and inChunk
// carries a chunk longer than one call over to the next.
template <int kItems, class Value>
void ScatterChunks(Value value, uint32_t count, int itemsPerChunk, int chunkStride, uint8_t*& chunk,
                   int& inChunk)
{
    const uint32_t perChunk = uint32_t(kItems != 0 ? kItems : itemsPerChunk);
    uint32_t i = 0;
    // Whole chunks can be written directly only from a chunk's start; otherwise the loop below
    // takes over.
    if (inChunk == 0)
        for (; i + perChunk <= count; i += perChunk, chunk += chunkStride)
        {
            float* out = reinterpret_cast<float*>(chunk);
#pragma GCC unroll 4
            for (uint32_t k = 0; k < perChunk; ++k)
                out[k] = value(i + k);
        }
    for (; i < count; ++i)
    {
        reinterpret_cast<float*>(chunk)[inChunk] = value(i);
        // Chunks of 600 items arriving 512 at a time: the first call leaves inChunk at 512, the
        // second writes 88 to finish the chunk, steps on by the stride and puts 424 into the next.
        if (++inChunk == int(perChunk))
        {
            inChunk = 0;
            chunk += chunkStride;
        }
    }
}

// Passes the common chunk sizes on as constants, so their inner loops have a length known when
// compiling. Calls with an explicit number reach the overload above; 0 stands for a size known
// only at run time.
template <class Value>
void ScatterChunks(Value value, uint32_t count, int itemsPerChunk, int chunkStride, uint8_t*& chunk,
                   int& inChunk)
{
    switch (itemsPerChunk)
    {
        case 1:
            return ScatterChunks<1>(value, count, 1, chunkStride, chunk, inChunk);
        case 2:
            return ScatterChunks<2>(value, count, 2, chunkStride, chunk, inChunk);
        case 3:
            return ScatterChunks<3>(value, count, 3, chunkStride, chunk, inChunk);
        case 4:
            return ScatterChunks<4>(value, count, 4, chunkStride, chunk, inChunk);
        default:
            return ScatterChunks<0>(value, count, itemsPerChunk, chunkStride, chunk, inChunk);
    }
}

// Table values of whole groups of eight kBits codes from item first on (a
// multiple of 8), written straight into chunks of kItems floats, while the
// groups' windows lie inside the data; the items written.
template <int kBits, int kItems>
uint64_t LookUpGroups(const uint8_t* data, size_t size, uint64_t first, uint64_t count,
                      const float* table, int chunkStride, uint8_t*& chunk)
{
    constexpr uint64_t kLastWindow = 7 * kBits / 8;
    const uint64_t groups = size >= kLastWindow + 8 ? (size - kLastWindow - 8) / kBits + 1 : 0;
    const uint64_t firstGroup = first / 8;
    // Without the comparison the unsigned difference would wrap when first lies beyond the last
    // readable group.
    const uint64_t n = std::min(count / 8, groups > firstGroup ? groups - firstGroup : 0);
    const uint8_t* group = data + firstGroup * kBits;
    for (uint64_t g = 0; g < n; ++g, group += kBits)
    {
        uint32_t codes[8];
        UnpackGroup<kBits>(group, codes, std::make_index_sequence<8>());
#pragma GCC unroll 8
        // Eight codes fill 8 / kItems chunks exactly, which holds for 1, 2 and 4 but not for 3.
        for (int c = 0; c < 8 / kItems; ++c, chunk += chunkStride)
        {
            float* out = reinterpret_cast<float*>(chunk);
#pragma GCC unroll 4
            for (int k = 0; k < kItems; ++k)
                out[k] = table[codes[c * kItems + k]];
        }
    }
    // This can be less than count, even 0; the caller has to unpack the remainder another way.
    return n * 8;
}

using GroupLookUp = uint64_t (*)(const uint8_t*, size_t, uint64_t, uint64_t, const float*, int,
                                 uint8_t*&);

template <size_t... kBitsLess1>
constexpr std::array<std::array<GroupLookUp, 3>, sizeof...(kBitsLess1)>
MakeGroupLookUps(std::index_sequence<kBitsLess1...>)
{
    return {{{&LookUpGroups<int(kBitsLess1) + 1, 1>, &LookUpGroups<int(kBitsLess1) + 1, 2>,
              &LookUpGroups<int(kBitsLess1) + 1, 4>}...}};
}

// By bit size less 1 (1 to the most table bits), then chunks of 1, 2 or 4.
constexpr auto kGroupLookUps = MakeGroupLookUps(std::make_index_sequence<kMostTableBits>());
}  // namespace

// Keeps a reference to the vector, which must outlive the reader and stay unchanged while it is
// used.
PackedFloatReader::PackedFloatReader(const PackedBitVector& vector, uint64_t itemsToRead)
    : m_Vector(vector)
{
    const int bits = vector.GetBitSize();
    const double range = double(vector.GetRange());
    // Dividing by the highest code makes that code decode to start + range. At 0 bits the highest
    // code is 0, so the division is left out.
    m_Step = bits == 0 || bits > 32 ? range : range / double(Mask(bits));
    m_Start = double(vector.GetStart());
    // A table pays off when at least twice as many items as codes are read: at 6 bits, from 128
    // items on. Testing the bit size first keeps the shift in range.
    if (bits <= kMostTableBits && (uint64_t(2) << bits) <= itemsToRead)
    {
        m_Values.resize_uninitialized(size_t(1) << bits);
        for (uint32_t code = 0; code <= Mask(bits); ++code)
            m_Values[code] = Decode(code);
    }
}

// Must give the same values as Decode, since the remainder of a block, and builds without SSE2, go
// through Decode.
void PackedFloatReader::DecodeBlock(const uint32_t* codes, uint32_t count, float* values) const
{
    uint32_t i = 0;
#if defined(__SSE2__)
    // The same operations four at a time: each code exactly converted (a
    // 32-bit one as a signed one offset by 2^31), then step · code + start in
    // double.
    const __m128d step = _mm_set1_pd(m_Step), start = _mm_set1_pd(m_Start);
    auto store = [&](uint32_t at, __m128d low, __m128d high)
    {
        const __m128 lowValues = _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(step, low), start));
        const __m128 highValues = _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(step, high), start));
        _mm_storeu_ps(values + at, _mm_movelh_ps(lowValues, highValues));
    };
    // Codes of up to 31 bits are non-negative as signed integers, so they convert directly. The
    // shuffle brings the upper two codes down for the second conversion.
    if (m_Vector.GetBitSize() <= 31)
        for (; i + 4 <= count; i += 4)
        {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes + i));
            store(i, _mm_cvtepi32_pd(c), _mm_cvtepi32_pd(_mm_shuffle_epi32(c, 0xEE)));
        }
    const __m128d offset = _mm_set1_pd(2147483648.0);
    // Flipping the top bit subtracts 2^31 in signed terms and the offset adds it back: code 5
    // becomes -2147483643, then 5.0. After the loop above fewer than four codes are left, so this
    // one then does nothing.
    const __m128i flip = _mm_set1_epi32(int32_t(0x80000000u));
    for (; i + 4 <= count; i += 4)
    {
        const __m128i c =
            _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(codes + i)), flip);
        store(i, _mm_add_pd(_mm_cvtepi32_pd(c), offset),
              _mm_add_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(c, 0xEE)), offset));
    }
#endif
    for (; i < count; ++i)
        values[i] = Decode(codes[i]);
}

void PackedFloatReader::Unpack(float* destination, int itemsPerChunk, int chunkStride,
                               int startItem, int chunkCount) const
{
    const PackedBitVector& vector = m_Vector;
    if (!vector.IsConsistent() || itemsPerChunk <= 0 || startItem < 0)
        return;
    const uint32_t itemCount = vector.GetItemCount();
    // Counts whole chunks of the entire vector: 10 items in chunks of 4 give 2. A start item above
    // 0 is accounted for by the limit below.
    if (chunkCount == -1)
        chunkCount = int(itemCount / uint32_t(itemsPerChunk));
    if (chunkCount <= 0)
        return;
    // Stops at the last item.
    const uint64_t left = itemCount > uint32_t(startItem) ? itemCount - uint32_t(startItem) : 0;
    const uint64_t count = std::min<uint64_t>(uint64_t(chunkCount) * uint64_t(itemsPerChunk), left);
    uint8_t* chunk = reinterpret_cast<uint8_t*>(destination);
    // There are no codes to read, so each item is the start value; strides are still honoured.
    if (vector.GetBitSize() == 0)
    {
        for (uint64_t done = 0; done < count; chunk += chunkStride)
        {
            float* out = reinterpret_cast<float*>(chunk);
            const int items = int(std::min<uint64_t>(uint64_t(itemsPerChunk), count - done));
            std::fill(out, out + items, float(m_Start));
            done += uint64_t(items);
        }
        return;
    }
    // A block of codes at a time: whole chunks, unless a chunk is longer.
    constexpr uint32_t kBlock = 512;
    // Rounding down to whole chunks lets each block start at a chunk's beginning: chunks of 3 give
    // 510 items.
    const uint32_t blockItems = itemsPerChunk <= int(kBlock)
                                    ? kBlock / uint32_t(itemsPerChunk) * uint32_t(itemsPerChunk)
                                    : kBlock;
    uint32_t codes[kBlock];
    float values[kBlock];
    int inChunk = 0;
    uint64_t done = 0;
    // With a table, chunks of 1, 2 or 4 take whole groups of codes straight
    // from the data once the items before the first group are written.
    const int chunkKind = itemsPerChunk == 4 ? 2 : itemsPerChunk - 1;
    // Items before the next multiple of 8: 3 for start item 5, 0 for 8.
    const uint64_t head = (8 - uint64_t(startItem) % 8) % 8;
    // The head must consist of whole chunks, because LookUpGroups starts writing at a chunk's
    // beginning. With chunks of 4, start item 4 qualifies (head 4) but 6 does not (head 2).
    const bool byGroups = !m_Values.empty() && itemsPerChunk != 3 && itemsPerChunk <= 4 &&
                          head % uint64_t(itemsPerChunk) == 0 && head < count;
    // Setting this to count turns the group path off, as done is below count inside the loop.
    const uint64_t groupsFrom = byGroups ? head : count;
    while (done < count)
    {
        if (done == groupsFrom)
        {
            // The first index is the bit size less 1, the second 0, 1 or 2 for chunks of 1, 2 or
            // 4. The call advances chunk itself; the items it leaves near the end of the data go
            // through the block path below.
            done += kGroupLookUps[size_t(vector.GetBitSize() - 1)][size_t(chunkKind)](
                vector.GetData().data(), vector.GetData().size(), uint64_t(startItem) + done,
                count - done, m_Values.data(), chunkStride, chunk);
            if (done == count)
                break;
        }
        // The first block stops at the group boundary so that the next pass meets the test above.
        // If the look-up wrote nothing, done still equals groupsFrom and the end is count, so the
        // loop moves on.
        const uint64_t end = done < groupsFrom ? groupsFrom : count;
        const uint32_t items = uint32_t(std::min<uint64_t>(end - done, blockItems));
        const uint32_t first = uint32_t(startItem) + uint32_t(done);
        vector.UnpackCodes(codes, first, items);
        if (!m_Values.empty())
        {
            // Each item's value looked up as it is written.
            const float* table = m_Values.data();
            // Codes are masked to the bit size and the table has an entry for each such code, so
            // the index stays inside it.
            ScatterChunks([&](uint32_t i) { return table[codes[i]]; }, items, itemsPerChunk,
                          chunkStride, chunk, inChunk);
        }
        else
        {
            DecodeBlock(codes, items, values);
            ScatterChunks([&](uint32_t i) { return values[i]; }, items, itemsPerChunk, chunkStride,
                          chunk, inChunk);
        }
        done += items;
    }
}

void PackedBitVector::UnpackFloats(float* destination, int itemsPerChunk, int chunkStride,
                                   int startItem, int chunkCount) const
{
    // Only the items this call unpacks count for the choice of a table.
    uint64_t items = 0;
    if (itemsPerChunk > 0 && startItem >= 0)
    {
        const uint64_t left =
            m_NumItems > uint32_t(startItem) ? m_NumItems - uint32_t(startItem) : 0;
        items = chunkCount < 0
                    ? left
                    : std::min<uint64_t>(left, uint64_t(chunkCount) * uint64_t(itemsPerChunk));
    }
    // This count affects only whether a table is built, not the values. The table lasts for this
    // one call, so repeated reads of one vector are cheaper through a PackedFloatReader of their
    // own.
    PackedFloatReader(*this, items)
        .Unpack(destination, itemsPerChunk, chunkStride, startItem, chunkCount);
}

void PackedBitVector::PackInts(const uint32_t* values, int count)
{
    uint32_t maximum = 0;
    for (int i = 0; i < count; ++i)
        maximum = std::max(maximum, values[i]);
    // The largest value sets the size for each item: a maximum of 300 takes 9 bits, so one large
    // value widens the whole vector.
    const int bits = BitLength(maximum);
    Clear(uint32_t(count), bits);
    BitWriter writer(m_Data);
    for (int i = 0; i < count && bits != 0; ++i)
        writer.Write(values[i], bits);
}

void PackedBitVector::PackIndices(const uint16_t* values, int count)
{
    // Widened into a temporary copy so that PackInts can choose the bit size.
    dynamic_array<uint32_t> wide(size_t(count), kMemTempAlloc);
    std::copy(values, values + count, wide.begin());
    PackInts(wide.data(), count);
}

// The destination must have room for GetItemCount() items.
void PackedBitVector::UnpackInts(uint32_t* destination) const
{
    if (IsConsistent())
        UnpackCodes(destination, 0, m_NumItems);
}

void PackedBitVector::UnpackIndices(uint16_t* destination) const
{
    if (!IsConsistent())
        return;
    constexpr uint32_t kBlock = 512;
    uint32_t codes[kBlock];
    for (uint32_t done = 0; done < m_NumItems; done += kBlock)
    {
        const uint32_t items = std::min(kBlock, m_NumItems - done);
        UnpackCodes(codes, done, items);
        // Narrows to 16 bits; a code above 65535 would keep just its low 16 bits.
        std::copy(codes, codes + items, destination + done);
    }
}

namespace
{
// Two components at 10 bits, one at 9 and a 3-bit header make 32. The shorter one is the component
// after the dropped one, wrapping round: component 0 when 3 is dropped. Packing and unpacking must
// both use this rule.
int StoredBits(int component, int dropped)
{
    return component == (dropped + 1) % 4 ? 9 : 10;
}
}  // namespace

void PackedBitVector::PackQuaternions(const Quaternionf* values, int count)
{
    Clear(uint32_t(count), 32);
    BitWriter writer(m_Data);
    for (int i = 0; i < count; ++i)
    {
        // Treats the four components as an array starting at x, in the order the quaternion lays
        // them out.
        const float* q = &values[i].x;
        int dropped = 0;
        for (int k = 1; k < 4; ++k)
            if (std::fabs(q[k]) > std::fabs(q[dropped]))
                dropped = k;
        // Bits 0 and 1 name the dropped component and bit 2 is its sign, which the square root in
        // unpacking cannot recover. Component 3 with a negative value gives 7.
        writer.Write(uint32_t(dropped) | (q[dropped] < 0.0f ? 4u : 0u), 3);
        for (int k = 0; k < 4; ++k)
        {
            if (k == dropped)
                continue;
            const int bits = StoredBits(k, dropped);
            // Maps [-1, 1] to [0, Mask(bits)] and truncates: 0 at 10 bits becomes 511, which
            // unpacks to about -0.001.
            writer.Write(TruncateToUnsigned(float(Mask(bits)) * Saturate((q[k] + 1.0f) / 2.0f)),
                         bits);
        }
    }
}

void PackedBitVector::UnpackQuaternions(Quaternionf* destination) const
{
    if (!IsConsistent())
        return;
    BitReader reader(m_Data);
    for (uint32_t i = 0; i < m_NumItems; ++i)
    {
        const uint32_t header = reader.Read(3);
        const int dropped = int(header & 3);
        float* q = &destination[i].x;
        float sum = 0;
        for (int k = 0; k < 4; ++k)
        {
            // Must skip the same component and go in the same order as packing, since the items
            // carry no marks of their own.
            if (k == dropped)
                continue;
            const int bits = StoredBits(k, dropped);
            q[k] = float(double(reader.Read(bits)) / (double(Mask(bits)) * 0.5) - 1.0);
            sum += q[k] * q[k];
        }
        // Follows from unit length, so a quaternion of another length does not come back as it was
        // packed.
        q[dropped] = std::sqrt(1.0f - sum);
        if ((header & 4) != 0)
            q[dropped] = -q[dropped];
    }
}

// CompressedAnimationCurve

void CompressedAnimationCurve::CompressTimes(const AnimationCurveQuat::Keyframes& keys)
{
    // Starting from 0 means that just negative times shift the curve; without the shift they would
    // be truncated to 0.
    float offset = 0;
    for (const auto& key : keys)
        offset = std::min(offset, key.time);
    dynamic_array<uint32_t> deltas(keys.size(), kMemTempAlloc);
    uint32_t previous = 0;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const uint32_t hundredths = TruncateToUnsigned((keys[i].time - offset) * 100.0f);
        // Times 0, 0.5 and 1.25 become 0, 50 and 125, stored as 0, 50 and 75 in 7 bits. For a time
        // earlier than the previous one the difference wraps, which widens the items to 32 bits,
        // but the wrapping sum in DecompressTimes undoes it.
        deltas[i] = hundredths - previous;
        previous = hundredths;
    }
    m_Times.PackInts(deltas.data(), int(deltas.size()));
}

void CompressedAnimationCurve::DecompressTimes(AnimationCurveQuat::Keyframes& keys) const
{
    const uint32_t count = m_Times.GetItemCount();
    keys.resize_initialized(count, AnimationCurveQuat::Keyframe());
    dynamic_array<uint32_t> deltas(count, kMemTempAlloc);
    // Writes nothing if m_Times is inconsistent, which is why DecompressQuaternionCurve tests it
    // before coming here.
    m_Times.UnpackInts(deltas.data());
    uint32_t sum = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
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
    // The 4n in-slopes come first and the 4n out-slopes after them, so leaving the out-slopes out
    // just means packing the first half.
    dynamic_array<float> slopes(8 * n, kMemTempAlloc);
    bool outEqualsIn = true;
    for (size_t i = 0; i < n; ++i)
    {
        values[i] = keys[i].value;
        for (int c = 0; c < 4; ++c)
        {
            slopes[4 * i + c] = keys[i].inSlope.GetPtr()[c];
            slopes[4 * n + 4 * i + c] = keys[i].outSlope.GetPtr()[c];
            outEqualsIn =
                outEqualsIn && keys[i].inSlope.GetPtr()[c] == keys[i].outSlope.GetPtr()[c];
        }
    }
    m_Values.PackQuaternions(values.data(), int(n));
    // Slopes of both kinds share one range, so a single steep slope coarsens the step, range / 63,
    // for the others.
    m_Slopes.PackFloats(slopes.data(), 1, sizeof(float), int(outEqualsIn ? 4 * n : 8 * n), 6,
                        false);
    m_PreInfinity = curve.GetPreInfinity();
    m_PostInfinity = curve.GetPostInfinity();
    m_Path = path;
}

bool CompressedAnimationCurve::DecompressQuaternionCurve(EngineString& path,
                                                         AnimationCurveQuat& curve) const
{
    curve.SetPreInfinity(m_PreInfinity);
    curve.SetPostInfinity(m_PostInfinity);
    path = m_Path;

    // Held in 64 bits so that 4 * n and 8 * n cannot wrap for a large stored count.
    const uint64_t n = m_Times.GetItemCount();
    const uint64_t slopeItems = m_Slopes.GetItemCount();
    const bool sound = m_Times.IsConsistent() && m_Values.IsConsistent() &&
                       m_Slopes.IsConsistent() && m_Values.GetItemCount() >= n &&
                       slopeItems >= 4 * n;
    AnimationCurveQuat::Keyframes keys(kMemTempAlloc);
    if (sound)
    {
        DecompressTimes(keys);
        // Sized by the vector's own count, which may exceed n, because UnpackQuaternions writes
        // each of its items.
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
                // With 3 keys, component 2 of key 1 has its in-slope at 6 and its own out-slope at
                // 12 + 6 = 18; without separate out-slopes both come from 6.
                keys[i].outSlope.GetPtr()[c] = slopes[(separateOut ? 4 * n : 0) + 4 * i + c];
            }
        }
    }
    // Also runs when the vectors do not fit together; keys is then empty, which clears what the
    // curve held before.
    curve.Assign(keys.begin(), keys.end());
    curve.ResetCaches();
    return sound;
}
