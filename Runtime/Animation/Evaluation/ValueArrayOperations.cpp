/*
 * Creates, copies, blends and releases arrays that store animation values in one part per type,
 * along with the masks that flag single values. A constant lists the entries with their type and
 * slot; counting its types sizes the parts, so arrays and masks made from one constant line up
 * slot by slot. Most operations go through a few helpers that visit the parts in turn or the
 * flagged slots of one part. Bools have no flags, so masked operations and blends leave them
 * alone. The ids of the named values come from a table of checksums built on first use.
 */
#include "Runtime/Animation/Evaluation/ValueArrayOperations.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Foundation/Utilities/HashFunctions.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

namespace movira
{
using namespace math;

namespace
{
// count elements set to value; an empty or failed array stays null and
// counts 0.
template <class T>
void MakePart(memory::Allocator& allocator, uint32_t count, uint32_t& outCount, OffsetPtr<T>& data,
              const std::type_identity_t<T>& value)
{
    // A count of zero allocates nothing. If the allocation fails, the count is stored as 0 beside
    // the null pointer, so loops that run to the stored count never reach it.
    T* elements =
        count != 0 ? static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignof(T))) : nullptr;
    outCount = elements != nullptr ? count : 0;
    data.Set(elements);
    // The value's type is not deduced from the argument, so callers can pass a plain 0 or false
    // and have it converted to the element type. With a count of 0 the null pointer is not
    // touched.
    std::fill_n(elements, outCount, value);
}

// Releases the elements but leaves the pointer as it was, so the record that holds it has to be
// released or reset next.
template <class T>
void FreePart(memory::Allocator& allocator, OffsetPtr<T>& data)
{
    allocator.Deallocate(data.Get());
}

// Number of slots each part needs. The members start at zero because CountTypes only increments
// them.
struct TypeCounts
{
    uint32_t bools = 0, ints = 0, floats = 0, positions = 0, quaternions = 0, scales = 0;
};

// Triggers are counted as bools, since both are stored in the bool part, and unknown types are
// passed over. Float, bool, float, trigger, quaternion, 77 gives 2 floats, 2 bools and 1
// quaternion.
TypeCounts CountTypes(const ValueArrayConstant& constant)
{
    TypeCounts counts;
    const ValueConstant* entries = constant.m_ValueArray.Get();
    for (uint32_t i = 0; i < constant.m_Count; ++i)
    {
        switch (entries[i].m_Type)
        {
            case kBoolType:
            case kTriggerType:
                ++counts.bools;
                break;
            case kIntType:
                ++counts.ints;
                break;
            case kFloatType:
                ++counts.floats;
                break;
            case kPositionType:
                ++counts.positions;
                break;
            case kQuaternionType:
                ++counts.quaternions;
                break;
            case kScaleType:
                ++counts.scales;
                break;
            default:
                break;
        }
    }
    return counts;
}

// Every part but the bools, each value set to its part's initial value.
template <class Record, class Int, class Float, class Vector>
void MakeParts(memory::Allocator& allocator, const TypeCounts& counts, Record& record, Int ints,
               Float floats, Vector positions, Vector quaternions, Vector scales)
{
    // Serves arrays and masks alike: for an array the initial values are numbers and vectors, for
    // a mask all five are false. The bool part is left to the caller because masks have none to
    // fill.
    MakePart(allocator, counts.ints, record.m_IntCount, record.m_IntValues, ints);
    MakePart(allocator, counts.floats, record.m_FloatCount, record.m_FloatValues, floats);
    MakePart(allocator, counts.positions, record.m_PositionCount, record.m_PositionValues,
             positions);
    MakePart(allocator, counts.quaternions, record.m_QuaternionCount, record.m_QuaternionValues,
             quaternions);
    MakePart(allocator, counts.scales, record.m_ScaleCount, record.m_ScaleValues, scales);
}

