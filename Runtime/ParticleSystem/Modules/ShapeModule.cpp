/*
 * Gives newly started particles a position offset, a direction and, for meshes, a colour. Start
 * picks a local point and direction per shape from the module's random generator and hands both to
 * ShapePlacement::Place, which applies scale and emitter matrix and writes the particle. The mesh
 * shape samples tables that AwakeFromLoad builds through RebuildMeshData, so a new mesh has no
 * effect until that has run. CalculateProceduralBounds estimates the same shapes' reach without
 * sampling and has to be kept in step with Start. The number and order of random draws decide what
 * a given seed produces.
 */
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Runtime/Mesh/MeshUtility.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegreesToRadians = 0.017453292f;

// The unit vector, or zero when the length is at most 1e-5.
Vector3f NormalizeOrZero(const Vector3f& v)
{
    float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// Maps a draw of 0..1 to an angle that runs backwards from a full turn to 0: r = 0.25 gives 1.5π.
float AngleFrom(float r)
{
    return kTwoPi * (1.0f - r);
}

// A point on the unit sphere from cosθ = 1 − 2·r1 and φ from r2.
Vector3f SpherePoint(ParticleRand& random)
{
    // A uniform cosθ spreads points evenly over the sphere's surface; a uniform θ would crowd them
    // at the poles. The two draws are separate statements, so their order is fixed.
    float cosTheta = 1.0f - 2.0f * random.GetFloat();
    float phi = AngleFrom(random.GetFloat());
    float s = std::sqrt(1.0f - cosTheta * cosTheta);
    return Vector3f(s * std::cos(phi), s * std::sin(phi), cosTheta);
}

// (cosφ, sinφ) normalised, φ from one draw.
Vector3f RimDirection(ParticleRand& random)
{
    float phi = AngleFrom(random.GetFloat());
    return NormalizeOrZero(Vector3f(std::cos(phi), std::sin(phi), 0.0f));
}

// A direction inside the cone of sin sA and cos cA from two draws.
Vector3f ConeDirection(ParticleRand& random, float sA, float cA)
{
    float phi = AngleFrom(random.GetFloat());
    // The square root makes the spread even over a disc's area: a draw of 0.75 gives q = 0.5, and
    // the inner half of the radius holds a quarter of the points. The result is shorter than a
    // unit vector for q below 1, which Place corrects by normalising.
    float q = std::sqrt(1.0f - random.GetFloat());
    return Vector3f(sA * q * std::cos(phi), sA * q * std::sin(phi), cA);
}

// base moved by distance along the direction d (base alone for a zero d).
Vector3f AlongCone(const Vector3f& base, const Vector3f& d, float distance)
{
    float length = Magnitude(d);
    return length > 1e-5f ? base + d * (distance / length) : base;
}

}  // namespace

// The last step shared by all shapes. It holds references to the caller's particles, matrix and
// generator, so it must not outlive the Start call that creates it, and its own draws come from
// the same sequence as the shape's.
struct ShapePlacement
{
    const Matrix4x4f& emitter;
    Vector3f scale;
    ParticleSystemParticles& particles;
    ParticleRand& random;

