/*
 * Merges the bindings of a controller's clips into one set without duplicates and gives each clip
 * tables that lead from a merged binding to the clip's own curve. BuildClipBindingSet goes over
 * the clips twice. The first pass collects every usable clip's bindings in a map and marks them
 * constant or animated; the entries are then ordered and numbered per kind, and the second pass
 * writes the curve tables with those numbers. Values, layer masks and the parameter map follow
 * from the same order, so the steps cannot be swapped. DestroyClipBindingSet gives everything back
 * to the allocator that built it.
 */
#include "Runtime/Animation/Assets/ClipBindingSet.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Controller/ControllerRecords.h"
#include "Runtime/Animation/Evaluation/MuscleCurveTable.h"
#include "Runtime/Animation/Evaluation/ValueArrayOperations.h"
#include "Runtime/ObjectTypes/ClassIDs.h"

using namespace movira;

namespace
{
// The values also index the counter arrays, which have 11 places, so a new kind must stay below
// 11.
enum BindingKind : int32_t
{
    kKindFloat = 1,
    kKindPPtr = 3,
    kKindPosition = 6,
    kKindRotation = 7,
    kKindScale = 8,
    kKindNone = 10,
};

// An entry leaves kUnseen with the first clip that has the binding. It can go from constant to
// animated, never back.
enum BindingState : int32_t
{
    kUnseen = 0,
    kConstant = 2,
    kAnimated = 3,
};

// What all clips together say about one binding. CollectBindings sets state and values; kind,
// index and curveCount mean nothing until ClassifyEntry has run. Four values are enough for the
// largest binding, a rotation.
struct BindingEntry
{
    int32_t kind = kKindNone;
    int32_t index = -1;
    int32_t curveCount = -1;
    int32_t state = kUnseen;
    float values[4] = {};
};

using BindingMap = std::map<GenericBinding, BindingEntry, BindingKeyLess>;

// Per-clip curve indices are 16-bit.
constexpr uint32_t kLargestCurveIndex = 32767;

bool IsTransform(const GenericBinding& binding)
{
    return binding.classID == ClassID(Transform);
}

// Curves the binding occupies in a clip while bindings are collected.
uint32_t CollectedCurveCount(const GenericBinding& binding)
{
    return IsTransform(binding) ? GetTransformCurveCount(binding.attribute) : 1;
}

// Whether every curve of the clip's bindings starts at a 16-bit index.
bool CurveIndicesFit(const dynamic_array<GenericBinding>& bindings)
{
    // 64 bits, so that the sum cannot wrap and slip under the limit.
    uint64_t curve = 0;
    for (const GenericBinding& binding : bindings)
    {
        // Only a binding's first curve is tested, because only that one is stored in a table. A
        // rotation that starts at 32767 passes; a binding after it would start at 32771 and fails.
        if (curve > kLargestCurveIndex)
            return false;
        curve += CollectedCurveCount(binding);
    }
    return true;
}

// Whether each muscle curve index names a curve the clip holds (or none, below
// 0): the largest one sizes every animator's sampling output.
bool MuscleIndicesFit(const ClipMuscleConstant& muscle)
{
    const Clip* clip = muscle.m_Clip.Get();
    // Widened from the first term on, so damaged counts cannot wrap the sum. Without a clip the
    // result is 0 and only negative indices pass.
    const int64_t curves = clip == nullptr
                               ? 0
                               : int64_t(clip->m_StreamedClip.curveCount) +
                                     clip->m_DenseClip.m_CurveCount + clip->m_ConstantClip.dataSize;
    // With 10 curves, index 9 passes, 10 fails and -1 passes as unused.
    return std::all_of(std::begin(muscle.m_IndexArray), std::end(muscle.m_IndexArray),
                       [curves](int32_t index) { return index < curves; });
}

// Step 4: the clip's bindings enter the map; transform values read from the
// constant curves stay constant while every clip holds them at one value.
void CollectBindings(const ClipMuscleConstant& muscle,
                     const dynamic_array<GenericBinding>& bindings, BindingMap& map)
{
    const Clip* clip = muscle.m_Clip.Get();
    // A clip numbers its streamed curves first, then the dense ones, then the constant ones. With
    // 6 streamed and 4 dense curves, curve 12 is the constant at position 2.
    const uint32_t firstConstant =
        clip != nullptr ? clip->m_StreamedClip.curveCount + clip->m_DenseClip.m_CurveCount : 0;
    const uint32_t constantCount = clip != nullptr ? clip->m_ConstantClip.dataSize : 0;
    const float* constants = clip != nullptr ? clip->m_ConstantClip.data.Get() : nullptr;
    uint32_t curve = 0;
    for (const GenericBinding& binding : bindings)
    {
        const uint32_t count = CollectedCurveCount(binding);
        // Creates an unseen entry the first time a binding turns up, else returns the one that
        // earlier clips have already marked.
        BindingEntry& entry = map[binding];
        // Only transforms can be constant in the merged set. Other bindings count as animated even
        // when their curve lies in the constant part.
        if (curve < firstConstant || !IsTransform(binding))
            entry.state = kAnimated;
        else if (entry.state != kAnimated)
        {
            // Values the constant curves do not hold are not known to be constant.
            const uint32_t at = curve - firstConstant;
            // Subtracting avoids an overflow that at + count could have. With 5 constants, a
            // position at 2 needs 3 and fits; a rotation at 2 needs 4 and does not.
            if (constants == nullptr || at >= constantCount || constantCount - at < count)
                entry.state = kAnimated;
            else if (entry.state == kUnseen)
            {
                // The first clip's values become the reference. Later clips are compared with them
                // byte for byte, so 0.0 against -0.0 already makes the binding animated.
                entry.state = kConstant;
                std::memcpy(entry.values, constants + at, sizeof(float) * count);
            }
            else if (std::memcmp(entry.values, constants + at, sizeof(float) * count) != 0)
                entry.state = kAnimated;
        }
        // Moves on whatever the entry's state, because a binding's place in the clip follows only
        // from the sizes of those before it.
        curve += count;
    }
}

// Step 6: kind, index and curve count, with one counter per kind.
void ClassifyEntry(const GenericBinding& binding, BindingEntry& entry, int32_t (&counters)[11])
{
    // A binding without a kind still takes one curve, the same as CollectedCurveCount says. If the
    // two differed, the curve numbers of all later bindings in a clip would shift.
    entry.curveCount = 1;
    entry.kind = kKindNone;
    if (IsTransform(binding))
    {
        switch (binding.attribute)
        {
            case 1:
                entry.kind = kKindPosition;
                entry.curveCount = 3;
                break;
            case 2:
                entry.kind = kKindRotation;
                entry.curveCount = 4;
                break;
            case 3:
                entry.kind = kKindScale;
                entry.curveCount = 3;
                break;
        }
    }
    else if (binding.isPPtrCurve != 0)
        entry.kind = kKindPPtr;
    else if (!IsMuscleBinding(binding))
        entry.kind = kKindFloat;
    // Numbers run from 0 per kind in call order, which is also the order in which the caller fills
    // its lists. Bindings without a kind get -1 and appear in no table.
    entry.index = entry.kind != kKindNone ? counters[entry.kind]++ : -1;
}

// An empty list gives null and allocates nothing, so the count stored beside the pointer is what
// tells readers how much there is.
template <class T>
T* CopyExactly(const std::vector<T>& items, memory::Allocator& allocator)
{
    if (items.empty())
        return nullptr;
    T* copy = static_cast<T*>(allocator.Allocate(sizeof(T) * items.size(), 4));
    std::copy(items.begin(), items.end(), copy);
    return copy;
}

// One element per merged binding of a kind; -1 stands for a binding that this clip has no curve
// for.
int16_t* NewCurveTable(int32_t count, memory::Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    auto* table = static_cast<int16_t*>(allocator.Allocate(sizeof(int16_t) * size_t(count), 2));
    std::fill_n(table, count, int16_t(-1));
    return table;
}

// Step 8: the slot's curve tables and the count of curves it evaluates.
void FillClipSlot(ClipSetEntry& slot, const dynamic_array<GenericBinding>& bindings,
                  const BindingMap& map, const int32_t (&counts)[11], memory::Allocator& allocator)
{
    // The sizes are the merged counts, not the clip's own, so an entry's index means the same
    // binding in every clip's table. That is why the counters must be final before the first slot
    // is filled.
    int16_t* position = NewCurveTable(counts[kKindPosition], allocator);
    int16_t* rotation = NewCurveTable(counts[kKindRotation], allocator);
    int16_t* scale = NewCurveTable(counts[kKindScale], allocator);
    int16_t* floats = NewCurveTable(counts[kKindFloat], allocator);
    int16_t* pptrs = NewCurveTable(counts[kKindPPtr], allocator);
    int32_t curve = 0, evaluated = 0;
    for (const GenericBinding& binding : bindings)
    {
        // Always found: a slot is filled only for a clip whose same list went through
        // CollectBindings.
        const BindingEntry& entry = map.find(binding)->second;
        int16_t* table = entry.kind == kKindPosition   ? position
                         : entry.kind == kKindRotation ? rotation
                         : entry.kind == kKindScale    ? scale
                         : entry.kind == kKindFloat    ? floats
                         : entry.kind == kKindPPtr     ? pptrs
                                                       : nullptr;
        // Holds the binding's first curve only. For a clip with a position and then a rotation,
        // the position table gets 0 and the rotation table 3. CurveIndicesFit has made sure that
        // the number survives the cast.
        if (table != nullptr)
            table[entry.index] = int16_t(curve);
        curve += entry.curveCount;
        // Ends up just past the last animated binding, so constant ones behind it are not
        // evaluated. An animated position on curves 0 to 2 followed by a constant rotation on 3 to
        // 6 leaves 3.
        if (entry.state == kAnimated)
            evaluated = curve;
    }
    int32_t fromMuscles = 0;
    // Muscles may read curves beyond the last animated binding: index 9 asks for 10 curves.
    // Unused, negative indices never raise the maximum.
    for (int32_t index : slot.m_Clip->m_IndexArray)
        fromMuscles = std::max(fromMuscles, index + 1);
    slot.m_TotalCurveCount = uint32_t(std::max(evaluated, fromMuscles));
    slot.m_Bindings.m_PositionBindings = position;
    slot.m_Bindings.m_QuaternionBindings = rotation;
    slot.m_Bindings.m_ScaleBindings = scale;
    slot.m_Bindings.m_FloatBindings = floats;
    slot.m_Bindings.m_IntegerBindings = pptrs;
}

// Step 10: floats always; others when the mask is empty or lets their path through.
void FillLayerMask(const SkeletonMask* skeletonMask, const ValueArrayConstant& values,
                   ValueArrayMask& mask)
{
    const uint32_t elements = skeletonMask != nullptr ? skeletonMask->m_Count : 0;
    for (uint32_t i = 0; i < values.m_Count; ++i)
    {
        const ValueConstant& value = values.m_ValueArray[i];
        bool included = elements == 0 || value.m_Type == kFloatType;
        for (uint32_t e = 0; e < elements && !included; ++e)
        {
            const SkeletonMaskElement& element = skeletonMask->m_Data[e];
            // An element without positive weight lets nothing through. A value whose ID is 0
            // passes with any element that has weight, since no path needs to match.
            included =
                element.m_Weight > 0 && (value.m_ID == 0 || element.m_PathHash == value.m_ID);
        }
        bool* part = nullptr;
        uint32_t count = 0;
        switch (value.m_Type)
        {
            case kFloatType:
                part = mask.m_FloatValues.Get(), count = mask.m_FloatCount;
                break;
            case kIntType:
                part = mask.m_IntValues.Get(), count = mask.m_IntCount;
                break;
            case kPositionType:
                part = mask.m_PositionValues.Get(), count = mask.m_PositionCount;
                break;
            case kQuaternionType:
                part = mask.m_QuaternionValues.Get(), count = mask.m_QuaternionCount;
                break;
            case kScaleType:
                part = mask.m_ScaleValues.Get(), count = mask.m_ScaleCount;
                break;
        }
        // m_Index counts within the value's type, so it is checked against that type's own part of
        // the mask.
        if (part != nullptr && value.m_Index < count)
            part[value.m_Index] = included;
    }
}
}  // namespace

