/*
 * Turns particles into draw data in separate steps: ComputeRenderData works out colours, sizes and
 * sheet frames, WriteParticleQuads combines those with the particle store into view-space quads,
 * and SortParticleOrder yields a drawing order. The render arrays and the particles share one
 * index, so a reordering done after ComputeRenderData has to be applied to both. Resize must come
 * before ComputeRenderData, which writes colours and sizes in place without growing those arrays.
 * Nothing is kept between calls; camera and renderer state arrive in the settings.
 */
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "Runtime/ParticleSystem/Modules/AppearanceModules.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
// Keys are whole numbers, so this sets their resolution: values closer than 1/40000 can tie, and
// depths or ages beyond about 53687 saturate.
constexpr float kSortScale = 40000.0f;
constexpr size_t kSortKeysOnStack = 248;
// Corner k's texture coordinates without a sheet.
constexpr float kCornerU[4] = {0.0f, 1.0f, 1.0f, 0.0f};
// Read together the tables give (0,1), (1,1), (1,0), (0,0) for corners 0 to 3. The quad writers
// must emit their corners in this same order or the image turns or mirrors.
constexpr float kCornerV[4] = {1.0f, 1.0f, 0.0f, 0.0f};

// Texture coordinates of one sheet cell, corner by corner.
struct Cell
{
    float u0, u1, v0, v1;

    Vector2f Corner(int k) const
    {
        return Vector2f(kCornerU[k] != 0.0f ? u1 : u0, kCornerV[k] != 0.0f ? v1 : v0);
    }
};

// Cell f of a sheet of tilesX columns and tilesY rows, rows counted from the top.
Cell SheetCell(int f, int tilesX, int tilesY)
{
    // Both tile counts must be at least 1, as they divide here. On a 4 x 2 sheet, f = 5 gives
    // column 1 and row 1, so u runs from 0.25 to 0.5 and v from 0 to 0.5. f is not wrapped: f = 8
    // gives v from -0.5 to 0, which a repeating texture shows as the first cell.
    const int column = f % tilesX;
    const int row = f / tilesX;
    return Cell{float(column) / float(tilesX), float(column + 1) / float(tilesX),
                1.0f - float(row + 1) / float(tilesY), 1.0f - float(row) / float(tilesY)};
}

// The view-space axes of the horizontal and vertical billboards.
void BillboardAxes(const QuadWriterSettings& s, Vector3f& a, Vector3f& b)
{
    const Matrix4x4f& v = s.view;
    if (s.renderMode == kParticleRenderHorizontalBillboard)
    {
        a = v.MultiplyVector3(Vector3f(-1.0f, 0.0f, 0.0f));
        b = v.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
        return;
    }
    b = v.MultiplyVector3(Vector3f(0.0f, 1.0f, 0.0f));
    const Vector3f z = v.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    // Without a y component the side axis stays horizontal in world space. If the view maps world
    // z to (0, 0, -1), side is (-1, 0, 0), the same axis the horizontal billboard uses.
    const Vector3f side(z.z, 0.0f, -z.x);
    const float length = Magnitude(side);
    // When side is too short to normalise, a becomes zero and the quad collapses to a line instead
    // of receiving infinite coordinates.
    a = length > 1e-5f ? v.MultiplyVector3(side / length) : Vector3f(0.0f, 0.0f, 0.0f);
}
}  // namespace

void ParticleRenderArrays::Resize(size_t count)
{
    // Colour and size may start as garbage because ComputeRenderData overwrites its range before
    // reading it. Frames are touched only if they exist, since an empty array means that no sheet
    // is in use.
    color.resize_uninitialized(count);
    size.resize_uninitialized(count);
    if (!frame.empty())
        frame.resize_initialized(count, 0.0f);
}

void ComputeRenderData(const ParticleSystem& constSystem, const ParticleSystemParticles& p,
                       ParticleRenderArrays& arrays, size_t first, size_t end)
{
    // The module accessors are not const; nothing here changes the system.
    ParticleSystem& system = const_cast<ParticleSystem&>(constSystem);
    // The modules work on these copies, so the particles keep their stored colour and size and a
    // later draw starts from the same values.
    std::copy(p.color.begin() + first, p.color.begin() + end, arrays.color.begin() + first);
    std::copy(p.size.begin() + first, p.size.begin() + end, arrays.size.begin() + first);
    if (system.GetColorModule().GetEnabled())
        system.GetColorModule().Update(p, arrays.color.data(), first, end);
    if (system.GetColorBySpeedModule().GetEnabled())
        system.GetColorBySpeedModule().Update(p, arrays.color.data(), first, end);
    if (system.GetSizeModule().GetEnabled())
        system.GetSizeModule().Update(p, arrays.size.data(), first, end);
    if (system.GetSizeBySpeedModule().GetEnabled())
        system.GetSizeBySpeedModule().Update(p, arrays.size.data(), first, end);
    if (system.GetUVModule().GetEnabled())
    {
        // Several systems can fill ranges of the same arrays. The frame array is therefore made
        // full length by the first system with a sheet: if 10 particles without one precede 5 with
        // one, 15 slots appear and the first 10 stay at frame 0.
        if (arrays.frame.empty())
            arrays.frame.resize_initialized(arrays.color.size(), 0.0f);
        system.GetUVModule().Update(p, arrays.frame.data(), first, end);
    }
    else if (!arrays.frame.empty())
    {
        std::fill(arrays.frame.begin() + first, arrays.frame.begin() + end, 0.0f);
    }
}