// Calls op(count, to, from) on the destination's int, float, position,
// quaternion and scale parts beside the source's (the bool part with bools).
template <class Values, class Source, class Op>
void ForEachPart(Values& to, Source& from, Op&& op, bool withBools)
{
    // This is an ordinary branch, so it compiles for masks too: they need the bool members, and op
    // must accept bool pointers, even where withBools is false. The parts differ in element type,
    // so an op used on arrays has to be generic.
    if (withBools)
        op(to.m_BoolCount, from.m_BoolCount, to.m_BoolValues.Get(), from.m_BoolValues.Get());
    op(to.m_IntCount, from.m_IntCount, to.m_IntValues.Get(), from.m_IntValues.Get());
    op(to.m_FloatCount, from.m_FloatCount, to.m_FloatValues.Get(), from.m_FloatValues.Get());
    op(to.m_PositionCount, from.m_PositionCount, to.m_PositionValues.Get(),
       from.m_PositionValues.Get());
    op(to.m_QuaternionCount, from.m_QuaternionCount, to.m_QuaternionValues.Get(),
       from.m_QuaternionValues.Get());
    op(to.m_ScaleCount, from.m_ScaleCount, to.m_ScaleValues.Get(), from.m_ScaleValues.Get());
}

// Copies the values whose flag equals the given one, so a single loop serves both the masked and
// the unmasked copy. Bools have no flags and are not copied.
void CopyByFlag(const ValueArray& from, ValueArray& to, const ValueArrayMask& mask, bool flag)
{
    // The count is the destination's, and neither the source's nor the mask's is compared with it.
    // Both must have at least that many slots in each part.
    auto copy = [flag](auto* target, const auto* source, const bool* flags, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            if (flags[i] == flag)
                target[i] = source[i];
    };
    copy(to.m_IntValues.Get(), from.m_IntValues.Get(), mask.m_IntValues.Get(), to.m_IntCount);
    copy(to.m_FloatValues.Get(), from.m_FloatValues.Get(), mask.m_FloatValues.Get(),
         to.m_FloatCount);
    copy(to.m_PositionValues.Get(), from.m_PositionValues.Get(), mask.m_PositionValues.Get(),
         to.m_PositionCount);
    copy(to.m_QuaternionValues.Get(), from.m_QuaternionValues.Get(), mask.m_QuaternionValues.Get(),
         to.m_QuaternionCount);
    copy(to.m_ScaleValues.Get(), from.m_ScaleValues.Get(), mask.m_ScaleValues.Get(),
         to.m_ScaleCount);
}

// Copies one value from a source slot to a destination slot of the type.
void CopyValue(uint32_t type, const ValueArray& source, uint32_t sourceIndex,
               ValueArray& destination, uint32_t destinationIndex)
{
    // The indexes are slots within the type's part, not entry positions, and are not range
    // checked. Bools and triggers read and write the same part, and an unknown type copies
    // nothing.
    switch (type)
    {
        case kBoolType:
        case kTriggerType:
            destination.m_BoolValues[destinationIndex] = source.m_BoolValues[sourceIndex];
            break;
        case kIntType:
            destination.m_IntValues[destinationIndex] = source.m_IntValues[sourceIndex];
            break;
        case kFloatType:
            destination.m_FloatValues[destinationIndex] = source.m_FloatValues[sourceIndex];
            break;
        case kPositionType:
            destination.m_PositionValues[destinationIndex] = source.m_PositionValues[sourceIndex];
            break;
        case kQuaternionType:
            destination.m_QuaternionValues[destinationIndex] =
                source.m_QuaternionValues[sourceIndex];
            break;
        case kScaleType:
            destination.m_ScaleValues[destinationIndex] = source.m_ScaleValues[sourceIndex];
            break;
        default:
            break;
    }
}

// Applies the mask operation flag by flag over every part.
template <class Op>
void CombineMasks(ValueArrayMask& to, const ValueArrayMask& from, Op op)
{
    ForEachPart(
        to, from,
        [op](uint32_t toCount, uint32_t fromCount, bool* target, const bool* source)
        {
            // Masks of different sizes are combined over the slots they share. With 3 flags in the
            // target and 2 in the source, the third target flag stays as it is.
            const uint32_t count = std::min(toCount, fromCount);
            for (uint32_t i = 0; i < count; ++i)
                target[i] = op(target[i], source[i]);
        },
        false);
}

// Calls op(i) for every flagged value of a part.
template <class Op>
void ForFlagged(uint32_t count, const bool* flags, Op&& op)
{
    // Runs in ascending order and reads each flag just before its call, so op may clear the flag
    // of the value it is handling.
    for (uint32_t i = 0; i < count; ++i)
        if (flags[i])
            op(i);
}

