/*
 * Puts renderers into the renderer scene and takes them out, and keeps their materials, bounds and
 * sorting data in step. Switching a renderer on queues it in a shared intrusive list; the
 * UpdateAllRenderers frame step drains that list, and UpdateRenderer then tests the conditions
 * afresh, joins the scene and fills in the scene entry. Leaving through SetVisible or Deactivate
 * takes effect at once. m_SceneHandle records membership, with -1 for a renderer outside the
 * scene. InitializeClass installs the message handlers and the frame step that drive all this, so
 * it has to run first.
 */
#include "Runtime/Graphics/Renderer.h"

#include <algorithm>

#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/Graphics/LODGroup.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyBlock.h"

TAVIX_IMPLEMENT_CLASS(Renderer);

namespace
{
// The dirty-renderer list's root; empty when it points at itself.
Renderer::DirtyNode s_DirtyRenderers;
// The never-moving placement of statically batched renderers without a root.
PPtr<Transform> s_IdentityTransform;

// Bit of a game object's supported-message mask that RefreshSceneEntry and
// SupportedMessagesDidChange translate into kSceneNodeNeedsWillRenderObject.
constexpr uint32_t kSupportsWillRenderObject = 0x10;
constexpr int kIdentityTransformHideFlags = kHideFlagHideAndDontSave;

// A root whose next is null has not been set up yet, while one that points at itself is an empty
// list. QueueDirty and UpdateDirtyRenderers rely on that difference.
void InitDirtyList(void*)
{
    s_DirtyRenderers.prev = s_DirtyRenderers.next = &s_DirtyRenderers;
}

// Nulls the links of each node it pops, so IsDirtyQueued turns false and a renderer that outlives
// the list does not unlink itself through stale neighbours later.
void CleanupDirtyList(void*)
{
    while (s_DirtyRenderers.next != nullptr && s_DirtyRenderers.next != &s_DirtyRenderers)
    {
        Renderer::DirtyNode* node = s_DirtyRenderers.next;
        s_DirtyRenderers.next = node->next;
        node->prev = node->next = nullptr;
    }
    s_DirtyRenderers.prev = s_DirtyRenderers.next = &s_DirtyRenderers;
}

InitCleanupRegistration s_DirtyListRegistration(&InitDirtyList, &CleanupDirtyList);

void OnTransformChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->TransformChanged();
}

void OnLayersChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->LayersChanged();
}

void RunUpdateDirtyRenderers()
{
    Renderer::UpdateDirtyRenderers();
}
}  // namespace

void Renderer::InitializeClass()
{
    // Setting the root up again would lose nodes that are already queued, so this happens only
    // while its next is still null.
    if (s_DirtyRenderers.next == nullptr)
        InitDirtyList(nullptr);
    RegisterMessageHandler(ClassID(Renderer), kOnTransformChanged, &OnTransformChangedMessage,
                           kMessageParameterInt);
    RegisterMessageHandler(ClassID(Renderer), kOnLayersChanged, &OnLayersChangedMessage, 0);
    InstallFrameStep(FrameStep::UpdateAllRenderers, "TavixGraphics", &RunUpdateDirtyRenderers);
    RegisterRendererAnimationBindings();
}

// Makes the hidden game object whose transform GetPlacementTransform returns for batched renderers
// without a root. It creates a game object with a Transform, so both classes must be ready by
// then.
void Renderer::PostInitializeClass()
{
    const char* components[] = {"Transform"};
    GameObject& gameObject =
        CreateGameObjectWithHideFlags("", true, kIdentityTransformHideFlags, components, 1);
    s_IdentityTransform = gameObject.GetTransform();
}

void Renderer::CleanupClass()
{
    s_IdentityTransform = PPtr<Transform>();
    CleanupRendererAnimationBindings();
    RemoveFrameStep(FrameStep::UpdateAllRenderers, "TavixGraphics");
}