bool BindingKeyLess::operator()(const GenericBinding& a, const GenericBinding& b) const
{
    // Puts transforms ahead of the other classes, whatever their class number is.
    const int32_t classA = IsTransform(a) ? -1 : int32_t(a.classID);
    const int32_t classB = IsTransform(b) ? -1 : int32_t(b.classID);
    if (classA != classB)
        return classA < classB;
    // Transforms compare by attribute and path alone. Two that differ only in another field, such
    // as customType, are equal here and share one map entry.
    if (classA == -1)
        return a.attribute != b.attribute ? a.attribute < b.attribute : a.path < b.path;
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script.GetInstanceID() != b.script.GetInstanceID())
        return a.script.GetInstanceID() < b.script.GetInstanceID();
    return a.attribute < b.attribute;
}

// The slots point into the clips' muscle data and curve mappings, so a set must not be used after
// one of its clips has changed or gone; it has to be built anew.
ClipBindingSet* BuildClipBindingSet(const ControllerConstant* constant,
                                    const AnimationClipList& clips, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return nullptr;
    const uint32_t clipCount = uint32_t(clips.size());
    // Sized for every clip in the list, including those skipped below, so that a slot's position
    // stays the clip index.
    ClipSet* animationSet = CreateClipSet(*constant, clipCount, allocator);
    animationSet->m_IntegerStride = 4;

    // Steps 3 and 4: slots in list order, bindings of the clips that have a muscle clip.
    std::vector<const dynamic_array<GenericBinding>*> clipBindings(clipCount, nullptr);
    // The pointers kept in "ordered" rely on std::map not moving its nodes, and the order of the
    // result relies on its sorted iteration.
    BindingMap map;
    for (uint32_t i = 0; i < clipCount; ++i)
    {
        ClipSetEntry& slot = animationSet->m_Clips[i];
        slot.m_ClipIndex = int32_t(i);
        AnimationClip* clip = clips[i].Deref();
        const ClipMuscleConstant* muscle = clip != nullptr ? clip->GetMuscleClip() : nullptr;
        if (muscle == nullptr)
            continue;
        AnimationClipBindingConstant& bindings = clip->GetBindingConstant();
        // This check and the two after it come before anything is collected, so a refused clip
        // adds no bindings and its slot keeps only its index.
        if (!CurveIndicesFit(bindings.genericBindings))
        {
            ErrorStringObject(FormatString("Animation clip %s has too many curves for a "
                                           "controller (curve indices above 32767); it is not "
                                           "played",
                                           clip->GetName())
                                  .c_str(),
                              clip->GetInstanceID());
            continue;
        }
        if (!MuscleIndicesFit(*muscle))
        {
            ErrorStringObject(FormatString("Animation clip %s is damaged (a muscle curve index "
                                           "past its curves); it is not played",
                                           clip->GetName())
                                  .c_str(),
                              clip->GetInstanceID());
            continue;
        }
        if (const Clip* curves = muscle->m_Clip.Get();
            curves != nullptr && !ClipCurveCountsFit(*curves))
        {
            ErrorStringObject(FormatString("Animation clip %s is damaged (more curves than its "
                                           "data holds); it is not played",
                                           clip->GetName())
                                  .c_str(),
                              clip->GetInstanceID());
            continue;
        }
        slot.m_Clip = muscle;
        // One playable clip with motion curves is enough to set this for the whole set.
        animationSet->m_HasRootMotion |= HasMotionCurves(*muscle);
        slot.m_Bindings.m_IntegerTable =
            reinterpret_cast<const uint8_t*>(bindings.pptrCurveMapping.data());
        slot.m_Bindings.m_IntegerTableSize =
            uint32_t(bindings.pptrCurveMapping.size() * sizeof(PPtr<Object>));
        // Non-null marks the clip for the second pass, which has to wait until all clips are
        // collected and numbered.
        clipBindings[i] = &bindings.genericBindings;
        CollectBindings(*muscle, bindings.genericBindings, map);
    }

    // Step 5: animated entries, then constant ones, each in map order.
    std::vector<std::pair<const GenericBinding*, BindingEntry*>> ordered;
    ordered.reserve(map.size());
    // Walking the map once per state keeps key order inside each group. An animated scale
    // therefore comes before a constant position, though positions sort first in the map.
    for (int32_t state : {int32_t(kAnimated), int32_t(kConstant)})
        for (auto& [binding, entry] : map)
            if (entry.state == state)
                ordered.emplace_back(&binding, &entry);

    // Steps 6 and 7.
    int32_t counters[11] = {};
    // Filled in the order of the ClassifyEntry calls, so a float's or object reference's place in
    // its list equals its entry's index. Transforms share one list, while their indices run
    // separately for each attribute.
    std::vector<GenericBinding> floats, pptrs;
    std::vector<TransformBinding> transforms;
    std::vector<float> constantValues;
    int64_t animatedTransforms = 0;
    for (auto& [binding, entry] : ordered)
    {
        ClassifyEntry(*binding, *entry, counters);
        if (IsTransform(*binding))
        {
            // An attribute that is no position, rotation or scale owns no value.
            if (entry->kind == kKindNone)
                continue;
            transforms.push_back({binding->path, binding->attribute});
            // Animated entries come first, so the length after the last of them is the number of
            // leading animated transforms: two animated and three constant ones give 2.
            if (entry->state == kAnimated)
                animatedTransforms = int64_t(transforms.size());
            else
                constantValues.insert(constantValues.end(), entry->values,
                                      entry->values + entry->curveCount);
        }
        else if (entry->kind == kKindFloat)
            floats.push_back(*binding);
        else if (entry->kind == kKindPPtr)
            pptrs.push_back(*binding);
    }

    // Step 8.
    for (uint32_t i = 0; i < clipCount; ++i)
        if (clipBindings[i] != nullptr)
            FillClipSlot(animationSet->m_Clips[i], *clipBindings[i], map, counters, allocator);

    // Step 9: floats, object references, then transforms.
    const uint32_t valueCount = uint32_t(floats.size() + pptrs.size() + transforms.size());
    ValueArrayConstant* values = CreateValueArrayConstant(kFloatType, valueCount, allocator);
    // Runs over all values, while the last field starts again at 0 for each type. With 2 floats
    // and 1 object reference, the reference sits at 2 and has index 0.
    uint32_t at = 0;
    for (uint32_t k = 0; k < floats.size(); ++k, ++at)
        values->m_ValueArray[at] = {floats[k].attribute, 0, kFloatType, k};
    for (uint32_t k = 0; k < pptrs.size(); ++k, ++at)
        values->m_ValueArray[at] = {pptrs[k].attribute, 0, kIntType, k};
    // Counting again in list order gives each transform the index ClassifyEntry gave it, so values
    // and curve tables agree. Only attributes 1 to 3 get into the list, which keeps attribute - 1
    // in range.
    uint32_t perType[3] = {};
    for (const TransformBinding& transform : transforms)
    {
        const uint32_t type = transform.attribute == 1   ? kPositionType
                              : transform.attribute == 2 ? kQuaternionType
                                                         : kScaleType;
        values->m_ValueArray[at++] = {transform.path, 0, type, perType[transform.attribute - 1]++};
    }
    animationSet->m_DynamicValuesConstant = values;

    // Step 10.
    for (uint32_t l = 0; l < constant->m_LayerCount; ++l)
    {
        ValueArrayMask* mask = CreateValueArrayMask(*values, allocator);
        // A null layer is handled like one without a skeleton mask: all values pass.
        const LayerConstant* layer = constant->m_LayerArray[l].Get();
        FillLayerMask(layer != nullptr ? layer->m_SkeletonMask.Get() : nullptr, *values, *mask);
        animationSet->m_LayerMasks[l] = mask;
        if (mask != nullptr && animationSet->m_LayerMaskFull != nullptr)
            animationSet->m_LayerMaskFull[l] = IsValueArrayMaskFull(*mask);
    }

    // Steps 11 and 12.
    for (uint32_t k = 0; k < floats.size(); ++k)
    {
        if (floats[k].classID != ClassID(Animator))
            continue;
        // A float curve on the Animator drives the controller parameter whose ID equals its
        // attribute. The map then leads from the parameter to the float's index.
        const int32_t parameter = FindValueIndex(constant->m_Values.Get(), floats[k].attribute);
        if (parameter >= 0 && uint32_t(parameter) < animationSet->m_ValueCount)
            animationSet->m_ValueMap[parameter] = int32_t(k);
    }
    // Searched among the merged values, not the controller's parameters; -1 says that no clip has
    // such a curve.
    const int32_t gravity = FindValueIndex(values, GetNamedValueId(kGravityWeightName));
    animationSet->m_GravityWeightIndex =
        gravity >= 0 ? int32_t(values->m_ValueArray[gravity].m_Index) : -1;

    // Step 13.
    ClipBindingSet* set = allocator.Construct<ClipBindingSet>();
    set->m_FloatBindingCount = floats.size();
    set->m_FloatBindings = CopyExactly(floats, allocator);
    set->m_PPtrBindingCount = pptrs.size();
    set->m_PPtrBindings = CopyExactly(pptrs, allocator);
    set->m_AnimatedTransformCount = animatedTransforms;
    set->m_TransformBindingCount = transforms.size();
    set->m_TransformBindings = CopyExactly(transforms, allocator);
    set->m_ConstantValueCount = constantValues.size();
    set->m_ConstantValues = CopyExactly(constantValues, allocator);
    set->m_AnimationSet = animationSet;
    return set;
}

void DestroyClipBindingSet(ClipBindingSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // The arrays are released before the set, because their pointers are read from it.
    allocator.Deallocate(set->m_FloatBindings);
    allocator.Deallocate(set->m_PPtrBindings);
    allocator.Deallocate(set->m_TransformBindings);
    allocator.Deallocate(set->m_ConstantValues);
    DestroyClipSet(set->m_AnimationSet, allocator);
    allocator.Deallocate(set);
}
