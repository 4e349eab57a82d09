/*
 * Turns a mesh into a collision shape and keeps it in step with the mesh, the convex flag and the
 * transform's scale. Create is the full path: it drops the old shape, gets a shared or freshly
 * cooked kit mesh from GetKitMeshAndScale, and either finalizes a shape from GeometryOf or queues
 * an error. ScaleChanged repeats the middle of that path on the live shape. m_MeshUserNode ties
 * the collider to its mesh, so that the mesh's deletion message leads to Cleanup.
 */
#include "Runtime/Dynamics/MeshCollider.h"

#include <cmath>
#include <type_traits>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Dynamics/KitVectors.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(MeshCollider);
TAVIX_IMPLEMENT_TRANSFER(MeshCollider);

namespace
{
constexpr const char* kConcaveTrigger = "Triggers on concave MeshColliders are not supported";
constexpr const char* kNonKinematic =
    "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Tavix 5.\n"
    "If you want to use a non-convex mesh either make the Rigidbody kinematic or remove the "
    "Rigidbody component.";
constexpr const char* kConcaveAsTrigger =
    "Non-convex MeshCollider cannot be used as a trigger in Tavix 5.\n"
    "If you want to use this mesh as a trigger you have to make the MeshCollider convex.";
// Off-diagonal terms of the scale matrix up to this still count as axis-aligned.
constexpr float kSkewTolerance = 0.01f;

void OnMeshDeleted(Object* receiver, int, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->Cleanup();
}

bool ActiveInHierarchy(const Collider& collider)
{
    const GameObject* gameObject = collider.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

// The pointer carries no type, so `convex` must be the value the kit mesh was made with; otherwise
// the cast is wrong.
void ReleaseKitMesh(bool convex, void* kitMesh)
{
    if (convex)
        static_cast<physics3d::ConvexMesh*>(kitMesh)->release();
    else
        static_cast<physics3d::TriangleMesh*>(kitMesh)->release();
}
}  // namespace

MeshCollider::MeshCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

MeshCollider::~MeshCollider() = default;

void MeshCollider::InitializeClass()
{
    RegisterMessageHandler(ClassID(MeshCollider), kOnDidModifyMeshDelete, &OnMeshDeleted,
                           kOnDidModifyMeshDelete.parameterKind);
}

template <class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}

void MeshCollider::Reset()
{
    Super::Reset();
    GameObject* gameObject = GetGameObjectPtr();
    // The filter's mesh is taken only when none is assigned, so a mesh chosen earlier survives a
    // Reset.
    if (gameObject != nullptr && m_Mesh.GetInstanceID() == 0)
        if (auto* filter = static_cast<MeshFilter*>(
                gameObject->QueryComponentDerivedFrom(ClassID(MeshFilter))))
        {
            const PPtr<Mesh> mesh = filter->GetSharedMeshPPtr();
            if (mesh != m_Mesh)
            {
                m_Mesh = mesh;
                if (gameObject->IsActive())
                    Create(nullptr);
            }
        }
    m_Convex = false;
}

void MeshCollider::OnAfterLoad(AwakeMode awakeMode)
{
    // Loading writes m_Convex and m_Mesh straight into the fields, so a live shape can be out of
    // date. Its geometry type tells which convex value it was built with. A rebuild by SetConvex
    // already takes the new mesh, and SetSharedMesh then finds m_BuiltMesh current and returns.
    if (m_Shape != nullptr)
    {
        const bool shapeConvex = m_Shape->getGeometry().type == physics3d::kGeometryConvexMesh;
        if (shapeConvex != m_Convex)
            SetConvex(m_Convex);
        // The rebuild can end without a shape, for instance when the new mesh is empty.
        if (m_Shape != nullptr)
            SetSharedMesh(m_Mesh);
    }
    Super::OnAfterLoad(awakeMode);
}

void MeshCollider::CleanupBeforeDestroy()
{
    // Leaves neither the mesh's user list nor the manager's queued errors referring to a collider
    // about to be destroyed.
    m_MeshUserNode.Unlink();
    DropPendingMessage();
    Super::CleanupBeforeDestroy();
}

void MeshCollider::SetIsTrigger(bool trigger)
{
    TAVIX_FAIL_IF_OBJECT(trigger && !m_Convex, kConcaveTrigger, GetInstanceID());
    Super::SetIsTrigger(trigger);
}

void MeshCollider::SetConvex(bool convex)
{
    // Checked before the assignment, so a refused call leaves m_Convex and the shape as they were.
    TAVIX_FAIL_IF_OBJECT(GetIsTrigger() && !convex, kConcaveTrigger, GetInstanceID());
    m_Convex = convex;
    if (ActiveInHierarchy(*this))
        Create(nullptr);
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    // Compared with m_BuiltMesh, not m_Mesh: after a load m_Mesh already names the new mesh while
    // the shape still uses the old one.
    if (mesh.GetInstanceID() == m_BuiltMesh)
        return;
    m_Mesh = mesh;
    if (ActiveInHierarchy(*this))
        Create(nullptr);
}