Renderer::Renderer(RendererType type, MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), BaseRenderer(type), m_Materials(label), m_SubsetIndices(label)
{
    // The list links nodes, not renderers; this back pointer is how UpdateDirtyRenderers gets from
    // a node to its renderer.
    m_DirtyNode.owner = this;
    m_LightProbeUsage = 1;
    m_ReflectionProbeUsage = 1;
}

// The list node is a member of the renderer, so destroying a queued renderer without unlinking it
// would leave its neighbours pointing at freed memory.
Renderer::~Renderer()
{
    UnqueueDirty();
    ClearPropertyBlock();
}

// The order of the calls, Align included, shapes the stored layout, so moving one can change how
// existing data is read. m_ReceiveShadows and m_LightProbeUsage pass through a local bool and are
// written back, which lets the same lines load and save. The sorting layer value is not stored;
// OnAfterLoad derives it from the ID.
template <class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kFieldHidden);
    transfer.Align();
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    bool receiveShadows = m_ReceiveShadows != 0;
    transfer.Transfer(receiveShadows, "m_ReceiveShadows");
    m_ReceiveShadows = receiveShadows ? 1 : 0;
    transfer.Align();
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex",
                      FieldMetaFlags(kFieldNotAnimatable | kFieldHidden));
    transfer.Transfer(m_DynamicLightmapIndex, "m_LightmapIndexDynamic",
                      FieldMetaFlags(kFieldNotAnimatable | kFieldHidden));
    const auto lightmapVector =
        FieldMetaFlags(kFieldNotAnimatable | kFieldHidden | kFieldVectorOrColor);
    transfer.Transfer(m_LightmapST, "m_LightmapTilingOffset", lightmapVector);
    transfer.Transfer(m_DynamicLightmapST, "m_LightmapTilingOffsetDynamic", lightmapVector);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", kFieldHidden);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kFieldHidden);
    bool useLightProbes = m_LightProbeUsage == 1;
    transfer.Transfer(useLightProbes, "m_UseLightProbes");
    m_LightProbeUsage = useLightProbes ? 1 : 0;
    transfer.Align();
    transfer.Transfer(m_ReflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.Transfer(m_ProbeAnchor, "m_ProbeAnchor");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kFieldHidden);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kFieldHidden);
    transfer.Align();
}
TAVIX_IMPLEMENT_TRANSFER(Renderer);

// Scene membership.

bool Renderer::ShouldBeInScene() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return m_Enabled && m_VisibleRequest && gameObject != nullptr && gameObject->IsActive();
}

// Links the node right behind the root, so the list runs from the newest entry to the oldest.
// Queuing twice has no effect, because a non-null link means the node is already in.
void Renderer::QueueDirty()
{
    if (IsDirtyQueued())
        return;
    if (s_DirtyRenderers.next == nullptr)
        InitDirtyList(nullptr);
    m_DirtyNode.prev = &s_DirtyRenderers;
    m_DirtyNode.next = s_DirtyRenderers.next;
    s_DirtyRenderers.next->prev = &m_DirtyNode;
    s_DirtyRenderers.next = &m_DirtyNode;
}

// Null links are the mark of an unqueued node, so they are reset here and a second call returns
// early.
void Renderer::UnqueueDirty()
{
    if (!IsDirtyQueued())
        return;
    m_DirtyNode.prev->next = m_DirtyNode.next;
    m_DirtyNode.next->prev = m_DirtyNode.prev;
    m_DirtyNode.prev = m_DirtyNode.next = nullptr;
}

void Renderer::UpdateDirtyRenderers()
{
    if (s_DirtyRenderers.next == nullptr)
        return;
    for (DirtyNode* node = s_DirtyRenderers.next; node != &s_DirtyRenderers;)
    {
        // Read before UnqueueDirty nulls it. A renderer queued while the walk is running goes in
        // right behind the root, which the walk has already left, and so waits for the next call.
        DirtyNode* next = node->next;
        Renderer* renderer = node->owner;
        // Unlinking comes before the update so that the renderer can be queued again from within
        // UpdateRenderer.
        renderer->UnqueueDirty();
        renderer->UpdateRenderer();
        node = next;
    }
}

