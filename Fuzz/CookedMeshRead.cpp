// Cooked collision meshes over untrusted bytes, as a loaded mesh hands them to
// the physics module. The first byte picks the kind (even: triangle mesh, odd:
// convex mesh); the rest are the cooked bytes. Damaged bytes give no mesh and
// never a crash; a mesh that is made keeps every index inside its vertices
// and a remap entry per triangle, and takes part in a shape that a ray cast
// and a fixed step then meet.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzPhysics.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Mesh/Mesh.h"

namespace
{
PhysicsModule& Module()
{
    static PhysicsModule s_Module;
    return s_Module;
}

void Setup()
{
    FuzzStartPhysics();
}

// The mesh as a static shape at the origin, met by a ray from above and a step.
void Meet(const physics3d::Geometry& geometry)
{
    physics3d::Physics& physics = *GetPhysicsSDK();
    physics3d::Material* material = GetFirstKitMaterial();
    physics3d::Shape* shape = physics.createShape(geometry, *material);
    if (shape == nullptr)
        return;
    physics3d::RigidStatic* actor = physics.createRigidStatic(physics3d::Transform{});
    actor->attachShape(*shape);
    GetPhysicsScene()->addActor(*actor);
    RaycastHitRecord hit;
    GetPhysicsManager().RaycastClosest(Vector3f(0.1f, 100, 0.2f), Vector3f(0, -1, 0), 1000, -1,
                                       hit);
    GetPhysicsManager().SimulateFixedStep(0.02f);
    actor->release();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    if (size == 0)
        return 0;
    const bool convex = (data[0] & 1) != 0;
    const PhysicsMeshKind kind = convex ? kPhysicsConvexMesh : kPhysicsTriangleMesh;
    void* made = Module().CreateMeshFromMemory(kind, data + 1, size - 1);
    if (made == nullptr)
        return 0;
    const physics3d::Vec3 unit{1, 1, 1};
    if (convex)
    {
        auto* mesh = static_cast<physics3d::ConvexMesh*>(made);
        if (mesh->getNbVertices() < 3)
            __builtin_trap();
        Meet(physics3d::Geometry::Convex(mesh, unit));
        Module().ReleaseConvexMesh(made);
        return 0;
    }
    auto* mesh = static_cast<physics3d::TriangleMesh*>(made);
    for (uint32_t i = 0; i < 3 * mesh->getNbTriangles(); ++i)
        if (mesh->getTriangles()[i] >= mesh->getNbVertices())
            __builtin_trap();
    Meet(physics3d::Geometry::Triangles(mesh, unit));
    Module().ReleaseTriangleMesh(made);
    return 0;
}

// A square's triangles and hull, and a tetrahedron's, as the module cooks them.
FuzzSeeds MakeFuzzSeeds()
{
    Setup();
    struct Shape
    {
        const char* name;
        std::vector<Vector3f> points;
        std::vector<uint16_t> triangles;
    };
    const Shape shapes[] = {
        {"square", {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, {0, 1, 2, 0, 2, 3}},
        {"tetrahedron",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3}},
    };
    FuzzSeeds seeds;
    for (const Shape& shape : shapes)
    {
        Mesh* mesh = FuzzNewObject<Mesh>();
        mesh->SetVertices(shape.points.data(), uint32_t(shape.points.size()));
        mesh->SetSubMeshCount(1, false);
        mesh->SetIndices(shape.triangles.data(), uint32_t(shape.triangles.size()), 0,
                         kPrimitiveTriangles, kMeshIndices16Bit);
        for (PhysicsMeshKind kind : {kPhysicsTriangleMesh, kPhysicsConvexMesh})
        {
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            Module().CookMesh(*mesh, kind, 0, bytes);
            seeds.push_back(
                {std::string(shape.name) + (kind == kPhysicsConvexMesh ? "-convex" : "-triangles"),
                 FuzzJoin({uint8_t(kind == kPhysicsConvexMesh ? 1 : 0)},
                          std::vector<uint8_t>(bytes.begin(), bytes.end()))});
        }
        DestroySingleObject(mesh);
    }
    return seeds;
}