// A name's position is the index GetNamedValueId takes, so "GravityWeight" has to stay at 43 for
// kGravityWeightName to fit. New names therefore belong at the end, together with a larger
// kNamedValueCount. If the count exceeded the names, the leftover entries would be null and strlen
// could not read them.
const char* const kNamedValues[kNamedValueCount] = {"T",
                                                    "Q",
                                                    "S",
                                                    "A",
                                                    "B",
                                                    "C",
                                                    "D",
                                                    "E",
                                                    "X",
                                                    "Y",
                                                    "Z",
                                                    "W",
                                                    "Result",
                                                    "Min",
                                                    "Max",
                                                    "Value",
                                                    "MinMin",
                                                    "MinMax",
                                                    "MaxMin",
                                                    "MaxMax",
                                                    "In",
                                                    "Out",
                                                    "RangeA",
                                                    "RangeB",
                                                    "RangeC",
                                                    "RangeD",
                                                    "RangeE",
                                                    "WeightA",
                                                    "WeightB",
                                                    "WeightC",
                                                    "WeightD",
                                                    "WeightE",
                                                    "OutA",
                                                    "OutB",
                                                    "OutC",
                                                    "OutD",
                                                    "OutE",
                                                    "Num",
                                                    "Den",
                                                    "Rem",
                                                    "DampTime",
                                                    "DeltaTime",
                                                    "PreviousValue",
                                                    "GravityWeight",
                                                    "SrcRefX",
                                                    "DstRefX",
                                                    "SrcPivotX",
                                                    "DstPivotX",
                                                    "RefWeight",
                                                    "PivotWeight",
                                                    "XI",
                                                    "XO",
                                                    "Condition",
                                                    "StateTime",
                                                    "StateSpeed",
                                                    "StateExitTime",
                                                    "DoTransition",
                                                    "NextStateStartTime",
                                                    "TransitionDuration",
                                                    "TransitionOffset",
                                                    "TransitionStartTime",
                                                    "StateMachineWeight",
                                                    "TransitionTime",
                                                    "BlendWeight",
                                                    "StateWeight",
                                                    "StabilizeFeet",
                                                    "RootX",
                                                    "LeftFoot.WeightT",
                                                    "LeftFoot.WeightR",
                                                    "RightFoot.WeightT",
                                                    "RightFoot.WeightR",
                                                    "ComputeSource",
                                                    "LookAt",
                                                    "LeftFootX",
                                                    "RightFootX",
                                                    "LeftFootSpeedT",
                                                    "LeftFootSpeedQ",
                                                    "RightFootSpeedT",
                                                    "RightFootSpeedQ",
                                                    "LeftFootStableT",
                                                    "LeftFootStableQ",
                                                    "RightFootStableT",
                                                    "RightFootStableQ",
                                                    "RootSpeedT",
                                                    "RootSpeedQ",
                                                    "RootStableT",
                                                    "RootStableQ",
                                                    "LeftFootProjX",
                                                    "RightFootProjX",
                                                    "PlantFeet",
                                                    "LeftFootSafeX",
                                                    "RightFootSafeX",
                                                    "PositionX",
                                                    "PositionY",
                                                    "PositionZ",
                                                    "QuaternionX",
                                                    "QuaternionY",
                                                    "QuaternionZ",
                                                    "QuaternionW",
                                                    "ScaleX",
                                                    "ScaleY",
                                                    "ScaleZ",
                                                    "DynamicCurve"};

// Holds the checksums of all names, computed once in the constructor so that a lookup is a plain
// array read.
struct NamedValueTable
{
    uint32_t ids[kNamedValueCount];
    NamedValueTable()
    {
        // Hashes the characters without the terminating zero. Including it would change the ids
        // and break the match with checksums taken over the text alone.
        for (uint32_t i = 0; i < kNamedValueCount; ++i)
            ids[i] =
                CRC32Done(CRC32Feed(CRC32Begin(), kNamedValues[i], std::strlen(kNamedValues[i])));
    }
};
}  // namespace

// Returns null only if the record itself cannot be made. If just the entries fail, the caller gets
// a constant with a count of 0, so code that needs the entries should check m_Count as well as the
// pointer.
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count,
                                             memory::Allocator& allocator)
{
    ValueArrayConstant* constant = allocator.Construct<ValueArrayConstant>();
    if (constant == nullptr)
        return nullptr;
    void* storage = count != 0
                        ? allocator.Allocate(sizeof(ValueConstant) * count, alignof(ValueConstant))
                        : nullptr;
    constant->m_Count = storage != nullptr ? count : 0;
    constant->m_ValueArray.Set(static_cast<ValueConstant*>(storage));
    // The storage is raw memory, so the entries are constructed in place rather than assigned to.
    // A count of 0 makes this a no-op on the null pointer.
    std::uninitialized_fill_n(constant->m_ValueArray.Get(), constant->m_Count, ValueConstant());
    InitValueArrayConstant(*constant, type);
    return constant;
}