// Hands the unchanged request back to SetVisible, which weighs it against the new m_Enabled.
void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    SetVisible(m_VisibleRequest);
}

// Leaving happens here, while joining waits for the dirty list. A renderer hidden after it was
// queued but before it joined may stay in the list: UpdateRenderer tests ShouldBeInScene again and
// does not add it.
void Renderer::SetVisible(bool visible)
{
    m_VisibleRequest = visible;
    const bool shouldBeInScene = ShouldBeInScene();
    if (!shouldBeInScene && IsInScene())
    {
        RemoveFromScene();
        UnqueueDirty();
        InvokeEvent(kObjectEventBecameInvisible);
    }
    else if (shouldBeInScene && !IsInScene())
    {
        QueueDirty();
    }
}

// Activation queues even a renderer that is already in the scene, which gets its entry refreshed.
// Going inactive only cancels a pending update; taking the renderer out of the scene is left to
// Deactivate.
void Renderer::SetGameObjectActive(bool active)
{
    if (active)
        QueueDirty();
    else
        UnqueueDirty();
}

void Renderer::UpdateRenderer()
{
    if (ShouldBeInScene())
    {
        AddToScene();
        // AddToScene is virtual, so the handle is tested again before it is used to refresh the
        // entry.
        if (IsInScene())
            RefreshSceneEntry();
    }
    else
    {
        RemoveFromScene();
    }
}

void Renderer::AddToScene()
{
    if (!IsInScene())
        m_SceneHandle = GetRendererScene().AddRenderer(*this);
}

void Renderer::RemoveFromScene()
{
    if (!IsInScene())
        return;
    // Read before the removal and reported after it. By then the handle is -1, so code that runs
    // on the invisible message finds the renderer out of the scene and cannot start a second
    // removal.
    const bool wasVisible = IsVisibleInScene();
    GetRendererScene().RemoveRenderer(m_SceneHandle);
    m_SceneHandle = -1;
    if (wasVisible)
        RendererBecameInvisible();
}

// Needs a valid m_SceneHandle. Without a LOD group, the group index and the level mask both stay
// 0.
void Renderer::RefreshSceneEntry()
{
    AABB bounds;
    GetWorldAABB(bounds);
    const bool wantsWillRender =
        (GetGameObject().GetSupportedMessages() & kSupportsWillRenderObject) != 0;
    int groupIndex = 0;
    uint32_t levels = 0;
    if (m_LODGroup != nullptr)
        m_LODGroup->GetLODMaskForRenderer(*this, groupIndex, levels);
    GetRendererScene().RefreshNode(m_SceneHandle, bounds, GetLayer(),
                                   wantsWillRender ? kSceneNodeNeedsWillRenderObject : 0,
                                   MakeSceneNodeLODMask(0, groupIndex, levels));
}

// Marks the bounds stale without computing them. Outside the scene the flag is enough, because
// RefreshSceneEntry asks for the bounds when the renderer joins.
void Renderer::SetDirty()
{
    m_BoundsDirty = true;
    if (IsInScene())
        GetRendererScene().SetDirtyBounds(m_SceneHandle);
}

// A new matrix also changes the world box, so the bounds are marked along with the transform.
void Renderer::SetTransformDirty()
{
    m_TransformDirty = true;
    SetDirty();
}

void Renderer::TransformChanged()
{
    SetTransformDirty();
}

// Outside the scene there is nothing to update, since RefreshSceneEntry passes the current layer
// on joining.
void Renderer::LayersChanged()
{
    if (IsInScene())
        GetRendererScene().SetLayer(m_SceneHandle, GetLayer());
}

int Renderer::GetLayer() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<int>(gameObject->GetLayer()) : 0;
}

// The steps build on each other: the world box is made from the matrix and the local box, so it
// comes last. With no transform, the previous matrix stays in use.
void Renderer::UpdateTransformInfo()
{
    Transform* transform = GetPlacementTransform();
    if (m_TransformDirty && transform != nullptr)
    {
        m_TransformInfo.worldMatrix = transform->GetLocalToWorldMatrix();
        m_TransformInfo.transformType = static_cast<uint32_t>(transform->GetTransformType());
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix,
                  m_TransformInfo.worldAABB);
}

