/*
 * Gives a tree's renderer its wind just before it is drawn. The will-render message leads to
 * OnWillRenderObject, which writes the wind zones' plain vector itself or, for a tree with a wind
 * asset, hands over to UpdateSpeedTreeWind. There the tree looks through its LOD group for a
 * master with the same asset, whose sample, local wind and property block serve the others: the
 * first call of a frame steps the wind and later calls reuse it. The frame time kept in the master
 * guards that single step. WillDestroyComponent takes the wind off a plain mesh renderer and
 * removes the local wind from the manager.
 */
#include "Runtime/Terrain/Tree.h"

#include "Runtime/Camera/WindZone.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/BillboardRenderer.h"
#include "Runtime/Graphics/LODGroup.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/SpeedTreeWindAsset.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyBlock.h"

TAVIX_IMPLEMENT_CLASS(Tree);
TAVIX_IMPLEMENT_TRANSFER(Tree);

namespace
{
FastPropertyName s_PlainWind, s_WindQuality;
// The initialiser runs for its side effect: both names get their Init call during static
// initialisation. They are declared above it, so they are constructed before Init receives their
// addresses.
[[maybe_unused]] const bool s_TreeComponentNamesQueued =
    (FastPropertyName::Init(&s_PlainWind, "_Wind"),
     FastPropertyName::Init(&s_WindQuality, "_WindQuality"), true);

void OnWillRenderObjectMessage(Object* receiver, int, MessageData&)
{
    static_cast<Tree*>(receiver)->OnWillRenderObject();
}

// Derived classes do not match here, unlike in the two checks below; the search for a master
// relies on that.
bool IsExactly(const Object* object, int classID)
{
    return object != nullptr && object->GetClassID() == classID;
}

bool IsMeshRenderer(const Renderer* renderer)
{
    return renderer != nullptr &&
           IsDerivedFromClassID(renderer->GetClassID(), ClassID(MeshRenderer));
}

bool IsBillboardRenderer(const Renderer* renderer)
{
    return renderer != nullptr &&
           IsDerivedFromClassID(renderer->GetClassID(), ClassID(BillboardRenderer));
}

// The tree of a renderer's game object when it has the wind asset.
Tree* TreeWithAsset(const Renderer& renderer, const PPtr<SpeedTreeWindAsset>& asset)
{
    const GameObject* gameObject = renderer.GetGameObjectPtr();
    auto* tree = gameObject != nullptr
                     ? static_cast<Tree*>(gameObject->QueryComponentExactClass(ClassID(Tree)))
                     : nullptr;
    // A tree with a different asset counts as no tree, which keeps it out of both the master
    // search and the shared bounds.
    return tree != nullptr && tree->GetSpeedTreeWindAsset() == asset ? tree : nullptr;
}

// The block's first value: the wind's "_WindEnabled".
bool WindEnabled(const PropertyBlock& block)
{
    return block.GetWordCount() > 0 && block.GetWords()[0] == 1.0f;
}

// Without a time manager the time stays 0, which still differs from the initial -1 of a tree, so
// its first wind step is taken.
float CurrentFrameTime()
{
    const auto* time = static_cast<const TimeManager*>(GetManagerPtrFromContext(kTimeManagerSlot));
    return time != nullptr ? float(time->GetFrameTime()) : 0.0f;
}
}  // namespace

Tree::Tree(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

Tree::~Tree() = default;

void Tree::InitializeClass()
{
    RegisterMessageHandler(ClassID(Tree), kOnWillRenderObject, &OnWillRenderObjectMessage,
                           kOnWillRenderObject.parameterKind);
}

template <class TransferFunction>
void Tree::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Of this class's own fields only the asset reference is serialized; the sample, local wind
    // and update time are run-time state.
    transfer.Transfer(m_SpeedTreeWindAsset, "m_SpeedTreeWindAsset");
}

Renderer* Tree::FindRenderer() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr
               ? static_cast<Renderer*>(gameObject->QueryComponentDerivedFrom(ClassID(Renderer)))
               : nullptr;
}

void Tree::OnWillRenderObject()
{
    Renderer* renderer = FindRenderer();
    if (renderer == nullptr)
        return;
    bool windActive = false;
    if (SpeedTreeWindAsset* asset = m_SpeedTreeWindAsset.Deref())
        windActive = UpdateSpeedTreeWind(*asset);
    else
    {
        AABB bounds;
        renderer->GetWorldAABB(bounds);
        const BehaviourListNode& zones = GetWindZones();
        // A box without extent samples the zones at one point, the middle of the renderer's
        // bounds.
        const AABB centre(bounds.m_Center, Vector3f(0.0f, 0.0f, 0.0f));
        // The zone list is circular: a head whose next is itself means there are no zones.
        Vector4f wind = zones.next != &zones ? GetWindAtPosition(zones, centre)
                                             : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        PropertyBlock& block = renderer->GetOrCreatePropertyBlock();
        block.Clear();
        if (wind.x != 0.0f || wind.y != 0.0f || wind.z != 0.0f || wind.w != 0.0f)
        {
            // Only the direction is turned into the tree's space; w is passed on as it came.
            const Vector3f local = GetGameObject().GetTransform()->InverseTransformDirection(
                Vector3f(wind.x, wind.y, wind.z));
            wind = Vector4f(local.x, local.y, local.z, wind.w);
        }
        // Written even when the wind is zero, so the block states calm air explicitly after the
        // Clear above.
        block.AddVector(s_PlainWind.index, wind);
        block.ComputeHash();
    }
    // The flag reports wind from the asset only. On the plain "_Wind" path it stays false, however
    // strong the zones are.
    if (IsMeshRenderer(renderer))
        static_cast<MeshRenderer*>(renderer)->SetHasWind(windActive);
}

