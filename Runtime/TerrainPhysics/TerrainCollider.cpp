/*
 * Gives a terrain its height field shape in the physics scene and, when enabled, copies of its
 * tree prefabs' colliders. Create drops what existed, builds the terrain shape, joins the
 * heightmap's users and then calls CreateTrees, which copies its settings from that shape. Tree
 * shapes are spread over a grid of static actors that sit at the terrain's position, so moving the
 * terrain only moves actors. Cleanup releases it all, and runs before each rebuild, on losing the
 * data while inactive and when the terrain is about to be destroyed.
 */
#include "Runtime/TerrainPhysics/TerrainCollider.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Foundation/Math/Rotations.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Dynamics/KitVectors.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"

TAVIX_IMPLEMENT_CLASS(TerrainCollider);
TAVIX_IMPLEMENT_TRANSFER(TerrainCollider);

namespace
{
constexpr const char* kNoTreeActor =
    "Could not create tree colliders. Maybe there are more trees than PhysX can handle?";
constexpr const char* kNoTreeShape =
    "Could not create tree colliders. Maybe there are more Trees than PhysX can handle?";
// Trees a cell holds before the grid grows.
constexpr float kTreesPerCell = 64.0f;

void OnTerrainChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<TerrainCollider*>(receiver)->OnTerrainChanged(data.GetData<int>());
}

// A tree prefab's collider, as its trees copy it.
struct TreeColliderDescription
{
    // Borrowed from the prefab; the descriptions live only as long as the CreateTrees call that
    // gathers them.
    const Collider* collider;
    Matrix4x4f pose;  // relative to the prefab's root
    int layer;
};

// Walks the object and its children depth first, adding to one flat list. An object that is
// inactive adds nothing itself, but its children are still visited. The prefab is passed along
// only so that warnings name it.
void CollectTreeColliders(GameObject& gameObject, const Transform& root,
                          std::vector<TreeColliderDescription>& descriptions, GameObject& prefab)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component& component = gameObject.GetComponentAtIndex(i);
        if (!IsDerivedFromClassID(component.GetClassID(), ClassID(Collider)))
            continue;
        auto& collider = static_cast<Collider&>(component);
        if (!collider.GetEnabled() || !gameObject.IsActive())
            continue;
        const int classID = collider.GetClassID();
        // Only boxes, spheres and capsules pass. TreeGeometry depends on this, as it treats
        // whatever isn't a box or a sphere as a capsule.
        if (classID != ClassID(BoxCollider) && classID != ClassID(SphereCollider) &&
            classID != ClassID(CapsuleCollider))
        {
            WarningStringObject(FormatString("TerrainCollider: %s is not supported on terrain at "
                                             "the moment.",
                                             Object::ClassIDToName(classID))
                                    .c_str(),
                                prefab.GetInstanceID());
            continue;
        }
        TreeColliderDescription description{&collider, Matrix4x4f(), int(gameObject.GetLayer())};
        // A collider whose matrix relative to the root can't be computed is left out.
        if (collider.CalculateRelativeMatrix(root, description.pose))
            descriptions.push_back(description);
    }
    if (Transform* transform = gameObject.GetTransform())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                CollectTreeColliders(*child, root, descriptions, prefab);
}

// The description's geometry for a tree scaled (width, height, width).
physics3d::Geometry TreeGeometry(const TreeColliderDescription& description,
                                 const Vector3f& extraScale)
{
    switch (description.collider->GetClassID())
    {
        case ClassID(BoxCollider):
            return physics3d::Geometry::Box(
                KitVector(static_cast<const BoxCollider*>(description.collider)
                              ->GetGlobalExtents(extraScale)));
        case ClassID(SphereCollider):
            return physics3d::Geometry::Sphere(
                static_cast<const SphereCollider*>(description.collider)
                    ->GetGlobalRadius(extraScale));
        default:
        {
            float radius = 0.0f, length = 0.0f;
            static_cast<const CapsuleCollider*>(description.collider)
                ->GetGlobalCapsule(extraScale, radius, length);
            // The geometry takes half the length: a length of 3 is passed as 1.5.
            return physics3d::Geometry::Capsule(radius, length * 0.5f);
        }
    }
}

physics3d::FilterData WithLayer(physics3d::FilterData data, int layer)
{
    // The low eight bits hold the layer and the rest is kept: 0x1203 with layer 5 becomes 0x1205.
    data.word0 = (data.word0 & ~0xFFu) | (uint32_t(layer) & 0xFFu);
    return data;
}
}  // namespace