// A non-empty subset list marks a statically batched renderer, which is placed by its batch root
// or the identity transform and not by its own. The result can be null for an unbatched renderer
// without a game object.
Transform* Renderer::GetPlacementTransform() const
{
    if (!m_SubsetIndices.empty())
    {
        if (Transform* root = m_StaticBatchRoot)
            return root;
        return s_IdentityTransform;
    }
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

// Visibility.

void Renderer::RendererBecameVisible()
{
    m_IsVisibleInScene = true;
    InvokeEvent(kObjectEventBecameVisible);
    MessageData data;
    SendMessage(kOnBecameVisible, data);
}

// The flag changes first, so handlers already see the new state. The message goes out before the
// event, the reverse of RendererBecameVisible.
void Renderer::RendererBecameInvisible()
{
    m_IsVisibleInScene = false;
    MessageData data;
    SendMessage(kOnBecameInvisible, data);
    InvokeEvent(kObjectEventBecameInvisible);
}

// Life cycle.

void Renderer::ResetFromContext()
{
    Super::ResetFromContext();
    SetMaterialCount(1);
}

// Loading fills the fields without going through the setters, so derived state is rebuilt here.
// UpdateSortingKey comes after the layer value because the key is made from it.
void Renderer::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    if ((awakeMode & 1) == 0)
        SetVisible(m_VisibleRequest);
    // The default layer (ID 0) has value 0; only other layers need the tag manager.
    if ((awakeMode & (1 | 4 | 8)) != 0)
        m_SortingLayerValue =
            m_SortingLayerID == 0
                ? 0
                : static_cast<uint16_t>(GetTagManager().GetSortingLayerValueFromUniqueID(
                      static_cast<uint32_t>(m_SortingLayerID)));
    const GameObject* gameObject = GetGameObjectPtr();
    SetGameObjectActive(gameObject != nullptr && gameObject->IsActive());
    UpdateSortingKey();
}

// Loaded data can hold a subset list whose length differs from the material list; this brings the
// two back in line.
void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    ResizeSubsetIndices();
}

// Changes just the one culling flag and keeps the others. A mask of 0x30 sets it, one of 0x20
// clears it.
void Renderer::SupportedMessagesDidChange(uint32_t mask)
{
    if (!IsInScene())
        return;
    const SceneNode& node = GetRendererScene().GetNode(m_SceneHandle);
    GetRendererScene().SetCullingFlags(
        m_SceneHandle, (mask & kSupportsWillRenderObject) != 0
                           ? uint8_t(node.cullingFlags | kSceneNodeNeedsWillRenderObject)
                           : uint8_t(node.cullingFlags & ~kSceneNodeNeedsWillRenderObject));
}

void Renderer::Deactivate(int operation)
{
    Super::Deactivate(operation);
    RemoveFromScene();
    UnqueueDirty();
}

void Renderer::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    UnqueueDirty();
    // The group's cache has to drop this renderer while it still exists.
    if (m_LODGroup != nullptr)
    {
        m_LODGroup->RemoveRendererFromCache(*this);
        m_LODGroup = nullptr;
    }
}

// Materials.

void Renderer::SetMaterialCount(int count)
{
    if (count == GetMaterialCount())
        return;
    // Added slots hold a null material. The count must not be negative, as the cast to size_t
    // would make it huge.
    m_Materials.resize_initialized(static_cast<size_t>(count), PPtr<Material>());
    // Has to follow the resize, because it takes its target length from m_Materials.
    ResizeSubsetIndices();
    SetDirty();
}

// An empty list means that each material draws the subset of its own index, and it stays empty.
// Otherwise kept entries are untouched and added ones map to themselves: {4, 5} grown to four
// materials becomes {4, 5, 2, 3}.
void Renderer::ResizeSubsetIndices()
{
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const size_t old = m_SubsetIndices.size();
    m_SubsetIndices.resize_uninitialized(m_Materials.size());
    for (size_t k = old; k < m_SubsetIndices.size(); ++k)
        m_SubsetIndices[k] = static_cast<uint32_t>(k);
    SetDirty();
}

