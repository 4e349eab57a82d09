/*
 * Turns an emitter's particles into camera-dependent quads and keeps the renderer's bounds and
 * visibility in step with them. UpdateRenderer looks at whether particles exist,
 * UpdateTransformInfo derives the boxes from the bounds in the emitter's shared info, and Render
 * writes four corners per particle straight into a dynamic vertex chunk. The corners are computed
 * in view space, so the device's view matrix is replaced by the identity for the draw and restored
 * afterwards. Texture animation uses a table of tiles that BuildUVFrames prepares after loading
 * and Render indexes by particle age.
 */
#include "Runtime/ParticleSystem/Legacy/ParticleRenderer.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Utilities/StackOrTempArray.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ParticleSystem/Legacy/ParticleEmitter.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(ParticleRenderer);

namespace
{
// Position, normal, colour and the first texture coordinate.
constexpr uint32_t kVertexChannels = 15;
CachedMeshVertexFormat s_Format{kVertexChannels};

// More tiles than this cannot be given a table.
constexpr int64_t kMaxFrames = int64_t(1) << 20;
// Sort keys of up to this many particles live on the stack.
constexpr int kKeysOnStack = 496;

ParticleEmitter* FindEmitter(const GameObject* gameObject)
{
    return gameObject != nullptr
               ? static_cast<ParticleEmitter*>(
                     gameObject->QueryComponentDerivedFrom(ClassID(ParticleEmitter)))
               : nullptr;
}

// The view depth key of a position: the third row of P without translation.
float DepthKey(const Matrix4x4f& P, const Vector3f& v)
{
    // The translation adds the same amount to every key, so leaving it out does not change the
    // order.
    return P.Get(2, 0) * v.x + P.Get(2, 1) * v.y + P.Get(2, 2) * v.z;
}

// The array by ascending key, farthest first: a swap steps back one place
// (from 0 on to 1), an ordered pair steps forward.
void SortByDepth(ParticleArray& particles, const Matrix4x4f& P)
{
    // Signed, so that n - 1 is -1 for an empty array and the loop below does not run.
    const int n = int(particles.size());
    StackOrTempArray<float, kKeysOnStack> keys(n);
    float* key = keys.data();
    for (int i = 0; i < n; ++i)
        key[i] = DepthKey(P, particles[size_t(i)].position);
    // Keys 3, 1, 2 become 1, 3, 2, then 1, 2, 3. The particles move with their keys, so the
    // emitter's array keeps the order into the next frame, where a nearly sorted array takes
    // little more than one pass; the worst case is quadratic. Equal keys are not swapped, so the
    // loop ends.
    for (int i = 0; i < n - 1;)
    {
        if (key[i] > key[i + 1])
        {
            std::swap(key[i], key[i + 1]);
            std::swap(particles[size_t(i)], particles[size_t(i) + 1]);
            i = i > 0 ? i - 1 : 1;
        }
        else
        {
            ++i;
        }
    }
}

}  // namespace

template <class TransferFunction>
void ParticleRenderer::UVAnimation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(xTile, "x Tile", kFieldScript);
    transfer.Transfer(yTile, "y Tile", kFieldScript);
    transfer.Transfer(cycles, "cycles", kFieldScript);
}

ParticleRenderer::ParticleRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererLegacyParticle, label, mode), m_StretchParticles(kBillboard),
      m_LengthScale(2.0f), m_VelocityScale(0.0f), m_MaxParticleSize(0.25f),
      m_CameraVelocityScale(0.0f), m_UVFrames(kMemParticles)
{
    // Hidden until UpdateRenderer finds particles to show.
    SetVisible(false);
}

void ParticleRenderer::Reset()
{
    Super::Reset();
    m_StretchParticles = kBillboard;
    m_LengthScale = 2.0f;
    m_VelocityScale = 0.0f;
    m_MaxParticleSize = 0.25f;
    m_UVAnimation = UVAnimation();
    m_CameraVelocityScale = 0.0f;
}