TerrainCollider::TerrainCollider(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

TerrainCollider::~TerrainCollider() = default;

void TerrainCollider::InitializeClass()
{
    // Data stored under the first name is read into the field that Transfer now calls by the
    // second.
    RegisterRenamedField("TerrainCollider", "m_CreateTreeColliders", "m_EnableTreeColliders");
    RegisterMessageHandler(ClassID(TerrainCollider), kOnTerrainChanged, &OnTerrainChangedMessage,
                           kMessageParameterInt);
}

template <class TransferFunction>
void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_TerrainData, "m_TerrainData");
    transfer.Transfer(m_EnableTreeColliders, "m_EnableTreeColliders");
}

void TerrainCollider::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    // Takes the collider out of the heightmap's user list, which would otherwise keep a node of a
    // destroyed object.
    m_UserNode.Unlink();
}

// The requested value is ignored; the call only logs a warning.
void TerrainCollider::SetIsTrigger(bool)
{
    WarningStringObject("TerrainColliders can no longer act as triggers since Tavix 5.0",
                        GetInstanceID());
}

void TerrainCollider::SetTerrainData(PPtr<TerrainData> terrainData)
{
    if (m_TerrainData == terrainData)
        return;
    m_TerrainData = terrainData;
    // An inactive collider only drops the shapes of its former data; an active one is rebuilt at
    // once.
    if (IsActiveAndEnabled())
        Create(nullptr);
    else
        Cleanup();
}

void TerrainCollider::Create(Rigidbody* ignore)
{
    // Starting from nothing makes repeated calls harmless, and each early return below leaves the
    // collider without shapes.
    Cleanup();
    TerrainData* terrainData = m_TerrainData.Deref();
    if (terrainData == nullptr)
        return;
    Heightmap& heightmap = terrainData->GetHeightmap();
    auto* field = static_cast<physics3d::HeightField*>(heightmap.GetHeightField());
    if (field == nullptr)
        return;
    const Vector3f& scale = heightmap.GetScale();
    // Height samples are scaled so that a sample of kMaxHeightSample lies at a height of scale.y.
    FinalizeCreate(physics3d::Geometry::HeightFieldGeometry(
                       field, scale.y / float(Heightmap::kMaxHeightSample), scale.x, scale.z),
                   ignore);
    // Without a terrain shape there is nothing for the trees to copy their flags and filter data
    // from, so neither the link nor the trees are made.
    if (m_Shape == nullptr)
        return;
    heightmap.GetUsers().LinkFront(m_UserNode);
    if (m_EnableTreeColliders)
        CreateTrees(*terrainData);
}