void Renderer::ClearSubsetIndices()
{
    m_SubsetIndices.clear_dealloc();
    SetDirty();
}

// The first call spells out the identity mapping before changing one entry: with three materials,
// index 1 and subset 7 give {0, 7, 2}. An index out of range changes no entry. Once the list is
// filled, GetPlacementTransform treats the renderer as batched.
void Renderer::SetSubsetIndex(int index, int subsetIndex)
{
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize_uninitialized(m_Materials.size());
        for (size_t k = 0; k < m_SubsetIndices.size(); ++k)
            m_SubsetIndices[k] = static_cast<uint32_t>(k);
    }
    if (index >= 0 && static_cast<size_t>(index) < m_SubsetIndices.size())
        m_SubsetIndices[index] = static_cast<uint32_t>(subsetIndex);
    SetDirty();
}

Material* Renderer::GetMaterial(int index) const
{
    if (index < 0 || index >= GetMaterialCount())
        return nullptr;
    return m_Materials[index];
}

Material* Renderer::GetInstantiatedMaterial(int index, bool allowInEditMode)
{
    Material* source = GetMaterial(index);
    Material* copy = Material::GetInstantiatedMaterial(source, this, allowInEditMode);
    if (copy != source)
    {
        // An index past the end has a null source, and if a copy still comes back the list grows
        // to hold it: with one material, index 2 makes three slots, and slot 1 stays null.
        SetMaterialCount(std::max(GetMaterialCount(), index + 1));
        m_Materials[index] = PPtr<Material>(copy);
    }
    return copy;
}

// Property block.

PropertyBlock& Renderer::GetOrCreatePropertyBlock()
{
    if (m_CustomProperties == nullptr)
        m_CustomProperties = TAVIX_NEW(PropertyBlock, GetMemoryLabel())();
    return *m_CustomProperties;
}

void Renderer::SetPropertyBlock(const PropertyBlock& block)
{
    PropertyBlock& own = GetOrCreatePropertyBlock();
    // The caller may pass back the block it got from GetOrCreatePropertyBlock after editing it.
    // The copy is then skipped, but the hash still has to be computed.
    if (&own != &block)
        own = block;
    own.ComputeHash();
}

void Renderer::ClearPropertyBlock()
{
    if (m_CustomProperties == nullptr)
        return;
    TAVIX_DELETE(m_CustomProperties, GetMemoryLabel());
    m_CustomProperties = nullptr;
}

// Sorting.

void Renderer::SetSortingOrder(int order)
{
    // Narrowed before the comparison, so the test sees what would be stored: 40000 becomes -25536,
    // and 65536 counts as 0.
    const int16_t stored = static_cast<int16_t>(static_cast<uint16_t>(order));
    if (stored == m_SortingOrder)
        return;
    m_SortingOrder = stored;
    UpdateSortingKey();
}

void Renderer::SetSortingLayerID(int id)
{
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    // The ID identifies the layer, but the sorting key is built from the layer's value, which the
    // tag manager supplies.
    m_SortingLayerValue = static_cast<uint16_t>(
        GetTagManager().GetSortingLayerValueFromUniqueID(static_cast<uint32_t>(id)));
    // Adding 0x8000 to both halves makes signed values compare correctly as one unsigned key,
    // layer first. Layer value 1 with order 5 gives 0x80018005, and order -1 gives a low half of
    // 0x7FFF, just below the 0x8000 of order 0.
    UpdateSortingKey();
}

void Renderer::SetSortingLayerName(const char* name)
{
    SetSortingLayerID(static_cast<int>(GetTagManager().GetSortingLayerIDByName(name)));
}

const char* Renderer::GetSortingLayerName() const
{
    return GetTagManager().GetSortingLayerName(static_cast<uint32_t>(m_SortingLayerID));
}