    void Place(size_t i, const Vector3f& p, Vector3f d, bool randomDirection)
    {
        // Replaces the shape's direction with an even one over the whole sphere, at the cost of
        // two more draws per particle.
        if (randomDirection)
        {
            float z = 1.0f - 2.0f * random.GetFloat();
            float phi = AngleFrom(random.GetFloat());
            float s = std::sqrt(1.0f - z * z);
            d = Vector3f(s * std::cos(phi), s * std::sin(phi), z);
        }
        d = NormalizeOrZero(d);
        Vector3f offset = emitter.MultiplyVector3(Scale(p, scale));
        // Added to the position the particle already has, so placing the same particle twice would
        // shift it twice.
        particles.position[i] += offset;
        // The old velocity supplies only its length, as the speed; its direction is discarded. A
        // zero d therefore leaves the particle with no velocity.
        particles.velocity[i] = emitter.MultiplyVector3(d * Magnitude(particles.velocity[i]));
        if (particles.usesAxisOfRotation)
        {
            // This is the cross product of +z and d, so its squared length is the squared sine of
            // their angle. When d is within about 5.7 degrees of the z axis (sine 0.1) the product
            // is too short to trust, and the offset, then plain +y, takes its place. The final
            // division thus never meets a zero length.
            Vector3f axis(-d.y, d.x, 0.0f);
            if (SqrMagnitude(axis) <= 0.01f)
                axis = Cross(Vector3f(0.0f, 0.0f, 1.0f), offset);
            if (SqrMagnitude(axis) <= 0.01f)
                axis = Vector3f(0.0f, 1.0f, 0.0f);
            particles.axisOfRotation[i] = axis / Magnitude(axis);
        }
    }
};

ShapeModule::ShapeModule(Object* owner) : ParticleSystemModule(true), m_MeshNode(owner)
{
}

// The order matters: the old link is dropped before the node joins another mesh, and the pointer
// is resolved before RebuildMeshData reads it. Without an owner the mesh is still used, but the
// node is not registered with it.
void ShapeModule::AwakeFromLoad(const ParticleSystemSettings& settings)
{
    m_MeshNode.Unlink();
    m_MeshPtr = m_Mesh;
    if (m_MeshPtr != nullptr && m_MeshNode.GetUser() != nullptr)
        m_MeshPtr->AddObjectUser(m_MeshNode);
    RebuildMeshData();
    ResetSeed(settings);
}

void ShapeModule::RebuildMeshData()
{
    // Cleared before any early return, so a mesh that cannot be used leaves empty tables, which
    // StartFromMesh tests for, and not those of the previous mesh.
    m_MeshVertices.clear();
    m_MeshTriangles.clear();
    m_MeshArea = 0.0f;
    Mesh* mesh = m_MeshPtr;
    if (mesh == nullptr)
        return;
    if (mesh->GetSubMeshCount() == 0)
        return;
    const SubMesh& subMesh = mesh->GetSubMesh(0);
    const uint16_t* indices = mesh->GetSubMeshIndexPointer(0);
    dynamic_array<uint16_t> list(kMemTempAlloc);
    if (subMesh.topology == kPrimitiveTriangles)
    {
        // Drops an incomplete last triangle: 10 indices keep 9.
        if (indices != nullptr)
            list.assign(indices, indices + subMesh.indexCount / 3 * 3);
    }
    else if (subMesh.topology == kPrimitiveTriangleStrip)
    {
        if (indices != nullptr)
        {
            // The list gets its room first because Destripify writes straight into it, and is then
            // cut to the count that call returns.
            list.resize_uninitialized(size_t(CountTrianglesInStrip(indices, subMesh.indexCount)) *
                                      3);
            list.resize_uninitialized(Destripify(indices, subMesh.indexCount, list.data()));
        }
    }
    else
    {
        m_MeshPtr = nullptr;
        return;
    }

    const uint32_t vertexCount = mesh->GetVertexCount();
    StrideIterator<Vector3f> positions =
        mesh->GetChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
    // Positions are required, while normals and colours are optional. A missing normal becomes
    // zero, so such particles get no velocity unless the direction is random; a missing colour
    // becomes white.
    if (positions.IsNull())
        return;
    StrideIterator<Vector3f> normals =
        mesh->GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    StrideIterator<ColorRGBA32> colors =
        mesh->GetChannelIterator<ColorRGBA32>(kShaderChannelColor, kChannelFormatColor, 1);
    m_MeshVertices.resize_uninitialized(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v)
        m_MeshVertices[v] = {positions[v],
                             normals.IsNull() ? Vector3f(0.0f, 0.0f, 0.0f) : normals[v],
                             colors.IsNull() ? ColorRGBA32(255, 255, 255, 255) : colors[v]};

    // Written as t + 2 < size because size - 2 would wrap around for an empty list.
    for (size_t t = 0; t + 2 < list.size(); t += 3)
    {
        const uint16_t a = list[t], b = list[t + 1], c = list[t + 2];
        // Indices come from data: a triangle naming a missing vertex is left out.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        const Vector3f& pa = m_MeshVertices[a].position;
        // Half the cross product's length: perpendicular sides of 3 and 4 give an area of 6.
        const float area = 0.5f * Magnitude(Cross(m_MeshVertices[b].position - pa,
                                                  m_MeshVertices[c].position - pa));
        m_MeshTriangles.push_back({area, {a, b, c}});
        m_MeshArea += area;
    }
    // With the largest areas first, the linear search in StartFromMesh tends to stop after few
    // steps.
    std::sort(m_MeshTriangles.begin(), m_MeshTriangles.end(),
              [](const MeshTriangle& x, const MeshTriangle& y) { return x.area > y.area; });
}

