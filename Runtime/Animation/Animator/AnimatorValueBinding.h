#pragma once
// What an animator's values animate in its hierarchy. Transforms below the
// animated root are named by path ids (the CRC-32 of the names below the
// root joined by "/", the root's own id 0), as skeleton nodes and clip
// bindings are. The AvatarTransformBinding ties avatar skeleton nodes to
// transforms; the ControllerValueBinding ties every value of a controller's
// ClipBindingSet to a transform, field or custom property, owns the value set
// the evaluation fills, and reads the current values as defaults. A bound
// object that is destroyed is dropped from the records at once. Everything is
// made and freed on the main thread; the transform writes may run in jobs.

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Animation/Assets/ClipBindingSet.h"
#include "Runtime/Animation/Constants/ControllerConstant.h"
#include "Runtime/Animation/Constants/MoviraAllocator.h"
#include "Runtime/Animation/Evaluation/AvatarConstant.h"
#include "Runtime/Animation/Evaluation/PoseValues.h"
#include "Runtime/Animation/Evaluation/Skeleton.h"
#include "Runtime/ObjectModel/IAnimation.h"

class Transform;

// The running (not complemented) CRC state of a child of the transform whose
// state is given: "/" only below the root, then the name.
uint32_t ContinuePathHash(uint32_t state, const char* name);

struct TransformPathEntry
{
    uint32_t pathID = 0;
    Transform* transform = nullptr;
    int32_t nodeIndex = -1;
};
using TransformPathList = dynamic_array<TransformPathEntry>;

// The root (with its running state) and every transform below it, depth first,
// children in order. Node indices by the skeleton's node ids, or by the first
// equal entry of the avatar's name id array.
void CollectTransformPaths(Transform& root, uint32_t state, TransformPathList& out,
                           const movira::AvatarConstant& avatar, bool bySkeleton);

struct ExposedTransformEntry
{
    Transform* transform = nullptr;
    int32_t nodeIndex = -1;  // the node whose name id matches
    int32_t poseIndex = -1;  // the node whose pose places the transform
};

struct AvatarTransformBinding
{
    int32_t m_NodeCount = 0;  // 0 without a hierarchy
    Transform** m_NodeTransforms = nullptr;
    int32_t m_ExposedCount = 0;  // 0 with a hierarchy
    ExposedTransformEntry* m_Exposed = nullptr;
};

// With a hierarchy: the human bones and the chain from the human root up to
// the avatar root, the first transform met per node.
AvatarTransformBinding* CreateAvatarTransformBinding(Transform& root,
                                                     const movira::AvatarConstant& avatar,
                                                     movira::memory::Allocator& allocator);
// Without: the root's direct children that place from a skeleton pose.
AvatarTransformBinding* CreateExposedTransformBinding(Transform& root,
                                                      const movira::AvatarConstant& avatar,
                                                      movira::memory::Allocator& allocator);
void UnregisterAvatarTransformBindingEvents(AvatarTransformBinding* binding);
void DestroyAvatarTransformBinding(AvatarTransformBinding* binding,
                                   movira::memory::Allocator& allocator);

// The values the evaluation of one animator fills: floats, object references,
// then the kept transform values.
struct BoundValueSet
{
    movira::ValueArrayConstant* m_ValueConstant = nullptr;
    movira::ValueArray* m_Values = nullptr;
    movira::NodeValueSlots* m_NodeValueIndices = nullptr;  // per skeleton node; null without
    uint8_t* m_LayerRootMotionFlags = nullptr;             // per controller layer
    const movira::AvatarConstant* m_Avatar = nullptr;
    const movira::ControllerConstant* m_Controller = nullptr;
    const movira::ClipSet* m_AnimationSet = nullptr;
};

enum TransformAttribute : int32_t
{
    kBindPosition = 1,
    kBindRotation = 2,
    kBindScale = 3,
};

// One kept transform binding: the transform it writes (null when unbound or
// destroyed), which of its values, and that value's index among the values of
// its attribute (the n-th position binding writes position value n).
struct BoundTransformValue
{
    Transform* m_Target = nullptr;
    int32_t m_Attribute = 0;  // a TransformAttribute; 0 for none
    int32_t m_ValueIndex = -1;
};

struct ControllerValueBinding
{
    // Records of the kept transform bindings, in the binding set's order.
    uint64_t m_TransformBindingCount = 0;
    BoundTransformValue* m_TransformBindings = nullptr;
    uint64_t m_FloatBindingCount = 0;
    BoundProperty* m_FloatBindings = nullptr;
    uint64_t m_PPtrBindingCount = 0;
    BoundProperty* m_PPtrBindings = nullptr;
    BoundValueSet* m_ValueSet = nullptr;
    // Without a hierarchy: per exposed transform, whether its scale is written.
    int32_t m_ExposedScaleFlagCount = 0;
    uint8_t* m_ExposedScaleFlags = nullptr;
    // Among the kept transform records per attribute, the avatar root's; -1 when none.
    int32_t m_RootPositionIndex = -1;
    int32_t m_RootRotationIndex = -1;
    int32_t m_RootScaleIndex = -1;
    bool m_HasRectTransform = false;
    // Only animated transforms are kept: no constant transform is evaluated.
    bool m_ConstantsTrimmed = false;
};

ControllerValueBinding* CreateControllerValueBinding(const ClipBindingSet& set, Transform& root,
                                                     const movira::AvatarConstant& avatar,
                                                     const movira::ControllerConstant& controller,
                                                     bool allowConstantTrim,
                                                     movira::memory::Allocator& allocator);
ControllerValueBinding* CreateSkeletonValueBinding(const ClipBindingSet& set, Transform& root,
                                                   const movira::AvatarConstant& avatar,
                                                   const movira::ControllerConstant& controller,
                                                   const AvatarTransformBinding& transforms,
                                                   bool allowConstantTrim,
                                                   movira::memory::Allocator& allocator);
void UnregisterControllerValueBindingEvents(ControllerValueBinding* binding);
void DestroyControllerValueBinding(ControllerValueBinding* binding,
                                   movira::memory::Allocator& allocator);

// The kept transform bindings: the animated ones, then the constants up to the
// last whose stored values differ from the current pose by more than 1e-5.
// boundTransforms (per transform binding, may be null entries) reads the pose
// from the transforms; null reads the avatar's skeleton pose.
uint64_t TrimConstantTransformBindings(const ClipBindingSet& set, Transform* const* boundTransforms,
                                       const movira::AvatarConstant& avatar);

// Write-back of evaluated values. skip is never written (the animator's own
// transform, which the root write handles).
void WriteTransformBindings(const ControllerValueBinding& binding, const movira::ValueArray& values,
                            const Transform* skip);
void WriteSkeletonPoseToTransforms(const AvatarTransformBinding& binding,
                                   const movira::SkeletonPose& localPose);
void WriteGlobalPoseToExposedTransforms(const AvatarTransformBinding& binding,
                                        const ControllerValueBinding& values,
                                        const movira::SkeletonPose& globalPose);
bool HasRootTransformBindings(const ControllerValueBinding& binding, bool rootMotionApplied);
// The root's values into target, position and rotation only without root
// motion; then the target's pending changes are sent.
void WriteRootTransformBindings(const ControllerValueBinding& binding,
                                const movira::ValueArray& values, Transform& target,
                                bool rootMotionApplied);
// One notification per topmost changed transform, for its whole subtree.
void FlushTransformChanges(Transform& transform);