// Gives the entries one type and numbers their slots 0, 1, 2 and so on. Those slots are right only
// while all entries share the type; for mixed types the caller must set both fields itself,
// counting slots separately per part.
void InitValueArrayConstant(ValueArrayConstant& constant, uint32_t type)
{
    for (uint32_t i = 0; i < constant.m_Count; ++i)
    {
        constant.m_ValueArray[i].m_Type = type;
        constant.m_ValueArray[i].m_Index = i;
    }
}

ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant& constant, uint32_t count,
                                            memory::Allocator& allocator)
{
    // The type is a placeholder that the copy overwrites. The clone's own count bounds the copy,
    // which is 0 if its entries could not be allocated, but the source must hold at least count
    // entries. Asking for 2 of 3 keeps the first two, with their ids, types and slots.
    ValueArrayConstant* clone = CreateValueArrayConstant(kLastType, count, allocator);
    if (clone != nullptr)
        std::copy_n(constant.m_ValueArray.Get(), clone->m_Count, clone->m_ValueArray.Get());
    return clone;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // The entries go first because the pointer to them is stored in the record released on the
    // next line.
    FreePart(allocator, constant->m_ValueArray);
    allocator.Deallocate(constant);
}

// Searches from the front, so the first of several entries with the same id wins. It returns the
// entry's position, not its slot, and -1 for a null constant or an id that is not there.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    for (uint32_t i = 0; i < constant->m_Count; ++i)
        if (constant->m_ValueArray[i].m_ID == id)
            return int32_t(i);
    return -1;
}

ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    ValueArray* values = allocator.Construct<ValueArray>();
    if (values == nullptr)
        return nullptr;
    // The entries are only counted here. Their m_Index values are not looked at, so the constant's
    // author must keep them below the count of their part.
    const TypeCounts counts = CountTypes(constant);
    // Bools are made separately because MakeParts, shared with the masks, leaves them out.
    MakePart(allocator, counts.bools, values->m_BoolCount, values->m_BoolValues, false);
    // Ints, floats and positions start at zero, rotations at the identity and scales at one, so an
    // unwritten value leaves a transform unchanged.
    MakeParts(allocator, counts, *values, 0, 0.0f, float4(0, 0, 0, 0), quatIdentity(),
              float4(1, 1, 1, 1));
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values == nullptr)
        return;
    // The array is passed as both sides because ForEachPart expects two records; the lambda uses
    // the first pointer and ignores the second, so no part is released twice. Bools are included
    // here, as arrays own that part.
    ForEachPart(
        *values, *values,
        [&allocator](uint32_t, uint32_t, auto* part, const auto*) { allocator.Deallocate(part); },
        true);
    // Released last, since the loop above reads the part pointers out of it.
    allocator.Deallocate(values);
}

namespace
{
// Copies the smaller of the two counts in each part. From 3 floats to 2 it copies two, and from 2
// to 3 the destination's third float keeps its value.
void CopyParts(const ValueArray& from, ValueArray& to, bool withBools)
{
    ForEachPart(
        to, from,
        [](uint32_t toCount, uint32_t fromCount, auto* target, const auto* source)
        { std::copy_n(source, std::min(toCount, fromCount), target); },
        withBools);
}
}  // namespace

void CopyValueArray(const ValueArray& from, ValueArray& to)
{
    CopyParts(from, to, true);
}

// The destination's bools, and with them its triggers, keep their values.
void CopyValueArrayExceptBools(const ValueArray& from, ValueArray& to)
{
    CopyParts(from, to, false);
}