template <class TransferFunction>
void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_StretchParticles, "m_StretchParticles", kFieldScript);
    transfer.Transfer(m_LengthScale, "m_LengthScale", kFieldScript);
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    // Before version 2 files held only the column count.
    bool columnsOnly = false;
    if constexpr (requires { transfer.IsStoredVersion(2); })
        columnsOnly = !transfer.IsStoredVersion(2);
    // In the older layout the row count and the cycles are not read and keep the values they have.
    if (columnsOnly)
        transfer.Transfer(m_UVAnimation.xTile, "m_AnimatedTextureCount");
    else
        transfer.Transfer(m_UVAnimation, "UV Animation");
}
TAVIX_IMPLEMENT_TRANSFER(ParticleRenderer);

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a negated test so that NaN becomes 0 as well; cycles below is treated the same
    // way.
    if (!(m_MaxParticleSize > 0.0f))
        m_MaxParticleSize = 0.0f;
    if (m_UVAnimation.xTile < 2)
        m_UVAnimation.xTile = 1;
    if (m_UVAnimation.yTile < 2)
        m_UVAnimation.yTile = 1;
    if (!(m_UVAnimation.cycles > 0.0f))
        m_UVAnimation.cycles = 0.0f;
}

void ParticleRenderer::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    BuildUVFrames();
}

void ParticleRenderer::BuildUVFrames()
{
    // References, so the corrected counts are stored back and not just used here.
    int32_t& X = m_UVAnimation.xTile;
    int32_t& Y = m_UVAnimation.yTile;
    if (X <= 0)
        X = 1;
    if (Y <= 0)
        Y = 1;
    m_UVFrames.clear();
    // Multiplied in 64 bits, because two large 32-bit counts could overflow before the limit is
    // tested.
    const int64_t n = int64_t(X) * int64_t(Y);
    if (n <= 1 || n > kMaxFrames)
        return;
    m_UVFrames.resize_uninitialized(size_t(n));
    const float w = 1.0f / float(X), h = 1.0f / float(Y);
    // Tiles run left to right and from the top row down, while v grows upwards. With 4 by 2 tiles,
    // index 5 is column 1 of the lower row: x = 0.25, y = 1 - 0.5 - 0.5 = 0.
    for (int64_t i = 0; i < n; ++i)
        m_UVFrames[size_t(i)] = Rectf(w * float(i % X), 1.0f - h - h * float(i / X), w, h);
}

void ParticleRenderer::UpdateRenderer()
{
    if (const ParticleEmitter* emitter = FindEmitter(GetGameObjectPtr()))
    {
        const bool any = !emitter->GetParticles().empty();
        // Set before the base class's update at the end. A renderer with particles is marked dirty
        // each time, since they move from frame to frame.
        SetVisible(any);
        if (any)
            SetDirty();
    }
    else
    {
        SetGameObjectActive(false);
    }
    Super::UpdateRenderer();
}

void ParticleRenderer::ExtendBoundsForStretch(const ParticleArray& particles, Vector3f& boundsMin,
                                              Vector3f& boundsMax) const
{
    for (const Particle& p : particles)
    {
        // Nearly still particles have no tail, and skipping them avoids a division by zero.
        const float speed2 = SqrMagnitude(p.velocity);
        if (!(speed2 > 0.00001f))
            continue;
        // The tail's length is speed * m_VelocityScale + m_LengthScale * size: speed 4, size 0.5
        // and scales 0.1 and 2 reach 0.4 + 1 = 1.4 units behind the particle.
        const Vector3f tail = p.position - p.velocity * (m_VelocityScale + m_LengthScale * p.size /
                                                                               std::sqrt(speed2));
        boundsMin = Min(boundsMin, tail);
        boundsMax = Max(boundsMax, tail);
    }
}

