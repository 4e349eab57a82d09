/*
 * Builds a mesh's two collision shapes on first request and keeps them until Release, which the
 * destructor also calls. The getters share one creation helper, and Prebake merely calls them
 * early.
 */
#include "Runtime/ObjectModel/MeshCollisionData.h"

#include "Foundation/Math/Matrix4x4.h"
#include "Runtime/ObjectModel/IPhysics.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"

namespace
{
// The identity matrix leaves the shape in the mesh's own space. A null result is not remembered as
// a failure: the getters see an empty pointer and try again on the next request.
void* CreateShape(Mesh& mesh, PhysicsMeshKind kind)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return nullptr;
    Matrix4x4f identity;
    identity.SetIdentity();
    return physics->CreatePhysicsMesh(mesh, kind, identity, 0);
}
}  // namespace

void* MeshCollisionData::GetTriangleMesh(Mesh& mesh)
{
    if (m_TriangleMesh == nullptr)
        m_TriangleMesh = CreateShape(mesh, kPhysicsTriangleMesh);
    return m_TriangleMesh;
}

void* MeshCollisionData::GetConvexMesh(Mesh& mesh)
{
    if (m_ConvexMesh == nullptr)
        m_ConvexMesh = CreateShape(mesh, kPhysicsConvexMesh);
    return m_ConvexMesh;
}

void MeshCollisionData::Prebake(Mesh& mesh, uint32_t bakeBits)
{
    if ((bakeBits & kMeshBakeTriangleMesh) != 0)
        GetTriangleMesh(mesh);
    if ((bakeBits & kMeshBakeConvexMesh) != 0)
        GetConvexMesh(mesh);
}

// Only sets the flag; the getters go on returning the existing shapes.
void MeshCollisionData::MarkChanged()
{
    if (m_TriangleMesh != nullptr || m_ConvexMesh != nullptr)
        m_Changed = 1;
}

// Clearing the pointers makes a second call, such as the destructor's, return at once.
void MeshCollisionData::Release()
{
    if (m_TriangleMesh == nullptr && m_ConvexMesh == nullptr)
        return;
    IPhysics* physics = GetIPhysics();
    if (m_TriangleMesh != nullptr)
    {
        if (physics != nullptr)
            physics->ReleaseTriangleMesh(m_TriangleMesh);
        m_TriangleMesh = nullptr;
    }
    if (m_ConvexMesh != nullptr)
    {
        if (physics != nullptr)
            physics->ReleaseConvexMesh(m_ConvexMesh);
        m_ConvexMesh = nullptr;
    }
}