// The map needs one element per destination entry, and each names the source entry to read.
// Destination entries that are skipped keep their values, and one source entry may feed several
// destinations.
void CopyValuesByMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                     const ValueArrayConstant& destinationConstant, ValueArray& destination,
                     const int32_t* map)
{
    for (uint32_t i = 0; i < destinationConstant.m_Count; ++i)
    {
        // -1 is the one value that means no source. Anything else is used directly as an index
        // into the source entries and must lie in range.
        if (map[i] == -1)
            continue;
        const ValueConstant& to = destinationConstant.m_ValueArray[i];
        const ValueConstant& from = sourceConstant.m_ValueArray[map[i]];
        // The types must be equal, so a trigger is not copied into a bool although both live in
        // the bool part. The entries' m_Index values then lead from entry positions to slots,
        // which may differ between the two layouts.
        if (to.m_Type == from.m_Type)
            CopyValue(to.m_Type, source, from.m_Index, destination, to.m_Index);
    }
}

// Here the map has one element per source entry and names the destination to write. If two source
// entries name the same destination, the later one wins.
void CopyValuesByMapReverse(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                            const ValueArrayConstant& destinationConstant, ValueArray& destination,
                            const int32_t* map)
{
    for (uint32_t i = 0; i < sourceConstant.m_Count; ++i)
    {
        if (map[i] == -1)
            continue;
        const ValueConstant& from = sourceConstant.m_ValueArray[i];
        const ValueConstant& to = destinationConstant.m_ValueArray[map[i]];
        if (to.m_Type == from.m_Type)
            CopyValue(to.m_Type, source, from.m_Index, destination, to.m_Index);
    }
}

// Together with CopyValuesUnmasked and the same mask this covers each slot outside the bools
// exactly once, so two sources can be merged by calling one after the other.
void CopyValuesMasked(const ValueArray& from, ValueArray& to, const ValueArrayMask& mask)
{
    CopyByFlag(from, to, mask, true);
}

void CopyValuesUnmasked(const ValueArray& from, ValueArray& to, const ValueArrayMask& mask)
{
    CopyByFlag(from, to, mask, false);
}

void SelectValuesByMask(const ValueArray& masked, const ValueArray& unmasked, ValueArray& to,
                        const ValueArrayMask& mask)
{
    // Writes each slot from one of two sources in a single pass, the first where the flag is set
    // and the second where it is clear. The destination's counts decide how far it runs, so both
    // sources and the mask must be at least as large. The destination's bools keep their values.
    auto select =
        [](auto* target, const auto* set, const auto* clear, const bool* flags, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            target[i] = flags[i] ? set[i] : clear[i];
    };
    select(to.m_IntValues.Get(), masked.m_IntValues.Get(), unmasked.m_IntValues.Get(),
           mask.m_IntValues.Get(), to.m_IntCount);
    select(to.m_FloatValues.Get(), masked.m_FloatValues.Get(), unmasked.m_FloatValues.Get(),
           mask.m_FloatValues.Get(), to.m_FloatCount);
    select(to.m_PositionValues.Get(), masked.m_PositionValues.Get(),
           unmasked.m_PositionValues.Get(), mask.m_PositionValues.Get(), to.m_PositionCount);
    select(to.m_QuaternionValues.Get(), masked.m_QuaternionValues.Get(),
           unmasked.m_QuaternionValues.Get(), mask.m_QuaternionValues.Get(), to.m_QuaternionCount);
    select(to.m_ScaleValues.Get(), masked.m_ScaleValues.Get(), unmasked.m_ScaleValues.Get(),
           mask.m_ScaleValues.Get(), to.m_ScaleCount);
}

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant,
                                     memory::Allocator& allocator)
{
    ValueArrayMask* mask = allocator.Construct<ValueArrayMask>();
    if (mask == nullptr)
        return nullptr;
    // Counts the types as CreateValueArray does, so a mask and an array made from the same
    // constant have matching slots. The five false arguments are the initial flags of the five
    // parts; the counted bools are dropped.
    MakeParts(allocator, CountTypes(constant), *mask, false, false, false, false, false);
    return mask;
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    // Both sides are the same mask, and the lambda releases the first pointer only. Bools are
    // skipped because no mask is given a bool part.
    ForEachPart(
        *mask, *mask,
        [&allocator](uint32_t, uint32_t, bool* part, const bool*) { allocator.Deallocate(part); },
        false);
    allocator.Deallocate(mask);
}

// Sets or clears all flags, with the mask standing in for both sides of ForEachPart.
void FillValueArrayMask(ValueArrayMask& mask, bool value)
{
    ForEachPart(
        mask, mask,
        [value](uint32_t count, uint32_t, bool* target, const bool*)
        { std::fill_n(target, count, value); },
        false);
}

