#pragma once
// Value arrays at run time: creating them from a constant, copies (whole, by
// entry map, masked), write masks, the blends of clips and layers, and the
// table of fixed value ids.

#include <cstdint>

#include "Runtime/Animation/Constants/MoviraAllocator.h"
#include "Runtime/Animation/Constants/ValueArray.h"

namespace movira
{
// One flag per value of a ValueArray; there is no bool part, so masked
// operations leave bools alone.
struct ValueArrayMask
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<bool> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<bool> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<bool> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<bool> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<bool> m_ScaleValues;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferValueArrayParts(transfer, *this);
    }
};
static_assert(sizeof(ValueArrayMask) == 144 && alignof(ValueArrayMask) == 8);

// count entries of one type with slots 0..count-1; ids are the caller's.
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count,
                                             memory::Allocator& allocator);
void InitValueArrayConstant(ValueArrayConstant& constant, uint32_t type);
// The first count entries.
ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant& constant, uint32_t count,
                                            memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);
// Position of the first entry with the id, or -1 (also for null).
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);

// Parts sized by type: bools, ints and floats 0, positions 0, quaternions
// identity, scales 1.
ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);
// Per part, the smaller count.
void CopyValueArray(const ValueArray& from, ValueArray& to);
// The same, the bool part left as it is.
void CopyValueArrayExceptBools(const ValueArray& from, ValueArray& to);
// map has one entry per destination entry: the source entry or -1; only
// entries of one type are copied.
void CopyValuesByMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                     const ValueArrayConstant& destinationConstant, ValueArray& destination,
                     const int32_t* map);
// map has one entry per source entry: the destination entry or -1.
void CopyValuesByMapReverse(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                            const ValueArrayConstant& destinationConstant, ValueArray& destination,
                            const int32_t* map);
// Values whose flag is set (clear); counts from the destination.
void CopyValuesMasked(const ValueArray& from, ValueArray& to, const ValueArrayMask& mask);
void CopyValuesUnmasked(const ValueArray& from, ValueArray& to, const ValueArrayMask& mask);
// to = masked where the flag is set, else unmasked, in one pass; counts from
// the destination.
void SelectValuesByMask(const ValueArray& masked, const ValueArray& unmasked, ValueArray& to,
                        const ValueArrayMask& mask);

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant,
                                     memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);
void FillValueArrayMask(ValueArrayMask& mask, bool value);
void CopyValueArrayMask(ValueArrayMask& to, const ValueArrayMask& from);
void OrValueArrayMask(ValueArrayMask& to, const ValueArrayMask& from);
void AndValueArrayMask(ValueArrayMask& to, const ValueArrayMask& from);
void InvertValueArrayMask(ValueArrayMask& mask);
// Whether every flag is set.
bool IsValueArrayMaskFull(const ValueArrayMask& mask);
// to = NOT from, over the flags both hold; answers whether any flag of to is set.
bool CopyInvertedValueArrayMask(ValueArrayMask& to, const ValueArrayMask& from);

// The weighted sum of the sources, plus defaults x (1 - sum) when given and
// the sum is below 1; rotations sign-aligned and normalised; ints from the
// first heaviest source; bools untouched.
void BlendValueArrays(const ValueArray* defaults, ValueArray& destination,
                      const ValueArray* const* sources, const float* weights, uint32_t count,
                      const ValueArrayMask& mask);
// One layer onto the destination at weight w, over the default where the
// pending flag is set; written values clear their pending flag.
void BlendValueArrayLayer(const ValueArray& defaults, const ValueArray& layer,
                          const ValueArrayMask& layerMask, bool additive, ValueArray& destination,
                          ValueArrayMask& pending, float weight);
// values becomes values - reference (rotations conj(reference) * value).
void SubtractValueArray(const ValueArray& reference, ValueArray& values,
                        const ValueArrayMask& mask);
// destination + (a - b) x w (rotations destination * weighted conj(b) * a).
void AddValueArrayDifference(const ValueArray& a, const ValueArray& b, ValueArray& destination,
                             const ValueArrayMask& mask, float weight);

// The fixed value names: the id (CRC-32 of the name) of entry index.
enum
{
    kNamedValueCount = 103,
    kGravityWeightName = 43,
};
uint32_t GetNamedValueId(uint32_t index);
}  // namespace movira
