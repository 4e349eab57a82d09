#pragma once
// Bit-packed value vectors and the compressed rotation curve built on them.
// A PackedBitVector holds items of one bit size back to back, least significant
// bit first: floats quantised over their range, unsigned integers, or unit
// quaternions in 32 bits with the largest component dropped.

#include <cstdint>
#include <cstring>

#include "Foundation/Math/AnimationCurve.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"

// The 8 bytes from at as a little-endian number.
inline uint64_t LoadLittleEndian64(const uint8_t* at)
{
    uint64_t value;
    std::memcpy(&value, at, sizeof(value));
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    value = __builtin_bswap64(value);
#endif
    return value;
}

class PackedBitVector
{
public:
    // Which fields the stored form has.
    enum Form : uint8_t
    {
        kFloatForm,       // m_NumItems, m_Range, m_Start, m_Data, m_BitSize
        kIntegerForm,     // m_NumItems, m_Data, m_BitSize
        kQuaternionForm,  // m_NumItems, m_Data: 32 bits per item
    };

    explicit PackedBitVector(Form form = kIntegerForm) : m_Form(form) {}

    // chunkCount chunks of itemsPerChunk floats, chunkStride bytes apart;
    // adjustBitSize adds ceil(log2(range)) bits.
    void PackFloats(const float* source, int itemsPerChunk, int chunkStride, int chunkCount,
                    int bitSize, bool adjustBitSize);
    // From item startItem; chunkCount -1 is every item. Stops at the last item.
    void UnpackFloats(float* destination, int itemsPerChunk, int chunkStride, int startItem,
                      int chunkCount) const;
    void PackInts(const uint32_t* values, int count);
    void PackIndices(const uint16_t* values, int count);
    void UnpackInts(uint32_t* destination) const;
    void UnpackIndices(uint16_t* destination) const;
    // The codes of count items from firstItem on, for a consistent vector
    // that holds them all.
    void UnpackCodes(uint32_t* destination, uint32_t firstItem, uint32_t count) const;
    void PackQuaternions(const Quaternionf* values, int count);
    void UnpackQuaternions(Quaternionf* destination) const;

    // The data holds every item and the bit size is at most 32; unpacking
    // anything else unpacks nothing.
    bool IsConsistent() const;

    uint32_t GetItemCount() const { return m_NumItems; }
    int GetBitSize() const { return m_Form == kQuaternionForm ? 32 : m_BitSize; }
    float GetRange() const { return m_Range; }
    float GetStart() const { return m_Start; }
    const dynamic_array<uint8_t>& GetData() const { return m_Data; }
    // For stored values made by hand.
    void SetStored(uint32_t itemCount, uint8_t bitSize, const dynamic_array<uint8_t>& data);

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void Clear(uint32_t itemCount, int bitSize);

    uint32_t m_NumItems = 0;
    float m_Range = 0;
    float m_Start = 0;
    uint8_t m_BitSize = 0;
    Form m_Form;
    dynamic_array<uint8_t> m_Data{kMemDynamicArray};
};

template <class TransferFunction>
void PackedBitVector::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    if (m_Form == kFloatForm)
    {
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
    }
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
    if (m_Form != kQuaternionForm)
    {
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
}

// Unpacks a float vector in several calls, each code's value computed once
// for vectors of up to 12 bits that unpack many more items than codes.
class PackedFloatReader
{
public:
    // itemsToRead: about how many items the calls unpack in all.
    PackedFloatReader(const PackedBitVector& vector, uint64_t itemsToRead);
    // As PackedBitVector::UnpackFloats.
    void Unpack(float* destination, int itemsPerChunk, int chunkStride, int startItem,
                int chunkCount) const;
    // The value a code stands for.
    float Decode(uint32_t code) const { return float(m_Step * double(code) + m_Start); }

private:
    void DecodeBlock(const uint32_t* codes, uint32_t count, float* values) const;

    const PackedBitVector& m_Vector;
    double m_Step;
    double m_Start;
    dynamic_array<float> m_Values{kMemTempAlloc};  // by code, when computed once
};

// A rotation curve packed: key times in hundredths of a second as deltas,
// values as 32-bit quaternions, slopes at 6 bits.
class CompressedAnimationCurve
{
public:
    // m = min(0, first time): the times are kept from m on, m itself is lost.
    void CompressTimes(const AnimationCurveQuat::Keyframes& keys);
    void DecompressTimes(AnimationCurveQuat::Keyframes& keys) const;

    // Out-slopes are stored only when some key's differs from its in-slope.
    void CompressQuaternionCurve(const EngineString& path, const AnimationCurveQuat& curve);
    // False, leaving the curve without keys, when the vectors do not hold the
    // items the keys need; the path and wrap modes are copied either way.
    bool DecompressQuaternionCurve(EngineString& path, AnimationCurveQuat& curve) const;

    const PackedBitVector& GetTimes() const { return m_Times; }
    const PackedBitVector& GetValues() const { return m_Values; }
    const PackedBitVector& GetSlopes() const { return m_Slopes; }
    PackedBitVector& GetTimes() { return m_Times; }
    PackedBitVector& GetValues() { return m_Values; }
    PackedBitVector& GetSlopes() { return m_Slopes; }
    const EngineString& GetPath() const { return m_Path; }

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }

private:
    PackedBitVector m_Times{PackedBitVector::kIntegerForm};
    PackedBitVector m_Values{PackedBitVector::kQuaternionForm};
    PackedBitVector m_Slopes{PackedBitVector::kFloatForm};
    int32_t m_PreInfinity = kCurveWrapClamp;
    int32_t m_PostInfinity = kCurveWrapClamp;
    EngineString m_Path;
};