bool Tree::MaterialAsksForWind(const Renderer& renderer)
{
    Material* first = renderer.GetMaterialCount() > 0 ? renderer.GetMaterial(0) : nullptr;
    return first != nullptr && first->HasProperty(s_WindQuality.index) &&
           first->GetFloat(s_WindQuality.index) != 0.0f;
}

bool Tree::UpdateSpeedTreeWind(SpeedTreeWindAsset& asset)
{
    Renderer* renderer = FindRenderer();
    if (renderer == nullptr || !MaterialAsksForWind(*renderer))
    {
        // No frame time from 0 upwards equals -1, so this tree's wind is stepped again as soon as
        // its material asks for it.
        m_LastWindUpdateTime = -1.0f;
        if (renderer != nullptr)
            renderer->ClearPropertyBlock();
        return false;
    }

    // The master: the group's first plain mesh renderer whose tree has this asset.
    Tree* master = this;
    // Without a group, or without a plain mesh renderer in it that qualifies, the tree stays its
    // own master.
    LODGroup* group = renderer->GetLODGroup();
    if (group != nullptr)
        for (int i = 0; i < group->GetCachedRendererCount(); ++i)
        {
            Renderer* member = group->GetCachedRenderer(i);
            if (!IsExactly(member, ClassID(MeshRenderer)))
                continue;
            if (Tree* tree = TreeWithAsset(*member, m_SpeedTreeWindAsset))
            {
                master = tree;
                break;
            }
        }
    // Needs no null check: the master is either this tree, whose renderer was tested above, or one
    // found through a renderer on its game object.
    Renderer* masterRenderer = master->FindRenderer();
    PropertyBlock& block = masterRenderer->GetOrCreatePropertyBlock();

    const float frameTime = CurrentFrameTime();
    // The time is compared in the master, so whichever tree of the group is drawn first takes the
    // step for all that share it.
    if (frameTime != master->m_LastWindUpdateTime)
    {
        AABB bounds;
        bool any = false;
        if (group != nullptr)
        {
            // The union covers every member with this asset, billboards included, so the wind does
            // not depend on which level is drawn first. The flag makes the first box seed low and
            // high. Corners -1 and 3 on an axis give centre 1 and extent 2.
            Vector3f low, high;
            for (int i = 0; i < group->GetCachedRendererCount(); ++i)
            {
                Renderer* member = group->GetCachedRenderer(i);
                if (member == nullptr || TreeWithAsset(*member, m_SpeedTreeWindAsset) == nullptr)
                    continue;
                AABB box;
                member->GetWorldAABB(box);
                low = any ? Min(low, box.GetMin()) : box.GetMin();
                high = any ? Max(high, box.GetMax()) : box.GetMax();
                any = true;
            }
            if (any)
                bounds = AABB((low + high) * 0.5f, (high - low) * 0.5f);
        }
        if (!any)
            renderer->GetWorldAABB(bounds);
        SpeedTreeWindManager* manager = GetSpeedTreeWindManager();
        const SpeedTreeWind* wind =
            manager != nullptr ? manager->UpdateWindForRenderer(master->m_WindSample,
                                                                master->m_LocalWind, bounds, asset)
                               : nullptr;
        // The layout is kept once the block has it.
        const bool billboard = IsBillboardRenderer(renderer) && master == this;
        // The billboard layout is used only for a billboard that is its own master; otherwise the
        // block belongs to the master's mesh renderer and must keep the mesh layout.
        SpeedTreeWind::FillPropertyBlock(block,
                                         SpeedTreeWind::HasPropertyLayout(block, billboard) ? 1 : 0,
                                         billboard, wind, master->m_WindSample);
        master->m_LastWindUpdateTime = frameTime;
    }

    const float windValue = master->m_WindSample.phases[0];
    if (master != this)
    {
        // Followers differ by kind: a mesh renderer takes the whole block below, a billboard only
        // the wind vectors it needs, and another renderer gets nothing but the return value.
        if (!IsMeshRenderer(renderer))
        {
            if (IsBillboardRenderer(renderer))
            {
                SpeedTreeWind::CopyWindVectorsForBillboard(renderer->GetOrCreatePropertyBlock(),
                                                           block);
                static_cast<BillboardRenderer*>(renderer)->SetWindValue(windValue);
            }
            return WindEnabled(block);
        }
        renderer->SetPropertyBlock(block);
    }
    // True here only for a billboard that is its own master, as billboard followers have returned
    // above.
    if (IsBillboardRenderer(renderer))
        static_cast<BillboardRenderer*>(renderer)->SetWindValue(windValue);
    return WindEnabled(block);
}

void Tree::WillDestroyComponent()
{
    if (GameObject* gameObject = GetGameObjectPtr())
        if (auto* meshRenderer = static_cast<MeshRenderer*>(
                gameObject->QueryComponentExactClass(ClassID(MeshRenderer))))
        {
            meshRenderer->ClearPropertyBlock();
            meshRenderer->SetHasWind(false);
        }
    if (SpeedTreeWindManager* manager = GetSpeedTreeWindManager())
        manager->RemoveRenderer(m_LocalWind);
    // Cleared so that the component keeps no pointer to a wind it has just asked the manager to
    // remove.
    m_LocalWind = nullptr;
}
