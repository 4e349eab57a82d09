#pragma once
// Where in the emitter a new particle starts and in which direction it leaves:
// spheres, hemispheres, cones, a box, circles, a line, and a mesh's vertices,
// edges or triangles (sampled from tables built once per mesh change, tinted
// by the mesh's vertex colours).

#include <cstddef>
#include <cstdint>

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

struct Matrix4x4f;
struct MinMaxAABB;
struct Vector3f;

enum ParticleShapeType
{
    kShapeSphere = 0,
    kShapeSphereShell = 1,
    kShapeHemiSphere = 2,
    kShapeHemiSphereShell = 3,
    kShapeCone = 4,
    kShapeBox = 5,
    kShapeMesh = 6,
    kShapeConeShell = 7,
    kShapeConeVolume = 8,
    kShapeConeVolumeShell = 9,
    kShapeCircle = 10,
    kShapeCircleEdge = 11,
    kShapeSingleSidedEdge = 12,
    kShapeTypeCount
};

class ShapeModule : public ParticleSystemModule
{
public:
    TAVIX_PARTICLE_MODULE_TYPE(ShapeModule)
    // owner: the component that receives the mesh's messages.
    explicit ShapeModule(Object* owner = nullptr);

    void ResetSeed(const ParticleSystemSettings& settings);
    // The component was loaded: follows m_Mesh (tables rebuilt) and reseeds.
    void AwakeFromLoad(const ParticleSystemSettings& settings);
    // The tables from the current mesh; on a triangle list or strip of
    // sub-mesh 0 only (any other topology forgets the mesh).
    void RebuildMeshData();
    // The mesh is going away: the mesh shape emits as without a mesh.
    void ClearMesh() { m_MeshPtr = nullptr; }
    void UnlinkFromMesh() { m_MeshNode.Unlink(); }
    // Shapes the particles [first, count) that the initial module just started.
    void Start(const ParticleSystemRuntimeState& state, ParticleSystemParticles& particles,
               const Matrix4x4f& emitter, size_t first);
    // The box that start positions and first moves reach for travel distances
    // a (near) and b (far).
    void CalculateProceduralBounds(MinMaxAABB& bounds, const Vector3f& emitterScale, float a,
                                   float b) const;
    void CheckConsistency();

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float value) { m_Radius = value; }
    float GetAngle() const { return m_Angle; }
    void SetAngle(float degrees) { m_Angle = degrees; }
    float GetLength() const { return m_Length; }
    void SetLength(float value) { m_Length = value; }
    void SetBox(float x, float y, float z)
    {
        m_BoxX = x;
        m_BoxY = y;
        m_BoxZ = z;
    }
    float GetArc() const { return m_Arc; }
    void SetArc(float degrees) { m_Arc = degrees; }
    int GetPlacementMode() const { return m_PlacementMode; }
    bool GetRandomDirection() const { return m_RandomDirection; }
    void SetRandomDirection(bool value) { m_RandomDirection = value; }
    void SetPlacementMode(int mode) { m_PlacementMode = mode; }
    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    Mesh* GetResolvedMesh() const { return m_MeshPtr; }
    ParticleRand& GetRandom() { return m_Random; }
    const ParticleRand& GetRandom() const { return m_Random; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TransferEnabled(transfer);
        transfer.Transfer(m_Type, "type");
        transfer.Transfer(m_Radius, "radius");
        transfer.Transfer(m_Angle, "angle");
        transfer.Transfer(m_Length, "length");
        transfer.Transfer(m_BoxX, "boxX");
        transfer.Transfer(m_BoxY, "boxY");
        transfer.Transfer(m_BoxZ, "boxZ");
        transfer.Transfer(m_Arc, "arc");
        transfer.Transfer(m_PlacementMode, "placementMode");
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(m_RandomDirection, "randomDirection");
        transfer.Align();
        // The first version had no randomDirection and its cone left randomly.
        if constexpr (requires { transfer.IsStoredVersion(1); })
            if (transfer.IsStoredVersion(1) && m_Type == kShapeCone)
                m_RandomDirection = true;
    }

private:
    int32_t m_Type = kShapeCone;
    float m_Radius = 1.0f;
    float m_Angle = 25.0f;
    float m_Length = 5.0f;
    float m_BoxX = 1.0f;
    float m_BoxY = 1.0f;
    float m_BoxZ = 1.0f;
    float m_Arc = 360.0f;
    void StartFromMesh(struct ShapePlacement& placement, size_t first, size_t count);

    // One mesh vertex as emission reads it.
    struct MeshVertex
    {
        Vector3f position;
        Vector3f normal;
        ColorRGBA32 color;
    };
    struct MeshTriangle
    {
        float area;
        uint16_t indices[3];
    };

    int32_t m_PlacementMode = 0;  // 0 vertices, 1 edges, 2 triangles
    PPtr<Mesh> m_Mesh;
    bool m_RandomDirection = false;
    ParticleRand m_Random;
    Mesh* m_MeshPtr = nullptr;  // null when m_Mesh does not resolve or cannot be used
    dynamic_array<MeshVertex> m_MeshVertices{kMemParticles};
    dynamic_array<MeshTriangle> m_MeshTriangles{kMemParticles};  // largest area first
    float m_MeshArea = 0.0f;
    MeshMessageUserNode m_MeshNode;
};