// count is the end index, not a number of particles to add to first. Without usable tables the
// particles stay as they were.
void ShapeModule::StartFromMesh(ShapePlacement& placement, size_t first, size_t count)
{
    if (m_MeshPtr == nullptr || m_MeshVertices.empty() || m_MeshTriangles.empty())
        return;
    ParticleRand& random = m_Random;
    ParticleSystemParticles& particles = placement.particles;
    for (size_t i = first; i < count; ++i)
    {
        Vector3f p, d;
        ColorRGBA32 color;
        if (m_PlacementMode == 0)
        {
            // Each vertex in the table is equally likely, whether or not a triangle uses it, so
            // densely modelled regions emit more.
            const MeshVertex& vertex = m_MeshVertices[random.Get() % m_MeshVertices.size()];
            p = vertex.position;
            d = vertex.normal;
            color = vertex.color;
        }
        else
        {
            // Picks a triangle in proportion to its area. With areas 5, 3, 2 and a draw of 0.3, f
            // is 7; the running sums 5 and 8 select the second triangle.
            const float f = (1.0f - random.GetFloat()) * m_MeshArea;
            // The fallback when rounding keeps the sum below f: m_MeshArea was added up before the
            // sort, so the two totals can differ slightly.
            const MeshTriangle* triangle = &m_MeshTriangles[0];
            float sum = 0.0f;
            for (const MeshTriangle& candidate : m_MeshTriangles)
            {
                sum += candidate.area;
                if (sum >= f)
                {
                    triangle = &candidate;
                    break;
                }
            }
            float m = random.GetFloat();
            float o = random.GetFloat();
            // Folds the unit square of the two draws onto one triangle, which keeps the points
            // even and v non-negative: (0.8, 0.6) becomes (0.2, 0.4) with v = 0.4.
            if (m + o > 1.0f)
            {
                m = 1.0f - m;
                o = 1.0f - o;
            }
            float v = 1.0f - m - o;
            // One weight is shared equally between the other two, so the three still add up to 1:
            // m, o, v of 0.2, 0.4, 0.4 become 0.4, 0, 0.6 on an odd draw.
            if (m_PlacementMode == 1)
            {
                // Onto the first-third or the second-third edge.
                if ((random.Get() & 1u) != 0)
                {
                    m += o * 0.5f;
                    v += o * 0.5f;
                    o = 0.0f;
                }
                else
                {
                    o += m * 0.5f;
                    v += m * 0.5f;
                    m = 0.0f;
                }
            }
            const MeshVertex& a = m_MeshVertices[triangle->indices[0]];
            const MeshVertex& b = m_MeshVertices[triangle->indices[1]];
            const MeshVertex& c = m_MeshVertices[triangle->indices[2]];
            p = a.position * m + b.position * o + c.position * v;
            d = a.normal * m + b.normal * o + c.normal * v;
            auto channel = [&](uint8_t ca, uint8_t cb, uint8_t cc)
            { return (float(ca) * m + float(cb) * o + float(cc) * v) / 255.0f; };
            ConvertColorToColor32(color, ColorRGBA(channel(a.color.r, b.color.r, c.color.r),
                                                   channel(a.color.g, b.color.g, c.color.g),
                                                   channel(a.color.b, b.color.b, c.color.b),
                                                   channel(a.color.a, b.color.a, c.color.a)));
        }
        // An interpolated normal is usually shorter than 1, which does not matter because Place
        // normalises it.
        placement.Place(i, p, d, m_RandomDirection);
        // Tints the colour the particle already holds, so that colour must be set before this
        // module runs.
        particles.color[i] = ModulateColor(particles.color[i], color);
    }
}