// The destination comes first here, while CopyValueArray takes its source first. Flags beyond the
// smaller count stay as they are.
void CopyValueArrayMask(ValueArrayMask& to, const ValueArrayMask& from)
{
    ForEachPart(
        to, from,
        [](uint32_t toCount, uint32_t fromCount, bool* target, const bool* source)
        { std::copy_n(source, std::min(toCount, fromCount), target); },
        false);
}

void OrValueArrayMask(ValueArrayMask& to, const ValueArrayMask& from)
{
    CombineMasks(to, from, [](bool target, bool source) { return target || source; });
}

// Target flags beyond the source's count are kept, not cleared, so a missing source flag does not
// act like false.
void AndValueArrayMask(ValueArrayMask& to, const ValueArrayMask& from)
{
    CombineMasks(to, from, [](bool target, bool source) { return target && source; });
}

void InvertValueArrayMask(ValueArrayMask& mask)
{
    // The mask is its own source and the second argument is ignored, which makes both counts equal
    // and reaches each flag once.
    CombineMasks(mask, mask, [](bool target, bool) { return !target; });
}

bool IsValueArrayMaskFull(const ValueArrayMask& mask)
{
    // Starts true, so a mask without flags counts as full. Once one part has a clear flag, the
    // later parts are no longer scanned.
    bool full = true;
    ForEachPart(
        mask, mask,
        [&full](uint32_t count, uint32_t, const bool* flags, const bool*)
        { full = full && std::all_of(flags, flags + count, [](bool flag) { return flag; }); },
        false);
    return full;
}

bool CopyInvertedValueArrayMask(ValueArrayMask& to, const ValueArrayMask& from)
{
    // Only the slots both masks share are written, while the scan below covers the whole target. A
    // flag left set beyond the source's count therefore also makes the result true.
    CombineMasks(to, from, [](bool, bool source) { return !source; });
    // The result tells whether any flag is set after the copy. Inverting a full mask of the same
    // size gives false, so the caller can see that nothing remains to be done.
    bool any = false;
    ForEachPart(
        to, to,
        [&any](uint32_t count, uint32_t, const bool* flags, const bool*)
        { any = any || std::any_of(flags, flags + count, [](bool flag) { return flag; }); },
        false);
    return any;
}

// Each result is computed in full before its slot is written, so the destination may also be one
// of the sources or the defaults. Slots without a flag and all bools keep their values.
void BlendValueArrays(const ValueArray* defaults, ValueArray& destination,
                      const ValueArray* const* sources, const float* weights, uint32_t count,
                      const ValueArrayMask& mask)
{
    // The weights are summed once for all parts. At the same time the heaviest source is found for
    // the ints; the comparison is strict, so weights of 0.5 and 0.5 pick the first.
    float sum = 0;
    uint32_t heaviest = 0;
    for (uint32_t k = 0; k < count; ++k)
    {
        sum += weights[k];
        if (weights[k] > weights[heaviest])
            heaviest = k;
    }
    // What the weights leave open up to 1 goes to the defaults. Weights of 0.25 and 0.5 leave
    // 0.25, while 0.75 and 0.5 sum to 1.25 and leave nothing. Sums other than 1 are not scaled, so
    // without defaults two quarters give half-sized floats.
    const float rest = defaults != nullptr && sum < 1 ? 1 - sum : 0;

    // part is a member pointer that selects the same part in each source, which lets one lambda
    // handle both floats and vectors.
    auto linear = [&](auto* target, auto part, const bool* flags, uint32_t n)
    {
        ForFlagged(n, flags,
                   [&](uint32_t i)
                   {
                       // Starts from the first source rather than a zero, so no neutral value per
                       // type is needed. This relies on count being at least 1.
                       auto value = (sources[0]->*part)[i] * weights[0];
                       for (uint32_t k = 1; k < count; ++k)
                           value = value + (sources[k]->*part)[i] * weights[k];
                       // rest is nonzero only when defaults is not null, so this test also guards
                       // the pointer.
                       if (rest != 0)
                           value = value + (defaults->*part)[i] * rest;
                       target[i] = value;
                   });
    };
    // Without sources there is nothing to blend, and the destination stays as it was, even where
    // defaults are given. Past this point sources[0] and the heaviest source exist.
    if (count == 0)
        return;
    linear(destination.m_FloatValues.Get(), &ValueArray::m_FloatValues, mask.m_FloatValues.Get(),
           destination.m_FloatCount);
    linear(destination.m_PositionValues.Get(), &ValueArray::m_PositionValues,
           mask.m_PositionValues.Get(), destination.m_PositionCount);
    linear(destination.m_ScaleValues.Get(), &ValueArray::m_ScaleValues, mask.m_ScaleValues.Get(),
           destination.m_ScaleCount);
    ForFlagged(destination.m_QuaternionCount, mask.m_QuaternionValues.Get(),
               [&](uint32_t i)
               {
                   float4 value(0, 0, 0, 0);
                   // Each rotation is aligned with the sum so far before it is added. Otherwise q
                   // and -q, which are the same rotation, would cancel at equal weights instead of
                   // giving q.
                   for (uint32_t k = 0; k < count; ++k)
                       value += quatAlign(value, sources[k]->m_QuaternionValues[i] * weights[k]);
                   if (rest != 0)
                       value += quatAlign(value, defaults->m_QuaternionValues[i] * rest);
                   // Normalising makes up for weights that do not sum to 1, so rotations need no
                   // rest to keep unit length, unlike floats and vectors.
                   destination.m_QuaternionValues[i] = normalize(value);
               });
    // Ints are not mixed: the value comes whole from the heaviest source. Neither the defaults nor
    // their rest matter here, even if the rest is larger than each weight.
    ForFlagged(destination.m_IntCount, mask.m_IntValues.Get(),
               [&](uint32_t i) { destination.m_IntValues[i] = sources[heaviest]->m_IntValues[i]; });
}

