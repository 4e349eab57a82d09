#pragma once
// The values a controller's clips animate, merged once per controller and
// shared by every animator that plays it: float, object-reference and
// transform bindings without duplicates, the values of transforms every clip
// holds at one constant, and the ClipSet the evaluation reads (per clip its
// curve tables, per layer its write mask, the parameters curves drive).

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Animation/Assets/AnimationClipRecords.h"
#include "Runtime/Animation/Constants/ControllerConstant.h"
#include "Runtime/Animation/Constants/MoviraAllocator.h"
#include "Runtime/ObjectTypes/PPtr.h"

class AnimationClip;
namespace movira
{
struct ClipSet;
}

// A controller's clips in its clip order; a clip's position is its clip index.
using AnimationClipList = dynamic_array<PPtr<AnimationClip>>;

struct TransformBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;  // 1 position, 2 rotation, 3 scale
};
static_assert(sizeof(TransformBinding) == 8);

// Immutable once built; lives in its owner's allocator.
struct ClipBindingSet
{
    uint64_t m_FloatBindingCount = 0;
    GenericBinding* m_FloatBindings = nullptr;
    uint64_t m_PPtrBindingCount = 0;
    GenericBinding* m_PPtrBindings = nullptr;
    // The leading transform bindings that some clip animates.
    int64_t m_AnimatedTransformCount = 0;
    uint64_t m_TransformBindingCount = 0;
    TransformBinding* m_TransformBindings = nullptr;
    // Per constant transform binding, in order, its 3 or 4 values.
    uint64_t m_ConstantValueCount = 0;
    float* m_ConstantValues = nullptr;
    movira::ClipSet* m_AnimationSet = nullptr;
};

// A float curve on the Animator that a humanoid clip evaluates as a muscle.
inline bool IsMuscleBinding(const GenericBinding& binding)
{
    return binding.classID == 95 && binding.customType == 8;
}

// Curves a transform binding occupies: 4 for rotations, 3 for positions and
// scales, else 1.
inline uint32_t GetTransformCurveCount(uint32_t attribute)
{
    return attribute == 2 ? 4 : attribute == 1 || attribute == 3 ? 3 : 1;
}

// Transforms first (by attribute, then path), then other classes by class,
// object-reference flag, custom type, path, script and attribute.
struct BindingKeyLess
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const;
};

// Null for a null constant. Everything the result and its ClipSet hold comes
// from the allocator; muscle clips and curve mappings stay the clips'. A clip
// that cannot be resolved, has no muscle clip or has curves past 16-bit
// indices keeps an empty slot.
ClipBindingSet* BuildClipBindingSet(const movira::ControllerConstant* constant,
                                    const AnimationClipList& clips,
                                    movira::memory::Allocator& allocator);
// Null is ignored.
void DestroyClipBindingSet(ClipBindingSet* set, movira::memory::Allocator& allocator);
