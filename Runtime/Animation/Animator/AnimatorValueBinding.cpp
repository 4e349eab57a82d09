/*
 * Connects animation values to the transforms and component properties of a hierarchy, then writes
 * evaluated values and poses back to them. A create call walks the hierarchy, hashes each path,
 * matches the hashes to skeleton nodes and clip bindings, and fills a value set with default
 * values. The binding it returns registers itself as a destroy listener on its targets, so a
 * destroyed object becomes a null or unbound record that the write functions skip. Most transform
 * writes are deferred and take effect for listeners when pending changes are sent. The destroy
 * functions unregister those listeners before they free the records.
 */
#include "Runtime/Animation/Animator/AnimatorValueBinding.h"

#include <cmath>
#include <cstring>

#include "Foundation/Utilities/HashFunctions.h"
#include "Runtime/Animation/Binding/AnimationBinding.h"
#include "Runtime/Animation/Controller/ControllerRecords.h"
#include "Runtime/Animation/Evaluation/ValueArrayOperations.h"
#include "Runtime/Graphics/SkinnedMeshRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/ClassIDs.h"

using namespace movira;

namespace
{
// Largest difference per component at which a constant curve still counts as equal to the current
// value. A stored 1.000005 against a current 1.0 counts as equal, 1.00002 does not.
constexpr float kConstantTolerance = 1e-5f;

// Treats an empty skeleton like a missing one, so callers need a single null test before they read
// node 0 or size an array by the node count.
const Skeleton* SkeletonOf(const AvatarConstant& avatar)
{
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    return skeleton != nullptr && skeleton->m_Count > 0 ? skeleton : nullptr;
}

// Gives -1 both when the avatar has no usable skeleton and when the id names no node, so callers
// handle the two cases alike.
int32_t FindNode(const AvatarConstant& avatar, uint32_t id)
{
    const Skeleton* skeleton = SkeletonOf(avatar);
    return skeleton != nullptr ? NodeIndexOfId(*skeleton, id) : -1;
}

// A human bone of a human avatar: the human pose writes it.
bool IsHumanBone(const AvatarConstant& avatar, int32_t node)
{
    // The unsigned comparison is valid because negative nodes have already been turned away. Nodes
    // beyond the reverse index count as not human.
    if (node < 0 || !IsHumanAvatar(avatar) ||
        uint32_t(node) >= avatar.m_HumanSkeletonReverseIndexCount)
        return false;
    return avatar.m_HumanSkeletonReverseIndexArray[node] != -1;
}

// A linear search that returns the first match. The walk lists parents before children and
// siblings in order, so when two transforms share a path the earlier one is bound.
int32_t FindPath(const TransformPathList& walk, uint32_t path)
{
    for (size_t i = 0; i < walk.size(); ++i)
        if (walk[i].pathID == path)
            return int32_t(i);
    return -1;
}

inline Vector3f ToVector3(const math::float4& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// Value arrays and poses hold plain float4 data with no guarantee of unit length, so the
// quaternion is normalized before a transform receives it.
inline Quaternionf ToRotation(const math::float4& v)
{
    return NormalizeSafe(Quaternionf(v.x, v.y, v.z, v.w));
}

// Destroy listeners: a destroyed target is forgotten by the record that names it.

void OnAvatarTransformEvent(void* userData, Object* object, int eventType)
{
    if (eventType != kObjectEventWillDestroy)
        return;
    // The user data is the binding given at registration, so the binding has to stay at its
    // address until it is unregistered.
    AvatarTransformBinding& binding = *static_cast<AvatarTransformBinding*>(userData);
    // Both loops run to the end instead of stopping at a match, because one transform can stand in
    // several entries.
    for (int32_t i = 0; i < binding.m_NodeCount; ++i)
        if (binding.m_NodeTransforms[i] == object)
            binding.m_NodeTransforms[i] = nullptr;
    for (int32_t i = 0; i < binding.m_ExposedCount; ++i)
        if (binding.m_Exposed[i].transform == object)
            binding.m_Exposed[i].transform = nullptr;
}

// The whole record is replaced, not just its target, which puts it back in the state
// BindProperties starts from.
void ResetRecordsOf(BoundProperty* records, uint64_t count, const Object* object)
{
    for (uint64_t i = 0; i < count; ++i)
        if (records[i].m_Target == object)
            records[i] = BoundProperty();
}

void OnControllerValueEvent(void* userData, Object* object, int eventType)
{
    if (eventType != kObjectEventWillDestroy)
        return;
    ControllerValueBinding& binding = *static_cast<ControllerValueBinding*>(userData);
    // A transform record loses only its target. Its attribute and value index stay, and the null
    // target is enough for WriteTransformBindings to pass over it.
    for (uint64_t i = 0; i < binding.m_TransformBindingCount; ++i)
        if (binding.m_TransformBindings[i].m_Target == object)
            binding.m_TransformBindings[i].m_Target = nullptr;
    ResetRecordsOf(binding.m_FloatBindings, binding.m_FloatBindingCount, object);
    ResetRecordsOf(binding.m_PPtrBindings, binding.m_PPtrBindingCount, object);
}

// Several records often name one object, for example the position and rotation bindings of a
// single transform. The HasEvent test registers the callback once per object and binding, however
// many records there are.
void Listen(Object* target, ObjectEventCallback callback, void* userData)
{
    if (target != nullptr && !target->HasEvent(callback, userData))
        target->AddEvent(callback, userData);
}

// The counterpart of Listen. When an object is visited a second time its callback is already gone
// and nothing happens, which also makes it harmless to unregister a binding twice.
void StopListening(Object* target, ObjectEventCallback callback, void* userData)
{
    if (target != nullptr && target->HasEvent(callback, userData))
        target->RemoveEvent(callback, userData);
}

// Visits targets with repeats and nulls included. Visitors must cope with both, as Listen and
// StopListening do.
template <class Visit>
void ForEachAvatarTarget(AvatarTransformBinding& binding, Visit&& visit)
{
    for (int32_t i = 0; i < binding.m_NodeCount; ++i)
        visit(binding.m_NodeTransforms[i]);
    for (int32_t i = 0; i < binding.m_ExposedCount; ++i)
        visit(binding.m_Exposed[i].transform);
}

// Covers the transform, float and object reference records in one pass, so registering and
// unregistering reach the same set of targets. A new kind of record has to be added here and in
// OnControllerValueEvent.
template <class Visit>
void ForEachValueTarget(ControllerValueBinding& binding, Visit&& visit)
{
    for (uint64_t i = 0; i < binding.m_TransformBindingCount; ++i)
        visit(binding.m_TransformBindings[i].m_Target);
    for (uint64_t i = 0; i < binding.m_FloatBindingCount; ++i)
        visit(binding.m_FloatBindings[i].m_Target);
    for (uint64_t i = 0; i < binding.m_PPtrBindingCount; ++i)
        visit(binding.m_PPtrBindings[i].m_Target);
}

void RegisterEvents(ControllerValueBinding& binding)
{
    // Run this only once the transform and property records are filled, since it reads their
    // targets at this moment. A target stored later would not be listened to, and its record would
    // keep a dangling pointer after the object is destroyed.
    ForEachValueTarget(binding,
                       [&](Object* target) { Listen(target, &OnControllerValueEvent, &binding); });
}

// Value set

BoundValueSet* CreateBoundValueSet(const ControllerConstant& controller,
                                   const ClipSet& animationSet,
                                   const ValueArrayConstant& bindingValues, uint32_t entryCount,
                                   const AvatarConstant& avatar, memory::Allocator& allocator)
{
    // The value array is built from the set's own clone of the constant, so the set owns both.
    BoundValueSet* set = allocator.Construct<BoundValueSet>();
    set->m_ValueConstant = CloneValueArrayConstant(bindingValues, entryCount, allocator);
    set->m_Values = CreateValueArray(*set->m_ValueConstant, allocator);
    // Without a skeleton the per-node slots are not allocated, and FillNodeValueIndices returns
    // early on the null pointer.
    if (const Skeleton* skeleton = SkeletonOf(avatar))
        set->m_NodeValueIndices = allocator.ConstructArray<NodeValueSlots>(skeleton->m_Count);

    // The id of the root motion bone, taken from the avatar skeleton. It stays 0 when the index is
    // -1 or out of range, and the mask search below then looks for the path hash 0.
    uint32_t rootBone = 0;
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    if (avatar.m_RootMotionBoneIndex != -1 && skeleton != nullptr &&
        uint32_t(avatar.m_RootMotionBoneIndex) < skeleton->m_Count)
        rootBone = skeleton->m_ID[avatar.m_RootMotionBoneIndex];
    set->m_LayerRootMotionFlags = allocator.ConstructArray<uint8_t>(controller.m_LayerCount);
    for (uint32_t layer = 0; layer < controller.m_LayerCount; ++layer)
    {
        const SkeletonMask* mask = controller.m_LayerArray[layer].Get()->m_SkeletonMask.Get();
        // Decides whether a layer contributes root motion. A layer with no mask, or an empty one,
        // gets 1. A mask that doesn't list the root bone gives 0, and one that does gives 1 only
        // for a weight above 0. So a mask holding the root bone at weight 0.5 yields 1, and at
        // weight 0 yields 0.
        uint8_t flag = 1;
        if (mask != nullptr && mask->m_Count != 0)
        {
            flag = 0;
            for (uint32_t i = 0; i < mask->m_Count; ++i)
            {
                if (mask->m_Data[i].m_PathHash == rootBone)
                {
                    flag = mask->m_Data[i].m_Weight > 0 ? 1 : 0;
                    // The first entry for the root bone decides; later duplicates are not read.
                    break;
                }
            }
        }
        set->m_LayerRootMotionFlags[layer] = flag;
    }
    // These three are borrowed pointers. DestroyBoundValueSet doesn't free them, so the avatar,
    // the controller and the clip set must outlive the value set wherever it uses them.
    set->m_Avatar = &avatar;
    set->m_Controller = &controller;
    set->m_AnimationSet = &animationSet;
    return set;
}

// Frees what CreateBoundValueSet allocated and accepts null, so a binding that never received a
// value set can still be destroyed.
void DestroyBoundValueSet(BoundValueSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    DestroyValueArray(set->m_Values, allocator);
    DestroyValueArrayConstant(set->m_ValueConstant, allocator);
    allocator.Deallocate(set->m_NodeValueIndices);
    allocator.Deallocate(set->m_LayerRootMotionFlags);
    allocator.Deallocate(set);
}

// nodes[i]: the skeleton node of kept transform binding i, or -1.
void FillNodeValueIndices(BoundValueSet& set, const ClipBindingSet& bindings, uint64_t kept,
                          const int32_t* nodes)
{
    if (set.m_NodeValueIndices == nullptr)
        return;
    // The avatar's skeleton is read without a null test: the slots exist only if
    // CreateBoundValueSet found a non-empty skeleton.
    const uint32_t nodeCount = set.m_Avatar->m_AvatarSkeleton.Get()->m_Count;
    // One counter per attribute, indexed by the attribute constant itself, so the constants must
    // stay within 0 to 3.
    int32_t running[4] = {0, 0, 0, 0};
    for (uint64_t i = 0; i < kept; ++i)
    {
        const uint32_t attribute = bindings.m_TransformBindings[i].attribute;
        if (attribute < kBindPosition || attribute > kBindScale)
            continue;
        // The counter advances before the node is checked, because a binding without a node still
        // occupies a place in the value array. With three position bindings on nodes 5, -1 and 7,
        // node 5 gets slot 0 and node 7 gets slot 2. Counting only the matched ones would give
        // node 7 the value of the second binding.
        const int32_t index = running[attribute]++;
        const int32_t node = nodes[i];
        if (node < 0 || uint32_t(node) >= nodeCount)
            continue;
        NodeValueSlots& slots = set.m_NodeValueIndices[node];
        (attribute == kBindPosition   ? slots.m_T
         : attribute == kBindRotation ? slots.m_Q
                                      : slots.m_S) = index;
    }
}

// The entry arrays run parallel to the clip's float and object reference bindings and hold an
// index into the walk, or -1. Records keep that same order, since ReadPropertyDefaults uses the
// record number as the value index.
void BindProperties(const ClipBindingSet& set, const TransformPathList& walk,
                    const int32_t* floatEntries, const int32_t* pptrEntries,
                    ControllerValueBinding& binding)
{
    AnimationBindingCache* cache = GetAnimationBindingCache();
    for (uint64_t i = 0; i < binding.m_FloatBindingCount; ++i)
    {
        // Each record is reset first, so one with no matching transform, or with no binding cache
        // available, is left in its default state.
        binding.m_FloatBindings[i] = BoundProperty();
        if (cache != nullptr && floatEntries[i] != -1)
            BindFloatProperty(*cache, set.m_FloatBindings[i], *walk[floatEntries[i]].transform,
                              binding.m_FloatBindings[i]);
    }
    for (uint64_t i = 0; i < binding.m_PPtrBindingCount; ++i)
    {
        binding.m_PPtrBindings[i] = BoundProperty();
        if (cache != nullptr && pptrEntries[i] != -1)
            BindObjectReference(*cache, set.m_PPtrBindings[i], *walk[pptrEntries[i]].transform,
                                binding.m_PPtrBindings[i]);
    }
}

// Property defaults, then each curve-driven parameter at its default.
void ReadPropertyDefaults(const ControllerValueBinding& binding, const ClipSet& animationSet,
                          const ControllerConstant& controller)
{
    // Needs the value set in place and the properties bound. Float properties go to the float
    // values and object references to the int values, each at its record's own index, and unbound
    // records leave the array's value alone.
    ValueArray& values = *binding.m_ValueSet->m_Values;
    for (uint64_t i = 0; i < binding.m_FloatBindingCount && i < values.m_FloatCount; ++i)
        if (binding.m_FloatBindings[i].m_Kind != kUnboundProperty)
            values.m_FloatValues[i] = GetBoundFloat(binding.m_FloatBindings[i]);
    for (uint64_t i = 0; i < binding.m_PPtrBindingCount && i < values.m_IntCount; ++i)
        if (binding.m_PPtrBindings[i].m_Kind != kUnboundProperty)
            values.m_IntValues[i] = GetBoundObjectReference(binding.m_PPtrBindings[i]);
    const ValueArrayConstant* parameters = controller.m_Values.Get();
    const ValueArray* defaults = controller.m_DefaultValues.Get();
    // The map is used only when its length equals the parameter count. With another length, or
    // without a map, the parameters' values are not copied.
    if (parameters != nullptr && defaults != nullptr && animationSet.m_ValueMap != nullptr &&
        animationSet.m_ValueCount == parameters->m_Count)
        CopyValuesByMapReverse(*parameters, *defaults, *binding.m_ValueSet->m_ValueConstant, values,
                               animationSet.m_ValueMap);
}

// Sizes the records before any are filled. The transform count may be lower than the clip's
// because of trimming, and CreateSkeletonValueBinding passes 0 because its transforms are written
// from poses instead of records.
ControllerValueBinding* AllocateValueBinding(const ClipBindingSet& set, uint64_t kept,
                                             memory::Allocator& allocator)
{
    ControllerValueBinding* binding = allocator.Construct<ControllerValueBinding>();
    binding->m_TransformBindingCount = kept;
    binding->m_TransformBindings = allocator.ConstructArray<BoundTransformValue>(kept);
    binding->m_FloatBindingCount = set.m_FloatBindingCount;
    binding->m_FloatBindings = allocator.ConstructArray<BoundProperty>(set.m_FloatBindingCount);
    binding->m_PPtrBindingCount = set.m_PPtrBindingCount;
    binding->m_PPtrBindings = allocator.ConstructArray<BoundProperty>(set.m_PPtrBindingCount);
    return binding;
}

// Size of the value set's constant: 2 floats, 1 object reference and 5 kept transform bindings
// give 8. Trimmed transform bindings take no entry.
uint32_t EntryCount(const ClipBindingSet& set, uint64_t kept)
{
    return uint32_t(set.m_FloatBindingCount + set.m_PPtrBindingCount + kept);
}

// Per attribute: position (v, 0), rotation, scale (v, 1), written like the transforms.
void StoreTransformValue(ValueArray& values, uint32_t attribute, int32_t index, const Transform& t)
{
    // The cast to unsigned covers both bounds at once: an index of -1 becomes 4294967295 and fails
    // the comparison. A value that doesn't fit is dropped without a write.
    if (attribute == kBindPosition && uint32_t(index) < values.m_PositionCount)
    {
        const Vector3f& p = t.GetLocalPosition();
        values.m_PositionValues[index] = math::float4(p.x, p.y, p.z, 0);
    }
    else if (attribute == kBindRotation && uint32_t(index) < values.m_QuaternionCount)
    {
        const Quaternionf& q = t.GetLocalRotation();
        values.m_QuaternionValues[index] = math::float4(q.x, q.y, q.z, q.w);
    }
    else if (attribute == kBindScale && uint32_t(index) < values.m_ScaleCount)
    {
        const Vector3f& s = t.GetLocalScale();
        values.m_ScaleValues[index] = math::float4(s.x, s.y, s.z, 1);
    }
}

// The transform values of a value array, found once for a run of writes.
struct TransformValueParts
{
    // Holds raw pointers into the array and owns nothing, so it must not outlive the array or be
    // kept across a resize.
    explicit TransformValueParts(const ValueArray& values)
        : positions(values.m_PositionValues.Get()), rotations(values.m_QuaternionValues.Get()),
          scales(values.m_ScaleValues.Get()), positionCount(values.m_PositionCount),
          rotationCount(values.m_QuaternionCount), scaleCount(values.m_ScaleCount)
    {
    }
    const math::float4* positions;
    const math::float4* rotations;
    const math::float4* scales;
    uint32_t positionCount;
    uint32_t rotationCount;
    uint32_t scaleCount;
};

// One value into a transform, stored with its change pending for the flush:
// change-aware (bound RectTransforms) only when it moved by more than 1e-5,
// otherwise whatever it is.
inline void WriteTransformValue(Transform& target, uint32_t attribute, int32_t index,
                                const TransformValueParts& values, bool changeAware)
{
    // Assigned in each branch that reaches the end; an unknown attribute or an index out of range
    // returns first and so marks nothing as changed.
    TransformChangeMask changed;
    if (attribute == kBindPosition && uint32_t(index) < values.positionCount)
    {
        target.SetLocalPositionDeferred(ToVector3(values.positions[index]));
        changed = kPositionChanged;
    }
    else if (attribute == kBindRotation && uint32_t(index) < values.rotationCount)
    {
        target.SetLocalRotationDeferred(ToRotation(values.rotations[index]));
        changed = kRotationChanged;
    }
    else if (attribute == kBindScale && uint32_t(index) < values.scaleCount)
    {
        target.SetLocalScaleDeferred(ToVector3(values.scales[index]));
        changed = kScaleChanged;
    }
    else
        return;
    // In change-aware mode no flag is added here, because adding it unconditionally would report a
    // change even for a value that stayed the same.
    if (!changeAware)
        target.AddPendingChanges(changed);
}

// The root bone of the mesh of a skinned mesh renderer on the transform's
// game object; 0 for none.
uint32_t SkinnedMeshRootBone(const Transform& transform)
{
    const GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return 0;
    const auto* renderer = static_cast<const SkinnedMeshRenderer*>(
        gameObject->QueryComponentDerivedFrom(ClassID(SkinnedMeshRenderer)));
    // A missing renderer, a missing mesh and a mesh whose hash is 0 all give 0, which
    // CreateExposedTransformBinding reads as having no root bone.
    const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    return mesh != nullptr ? mesh->GetRootBoneNameHash() : 0;
}
}  // namespace

// Extends an unfinished CRC by one path segment, so a child's hash continues its parent's without
// building a string. The separator is left out at the start: below the root, "Hips" is hashed as
// "Hips" and its child "Spine" as "Hips/Spine". The root's own name is never fed in by the walk,
// which keeps paths relative to it.
uint32_t ContinuePathHash(uint32_t state, const char* name)
{
    if (state != CRC32Begin())
        state = CRC32Feed(state, "/", 1);
    return CRC32Feed(state, name, std::strlen(name));
}

// Appends the transform first and then its subtree, depth first, so the root is entry 0 when the
// list starts empty. The state passed down is the running CRC; the finished value is used only as
// this entry's id.
void CollectTransformPaths(Transform& root, uint32_t state, TransformPathList& out,
                           const AvatarConstant& avatar, bool bySkeleton)
{
    TransformPathEntry entry;
    entry.pathID = CRC32Done(state);
    entry.transform = &root;
    if (bySkeleton)
    {
        // Looks the path up among the skeleton's node ids. The other branch searches the avatar's
        // separate list of name ids instead.
        entry.nodeIndex = FindNode(avatar, entry.pathID);
    }
    else
    {
        for (uint32_t i = 0; i < avatar.m_SkeletonNameIDCount; ++i)
        {
            if (avatar.m_SkeletonNameIDArray[i] == entry.pathID)
            {
                // The position in the id list serves as a skeleton node index from here on, for
                // poses and scale flags, so that list must run parallel to the skeleton's nodes.
                entry.nodeIndex = int32_t(i);
                break;
            }
        }
    }
    out.push_back(entry);
    for (int i = 0; i < root.GetChildrenCount(); ++i)
    {
        Transform& child = root.GetChild(i);
        CollectTransformPaths(child, ContinuePathHash(state, child.GetName()), out, avatar,
                              bySkeleton);
    }
}

AvatarTransformBinding* CreateAvatarTransformBinding(Transform& root, const AvatarConstant& avatar,
                                                     memory::Allocator& allocator)
{
    TransformPathList walk(kMemTempAlloc);
    CollectTransformPaths(root, CRC32Begin(), walk, avatar, true);
    AvatarTransformBinding* binding = allocator.Construct<AvatarTransformBinding>();
    const Skeleton* skeleton = SkeletonOf(avatar);
    // An avatar without a skeleton yields an empty binding, not null. Its counts stay at their
    // defaults and no listeners are added.
    if (skeleton == nullptr)
        return binding;
    const int32_t count = int32_t(skeleton->m_Count);
    binding->m_NodeCount = count;
    binding->m_NodeTransforms = allocator.ConstructArray<Transform*>(count);

    // Marks the nodes whose transforms get bound. With no human skeleton nothing is marked, and
    // the node array stays as it was allocated.
    dynamic_array<uint8_t> wanted(kMemTempAlloc);
    wanted.resize_initialized(count, 0);
    const int32_t* human = avatar.m_HumanSkeletonIndexArray.Get();
    if (human != nullptr && avatar.m_HumanSkeletonIndexCount > 0)
    {
        // The human root's chain up to the avatar root, then every bone.
        for (int32_t node = human[0], steps = 0; node >= 0 && node < count && steps < count;
             node = skeleton->m_Node[node].m_ParentId, ++steps)
            wanted[node] = 1;
        for (uint32_t i = 0; i < avatar.m_HumanSkeletonIndexCount; ++i)
            if (human[i] >= 0 && human[i] < count)
                wanted[human[i]] = 1;
    }
    for (const TransformPathEntry& entry : walk)
    {
        const int32_t node = entry.nodeIndex;
        // The first transform in walk order keeps the node; a later one that matches the same node
        // is ignored.
        if (node >= 0 && wanted[node] && binding->m_NodeTransforms[node] == nullptr)
            binding->m_NodeTransforms[node] = entry.transform;
    }
    // Registration comes last, when the array holds its final targets.
    ForEachAvatarTarget(*binding, [&](Transform* target)
                        { Listen(target, &OnAvatarTransformEvent, binding); });
    return binding;
}

// Binds the direct children of the root that follow a skeleton node. Two indices are kept per
// child: nodeIndex is its own node and selects the scale flag, poseIndex is the node whose global
// pose it takes.
AvatarTransformBinding* CreateExposedTransformBinding(Transform& root, const AvatarConstant& avatar,
                                                      memory::Allocator& allocator)
{
    TransformPathList walk(kMemTempAlloc);
    CollectTransformPaths(root, CRC32Begin(), walk, avatar, false);
    dynamic_array<ExposedTransformEntry> kept(kMemTempAlloc);
    for (const TransformPathEntry& entry : walk)
    {
        // The walk covers the full hierarchy, but deeper transforms and the root itself are passed
        // over here.
        if (entry.transform->GetParent() != &root)
            continue;
        ExposedTransformEntry exposed;
        exposed.transform = entry.transform;
        exposed.nodeIndex = entry.nodeIndex;
        exposed.poseIndex = entry.nodeIndex;
        // A skinned mesh follows its mesh's root bone. A child on node 12 whose mesh has its root
        // bone at node 3 keeps nodeIndex 12 and gets poseIndex 3. If the bone isn't in the
        // skeleton, the child's own node stays in use.
        if (const uint32_t rootBone = SkinnedMeshRootBone(*entry.transform); rootBone != 0)
            if (const int32_t node = FindNode(avatar, rootBone); node != -1)
                exposed.poseIndex = node;
        // Tests poseIndex, not nodeIndex, so a child that matches no node is still kept when its
        // mesh's root bone was found.
        if (exposed.poseIndex != -1)
            kept.push_back(exposed);
    }
    AvatarTransformBinding* binding = allocator.Construct<AvatarTransformBinding>();
    binding->m_ExposedCount = int32_t(kept.size());
    binding->m_Exposed = allocator.ConstructArray<ExposedTransformEntry>(kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
        binding->m_Exposed[i] = kept[i];
    ForEachAvatarTarget(*binding, [&](Transform* target)
                        { Listen(target, &OnAvatarTransformEvent, binding); });
    return binding;
}

// Can be called ahead of destruction to detach the listeners; the destroy function calls it again
// without effect.
void UnregisterAvatarTransformBindingEvents(AvatarTransformBinding* binding)
{
    if (binding == nullptr)
        return;
    ForEachAvatarTarget(*binding, [&](Transform* target)
                        { StopListening(target, &OnAvatarTransformEvent, binding); });
}

void DestroyAvatarTransformBinding(AvatarTransformBinding* binding, memory::Allocator& allocator)
{
    if (binding == nullptr)
        return;
    // Must come first: it reads the arrays freed below, and a listener left behind would call back
    // with a pointer to freed memory.
    UnregisterAvatarTransformBindingEvents(binding);
    allocator.Deallocate(binding->m_NodeTransforms);
    allocator.Deallocate(binding->m_Exposed);
    allocator.Deallocate(binding);
}

// Returns how many leading transform bindings must be kept. Animated bindings come first and
// always stay; the constant ones after them can go from the end while they equal what is already
// there. With 3 animated of 6 and only binding 4 differing, the result is 5: binding 3 stays
// because the kept range has no gaps, and binding 5 is dropped.
uint64_t TrimConstantTransformBindings(const ClipBindingSet& set, Transform* const* boundTransforms,
                                       const AvatarConstant& avatar)
{
    const uint64_t animated = uint64_t(set.m_AnimatedTransformCount);
    const uint64_t total = set.m_TransformBindingCount;
    if (animated >= total)
        return animated;
    const SkeletonPose* pose = avatar.m_AvatarSkeletonPose.Get();
    uint64_t kept = animated;
    // Position in the constant values, which hold data only for the bindings after the animated
    // ones, so it starts at 0 and not at the first constant binding's number.
    uint64_t offset = 0;
    for (uint64_t i = animated; i < total; ++i)
    {
        const TransformBinding& binding = set.m_TransformBindings[i];
        const uint32_t n = GetTransformCurveCount(binding.attribute);
        float current[4];
        bool found = false;
        // With a transform array, which must cover every binding of the set, the comparison is
        // against the live transforms. Without one it is against the avatar's default pose.
        if (boundTransforms != nullptr)
        {
            // A null entry, as for an unmatched path or a human bone, leaves found false. Such a
            // binding never extends the kept range, since it has nothing to write to.
            if (const Transform* t = boundTransforms[i])
            {
                found = true;
                const Vector3f& p = t->GetLocalPosition();
                const Quaternionf& q = t->GetLocalRotation();
                const Vector3f& s = t->GetLocalScale();
                if (binding.attribute == kBindRotation)
                    current[0] = q.x, current[1] = q.y, current[2] = q.z, current[3] = q.w;
                else if (binding.attribute == kBindPosition)
                    current[0] = p.x, current[1] = p.y, current[2] = p.z;
                else
                    current[0] = s.x, current[1] = s.y, current[2] = s.z;
            }
        }
        else
        {
            const int32_t node = FindNode(avatar, binding.path);
            if (node != -1 && pose != nullptr && uint32_t(node) < pose->m_Count)
            {
                found = true;
                const math::xform& x = pose->m_X[node];
                const math::float4& v = binding.attribute == kBindRotation   ? x.q
                                        : binding.attribute == kBindPosition ? x.t
                                                                             : x.s;
                current[0] = v.x, current[1] = v.y, current[2] = v.z, current[3] = v.w;
            }
        }
        if (found && (binding.attribute == kBindPosition || binding.attribute == kBindRotation ||
                      binding.attribute == kBindScale))
        {
            for (uint32_t c = 0; c < n && offset + c < set.m_ConstantValueCount; ++c)
            {
                // Components are compared one by one, so a rotation stored with the opposite sign
                // counts as different and is kept, although it describes the same orientation.
                if (std::fabs(set.m_ConstantValues[offset + c] - current[c]) > kConstantTolerance)
                {
                    // Later bindings can only raise this, so the last one that differs sets the
                    // final count.
                    kept = i + 1;
                    break;
                }
            }
        }
        // Advances even for bindings that were not compared; otherwise each later one would read
        // its neighbour's constants.
        offset += n;
    }
    return kept;
}

// Builds the binding that writes clip values straight to transforms. Paths are resolved first,
// since trimming compares against the resolved transforms; the kept count then sizes the records
// and the value set, whose defaults are read from the live objects at the end.
ControllerValueBinding* CreateControllerValueBinding(const ClipBindingSet& set, Transform& root,
                                                     const AvatarConstant& avatar,
                                                     const ControllerConstant& controller,
                                                     bool allowConstantTrim,
                                                     memory::Allocator& allocator)
{
    TransformPathList walk(kMemTempAlloc);
    CollectTransformPaths(root, CRC32Begin(), walk, avatar, true);

    // The walk entry each transform binding binds, -1 for none.
    const uint64_t total = set.m_TransformBindingCount;
    dynamic_array<int32_t> entries(kMemTempAlloc);
    dynamic_array<Transform*> transforms(kMemTempAlloc);
    entries.resize_initialized(total, -1);
    transforms.resize_initialized(total, nullptr);
    for (uint64_t i = 0; i < total; ++i)
    {
        const int32_t entry = FindPath(walk, set.m_TransformBindings[i].path);
        // Human bones stay unbound so that clip values don't compete with the human pose for the
        // same transform. This applies to transform bindings only; float and object reference
        // bindings look up their path without it.
        if (entry == -1 || IsHumanBone(avatar, walk[entry].nodeIndex))
            continue;
        entries[i] = entry;
        transforms[i] = walk[entry].transform;
    }

    const uint64_t kept =
        allowConstantTrim ? TrimConstantTransformBindings(set, transforms.data(), avatar) : total;
    ControllerValueBinding* binding = AllocateValueBinding(set, kept, allocator);
    // True only when no constant binding had to be kept. A partial trim, such as 5 of 6 with 3
    // animated, leaves it false.
    binding->m_ConstantsTrimmed =
        allowConstantTrim && kept == uint64_t(set.m_AnimatedTransformCount);

    int32_t running[4] = {0, 0, 0, 0};
    // Lets the loop store a root index by attribute number. The order of the entries therefore has
    // to match position, rotation and scale as 1, 2 and 3.
    int32_t* rootIndex[4] = {nullptr, &binding->m_RootPositionIndex, &binding->m_RootRotationIndex,
                             &binding->m_RootScaleIndex};
    dynamic_array<int32_t> nodes(kMemTempAlloc);
    nodes.resize_initialized(kept, -1);
    for (uint64_t i = 0; i < kept; ++i)
    {
        const uint32_t attribute = set.m_TransformBindings[i].attribute;
        BoundTransformValue& record = binding->m_TransformBindings[i];
        if (entries[i] != -1)
            nodes[i] = walk[entries[i]].nodeIndex;
        if (attribute >= kBindPosition && attribute <= kBindScale)
        {
            record.m_Target = transforms[i];
            record.m_Attribute = int32_t(attribute);
            record.m_ValueIndex = running[attribute];
            // Remembers which values belong to the root itself, so WriteRootTransformBindings can
            // write them separately. An index stays unchanged when the clip has no such binding.
            if (transforms[i] == &root)
                *rootIndex[attribute] = running[attribute];
            // Counts unbound bindings too, in step with FillNodeValueIndices, because both index
            // the same value arrays.
            ++running[attribute];
        }
        // One kept RectTransform target switches the writes of this whole binding to the
        // change-aware mode, including those to plain transforms.
        if (transforms[i] != nullptr && transforms[i]->GetClassID() == ClassID(RectTransform))
            binding->m_HasRectTransform = true;
    }

    dynamic_array<int32_t> floats(kMemTempAlloc), pptrs(kMemTempAlloc);
    floats.resize_uninitialized(set.m_FloatBindingCount);
    pptrs.resize_uninitialized(set.m_PPtrBindingCount);
    for (uint64_t i = 0; i < set.m_FloatBindingCount; ++i)
        floats[i] = FindPath(walk, set.m_FloatBindings[i].path);
    for (uint64_t i = 0; i < set.m_PPtrBindingCount; ++i)
        pptrs[i] = FindPath(walk, set.m_PPtrBindings[i].path);
    BindProperties(set, walk, floats.data(), pptrs.data(), *binding);

    const ClipSet& animationSet = *set.m_AnimationSet;
    binding->m_ValueSet =
        CreateBoundValueSet(controller, animationSet, *animationSet.m_DynamicValuesConstant,
                            EntryCount(set, kept), avatar, allocator);
    FillNodeValueIndices(*binding->m_ValueSet, set, kept, nodes.data());
    // The transform and property targets are final by now, which is what registration needs.
    RegisterEvents(*binding);

    // Transform defaults: unbound records keep the array's initial values.
    ValueArray& values = *binding->m_ValueSet->m_Values;
    // Reads the current local values as defaults, so a property without an active curve starts
    // from the state the object had when it was bound.
    for (uint64_t i = 0; i < kept; ++i)
    {
        const BoundTransformValue& record = binding->m_TransformBindings[i];
        if (record.m_Target != nullptr)
            StoreTransformValue(values, uint32_t(record.m_Attribute), record.m_ValueIndex,
                                *record.m_Target);
    }
    ReadPropertyDefaults(*binding, animationSet, controller);
    return binding;
}

// Builds the binding for a hierarchy driven through skeleton poses. It has no transform records;
// the clip's transform values reach the skeleton through the per-node slots, and the exposed
// children get their scale through flags.
ControllerValueBinding* CreateSkeletonValueBinding(const ClipBindingSet& set, Transform& root,
                                                   const AvatarConstant& avatar,
                                                   const ControllerConstant& controller,
                                                   const AvatarTransformBinding& transforms,
                                                   bool allowConstantTrim,
                                                   memory::Allocator& allocator)
{
    TransformPathList walk(kMemTempAlloc);
    CollectTransformPaths(root, CRC32Begin(), walk, avatar, false);
    // Passing null makes trimming compare with the avatar's default pose, the same source that
    // supplies the transform defaults further down.
    const uint64_t kept = allowConstantTrim ? TrimConstantTransformBindings(set, nullptr, avatar)
                                            : set.m_TransformBindingCount;
    ControllerValueBinding* binding = AllocateValueBinding(set, 0, allocator);
    binding->m_ConstantsTrimmed =
        allowConstantTrim && kept == uint64_t(set.m_AnimatedTransformCount);

    // Scale flags per node: scaled nodes and everything below them, never a human bone.
    const Skeleton* skeleton = SkeletonOf(avatar);
    dynamic_array<uint8_t> scaled(kMemTempAlloc);
    if (skeleton != nullptr)
    {
        scaled.resize_initialized(skeleton->m_Count, 0);
        for (uint64_t i = 0; i < set.m_TransformBindingCount; ++i)
        {
            if (set.m_TransformBindings[i].attribute != kBindScale)
                continue;
            const int32_t node = NodeIndexOfId(*skeleton, set.m_TransformBindings[i].path);
            if (node != -1)
                scaled[node] = 1;
        }
        // A single pass is enough only if parents are stored before their children. With a scale
        // curve on node 2 and the chain 2, 3, 4, all three end up flagged. If node 3 is a human
        // bone it is cleared, and node 4 then inherits nothing unless it has its own scale curve.
        for (uint32_t node = 1; node < skeleton->m_Count; ++node)
        {
            const int32_t parent = skeleton->m_Node[node].m_ParentId;
            if (IsHumanBone(avatar, int32_t(node)))
                scaled[node] = 0;
            else if (parent >= 0 && uint32_t(parent) < skeleton->m_Count && scaled[parent] == 1)
                scaled[node] = 1;
        }
    }
    // The flags run parallel to the exposed entries, so the exposed binding has to be created
    // first and the same one passed to WriteGlobalPoseToExposedTransforms.
    binding->m_ExposedScaleFlagCount = transforms.m_ExposedCount;
    binding->m_ExposedScaleFlags = allocator.ConstructArray<uint8_t>(transforms.m_ExposedCount);
    for (int32_t e = 0; e < transforms.m_ExposedCount; ++e)
    {
        const int32_t node = transforms.m_Exposed[e].nodeIndex;
        binding->m_ExposedScaleFlags[e] =
            node >= 0 && size_t(node) < scaled.size() ? scaled[node] : 0;
    }

    // A property binds on the transform that carries its skeleton node's name;
    // a path that is no node stays unbound.
    auto entryOfNode = [&](uint32_t path)
    {
        // Resolves in two steps, path to node and then node to walk entry, because the walk here
        // was matched against the name id list. Comparing paths directly would miss a transform
        // whose id there differs from the node's path in the skeleton.
        const int32_t node = FindNode(avatar, path);
        if (node == -1)
            return -1;
        for (size_t i = 0; i < walk.size(); ++i)
            if (walk[i].nodeIndex == node)
                return int32_t(i);
        return -1;
    };
    dynamic_array<int32_t> floats(kMemTempAlloc), pptrs(kMemTempAlloc);
    floats.resize_uninitialized(set.m_FloatBindingCount);
    pptrs.resize_uninitialized(set.m_PPtrBindingCount);
    for (uint64_t i = 0; i < set.m_FloatBindingCount; ++i)
        floats[i] = entryOfNode(set.m_FloatBindings[i].path);
    for (uint64_t i = 0; i < set.m_PPtrBindingCount; ++i)
        pptrs[i] = entryOfNode(set.m_PPtrBindings[i].path);
    BindProperties(set, walk, floats.data(), pptrs.data(), *binding);

    const ClipSet& animationSet = *set.m_AnimationSet;
    binding->m_ValueSet =
        CreateBoundValueSet(controller, animationSet, *animationSet.m_DynamicValuesConstant,
                            EntryCount(set, kept), avatar, allocator);
    dynamic_array<int32_t> nodes(kMemTempAlloc);
    nodes.resize_uninitialized(kept);
    // Only the kept bindings are mapped, matching the entry count given to the value set.
    for (uint64_t i = 0; i < kept; ++i)
        nodes[i] = FindNode(avatar, set.m_TransformBindings[i].path);
    FillNodeValueIndices(*binding->m_ValueSet, set, kept, nodes.data());
    RegisterEvents(*binding);

    const SkeletonPose* pose = avatar.m_AvatarSkeletonPose.Get();
    if (skeleton != nullptr && pose != nullptr &&
        binding->m_ValueSet->m_NodeValueIndices != nullptr)
    {
        // Skeleton and pose may differ in length; the smaller count keeps both the pose and the
        // slots in range.
        const uint32_t count =
            skeleton->m_Count < pose->m_Count ? skeleton->m_Count : pose->m_Count;
        ValuesFromSkeletonPose(count, *pose, binding->m_ValueSet->m_NodeValueIndices,
                               *binding->m_ValueSet->m_Values);
    }
    ReadPropertyDefaults(*binding, animationSet, controller);
    return binding;
}

void UnregisterControllerValueBindingEvents(ControllerValueBinding* binding)
{
    if (binding == nullptr)
        return;
    ForEachValueTarget(*binding, [&](Object* target)
                       { StopListening(target, &OnControllerValueEvent, binding); });
}

void DestroyControllerValueBinding(ControllerValueBinding* binding, memory::Allocator& allocator)
{
    if (binding == nullptr)
        return;
    // Targets are read from the records, so the listeners have to go before any array is freed.
    UnregisterControllerValueBindingEvents(binding);
    DestroyBoundValueSet(binding->m_ValueSet, allocator);
    allocator.Deallocate(binding->m_PPtrBindings);
    allocator.Deallocate(binding->m_TransformBindings);
    allocator.Deallocate(binding->m_FloatBindings);
    allocator.Deallocate(binding->m_ExposedScaleFlags);
    allocator.Deallocate(binding);
}

// Writes are only stored as pending here; nothing is sent, so the caller has to follow with
// FlushTransformChanges. The skip argument lets one transform, such as the root, be left to
// WriteRootTransformBindings; null skips none.
void WriteTransformBindings(const ControllerValueBinding& binding, const ValueArray& values,
                            const Transform* skip)
{
    const TransformValueParts parts(values);
    const bool changeAware = binding.m_HasRectTransform;
    const BoundTransformValue* records = binding.m_TransformBindings;
    for (uint64_t i = 0; i < binding.m_TransformBindingCount; ++i)
    {
        const BoundTransformValue& record = records[i];
        if (record.m_Target != nullptr && record.m_Target != skip)
            WriteTransformValue(*record.m_Target, uint32_t(record.m_Attribute), record.m_ValueIndex,
                                parts, changeAware);
    }
}

void WriteSkeletonPoseToTransforms(const AvatarTransformBinding& binding,
                                   const SkeletonPose& localPose)
{
    const int32_t count = binding.m_NodeCount < int32_t(localPose.m_Count)
                              ? binding.m_NodeCount
                              : int32_t(localPose.m_Count);
    // Starts at 1, so node 0 is never written from the pose. Scale is not written for any node
    // either; the transforms keep their own.
    for (int32_t node = 1; node < count; ++node)
    {
        Transform* target = binding.m_NodeTransforms[node];
        if (target == nullptr)
            continue;
        const math::xform& x = localPose.m_X[node];
        target->SetLocalPositionDeferred(ToVector3(x.t));
        target->SetLocalRotationDeferred(ToRotation(x.q));
        target->AddPendingChanges(kPositionChanged | kRotationChanged);
    }
}

void WriteGlobalPoseToExposedTransforms(const AvatarTransformBinding& binding,
                                        const ControllerValueBinding& values,
                                        const SkeletonPose& globalPose)
{
    for (int32_t e = 0; e < binding.m_ExposedCount; ++e)
    {
        const ExposedTransformEntry& entry = binding.m_Exposed[e];
        if (entry.transform == nullptr || entry.poseIndex < 0 ||
            uint32_t(entry.poseIndex) >= globalPose.m_Count)
            continue;
        const math::xform& x = globalPose.m_X[entry.poseIndex];
        // Sets the position and rotation directly instead of deferring them, unlike the other pose
        // write.
        entry.transform->SetPositionAndRotation(ToVector3(x.t), ToRotation(x.q));
        if (e < values.m_ExposedScaleFlagCount && values.m_ExposedScaleFlags[e] != 0)
        {
            // The pose's scale is global, while a transform stores a local one, so the parent's
            // local scale is divided out. A pose scale of (2, 2, 2) under a parent scaled (2, 1,
            // 1) gives (1, 2, 2). The parent's own ancestors are not considered.
            Vector3f parentScale(1, 1, 1);
            if (const Transform* parent = entry.transform->GetParent())
                parentScale = parent->GetLocalScale();
            entry.transform->SetLocalScale(
                Vector3f(x.s.x / parentScale.x, x.s.y / parentScale.y, x.s.z / parentScale.z));
        }
    }
}

// Tells whether WriteRootTransformBindings would have a value to write. Once root motion has been
// applied only scale counts, so a clip with root position and rotation but no root scale gives
// false.
bool HasRootTransformBindings(const ControllerValueBinding& binding, bool rootMotionApplied)
{
    if (rootMotionApplied ||
        (binding.m_RootPositionIndex == -1 && binding.m_RootRotationIndex == -1))
        return binding.m_RootScaleIndex != -1;
    return true;
}

void WriteRootTransformBindings(const ControllerValueBinding& binding, const ValueArray& values,
                                Transform& target, bool rootMotionApplied)
{
    const TransformValueParts parts(values);
    const bool changeAware = binding.m_HasRectTransform;
    // Root motion has already moved the target, and writing the clip's position or rotation on top
    // would overwrite that result. Scale isn't part of root motion and is written in both cases.
    if (!rootMotionApplied && binding.m_RootPositionIndex != -1)
        WriteTransformValue(target, kBindPosition, binding.m_RootPositionIndex, parts, changeAware);
    if (!rootMotionApplied && binding.m_RootRotationIndex != -1)
        WriteTransformValue(target, kBindRotation, binding.m_RootRotationIndex, parts, changeAware);
    if (binding.m_RootScaleIndex != -1)
        WriteTransformValue(target, kBindScale, binding.m_RootScaleIndex, parts, changeAware);
    // Sends at once, unlike WriteTransformBindings, and does so even when none of the three values
    // was written.
    target.SendPendingChanges();
}

// Ends a run of deferred writes made by WriteTransformBindings or WriteSkeletonPoseToTransforms.
// Calling it once after the run avoids notifying listeners for every single value.
void FlushTransformChanges(Transform& transform)
{
    transform.SendPendingChanges();
}