// Puts one layer onto the destination. Called once per layer in order, it starts a value from its
// default the first time a layer writes it and from the earlier result after that, with pending
// recording which case applies. Bools are not touched.
void BlendValueArrayLayer(const ValueArray& defaults, const ValueArray& layer,
                          const ValueArrayMask& layerMask, bool additive, ValueArray& destination,
                          ValueArrayMask& pending, float weight)
{
    // Calls blend(base, layer value) on every value the layer writes.
    auto each = [&](auto part, auto pendingPart, const bool* flags, uint32_t count, auto blend)
    {
        auto* target = (destination.*part).Get();
        bool* waiting = (pending.*pendingPart).Get();
        ForFlagged(count, flags,
                   [&](uint32_t i)
                   {
                       // While a value is pending, the destination's slot holds nothing this blend
                       // may use, so the default is the base instead. With a default of 10, a
                       // layer value of 4 and a weight of 0.75, the result is 3 + 2.5 = 5.5
                       // whatever the slot held.
                       const auto base = waiting[i] ? (defaults.*part)[i] : target[i];
                       target[i] = blend(base, (layer.*part)[i]);
                       // Cleared even at a small weight, so that the next layer builds on this
                       // result and does not go back to the default. Values the layer does not
                       // flag keep theirs.
                       waiting[i] = false;
                   });
    };
    auto vector = [&](const float4& base, const float4& value)
    {
        if (additive)
            return base + value * weight;
        // From a weight of 1 on the layer's value is taken as it is, without rounding and without
        // going past it. Additive layers have no such limit: their weight scales the added value
        // even above 1.
        return weight < 1 ? base + (value - base) * weight : value;
    };
    auto scalar = [&](float base, float value)
    {
        // For a base of 2, a value of 4 and a weight of 0.5 the additive result is 4; the override
        // below gives 2 + 1 = 3.
        if (additive)
            return value * weight + base;
        return weight < 1 ? value * weight + (1 - weight) * base : value;
    };
    auto rotation = [&](const float4& base, const float4& value)
    {
        // The weighted rotation is multiplied on the right of the base, the order that fits the
        // differences SubtractValueArray produces. Swapping the factors would change the result
        // for turns about different axes.
        if (additive)
            return quatMul(base, quatWeight(value, weight));
        return weight < 1 ? quatNlerp(base, value, weight) : value;
    };
    // The destination's counts drive all five calls, so the layer, its mask, the defaults and the
    // pending mask need at least as many slots in each part.
    each(&ValueArray::m_PositionValues, &ValueArrayMask::m_PositionValues,
         layerMask.m_PositionValues.Get(), destination.m_PositionCount, vector);
    each(&ValueArray::m_ScaleValues, &ValueArrayMask::m_ScaleValues, layerMask.m_ScaleValues.Get(),
         destination.m_ScaleCount, vector);
    each(&ValueArray::m_FloatValues, &ValueArrayMask::m_FloatValues, layerMask.m_FloatValues.Get(),
         destination.m_FloatCount, scalar);
    each(&ValueArray::m_QuaternionValues, &ValueArrayMask::m_QuaternionValues,
         layerMask.m_QuaternionValues.Get(), destination.m_QuaternionCount, rotation);
    // An int cannot be mixed, so the layer's value replaces it above a weight of 0.5 and the base
    // stays otherwise, in additive layers too. At exactly 0.5 a pending int receives its default,
    // and its flag is still cleared.
    each(&ValueArray::m_IntValues, &ValueArrayMask::m_IntValues, layerMask.m_IntValues.Get(),
         destination.m_IntCount,
         [&](int32_t base, int32_t value) { return weight > 0.5f ? value : base; });
}

