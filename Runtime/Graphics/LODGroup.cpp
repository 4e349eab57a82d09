/*
 * Ties the renderers of a group's detail levels to an entry in the LOD group manager. While the
 * group is registered, each renderer it has claimed points back to it, and the renderer's scene
 * node carries the group's index and a bit for every level that lists it. Loading on an active
 * object registers the group, and deactivation undoes this. Transform changes go to the manager as
 * a new reference point, with the size as well when the scale changed. m_LODGroupIndex holds the
 * state: -1 is unregistered, 0 is registered but disabled, and a positive value is the manager's
 * entry.
 */
#include "Runtime/Graphics/LODGroup.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(LODGroup);

namespace
{
// The cast holds because the handler is registered for the LODGroup class only; the integer in the
// message is the mask of what changed.
void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<LODGroup*>(receiver)->OnTransformChanged(data.GetData<int>());
}

// The level stored before version 2, with the group's fade mode in it.
struct LODStruct50
{
    float screenRelativeHeight = 0.0f;
    int32_t fadeMode = 0;
    float fadeTransitionWidth = 0.0f;
    LOD::RendererList renderers;

    // The type and field names belong to the stored format, so old data can be read only while
    // they stay as they are.
    static const char* GetTypeString() { return "LODStruct50"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
        transfer.Transfer(fadeMode, "fadeMode");
        transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
        transfer.Transfer(renderers, "renderers");
    }
};

// A renderer outside the scene has no node to write to and is skipped. The mask replaces the whole
// former value, so callers that want to keep earlier level bits must merge them in first.
void SetNodeLODMask(const Renderer& renderer, int groupIndex, uint32_t levels)
{
    if (renderer.IsInScene())
        GetRendererScene().SetCullingMask(renderer.GetSceneHandle(),
                                          MakeSceneNodeLODMask(0, groupIndex, levels));
}
}  // namespace

template <class TransferFunction>
void LODRenderer::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(renderer, "renderer");
}

template <class TransferFunction>
void LOD::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
    transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
    transfer.Transfer(renderers, "renderers");
}

void LODGroup::InitializeClass()
{
    RegisterMessageHandler(ClassID(LODGroup), kOnTransformChanged, &OnTransformChangedMessage,
                           kMessageParameterInt);
}

// The index starts at -1, so a new group counts as unregistered until OnAfterLoad.
LODGroup::LODGroup(MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode), m_LocalReferencePoint(0.0f, 0.0f, 0.0f), m_Size(1.0f), m_FadeMode(0),
      m_AnimateCrossFading(false), m_Enabled(true), m_LODGroupIndex(-1),
      m_CachedRenderers(kMemRenderer)
{
}

LODGroup::~LODGroup()
{
    // Destruction deactivates the group first; this only catches a group
    // destroyed without that while the scene's manager still exists.
    if (IsRegistered() && GetLODGroupManagerByID(0) != nullptr)
        Unregister();
}

// The order of the calls is the stored order, so a field can't be moved or inserted without regard
// to data already written.
template <class TransferFunction>
void LODGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint", kFieldVectorOrColor);
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_FadeMode, "m_FadeMode");
    transfer.Transfer(m_AnimateCrossFading, "m_AnimateCrossFading");
    transfer.Align();
    bool upgraded = false;
    // Only transfer functions that can tell the stored version compile the upgrade; the others go
    // straight to the current layout below.
    if constexpr (requires { transfer.IsStoredVersionAtMost(1); })
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            std::vector<LODStruct50, stl_allocator<LODStruct50, kMemRenderer>> old;
            transfer.Transfer(old, "m_LODs");
            m_LODs.clear();
            for (LODStruct50& level : old)
            {
                // The heights and widths are copied, while the renderer lists are moved out of the
                // temporary levels, which are dropped afterwards.
                LOD& lod = m_LODs.emplace_back();
                lod.screenRelativeHeight = level.screenRelativeHeight;
                lod.fadeTransitionWidth = level.fadeTransitionWidth;
                lod.renderers = std::move(level.renderers);
            }
            // The first level's fade mode numbered percentage and cross-fade the
            // other way round.
            if (!old.empty() && old[0].fadeMode == 1)
                m_FadeMode = 2;
            else if (!old.empty() && old[0].fadeMode == 2)
                m_FadeMode = 1;
            // Keeps the code below from transferring m_LODs a second time, in the current layout,
            // after the old one has been consumed.
            upgraded = true;
        }
    }
    if (!upgraded)
        transfer.Transfer(m_LODs, "m_LODs");
    transfer.Transfer(m_Enabled, "m_Enabled", kFieldHidden);
    transfer.Align();
}
TAVIX_IMPLEMENT_TRANSFER(LODGroup);

