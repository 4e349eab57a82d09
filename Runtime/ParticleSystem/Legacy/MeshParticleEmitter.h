#pragma once
// MeshParticleEmitter (class 87): starts particles on a mesh's vertices, in
// turn or at random, or on random points of its triangles, with an extra speed
// along the surface normal.

#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/ParticleSystem/Legacy/ParticleEmitter.h"

class Mesh;

class MeshParticleEmitter : public ParticleEmitter
{
    TAVIX_DECLARE_OBJECT_CLASS(MeshParticleEmitter, ParticleEmitter)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit MeshParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    // Every draw from the mesh generator; the mesh is resolved on every call.
    void SpawnParticles(ParticleArray& particles, const Vector3f& velocity,
                        const Matrix3x3f& rotation, size_t firstIndex) override;

    int GetSystematicIndex() const { return m_SystematicIndex; }

    bool m_InterpolateTriangles;
    bool m_Systematic;
    float m_MinNormalVelocity;
    float m_MaxNormalVelocity;
    PPtr<Mesh> m_Mesh;

protected:
    ~MeshParticleEmitter() override = default;

private:
    struct Basis;
    struct Surface;

    // The steps after the energy and the start point: position, normal speed,
    // random velocity, rotation, spin, colour and size.
    void FinishSpawn(Particle& particle, const Vector3f& point, const Vector3f& normal,
                     const Basis& basis);
    void SpawnAtVertex(Particle& particle, uint32_t vertex, const Surface& surface,
                       const Basis& basis);
    void SpawnOnTriangle(Particle& particle, uint32_t triangleCount, const Surface& surface,
                         const Basis& basis);
    void SpawnOnStrip(Particle& particle, uint32_t indexCount, const Surface& surface,
                      const Basis& basis);
    // A point of the triangle of the three corner indices: two weights drawn,
    // folded into the triangle when they add up past 1.
    void SpawnOnCorners(Particle& particle, const uint16_t* corners, const Surface& surface,
                        const Basis& basis);

    int m_SystematicIndex;  // the next vertex of the systematic mode
};