float LimitParticleSize(const QuadWriterSettings& s, float size, float z)
{
    if (!s.hasCamera)
        return size;
    // In perspective the visible width shrinks linearly towards the eye. With a far plane 1000
    // wide at distance 1000 and a maximum of 0.5, a particle at z = -10 may be 5 units large.
    const float limit = s.orthographic ? s.farPlaneWidth * s.maxParticleSize
                                       : -z * s.farPlaneWidth * s.maxParticleSize / s.farClip;
    // Behind the camera z is positive and the perspective limit negative, so the size passes
    // unchanged.
    return limit >= 0.0f ? std::min(size, limit) : size;
}

void WriteParticleQuads(const QuadWriterSettings& s, const ParticleSystemParticles& p,
                        const ParticleRenderArrays& arrays, size_t first, size_t end,
                        ParticleVertex* out)
{
    const int mode = s.renderMode;
    // Blends the normals by angle: a normalDirection of 1 gives facing 1 and spread about 0, so
    // all corners share the facing normal, while 0 makes them point outward from the centre.
    const float theta = s.normalDirection * 90.0f * kDegreesToRadians;
    const float facing = std::sin(theta);
    // Billboard offsets have length sqrt(2), so this factor brings them back to unit length; the
    // other modes already use unit offsets.
    const float spread = std::cos(theta) * (mode == kParticleRenderBillboard ? 0.70710677f : 1.0f);

    Vector3f axisA(0.0f, 0.0f, 0.0f), axisB(0.0f, 0.0f, 0.0f);
    Vector3f facingNormal = s.inverseViewRotation.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    if (mode == kParticleRenderHorizontalBillboard || mode == kParticleRenderVerticalBillboard)
    {
        BillboardAxes(s, axisA, axisB);
        const Vector3f n = Cross(axisA, axisB);
        const float length = Magnitude(n);
        // A collapsed side axis gives a zero cross product, which must not be divided by.
        facingNormal = length > 0.0f ? n / length : Vector3f(0.0f, 0.0f, 0.0f);
    }
    const Vector3f cameraVelocity =
        s.view.MultiplyVector3(s.cameraVelocity) * s.cameraVelocityScale;
    const bool frames = !arrays.frame.empty();
    const int cellCount = s.tilesX * s.tilesY;

    for (size_t i = first; i < end; ++i)
    {
        const Vector3f c = s.viewModel.MultiplyPoint3(p.position[i]);
        const float size = arrays.size[i];
        const float half = LimitParticleSize(s, size, c.z) * 0.5f;

        Vector3f corner[4];
        Vector3f offset[4];  // each corner's direction from the centre, view space
        switch (mode)
        {
            case kParticleRenderStretch:
            {
                const Vector3f v =
                    s.viewModel.MultiplyVector3(p.velocity[i] + p.animatedVelocity[i]) -
                    cameraVelocity;
                const float speedSquared = SqrMagnitude(v);
                Vector3f tail = c;
                Vector3f w(1.0f, 0.0f, 0.0f);
                if (speedSquared > 1e-5f)
                {
                    const float speed = std::sqrt(speedSquared);
                    // The tail's length is speed x velocityScale + lengthScale x size: speed 4,
                    // scales 0.1 and 2 and size 0.5 give 0.4 + 1 = 1.4. The unlimited size is used
                    // here, so the screen limit narrows the quad without shortening it.
                    tail = c - v * (s.velocityScale + s.lengthScale * size / speed);
                    // The eye is the view-space origin, so this is perpendicular to the plane
                    // through the eye and the streak, and the width turns towards the viewer. A
                    // streak pointing straight at the eye gets zero width. Below the speed
                    // threshold tail equals c and the quad has no area.
                    const Vector3f across = Cross(tail, c);
                    const float length = std::sqrt(across.x * across.x + across.y * across.y);
                    w = length > 0.0f ? Vector3f(across.x / length, across.y / length, 0.0f)
                                      : Vector3f(0.0f, 0.0f, 0.0f);
                }
                const Vector3f sw = w * half;
                corner[0] = c + sw;
                corner[1] = tail + sw;
                corner[2] = tail - sw;
                corner[3] = c - sw;
                offset[0] = offset[1] = w;
                offset[2] = offset[3] = -w;
                break;
            }
            case kParticleRenderHorizontalBillboard:
            case kParticleRenderVerticalBillboard:
            {
                // The offsets point along the diagonals, so 45 degrees are added to make an
                // unrotated quad's edges parallel to the two axes.
                const float rho = p.rotation[i] + 45.0f * kDegreesToRadians;
                const float sn = std::sin(rho), cs = std::cos(rho);
                const Vector3f P = axisA * cs + axisB * sn;
                const Vector3f Q = axisA * -sn + axisB * cs;
                offset[0] = P;
                offset[1] = Q;
                offset[2] = -P;
                offset[3] = -Q;
                for (int k = 0; k < 4; ++k)
                    corner[k] = c + offset[k] * half;
                break;
            }
            default:
            {
                const float sn = std::sin(p.rotation[i]), cs = std::cos(p.rotation[i]);
                // At rotation 0 the corners are (-1, 1), (1, 1), (1, -1) and (-1, -1), matching
                // the texture tables; positive angles turn clockwise in view space.
                const Vector3f de(sn - cs, sn + cs, 0.0f);
                const Vector3f ed(sn + cs, cs - sn, 0.0f);
                offset[0] = de;
                offset[1] = ed;
                offset[2] = -de;
                offset[3] = -ed;
                for (int k = 0; k < 4; ++k)
                    corner[k] = c + offset[k] * half;
                break;
            }
        }

        Cell cell{0.0f, 1.0f, 0.0f, 1.0f}, next = cell;
        float blend = 0.0f;
        if (frames)
        {
            // The frame is a fraction of the whole sheet: with 8 cells, 0.3 gives g = 2.4, so cell
            // 2 is drawn and blended 0.4 of the way to cell 3.
            const float g = float(cellCount) * arrays.frame[i];
            const int f = int(g);
            blend = g - float(f);
            cell = SheetCell(f, s.tilesX, s.tilesY);
            next = SheetCell(f + 1, s.tilesX, s.tilesY);
        }
        const ColorRGBA32 color = arrays.color[i];
        // out belongs to particle first, not particle 0, so a chunk can start anywhere in the
        // arrays.
        ParticleVertex* vertex = out + (i - first) * 4;
        for (int k = 0; k < 4; ++k)
        {
            vertex[k].position = corner[k];
            vertex[k].normal =
                facingNormal * facing + s.inverseViewRotation.MultiplyVector3(offset[k]) * spread;
            vertex[k].color = color;
            vertex[k].uv = cell.Corner(k);
            const Vector2f nextUV = next.Corner(k);
            vertex[k].tangent = Vector4f(nextUV.x, nextUV.y, blend, 0.0f);
        }
    }
}