void TerrainCollider::CreateTrees(TerrainData& terrainData)
{
    const TreeDatabase& trees = terrainData.GetTreeDatabase();
    // One list per prototype, indexed by a tree's prototype index; a missing prefab leaves its
    // list empty.
    std::vector<std::vector<TreeColliderDescription>> descriptions(trees.m_TreePrototypes.size());
    bool any = false;
    for (size_t p = 0; p < trees.m_TreePrototypes.size(); ++p)
    {
        GameObject* prefab = trees.m_TreePrototypes[p].prefab.Deref();
        if (prefab == nullptr || prefab->GetTransform() == nullptr)
            continue;
        CollectTreeColliders(*prefab, *prefab->GetTransform(), descriptions[p], *prefab);
        any = any || !descriptions[p].empty();
    }
    if (!any)
        return;

    physics3d::Physics* physics = GetPhysicsSDK();
    physics3d::Scene* scene = GetPhysicsScene();
    physics3d::Material* material = ChooseKitMaterial();
    if (physics == nullptr || scene == nullptr || material == nullptr)
        return;
    const size_t count = trees.m_Instances.size();
    // The grid has d by d cells, with d rounded up: 1000 trees give 1000 / 64 = 15.6, whose root
    // is 3.95, so d is 4 and there are 16 cells.
    const int d = int(std::ceil(std::sqrt(float(count) / kTreesPerCell)));
    m_TreeActors.clear();
    m_TreeActors.resize_initialized(size_t(d) * size_t(d), nullptr);
    // The rotation is the identity, so only the position of the terrain's transform counts.
    // UpdatePose uses the same pose.
    const physics3d::Transform pose{physics3d::Quat{0, 0, 0, 1},
                                    KitVector(GetGameObject().GetTransform()->GetPosition())};
    const Vector3f size = terrainData.GetHeightmap().GetSize();
    for (const TreeInstance& tree : trees.m_Instances)
    {
        if (tree.index < 0 || size_t(tree.index) >= descriptions.size())
            continue;
        // Positions are fractions of the terrain. With d = 4, x = 0.6 and z = 0.3 the cell is 2 +
        // 4 * 1 = 6. The clamp keeps a position on the far edge inside the array. The cell only
        // chooses the actor; it has no effect on where the tree stands, as every actor has the
        // same pose.
        const int cell = std::clamp(int(std::floor(float(d) * tree.position.x)) +
                                        d * int(std::floor(float(d) * tree.position.z)),
                                    0, d * d - 1);
        physics3d::RigidStatic*& actor = m_TreeActors[size_t(cell)];
        // Actors are made when the first tree falls into their cell, so an empty cell stays null
        // and the other methods must check for that.
        if (actor == nullptr)
        {
            actor = physics->createRigidStatic(pose);
            if (actor == nullptr)
            {
                ErrorStringObject(kNoTreeActor, GetInstanceID());
                // On failure all tree actors made so far are released, so there is no partial set;
                // the terrain's own shape stays.
                ReleaseTreeActors();
                return;
            }
            scene->addActor(*actor);
        }
        const Vector3f extraScale(tree.widthScale, tree.heightScale, tree.widthScale);
        for (const TreeColliderDescription& description : descriptions[size_t(tree.index)])
        {
            physics3d::Shape* shape =
                physics->createShape(TreeGeometry(description, extraScale), *material,
                                     physics3d::kShapeSimulation | physics3d::kShapeSceneQuery |
                                         physics3d::kShapeVisualization);
            if (shape == nullptr)
            {
                ErrorString(kNoTreeShape);
                ReleaseTreeActors();
                return;
            }
            actor->attachShape(*shape);
            const Vector3f t = description.pose.GetPosition();
            // The tree's fraction is scaled by the terrain's size, and the collider's offset in
            // the prefab by the tree. A size of 500, position 0.5, width 2 and offset 0.25 give
            // 250 + 0.5 = 250.5, relative to the actor.
            const Vector3f position(size.x * tree.position.x + tree.widthScale * t.x,
                                    size.y * tree.position.y + tree.heightScale * t.y,
                                    size.z * tree.position.z + tree.widthScale * t.z);
            shape->setLocalPose(physics3d::Transform{
                KitRotation(Matrix4x4ToQuaternion(description.pose)), KitVector(position)});
            shape->setFlags(m_Shape->getFlags());
            shape->setContactOffset(m_Shape->getContactOffset());
            // Tree shapes carry the same user data as the terrain's shape, so a hit on either
            // leads to the same object.
            shape->userData = m_Shape->userData;
            // The filter data is the terrain's except for the layer, which comes from the prefab
            // object that holds the collider.
            shape->setSimulationFilterData(
                WithLayer(m_Shape->getSimulationFilterData(), description.layer));
            shape->setQueryFilterData(WithLayer(m_Shape->getQueryFilterData(), description.layer));
        }
    }
}

void TerrainCollider::ReleaseTreeActors()
{
    for (physics3d::RigidStatic* actor : m_TreeActors)
        if (actor != nullptr)
            actor->release();
    // Clearing the list keeps a second call from releasing the same actors again.
    m_TreeActors.clear();
}

void TerrainCollider::Cleanup()
{
    Collider::Cleanup();
    ReleaseTreeActors();
    m_UserNode.Unlink();
}

void TerrainCollider::TransformChanged(int mask)
{
    Collider::TransformChanged(mask);
    if (m_Shape != nullptr)
        UpdatePose();
}

void TerrainCollider::UpdatePose()
{
    if (m_Shape == nullptr)
        return;
    const physics3d::Transform pose{physics3d::Quat{0, 0, 0, 1},
                                    KitVector(GetGameObject().GetTransform()->GetPosition())};
    m_Shape->getActor()->setGlobalPose(pose, true);
    // Tree shapes are placed relative to their actor, so a new actor pose moves them without
    // recomputing any of them.
    for (physics3d::RigidStatic* actor : m_TreeActors)
        if (actor != nullptr)
            actor->setGlobalPose(pose, true);
}

void TerrainCollider::OnTerrainChanged(int flags)
{
    // Only this exact value is acted on; other change flags leave the shapes as they are.
    if (flags == TerrainChangedFlags::AboutToBeDestroyed)
        Cleanup();
}
