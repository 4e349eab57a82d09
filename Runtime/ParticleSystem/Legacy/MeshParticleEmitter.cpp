/*
 * Starts particles on a mesh: at its vertices in turn, at random vertices, or at random points of
 * its triangles. SpawnParticles gathers the transform into a Basis and the mesh data into a
 * Surface, picks the mode and checks the counts that the spawn methods rely on. Those methods
 * choose a point and a normal, and FinishSpawn turns them into position and velocity. The draws
 * come from one generator shared with the other mesh emitters, so their order matters.
 */
#include "Runtime/ParticleSystem/Legacy/MeshParticleEmitter.h"

#include <cmath>

#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(MeshParticleEmitter);

using namespace LegacyParticles;

// What a spawn turns and moves by: base velocity V, rotation M, the world
// scale S3 and the normal matrix N = (M × S3)⁻ᵀ, and the frame's deltaTime.
struct MeshParticleEmitter::Basis
{
    Vector3f velocity;
    Matrix3x3f rotation;
    Matrix3x3f scale;
    Matrix3x3f normals;
    float deltaTime;
};

// The mesh as spawning reads it: positions (null without vertices), normals
// (null without them) and the first sub-mesh's indices.
struct MeshParticleEmitter::Surface
{
    uint32_t vertexCount = 0;
    StrideIterator<Vector3f> positions;
    StrideIterator<Vector3f> normals;
    // Like the iterators, this points at data owned elsewhere; a Surface lives only for one
    // SpawnParticles call.
    const uint16_t* indices = nullptr;

    bool HasVertex(uint32_t index) const { return index < vertexCount; }
    bool HasTriangle(uint32_t a, uint32_t b, uint32_t c) const
    {
        return HasVertex(a) && HasVertex(b) && HasVertex(c);
    }
    Vector3f Normal(uint32_t index) const
    {
        return normals.IsNull() ? Vector3f(0.0f, 0.0f, 0.0f) : normals[index];
    }
};

namespace
{
// Triangle c of a strip at positions d - 2, d - 1, d has three different indices.
bool IsProperTriangle(const uint16_t* indices, uint32_t d)
{
    // d must be at least 2. Strips repeat indices to join pieces: in 5, 6, 7, 7, 8 the triangle at
    // d = 2 counts, those at 3 and 4 have no area.
    const uint16_t a = indices[d - 2], b = indices[d - 1], c = indices[d];
    return a != b && b != c && a != c;
}
}  // namespace

void MeshParticleEmitter::InitializeClass()
{
    AddGeneratorReseed(kMeshGenerator);
}

void MeshParticleEmitter::CleanupClass()
{
    RemoveGeneratorReseed(kMeshGenerator);
}

MeshParticleEmitter::MeshParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode)
    : ParticleEmitter(label, mode), m_InterpolateTriangles(false), m_Systematic(false),
      m_MinNormalVelocity(0.0f), m_MaxNormalVelocity(0.0f), m_SystematicIndex(0)
{
}

void MeshParticleEmitter::Reset()
{
    Super::Reset();
    m_InterpolateTriangles = false;
    m_Systematic = false;
    m_MinNormalVelocity = 0.0f;
    m_MaxNormalVelocity = 0.0f;
}