int32_t ParticleSortKey(int sortMode, const Vector3f& sortRow, const Vector3f& position,
                        float startLifetime, float lifetime)
{
    float value;
    if (sortMode == kParticleSortByDepth)
        value = kSortScale * Dot(sortRow, position);
    else
        value = (sortMode == kParticleSortYoungestFirst ? kSortScale : -kSortScale) *
                (startLifetime - lifetime);
    // Values beyond 32 bits (or not numbers) would make the conversion undefined.
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    // The negated comparison also catches NaN, which then becomes 0.
    if (!(value > -kLimit))
        return value != value ? 0 : std::numeric_limits<int32_t>::min();
    if (value >= kLimit)
        return std::numeric_limits<int32_t>::max();
    return int32_t(value);
}

void SortParticleOrder(int sortMode, const Matrix4x4f& m, const ParticleSystemParticles& p,
                       size_t count, uint32_t* order)
{
    struct Entry
    {
        int32_t first;    // key
        uint32_t second;  // particle
    };
    std::array<Entry, kSortKeysOnStack> onStack;
    dynamic_array<Entry> inTempMemory(kMemTempAlloc);
    Entry* entries = onStack.data();
    // Up to 248 particles sort without an allocation. The array is left uninitialised, and the
    // loop below fills the count entries in use.
    if (count > kSortKeysOnStack)
    {
        inTempMemory.resize_uninitialized(count);
        entries = inTempMemory.data();
    }
    const Vector3f row(m.Get(2, 0), m.Get(2, 1), m.Get(2, 2));
    for (size_t i = 0; i < count; ++i)
        entries[i] = {
            ParticleSortKey(sortMode, row, p.position[i], p.startLifetime[i], p.lifetime[i]),
            uint32_t(i)};
    // Keys are computed once beforehand, not per comparison. std::sort is not stable, so particles
    // with equal keys may come out in either order.
    std::sort(entries, entries + count,
              [](const Entry& a, const Entry& b) { return a.first < b.first; });
    for (size_t i = 0; i < count; ++i)
        order[i] = entries[i].second;
}