void ParticleRenderer::UpdateTransformInfo()
{
    Transform* transform = GetPlacementTransform();
    if (m_TransformDirty && transform != nullptr)
    {
        m_TransformInfo.worldMatrix = transform->GetLocalToWorldMatrix();
        m_TransformInfo.transformType = static_cast<uint32_t>(transform->GetTransformType());
    }
    if (!m_BoundsDirty)
        return;
    const ParticleEmitter* emitter = FindEmitter(GetGameObjectPtr());
    // Without an emitter or a transform there is nothing to enclose, so both boxes shrink to a
    // point at the origin.
    if (emitter == nullptr || transform == nullptr)
    {
        m_TransformInfo.worldAABB = m_TransformInfo.localAABB =
            AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
        return;
    }
    const ParticleSharedInfo& info = emitter->GetSharedInfo();
    Vector3f boundsMin = info.boundsMin, boundsMax = info.boundsMax;
    if (m_StretchParticles == kStretchedBehind)
        ExtendBoundsForStretch(emitter->GetParticles(), boundsMin, boundsMax);
    // Half the diagonal of the largest quad.
    const float pad = info.maxSizeAfterGrowth * 0.70710677f;
    // The shared bounds enclose particle centres; half a diagonal covers a quad's corners
    // whichever way it is turned. Size 2 needs about 1.414.
    boundsMin -= Vector3f(pad, pad, pad);
    boundsMax += Vector3f(pad, pad, pad);
    const AABB box((boundsMin + boundsMax) * 0.5f, (boundsMax - boundsMin) * 0.5f);
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    // The bounds are in the space the particles are simulated in, so one box is taken directly and
    // the other is derived from it.
    if (info.worldSpace)
    {
        m_TransformInfo.worldAABB = box;
        InverseTransformAABB(box, position, rotation, m_TransformInfo.localAABB);
    }
    else
    {
        m_TransformInfo.localAABB = box;
        TransformAABBWithPositionRotation(box, position, rotation, m_TransformInfo.worldAABB);
    }
}