void LODGroup::Reset()
{
    Super::Reset();
    m_LocalReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = 1.0f;
    m_LODs.clear();
}

// Adds three levels without renderers, from the largest screen height to the smallest. They are
// appended, so levels already in the list would stay in front of them.
void LODGroup::ResetFromContext()
{
    Super::ResetFromContext();
    for (float height : {0.6f, 0.3f, 0.1f})
    {
        LOD& lod = m_LODs.emplace_back();
        lod.screenRelativeHeight = height;
        lod.fadeTransitionWidth = 0.0f;
    }
}

// Surplus levels are cut from the end. Register gives level i the bit 1u << i, so the number of
// levels must stay small enough for the mask.
void LODGroup::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_LODs.size() > size_t(kMaximumLODLevels))
        m_LODs.resize(size_t(kMaximumLODLevels));
}

void LODGroup::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    const GameObject* gameObject = GetGameObjectPtr();
    // An earlier registration is dropped before the active test, so a group loaded again on an
    // inactive object ends up unregistered instead of keeping its old entry.
    if (IsRegistered())
        Unregister();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    Register();
    // Once more, so that the registration reflects the loaded data.
    Unregister();
    Register();
}

void LODGroup::Deactivate(int operation)
{
    Super::Deactivate(operation);
    if (IsRegistered())
        Unregister();
}

// Without a transform the local point is returned unchanged, as if the group stood unrotated and
// unscaled at the origin.
Vector3f LODGroup::GetWorldReferencePoint() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    return transform != nullptr ? transform->TransformPoint(m_LocalReferencePoint)
                                : m_LocalReferencePoint;
}

// The size is one number, so the axis with the largest absolute scale decides: size 1.5 with scale
// (2, -3, 1) gives 4.5. The absolute value keeps mirrored objects from getting a negative size.
float LODGroup::GetWorldSize() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (transform == nullptr)
        return m_Size;
    const Vector3f scale = transform->GetWorldScaleLossy();
    return m_Size * std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
}

// Fills a plain copy of the level settings. The count is limited here too, because the arrays are
// indexed by level and m_LODs may hold more levels than the maximum before CheckConsistency has
// run.
void LODGroup::GetLODLevels(LODGroupLevels& levels) const
{
    levels = LODGroupLevels{};
    levels.fadeMode = m_FadeMode;
    levels.animateCrossFading = m_AnimateCrossFading;
    levels.levelCount = std::min<int>(int(m_LODs.size()), kMaximumLODLevels);
    for (int i = 0; i < levels.levelCount; ++i)
    {
        levels.screenRelativeHeights[i] = m_LODs[size_t(i)].screenRelativeHeight;
        levels.fadeTransitionWidths[i] = m_LODs[size_t(i)].fadeTransitionWidth;
    }
    // The flag is set only when the last counted level lists exactly one renderer and that one
    // resolves to a billboard; an empty entry or a second renderer leaves it false.
    if (levels.levelCount > 0)
    {
        const LOD::RendererList& last = m_LODs[size_t(levels.levelCount - 1)].renderers;
        const Renderer* only =
            last.size() == 1 ? static_cast<Renderer*>(last[0].renderer) : nullptr;
        levels.lastLevelIsBillboard =
            only != nullptr && IsDerivedFromClassID(only->GetClassID(), ClassID(BillboardRenderer));
    }
}

// Expects an unregistered group. A disabled group takes index 0 and no manager entry, yet still
// claims its renderers, so the ownership checks work the same for it.
void LODGroup::Register()
{
    m_LODGroupIndex = m_Enabled ? GetLODGroupManager().AddLODGroup(*this, GetWorldReferencePoint(),
                                                                   GetWorldSize())
                                : 0;
    for (size_t i = 0; i < m_LODs.size(); ++i)
        for (const LODRenderer& entry : m_LODs[i].renderers)
        {
            Renderer* renderer = entry.renderer;
            if (renderer == nullptr)
                continue;
            // The first group to claim a renderer keeps it. A renderer already owned by another
            // group is left untouched and out of this group's cache, so Unregister won't release
            // it.
            LODGroup* owner = renderer->GetLODGroup();
            if (owner == nullptr)
            {
                renderer->SetLODGroup(this);
                SetNodeLODMask(*renderer, m_LODGroupIndex, 1u << i);
                m_CachedRenderers.push_back(renderer);
            }
            else if (owner == this)
            {
                if (renderer->IsInScene())
                {
                    // The same renderer is listed again, so the new bit joins those already on the
                    // node: listed in levels 0 and 1, it gets 1 first and then 1 | 2 = 3. It is
                    // not cached twice.
                    const SceneNode& node = GetRendererScene().GetNode(renderer->GetSceneHandle());
                    SetNodeLODMask(*renderer, m_LODGroupIndex, GetLODLevelMask(node) | (1u << i));
                }
            }
            else
                WarningStringObject(
                    FormatString(
                        "Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').",
                        renderer->GetName(), GetName(), owner->GetName())
                        .c_str(),
                    renderer->GetInstanceID());
        }
}