void ShapeModule::ResetSeed(const ParticleSystemSettings& settings)
{
    ResetParticleModuleSeed(m_Random, settings);
}

// Particles before first are left alone. From first on, each needs its position and speed already
// set, since Place adds to the one and keeps the length of the other.
void ShapeModule::Start(const ParticleSystemRuntimeState& state, ParticleSystemParticles& particles,
                        const Matrix4x4f& emitter, size_t first)
{
    const float R = m_Radius;
    const float A = m_Angle * kDegreesToRadians;
    const float sA = std::sin(A), cA = std::cos(A);
    const float L = m_Length;
    const size_t count = particles.GetParticleCount();
    ParticleRand& random = m_Random;
    ShapePlacement placement{emitter, state.emitterScale, particles, random};
    const bool randomDirection = m_RandomDirection;

    switch (m_Type)
    {
        case kShapeSphere:
        case kShapeHemiSphere:
            for (size_t i = first; i < count; ++i)
            {
                Vector3f unit = SpherePoint(random);
                // The cube root evens out the density by volume: a draw of 0.125 gives half the
                // radius, and that inner ball holds an eighth of the volume.
                float k = std::pow(random.GetFloat(), 0.33333334f);
                Vector3f p = unit * (R * k);
                // Mirrors the lower half upwards, so no draw is wasted. The point also serves as
                // the direction, which makes particles leave outwards from the centre.
                if (m_Type == kShapeHemiSphere)
                    p.z = std::fabs(p.z);
                placement.Place(i, p, p, randomDirection);
            }
            break;
        case kShapeSphereShell:
        case kShapeHemiSphereShell:
            for (size_t i = first; i < count; ++i)
            {
                Vector3f p = SpherePoint(random) * R;
                if (m_Type == kShapeHemiSphereShell)
                    p.z = std::fabs(p.z);
                placement.Place(i, p, p, randomDirection);
            }
            break;
        case kShapeCone:
            for (size_t i = first; i < count; ++i)
            {
                float phi = AngleFrom(random.GetFloat());
                float q = std::sqrt(1.0f - random.GetFloat());
                Vector3f p(R * q * std::cos(phi), R * q * std::sin(phi), 0.0f);
                // Sharing phi and q with the position makes the spray fan out: a particle at the
                // centre leaves along +z, one at the rim at the full angle.
                Vector3f d(sA * q * std::cos(phi), sA * q * std::sin(phi), cA);
                // A random direction stays inside the cone here. Place is therefore passed false,
                // or it would replace d with one from the whole sphere.
                if (randomDirection)
                    d = ConeDirection(random, sA, cA);
                placement.Place(i, p, d, false);
            }
            break;
        case kShapeBox:
            for (size_t i = first; i < count; ++i)
            {
                // The draws go into locals because C++ does not fix the order in which arguments
                // are evaluated, and a seed should give the same x, y and z.
                float x = m_BoxX * 0.5f * (1.0f - 2.0f * random.GetFloat());
                float y = m_BoxY * 0.5f * (1.0f - 2.0f * random.GetFloat());
                float z = m_BoxZ * 0.5f * (1.0f - 2.0f * random.GetFloat());
                placement.Place(i, Vector3f(x, y, z), Vector3f(0.0f, 0.0f, 1.0f), randomDirection);
            }
            break;
        case kShapeConeShell:
            for (size_t i = first; i < count; ++i)
            {
                Vector3f u = RimDirection(random);
                Vector3f d(sA * u.x, sA * u.y, cA);
                if (randomDirection)
                    d = ConeDirection(random, sA, cA);
                placement.Place(i, u * R, d, false);
            }
            break;
        case kShapeConeVolume:
            for (size_t i = first; i < count; ++i)
            {
                float phi = AngleFrom(random.GetFloat());
                float q = std::sqrt(1.0f - random.GetFloat());
                Vector3f d(sA * q * std::cos(phi), sA * q * std::sin(phi), cA);
                Vector3f base(R * q * std::cos(phi), R * q * std::sin(phi), 0.0f);
                // The start point slides from the base disc along its own direction by up to L, so
                // the volume widens with the angle. Unlike the flat cones, a random direction here
                // covers the whole sphere.
                placement.Place(i, AlongCone(base, d, L * random.GetFloat()), d, randomDirection);
            }
            break;
        case kShapeConeVolumeShell:
            for (size_t i = first; i < count; ++i)
            {
                Vector3f u = RimDirection(random);
                Vector3f d(sA * u.x, sA * u.y, cA);
                placement.Place(i, AlongCone(u * R, d, L * random.GetFloat()), d, randomDirection);
            }
            break;
        case kShapeCircle:
        case kShapeCircleEdge:
            for (size_t i = first; i < count; ++i)
            {
                // An arc of 90 limits theta to the first quarter turn, 0 to π/2.
                float theta = m_Arc / 360.0f * kTwoPi * (1.0f - random.GetFloat());
                // The edge variant skips this draw, so the two circle types use the generator at
                // different rates.
                float rho = m_Type == kShapeCircle ? R * (1.0f - random.GetFloat()) : R;
                Vector3f p(rho * std::cos(theta), rho * std::sin(theta), 0.0f);
                placement.Place(i, p, p, randomDirection);
            }
            break;
        case kShapeSingleSidedEdge:
            for (size_t i = first; i < count; ++i)
                placement.Place(i, Vector3f(R * (1.0f - 2.0f * random.GetFloat()), 0.0f, 0.0f),
                                Vector3f(0.0f, 1.0f, 0.0f), randomDirection);
            break;
        case kShapeMesh:
            StartFromMesh(placement, first, count);
            break;
        default:
            break;
    }
}