// m_SystematicIndex is not transferred, so a newly loaded emitter starts its walk at vertex 0.
template <class TransferFunction>
void MeshParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_InterpolateTriangles, "m_InterpolateTriangles");
    transfer.Transfer(m_Systematic, "m_Systematic");
    transfer.Align();
    transfer.Transfer(m_MinNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(m_MaxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(m_Mesh, "m_Mesh");
}
TAVIX_IMPLEMENT_TRANSFER(MeshParticleEmitter);

void MeshParticleEmitter::SpawnParticles(ParticleArray& particles, const Vector3f& velocity,
                                         const Matrix3x3f& rotation, size_t firstIndex)
{
    // May load the mesh; null when the reference is 0 or names something other than a Mesh.
    Mesh* mesh = m_Mesh.Deref();
    Basis basis;
    basis.velocity = velocity;
    basis.rotation = rotation;
    Transform* transform = GetGameObject().GetTransform();
    basis.scale = transform != nullptr ? Matrix3x3f(transform->GetWorldScaleMatrix())
                                       : Matrix3x3f().SetIdentity();
    basis.normals = Multiply(rotation, basis.scale);
    // The inverse transpose keeps normals at right angles to the surface under uneven scale:
    // without rotation, scale (2, 1, 1) turns (1, 1, 0) into (0.5, 1, 0). The length changes, so
    // FinishSpawn normalizes.
    basis.normals.InvertTranspose();
    basis.deltaTime = GetTimeManager().GetDeltaTime();

    const bool usable = mesh != nullptr && mesh->GetSubMeshCount() >= 1 &&
                        mesh->GetSubMesh(0).indexCount != 0 &&
                        mesh->GetVertexData().GetDataPtr() != nullptr;
    Surface surface;
    if (!usable)
    {
        // Without a usable mesh the particles start at the emitter's origin.
        static const Vector3f kOrigin(0.0f, 0.0f, 0.0f);
        surface.vertexCount = 1;
        // Stride 0 makes every index read the same static origin. The normals stay null, so no
        // velocity along a normal is added.
        surface.positions = StrideIterator<Vector3f>(
            reinterpret_cast<uint8_t*>(const_cast<Vector3f*>(&kOrigin)), 0);
        for (size_t i = firstIndex; i < particles.size(); ++i)
        {
            SpawnAtVertex(particles[i], 0, surface, basis);
            GetSharedInfo().ExtendBounds(particles[i].position);
        }
        return;
    }

    // A position channel that is not three floats counts as no vertices.
    surface.positions =
        mesh->GetChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
    surface.normals =
        mesh->GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    // A count of 0 makes each mode below return early, leaving the new particles as they came in.
    surface.vertexCount = surface.positions.IsNull() ? 0 : mesh->GetVertexCount();
    const SubMesh& subMesh = mesh->GetSubMesh(0);
    surface.indices = mesh->GetSubMeshIndexPointer(0);
    const uint32_t indexCount = subMesh.indexCount;
    ParticleRandom& random = GetGenerator(kMeshGenerator);

    if (m_Systematic)
    {
        if (surface.vertexCount == 0)
            return;
        // The index outlives the call while the mesh can change: 9 on a mesh of 4 vertices
        // restarts at 0. The unsigned cast sends a negative index there too.
        if (uint32_t(m_SystematicIndex) >= surface.vertexCount)
            m_SystematicIndex = 0;
        for (size_t i = firstIndex; i < particles.size(); ++i)
        {
            SpawnAtVertex(particles[i], uint32_t(m_SystematicIndex), surface, basis);
            GetSharedInfo().ExtendBounds(particles[i].position);
            m_SystematicIndex = int(
                uint32_t(m_SystematicIndex) + 1 == surface.vertexCount ? 0 : m_SystematicIndex + 1);
        }
    }
    else if (m_InterpolateTriangles)
    {
        if (surface.vertexCount == 0 || surface.indices == nullptr)
            return;
        if (subMesh.topology == kPrimitiveTriangles)
        {
            // Left-over indices are ignored: 7 indices make 2 triangles.
            const uint32_t triangles = indexCount / 3;
            if (triangles == 0)
                return;
            for (size_t i = firstIndex; i < particles.size(); ++i)
            {
                SpawnOnTriangle(particles[i], triangles, surface, basis);
                GetSharedInfo().ExtendBounds(particles[i].position);
            }
        }
        else if (subMesh.topology == kPrimitiveTriangleStrip)
        {
            // A strip needs one triangle of three different indices.
            bool proper = false;
            // SpawnOnStrip redraws until it finds a proper triangle and would never end without
            // one. Fewer than 3 indices also stop here, which keeps its modulo by indexCount - 2
            // away from 0.
            for (uint32_t d = 2; d < indexCount && !proper; ++d)
                proper = IsProperTriangle(surface.indices, d);
            if (!proper)
                return;
            for (size_t i = firstIndex; i < particles.size(); ++i)
            {
                SpawnOnStrip(particles[i], indexCount, surface, basis);
                GetSharedInfo().ExtendBounds(particles[i].position);
            }
        }
    }
    else
    {
        if (surface.vertexCount == 0)
            return;
        for (size_t i = firstIndex; i < particles.size(); ++i)
        {
            // The vertex is drawn before the energy here, whereas the triangle modes draw the
            // energy first.
            const uint32_t vertex = random.Get() % surface.vertexCount;
            SpawnAtVertex(particles[i], vertex, surface, basis);
            GetSharedInfo().ExtendBounds(particles[i].position);
        }
    }
}

void MeshParticleEmitter::SpawnAtVertex(Particle& p, uint32_t vertex, const Surface& surface,
                                        const Basis& basis)
{
    DrawParticleEnergy(GetGenerator(kMeshGenerator), p, basis.deltaTime);
    FinishSpawn(p, surface.positions[vertex], surface.Normal(vertex), basis);
}

void MeshParticleEmitter::SpawnOnTriangle(Particle& p, uint32_t triangleCount,
                                          const Surface& surface, const Basis& basis)
{
    ParticleRandom& random = GetGenerator(kMeshGenerator);
    DrawParticleEnergy(random, p, basis.deltaTime);
    // Triangles are about equally likely whatever their area, so finely divided parts of the mesh
    // get more particles.
    const uint32_t c = random.Get() % triangleCount;
    SpawnOnCorners(p, surface.indices + 3 * c, surface, basis);
}

void MeshParticleEmitter::SpawnOnStrip(Particle& p, uint32_t indexCount, const Surface& surface,
                                       const Basis& basis)
{
    ParticleRandom& random = GetGenerator(kMeshGenerator);
    DrawParticleEnergy(random, p, basis.deltaTime);
    // The position of a triangle's last index: with 10 indices, 2 to 9.
    auto draw = [&] { return random.Get() % (indexCount - 2) + 2; };
    uint32_t d = draw();
    while (!IsProperTriangle(surface.indices, d))
    {
        // A failed first draw is replaced, and the new one walks forward to the next proper
        // triangle. For 0, 1, 1, 2, 3 a redraw of 3 moves on to 4, the triangle 1, 2, 3. If the
        // walk reaches the end without one, the outer loop draws again.
        d = draw();
        while (!IsProperTriangle(surface.indices, d) && d + 1 < indexCount)
            ++d;
    }
    SpawnOnCorners(p, surface.indices + (d - 2), surface, basis);
}

void MeshParticleEmitter::SpawnOnCorners(Particle& p, const uint16_t* corners,
                                         const Surface& surface, const Basis& basis)
{
    ParticleRandom& random = GetGenerator(kMeshGenerator);
    float a = random.GetFloat();
    float b = random.GetFloat();
    // Folds the far half of the unit square back onto the triangle, which keeps the points evenly
    // spread and the third weight from going negative: 0.8 and 0.6 become 0.2 and 0.4, with w =
    // 0.4.
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    const uint32_t i0 = corners[0], i1 = corners[1], i2 = corners[2];
    // Indices past the vertices (broken data) leave the particle zero-filled.
    if (!surface.HasTriangle(i0, i1, i2))
    {
        // This also clears the energy drawn before, so the particle counts as dead.
        p = Particle{};
        return;
    }
    const float w = 1.0f - a - b;
    const Vector3f point =
        surface.positions[i0] * a + surface.positions[i1] * b + surface.positions[i2] * w;
    const Vector3f normal =
        surface.Normal(i0) * a + surface.Normal(i1) * b + surface.Normal(i2) * w;
    FinishSpawn(p, point, normal, basis);
}

void MeshParticleEmitter::FinishSpawn(Particle& p, const Vector3f& point, const Vector3f& normal,
                                      const Basis& basis)
{
    ParticleRandom& random = GetGenerator(kMeshGenerator);
    Vector3f n = basis.normals.MultiplyVector3(normal);
    const float length = Magnitude(n);
    // Corner normals can cancel out or be missing; the test avoids dividing by 0.
    n = length > 0.0f ? n / length : Vector3f(0.0f, 0.0f, 0.0f);

    DrawPathPosition(random, p, basis.velocity, basis.deltaTime);
    p.position += basis.rotation.MultiplyVector3(basis.scale.MultiplyVector3(point));

    // A draw of 1 gives the minimum and 0 the maximum: between 1 and 3, a draw of 0.25 gives 2.5.
    p.velocity = basis.velocity +
                 n * DrawnBetween(m_MinNormalVelocity, m_MaxNormalVelocity, random.GetFloat());
    // A statement of its own, so that these draws follow the one for the normal speed. The random
    // velocity is turned but not scaled.
    p.velocity += basis.rotation.MultiplyVector3(DrawRandomVelocity(random));
    DrawSpinColorAndSize(random, p);
}