// Releases only the cached renderers, which are those this group claimed. Their nodes go back to
// group 0 with no level bits.
void LODGroup::Unregister()
{
    for (Renderer* renderer : m_CachedRenderers)
    {
        renderer->SetLODGroup(nullptr);
        SetNodeLODMask(*renderer, 0, 0);
    }
    m_CachedRenderers.clear_dealloc();
    // Index 0 belongs to a disabled group, which has no entry to remove. The index is reset only
    // afterwards, since the removal needs it.
    if (m_LODGroupIndex > 0)
        GetLODGroupManager().RemoveLODGroup(m_LODGroupIndex);
    m_LODGroupIndex = -1;
}

// Changes the index of a registered group without registering it again: each node gets the new
// index and keeps its level bits.
void LODGroup::SetLODGroupIndex(int index)
{
    m_LODGroupIndex = index;
    for (Renderer* renderer : m_CachedRenderers)
        if (renderer->IsInScene())
        {
            const SceneNode& node = GetRendererScene().GetNode(renderer->GetSceneHandle());
            SetNodeLODMask(*renderer, index, GetLODLevelMask(node));
        }
}

// Does nothing while the group is unregistered or disabled. A move or rotation sends only the
// reference point; a scale change also alters the world size, so the whole entry is updated.
void LODGroup::OnTransformChanged(int mask)
{
    if (m_LODGroupIndex <= 0)
        return;
    const Vector3f point = GetWorldReferencePoint();
    if ((mask & kScaleChanged) != 0)
        GetLODGroupManager().UpdateLODGroup(m_LODGroupIndex, *this, point, GetWorldSize());
    else
        GetLODGroupManager().SetReferencePoint(m_LODGroupIndex, point);
}

// Reads the level lists and not the cache, comparing instance IDs, so the renderer need not have
// been claimed. One listed in levels 0 and 2 gives 1 | 4 = 5, and one not listed gives 0.
void LODGroup::GetLODMaskForRenderer(const Renderer& renderer, int& groupIndex,
                                     uint32_t& mask) const
{
    groupIndex = m_LODGroupIndex;
    mask = 0;
    const int id = renderer.GetInstanceID();
    for (size_t i = 0; i < m_LODs.size(); ++i)
        for (const LODRenderer& entry : m_LODs[i].renderers)
            if (entry.renderer.GetInstanceID() == id)
                mask |= 1u << i;
}

// Collects the boxes of all levels in the group's local space. If no renderer qualifies, the box
// stays as Init left it, which callers must be ready for.
void LODGroup::CalculateLocalBounds(MinMaxAABB& outBox, LODGroup& group)
{
    const Matrix4x4f worldToLocal = group.GetGameObject().GetTransform()->GetWorldToLocalMatrix();
    outBox.Init();
    for (const LOD& lod : group.m_LODs)
        for (const LODRenderer& entry : lod.renderers)
        {
            Renderer* renderer = entry.renderer;
            if (renderer == nullptr || renderer->GetGameObjectPtr() == nullptr)
                continue;
            AABB bounds;
            if (!renderer->GetGameObject().GetRendererBounds(bounds))
                continue;
            Transform* placement = renderer->GetPlacementTransform();
            if (placement == nullptr)
                continue;
            // Read from right to left: the box goes from the renderer's placement space to the
            // world, then into the group's space. The product is rebuilt from worldToLocal for
            // each renderer because the multiplication changes it in place.
            Matrix4x4f toGroup = worldToLocal;
            toGroup *= placement->GetLocalToWorldMatrix();
            AABB moved;
            TransformAABB(bounds, toGroup, moved);
            outBox.Encapsulate(moved);
        }
}

// The cache holds plain pointers that Unregister follows, so a renderer must leave it before it is
// destroyed. The last element fills the gap, which is cheap and allowed because the cache's order
// carries no meaning. The renderer's own group pointer and node mask are not touched, and an
// unknown renderer is ignored.
void LODGroup::RemoveRendererFromCache(Renderer& renderer)
{
    auto it = std::find(m_CachedRenderers.begin(), m_CachedRenderers.end(), &renderer);
    if (it == m_CachedRenderers.end())
        return;
    *it = m_CachedRenderers.back();
    m_CachedRenderers.pop_back();
}