// Builds a box of start positions and a box of unit directions, then joins them using the two
// distances. Only the start box is scaled by emitterScale.
void ShapeModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Vector3f& emitterScale,
                                            float a, float b) const
{
    const float R = m_Radius;
    const float sA = std::sin(m_Angle * kDegreesToRadians);
    const float cA = std::cos(m_Angle * kDegreesToRadians);
    Vector3f shapeMin, shapeMax;
    switch (m_Type)
    {
        case kShapeHemiSphere:
        case kShapeHemiSphereShell:
            shapeMin = Vector3f(-R, -R, 0.0f);
            shapeMax = Vector3f(R, R, R);
            break;
        case kShapeCone:
        case kShapeConeShell:
            shapeMin = Vector3f(-R, -R, 0.0f);
            shapeMax = Vector3f(R, R, 0.0f);
            break;
        case kShapeBox:
            shapeMax = Vector3f(m_BoxX, m_BoxY, m_BoxZ) * 0.5f;
            shapeMin = -shapeMax;
            break;
        case kShapeMesh:
            shapeMin = shapeMax = Vector3f(0.0f, 0.0f, 0.0f);
            break;
        case kShapeConeVolume:
        case kShapeConeVolumeShell:
        {
            // The widest point is the rim carried outwards over the full length: R = 1, L = 5 and
            // 25 degrees give about 3.11.
            float h = R + m_Length * sA;
            shapeMin = Vector3f(-h, -h, 0.0f);
            shapeMax = Vector3f(h, h, m_Length * cA);
            break;
        }
        case kShapeCircle:
        case kShapeCircleEdge:
            // The small z range gives the flat circle some thickness; the line below gets the same
            // on y and z.
            shapeMin = Vector3f(-R, -R, -0.1f);
            shapeMax = Vector3f(R, R, 0.1f);
            break;
        case kShapeSingleSidedEdge:
            shapeMin = Vector3f(-R, -0.1f, -0.1f);
            shapeMax = Vector3f(R, 0.1f, 0.1f);
            break;
        default:
            shapeMin = Vector3f(-R, -R, -R);
            shapeMax = Vector3f(R, R, R);
            break;
    }
    shapeMin = Scale(shapeMin, emitterScale);
    shapeMax = Scale(shapeMax, emitterScale);

    Vector3f dirMin(-1.0f, -1.0f, -1.0f), dirMax(1.0f, 1.0f, 1.0f);
    // The cone volumes are excluded because Start lets their random directions cover the whole
    // sphere, whereas these two keep theirs inside the cone.
    const bool cone = m_Type == kShapeCone || m_Type == kShapeConeShell;
    if (m_RandomDirection)
    {
        if (cone)
        {
            dirMin = Vector3f(-sA, -sA, 0.0f);
            dirMax = Vector3f(sA, sA, 1.0f);
        }
        else
        {
            // In this case a negative distance counts as no travel.
            a = std::max(a, 0.0f);
            b = std::max(b, 0.0f);
        }
    }
    else
    {
        switch (m_Type)
        {
            case kShapeHemiSphere:
            case kShapeHemiSphereShell:
                // Start mirrors hemisphere points to z >= 0 and uses them as directions, so none
                // points down.
                dirMin.z = 0.0f;
                break;
            case kShapeCone:
            case kShapeConeShell:
            case kShapeConeVolume:
            case kShapeConeVolumeShell:
                dirMin = Vector3f(-sA, -sA, 0.0f);
                dirMax = Vector3f(sA, sA, 1.0f);
                break;
            case kShapeBox:
                dirMin = Vector3f(0.0f, 0.0f, 0.0f);
                dirMax = Vector3f(0.0f, 0.0f, 1.0f);
                break;
            case kShapeSingleSidedEdge:
                dirMin = Vector3f(0.0f, 0.0f, 0.0f);
                dirMax = Vector3f(0.0f, 1.0f, 0.0f);
                break;
            default:
                break;
        }
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        // Both direction limits are tried with a because a negative distance swaps them. The bare
        // shape limit keeps the start positions inside whatever the sign of b. For a unit sphere
        // at scale 1 with a = -2 and b = 3, the box runs from -4 to 4 on each axis.
        bounds.m_Min[axis] = std::min({a * dirMin[axis], a * dirMax[axis],
                                       shapeMin[axis] + b * dirMin[axis], shapeMin[axis]});
        bounds.m_Max[axis] = std::max({a * dirMin[axis], a * dirMax[axis],
                                       shapeMax[axis] + b * dirMax[axis], shapeMax[axis]});
    }
}

// The setters store values as given, so this is where ranges are enforced.
void ShapeModule::CheckConsistency()
{
    // Keeps the type on a case that Start handles; its default branch would leave particles
    // unshaped.
    m_Type = std::clamp<int32_t>(m_Type, 0, kShapeTypeCount - 1);
    m_PlacementMode = std::clamp<int32_t>(m_PlacementMode, 0, 2);
    m_Angle = std::clamp(m_Angle, 0.0f, 90.0f);
    // Spheres and circles take their direction from the position, so a zero radius would give a
    // zero direction and stop the particles.
    m_Radius = std::max(m_Radius, 0.01f);
    m_Length = std::max(m_Length, 0.0f);
    m_BoxX = std::max(m_BoxX, 0.0f);
    m_BoxY = std::max(m_BoxY, 0.0f);
    m_BoxZ = std::max(m_BoxZ, 0.0f);
    m_Arc = std::clamp(m_Arc, 0.0f, 360.0f);
}