// Turns values into differences from the reference, in place, which is the form an additive layer
// adds. Ints and bools are left as they were, and so are unflagged values.
void SubtractValueArray(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask)
{
    // Scales are subtracted component by component like positions, so a scale of 2 against a
    // reference of 1 becomes 1, and an unchanged scale becomes 0.
    auto linear = [&](auto part, const bool* flags, uint32_t count)
    {
        auto* target = (values.*part).Get();
        ForFlagged(count, flags, [&](uint32_t i) { target[i] = target[i] - (reference.*part)[i]; });
    };
    linear(&ValueArray::m_FloatValues, mask.m_FloatValues.Get(), values.m_FloatCount);
    linear(&ValueArray::m_PositionValues, mask.m_PositionValues.Get(), values.m_PositionCount);
    linear(&ValueArray::m_ScaleValues, mask.m_ScaleValues.Get(), values.m_ScaleCount);
    float4* rotations = values.m_QuaternionValues.Get();
    ForFlagged(values.m_QuaternionCount, mask.m_QuaternionValues.Get(),
               [&](uint32_t i) {
                   // The conjugate of the reference goes on the left, so that reference times
                   // difference gives the value back. For turns of 0.4 and 1.0 about one axis the
                   // difference is a turn of 0.6.
                   rotations[i] =
                       normalize(quatMul(quatConj(reference.m_QuaternionValues[i]), rotations[i]));
               });
}

// Adds the weighted difference a - b to the destination without storing it in between. If the
// destination equals b, a weight of 0 leaves it there and a weight of 1 brings it to a; ints and
// bools do not take part.
void AddValueArrayDifference(const ValueArray& a, const ValueArray& b, ValueArray& destination,
                             const ValueArrayMask& mask, float weight)
{
    auto linear = [&](auto part, const bool* flags, uint32_t count)
    {
        auto* target = (destination.*part).Get();
        // With a = 6, b = 5, a destination of 5 and a weight of 0.5, the result is 5 + 1 * 0.5 =
        // 5.5.
        ForFlagged(count, flags,
                   [&](uint32_t i)
                   { target[i] = target[i] + ((a.*part)[i] - (b.*part)[i]) * weight; });
    };
    linear(&ValueArray::m_FloatValues, mask.m_FloatValues.Get(), destination.m_FloatCount);
    linear(&ValueArray::m_PositionValues, mask.m_PositionValues.Get(), destination.m_PositionCount);
    linear(&ValueArray::m_ScaleValues, mask.m_ScaleValues.Get(), destination.m_ScaleCount);
    float4* rotations = destination.m_QuaternionValues.Get();
    ForFlagged(destination.m_QuaternionCount, mask.m_QuaternionValues.Get(),
               [&](uint32_t i)
               {
                   // Formed in the same order as in SubtractValueArray, as the turn that leads
                   // from b to a, and applied on the right for that reason.
                   const float4 difference =
                       quatMul(quatConj(b.m_QuaternionValues[i]), a.m_QuaternionValues[i]);
                   // quatWeight scales the turn before it is applied, and normalising afterwards
                   // keeps rounding from building up when several differences are added in
                   // succession.
                   rotations[i] = normalize(quatMul(rotations[i], quatWeight(difference, weight)));
               });
}

uint32_t GetNamedValueId(uint32_t index)
{
    // Built on first use; the guard lets several jobs ask first at once.
    static const NamedValueTable table;
    // The index is not checked and must be below kNamedValueCount.
    return table.ids[index];
}
}  // namespace movira