void MeshCollider::DropPendingMessage()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveDeferredError(*this);
}

const char* MeshCollider::GetPendingMessage() const
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? manager->GetDeferredError(*this) : nullptr;
}

void* MeshCollider::GetKitMeshAndScale(Vector3f& scale, bool& baked)
{
    Mesh* mesh = m_Mesh;
    // A mesh without vertices or primitives counts as no mesh.
    if (mesh == nullptr || mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return nullptr;
    Transform& transform = *GetGameObject().GetTransform();
    const Matrix4x4f matrix = transform.GetWorldScaleMatrix();
    const int type = int(transform.GetTransformType());
    bool bake = mesh->GetCollisionData().HasChanged();
    if ((type & kNonUniformScaleTransform) != 0)
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                const float value = matrix.Get(row, column);
                // A kit scale is one factor per axis, so it cannot express skew. Diagonal factors
                // 2, 1, -1 force a bake, and so does an off-diagonal 0.02, while 0.005 is ignored.
                // The negated comparison makes an off-diagonal NaN bake too.
                if (row == column ? value < 0.0f : !(std::fabs(value) <= kSkewTolerance))
                    bake = true;
            }
    baked = bake;
    if (bake)
    {
        m_SharedPhysicsMesh = false;
        // Cooking receives the matrix, so the geometry's own scale must be 1 or the scaling would
        // count twice.
        scale = Vector3f(1, 1, 1);
        return CreateCookedMesh(*mesh, m_Convex ? kPhysicsConvexMesh : kPhysicsTriangleMesh, matrix,
                                type);
    }
    scale = Vector3f(matrix.Get(0, 0), matrix.Get(1, 1), matrix.Get(2, 2));
    m_SharedPhysicsMesh = true;
    return m_Convex ? mesh->GetSharedConvexMesh() : mesh->GetSharedTriangleMesh();
}

physics3d::Geometry MeshCollider::GeometryOf(void* kitMesh, const Vector3f& scale) const
{
    const physics3d::Vec3 k = KitVector(scale);
    if (m_Convex)
        return physics3d::Geometry::Convex(static_cast<physics3d::ConvexMesh*>(kitMesh), k);
    return physics3d::Geometry::Triangles(static_cast<physics3d::TriangleMesh*>(kitMesh), k);
}

void MeshCollider::Create(Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    // Recorded before the mesh is checked: it names the last mesh tried and does not prove that a
    // shape exists.
    m_BuiltMesh = m_Mesh.GetInstanceID();
    Vector3f scale;
    bool baked = false;
    void* kitMesh = GetKitMeshAndScale(scale, baked);
    if (kitMesh == nullptr)
        return;
    Mesh& mesh = *static_cast<Mesh*>(m_Mesh);
    // Registered before the outcome is known, so a collider that only queues an error still hears
    // of its mesh's deletion.
    mesh.AddObjectUser(m_MeshUserNode);
    DropPendingMessage();
    const char* message = nullptr;
    // Convex colliders skip both checks. The body is tested first, so a concave trigger on a
    // non-kinematic body reports only the body.
    if (!m_Convex)
    {
        const Rigidbody* body = FindNewAttachedRigidbody(ignore);
        if (body != nullptr && !body->GetIsKinematic())
            message = kNonKinematic;
        else if (m_IsTrigger)
            message = kConcaveAsTrigger;
    }
    // No shape is made in this case. The message waits in the manager, so a later Create with a
    // usable mesh, or a Cleanup, can withdraw it before it is logged.
    if (message != nullptr)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->AddDeferredError(*this, message);
    }
    else
        FinalizeCreate(GeometryOf(kitMesh, scale), ignore);
    // A baked copy lives as long as the shape holding it.
    if (baked)
        ReleaseKitMesh(m_Convex, kitMesh);
}

void MeshCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    Vector3f scale;
    bool baked = false;
    void* kitMesh = GetKitMeshAndScale(scale, baked);
    if (kitMesh == nullptr)
    {
        WarningStringObject("Setting scale failed, ignoring request. Please check all scaling axes "
                            "are non-zero.",
                            GetInstanceID());
        return;
    }
    // The shape object stays and only its geometry is replaced, so a null kit mesh above leaves
    // the former geometry in use. A baked copy is released only after the shape has taken it.
    m_Shape->setGeometry(GeometryOf(kitMesh, scale));
    if (baked)
        ReleaseKitMesh(m_Convex, kitMesh);
}

void MeshCollider::Cleanup()
{
    // Once unlinked, the collider no longer reacts to the deletion of a mesh it has stopped using.
    m_MeshUserNode.Unlink();
    DropPendingMessage();
    Super::Cleanup();
}