void ParticleRenderer::Render(int, const ChannelAssigns& channels)
{
    GameObject* gameObject = GetGameObjectPtr();
    ParticleEmitter* emitter = FindEmitter(gameObject);
    if (emitter == nullptr || emitter->GetParticles().empty())
        return;
    const Camera* camera = GetRenderRegistry().GetCurrentCamera();
    if (camera == nullptr)
        return;
    ParticleArray& particles = emitter->GetParticles();
    const ParticleSharedInfo& info = emitter->GetSharedInfo();
    const Transform& transform = *gameObject->GetTransform();
    // A stored value outside the known modes is drawn as a plain billboard.
    const int mode = m_StretchParticles >= kBillboard && m_StretchParticles <= kVertical
                         ? m_StretchParticles
                         : kBillboard;

    // The plane axes of the flat modes.
    Vector3f A(1.0f, 0.0f, 0.0f), B(0.0f, 0.0f, 1.0f);
    if (mode == kVertical)
    {
        const Vector3f f =
            camera->GetGameObject().GetTransform()->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
        // The camera's sideways direction on the ground plane: looking along (0, 0, 1) gives (1,
        // 0, 0). Looking straight up or down leaves no such direction, and the zero axis makes the
        // quads collapse.
        const Vector3f across(f.z, 0.0f, -f.x);
        const float length = Magnitude(across);
        A = length > 0.00001f ? across / length : Vector3f(0.0f, 0.0f, 0.0f);
        B = Vector3f(0.0f, 1.0f, 0.0f);
    }

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f view = device.GetViewMatrix();
    Matrix4x4f P = view;
    Vector3f cameraVelocity = camera->GetVelocity();
    if (!info.worldSpace)
    {
        // P now takes local particles to view space. Scale is left out, so scaling the object does
        // not scale the effect; the camera velocity follows into the same space because it is
        // subtracted from particle velocities.
        P *= transform.GetLocalToWorldMatrixNoScale();
        cameraVelocity = transform.InverseTransformDirection(cameraVelocity);
    }

    // Half the quad's edge at a view depth z, capped to the view's width there.
    const float K = camera->GetFarPlaneWorldWidth() * m_MaxParticleSize;
    const bool orthographic = camera->GetOrthographic();
    // In perspective the visible width grows with depth, and z is negative in front of the camera,
    // hence the sign. With a far plane at 1000 that is 2000 wide and a limit of 0.25, K is 500,
    // and at z = -10 a quad may be 5 wide.
    const float perDepth = -K / camera->GetFar();
    auto half = [&](float size, float z)
    { return 0.5f * std::min(size, orthographic ? K : z * perDepth); };

    // Needs the finished P, and reorders the emitter's own array, not a copy.
    if (mode == kSortedBillboard)
        SortByDepth(particles, P);

    const uint32_t vertexCount = uint32_t(particles.size()) * 4;
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* mapped = nullptr;
    if (!vbo.ReserveChunk(sizeof(Vertex), vertexCount, 0, kPrimitiveQuads, &mapped, nullptr))
        return;
    auto* out = static_cast<Vertex*>(mapped);

    // Two modes need no corner code of their own: sorting is already done, and the vertical mode
    // differs from the horizontal one in the axes A and B alone.
    const int m = mode == kSortedBillboard ? kBillboard : mode == kVertical ? kHorizontal : mode;
    const int frameCount = GetFrameCount();
    // The whole number of tile steps in a lifetime: 8 tiles over 2 cycles make 16.
    const float V = std::trunc(float(frameCount) * m_UVAnimation.cycles);
    const Vector3f normal(0.0f, 0.0f, 1.0f);

    for (const Particle& particle : particles)
    {
        const Vector3f p = P.MultiplyPoint3(particle.position);
        // The corners go straight into the chunk: no temporary is read back.
        Vertex* q = out;
        if (m == kBillboard)
        {
            const float h = half(particle.size, p.z);
            // Corners go top left, top right, bottom right, bottom left, the order the texture
            // coordinates below rely on. A positive rotation turns the quad clockwise on screen: a
            // quarter turn takes the top left corner to the top right.
            const float dx[4] = {-h, h, h, -h}, dy[4] = {h, h, -h, -h};
            const float s = particle.rotation != 0.0f ? std::sin(particle.rotation) : 0.0f;
            const float c = particle.rotation != 0.0f ? std::cos(particle.rotation) : 1.0f;
            for (int k = 0; k < 4; ++k)
            {
                const float x = particle.rotation != 0.0f ? dx[k] * c + dy[k] * s : dx[k];
                const float y = particle.rotation != 0.0f ? -dx[k] * s + dy[k] * c : dy[k];
                q[k].position = Vector3f(p.x + x, p.y + y, p.z);
            }
        }
        else if (m == kStretched || m == kStretchedBehind)
        {
            const Vector3f v = particle.velocity - cameraVelocity * m_CameraVelocityScale;
            const float speed2 = SqrMagnitude(v);
            // A time factor: v * s has the length speed * m_VelocityScale + m_LengthScale * size.
            // A particle almost at rest gets 0, which puts both ends at the same point.
            const float s = speed2 > 0.00001f ? m_VelocityScale + m_LengthScale * particle.size /
                                                                      std::sqrt(speed2)
                                              : 0.0f;
            Vector3f o;
            Vector3f t;
            if (m == kStretched)
            {
                t = P.MultiplyPoint3(particle.position + v * s);
                float dx = t.x - p.x, dy = t.y - p.y;
                // Motion straight along the view axis has no direction on screen; the substitute
                // avoids dividing by zero.
                if (dx * dx + dy * dy < 0.00001f)
                {
                    dx = 1.0f;
                    dy = 0.0f;
                }
                const float h = half(particle.size, t.z);
                const float scale = h / std::sqrt(dx * dx + dy * dy);
                // Perpendicular to the motion on screen, h long: dx = 3, dy = 4 and h = 1 give
                // (-0.8, 0.6).
                o = Vector3f(-dy * scale, dx * scale, 0.0f);
            }
            else
            {
                t = P.MultiplyPoint3(particle.position - v * s);
                const Vector3f d = p - t;
                // The x and y of p x d, which is perpendicular to both the line of sight and the
                // tail, so the ribbon widens sideways as seen from the camera. If the two are
                // parallel it is zero and the quad has no width.
                Vector3f w(p.y * d.z - p.z * d.y, p.z * d.x - p.x * d.z, 0.0f);
                const float length = Magnitude(w);
                if (length != 0.0f)
                    w = w / length;
                o = w * half(particle.size, t.z);
            }
            q[0].position = p + o;
            q[1].position = t + o;
            q[2].position = t - o;
            q[3].position = p - o;
        }
        else  // kHorizontal, and kVertical with its axes
        {
            const float a[4] = {-1.0f, 1.0f, 1.0f, -1.0f}, b[4] = {1.0f, 1.0f, -1.0f, -1.0f};
            const bool turned = particle.rotation != 0.0f;
            const float h = half(particle.size, turned ? p.z : p.z - 0.70710677f * particle.size);
            const float s = turned ? std::sin(particle.rotation) : 0.0f;
            const float c = turned ? std::cos(particle.rotation) : 1.0f;
            for (int k = 0; k < 4; ++k)
            {
                const float x = turned ? a[k] * c - b[k] * s : a[k];
                const float y = turned ? a[k] * s + b[k] * c : b[k];
                // Unlike a billboard, the corner is placed in simulation space and then
                // transformed, so the quad keeps its plane when the camera turns.
                q[k].position = P.MultiplyPoint3(particle.position + A * (h * x) + B * (h * y));
            }
        }

        // The tile of the particle's age.
        Rectf tile(0.0f, 0.0f, 1.0f, 1.0f);
        if (frameCount >= 1)
        {
            // Remaining energy runs from 1 down to 0, so 1 - f is the age. With 8 tiles, V = 16
            // and a quarter of the life left, the step is 0.75 * 16 = 12, which wraps to tile 4.
            // The clamp covers newborns whose energy exceeds startEnergy, and f == f sends NaN to
            // tile 0.
            float f = particle.energy / particle.startEnergy;
            f = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
            const uint32_t frame =
                f == f ? LegacyParticles::ToUnsigned((1.0f - f) * V) % uint32_t(frameCount) : 0;
            tile = m_UVFrames[frame];
        }
        const float u0 = tile.x, u1 = tile.x + tile.width;
        const float v0 = tile.y, v1 = tile.y + tile.height;
        const ColorRGBA32 color = particle.color;
        for (int k = 0; k < 4; ++k)
        {
            q[k].normal = normal;
            q[k].color = color;
        }
        // v1 is the tile's upper edge and belongs to the first two corners.
        q[0].uv = Vector2f(u0, v1);
        q[1].uv = Vector2f(u1, v1);
        q[2].uv = Vector2f(u1, v0);
        q[3].uv = Vector2f(u0, v0);
        out += 4;
    }
    vbo.CommitChunk(vertexCount, 0);

    // The corners are in view space already.
    Matrix4x4f identity;
    // The particles' transform is already applied through P; leaving the view matrix set would
    // apply the view twice.
    identity.SetIdentity();
    device.SetViewMatrix(identity);
    if (m_CustomProperties != nullptr)
        ApplyPropertyBlock(device, *m_CustomProperties);
    vbo.DrawCommittedChunk(&channels,
                           s_Format.Get()->GetVertexDeclaration(channels.GetSourceMap()));
    // Put back so that later draws see the camera's view again.
    device.SetViewMatrix(view);
}
