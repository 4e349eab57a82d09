/*
 * Answers height, normal, bounds and patch-vertex queries from one grid of 16-bit samples, and
 * builds the physics height field from the same samples. World heights go through SampleHeight,
 * which scales one raw sample; GetHeight adds clamping to it, and the neighbour-aware read first
 * moves the index into an adjoining terrain's grid. Normals and interpolated values are built on
 * those reads, while FillPatchVertices also reads the array directly. Queries trust the stored
 * sizes, so CheckStoredData has to run after a read and before them. Changed samples reach the
 * colliders only through UpdatePhysics, which replaces the field before its users rebuild their
 * shapes.
 */
#include "Runtime/Terrain/Heightmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectModel/IPhysics.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"

namespace
{
// Half of the least box height, in world units; a completely flat patch would otherwise get a box
// with no thickness.
constexpr float kMinimumHalfHeight = 0.0001f;

// Needs count of at least 1, because std::clamp is undefined when the upper bound is below the
// lower one. GetHeight therefore tests for an empty grid first.
int ClampIndex(int value, int count)
{
    return std::clamp(value, 0, count - 1);
}

// One border crossed: when the renderer has a neighbour there whose terrain
// data exists, the renderer and heightmap become the neighbour's and the index
// moves into its grid (the shared border samples coincide).
void StepAcross(TerrainRenderer::Neighbor which, bool alongX, int& index,
                const TerrainRenderer*& renderer, const Heightmap*& heightmap)
{
    // On either early return the index stays outside the grid, and the final GetHeight clamps it
    // to the border sample.
    if (renderer == nullptr)
        return;
    const TerrainRenderer* neighbor = renderer->GetNeighbor(which);
    TerrainData* data = neighbor != nullptr ? neighbor->GetTerrainData().Deref() : nullptr;
    if (data == nullptr)
        return;
    const Heightmap& next = data->GetHeightmap();
    const bool low =
        which == TerrainRenderer::kNeighborLeft || which == TerrainRenderer::kNeighborBottom;
    // With 513 samples a side, index -1 becomes 511 in the left neighbour, whose sample 512 is
    // this grid's sample 0. Going the other way, index 513 becomes 1. The low side uses the
    // neighbour's size and the high side the size of the grid being left.
    if (low)
        index += (alongX ? next.GetWidth() : next.GetLength()) - 1;
    else
        index += 1 - (alongX ? heightmap->GetWidth() : heightmap->GetLength());
    renderer = neighbor;
    heightmap = &next;
}

// The grid cell of a point given as fractions across the terrain.
struct Cell
{
    int ix, iy;
    float tx, ty;
};

Cell CellAt(float u, float v, int width, int height)
{
    const float fx = u * float(width - 1);
    const float fy = v * float(height - 1);
    const int ix = int(fx);
    const int iy = int(fy);
    return {ix, iy, fx - float(ix), fy - float(iy)};
}

// The patches of every level together: 4^levels + ... + 4 + 1.
uint64_t TotalPatchCount(int levels)
{
    uint64_t total = 0;
    for (int l = 0; l <= levels; ++l)
        total += uint64_t(1) << (2 * (levels - l));
    return total;
}

// The Sobel weights add up to 4 on each side and the two sides are 2 samples apart, so a gradient
// is 8 times the rise per sample; hence the 8 for y and its square, 64. Heights rising 1 per
// sample at scale.x = 2 give gx = 8, then 4, and a normal along (-4, 8, 0), which is a slope of
// one half.
Vector3f SobelNormal(float gx, float gz, const Vector3f& scale)
{
    gx /= scale.x;
    gz /= scale.z;
    const float length = std::sqrt(gx * gx + 64.0f + gz * gz);
    return Vector3f(-gx / length, 8.0f / length, -gz / length);
}

// h(i, j) of the eight samples around (x, y).
template <class Height>
Vector3f SobelAt(int x, int y, const Vector3f& scale, Height h)
{
    const float gx = h(x + 1, y - 1) + 2.0f * h(x + 1, y) + h(x + 1, y + 1) - h(x - 1, y - 1) -
                     2.0f * h(x - 1, y) - h(x - 1, y + 1);
    const float gz = h(x - 1, y + 1) + 2.0f * h(x, y + 1) + h(x + 1, y + 1) - h(x - 1, y - 1) -
                     2.0f * h(x, y - 1) - h(x + 1, y - 1);
    return SobelNormal(gx, gz, scale);
}
}  // namespace

Heightmap::Heightmap(TerrainData* owner)
    : m_Owner(owner), m_Heights(kMemTerrain), m_PrecomputedError(kMemTerrain),
      m_MinMaxPatchHeights(kMemTerrain)
{
}

Heightmap::~Heightmap()
{
    // Users are detached before the field goes, so no node stays linked to a list that is being
    // destroyed.
    m_Users.UnlinkAll();
    ReleaseHeightField();
}

// With m_Levels = 2 the levels hold 16, 4 and 1 patches: patch (1, 1) of level 1 is 16 + 1 + 2 =
// 19 and the root is 20. The arguments are not range checked.
int Heightmap::GetPatchIndex(int x, int y, int level) const
{
    int offset = 0;
    for (int i = 0; i < level; ++i)
        offset += 1 << (2 * (m_Levels - i));
    return offset + x + (y << (m_Levels - level));
}

float Heightmap::GetMaximumHeightError(int x, int y, int level) const
{
    if (IsEmpty())
        return 0.0f;
    return m_PrecomputedError[size_t(GetPatchIndex(x, y, level))];
}

AABB Heightmap::GetBounds(int x, int y, int level) const
{
    if (IsEmpty())
        return AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    // Each patch stores two floats, minimum then maximum, as fractions of scale.y.
    const size_t index = size_t(GetPatchIndex(x, y, level)) * 2;
    const float span = float(kPatchSize);
    const Vector3f low(float(x << level) * span * m_Scale.x,
                       m_MinMaxPatchHeights[index] * m_Scale.y,
                       float(y << level) * span * m_Scale.z);
    const Vector3f high(float((x + 1) << level) * span * m_Scale.x,
                        m_MinMaxPatchHeights[index + 1] * m_Scale.y,
                        float((y + 1) << level) * span * m_Scale.z);
    Vector3f extent = (high - low) * 0.5f;
    extent.y = std::max(extent.y, kMinimumHalfHeight);
    return AABB((low + high) * 0.5f, extent);
}

Vector3f Heightmap::GetSize() const
{
    // The max keeps an empty heightmap at extent 0 instead of a negative one.
    return Vector3f(m_Scale.x * float(std::max(m_Width - 1, 0)), m_Scale.y,
                    m_Scale.z * float(std::max(m_Height - 1, 0)));
}

// Samples along Z are contiguous, so x is multiplied by m_Height. There is no clamping: both
// indices must be inside the grid. A sample of 16383 with scale.y = 600 gives 300.
float Heightmap::SampleHeight(int x, int y) const
{
    return float(m_Heights[size_t(x) * size_t(m_Height) + size_t(y)]) * m_Scale.y /
           float(kMaxHeightSample);
}

float Heightmap::GetHeight(int x, int y) const
{
    if (IsEmpty())
        return 0.0f;
    return SampleHeight(ClampIndex(x, m_Width), ClampIndex(y, m_Height));
}

float Heightmap::GetHeightRespectingNeighbors(int x, int y, const TerrainRenderer* renderer) const
{
    // X is resolved before Z, and the Z tests use whichever grid the X step ended in. A corner
    // read such as (-1, -1) thus goes to the left terrain and then to that terrain's bottom
    // neighbour.
    const Heightmap* heightmap = this;
    if (x < 0)
        StepAcross(TerrainRenderer::kNeighborLeft, true, x, renderer, heightmap);
    if (x >= heightmap->m_Width)
        StepAcross(TerrainRenderer::kNeighborRight, true, x, renderer, heightmap);
    if (y < 0)
        StepAcross(TerrainRenderer::kNeighborBottom, false, y, renderer, heightmap);
    if (y >= heightmap->m_Height)
        StepAcross(TerrainRenderer::kNeighborTop, false, y, renderer, heightmap);
    return heightmap->GetHeight(x, y);
}

Vector3f Heightmap::CalculateNormalSobel(int x, int y) const
{
    return SobelAt(x, y, m_Scale, [this](int i, int j) { return GetHeight(i, j); });
}

Vector3f Heightmap::CalculateNormalSobelRespectingNeighbors(int x, int y,
                                                            const TerrainRenderer* renderer) const
{
    return SobelAt(x, y, m_Scale,
                   [this, renderer](int i, int j)
                   { return GetHeightRespectingNeighbors(i, j, renderer); });
}

float Heightmap::GetInterpolatedHeight(float u, float v) const
{
    const auto [ix, iy, tx, ty] = CellAt(u, v, m_Width, m_Height);
    const float h00 = GetHeight(ix, iy);
    const float h11 = GetHeight(ix + 1, iy + 1);
    // The cell is split along its diagonal from h00 to h11, and each half is a plane through three
    // samples. With h00 = 0, h10 = 10, h11 = 20, tx = 0.75 and ty = 0.25 the result is 7.5 + 2.5 =
    // 10. Both formulas agree where tx equals ty, so the surface has no step there.
    if (tx > ty)
    {
        const float h10 = GetHeight(ix + 1, iy);
        return h00 + tx * (h10 - h00) + ty * (h11 - h10);
    }
    const float h01 = GetHeight(ix, iy + 1);
    return h00 + ty * (h01 - h00) + tx * (h11 - h01);
}

Vector3f Heightmap::GetInterpolatedNormal(float u, float v) const
{
    const auto [ix, iy, tx, ty] = CellAt(u, v, m_Width, m_Height);
    const Vector3f bottom =
        CalculateNormalSobel(ix, iy) * (1.0f - tx) + CalculateNormalSobel(ix + 1, iy) * tx;
    const Vector3f top =
        CalculateNormalSobel(ix, iy + 1) * (1.0f - tx) + CalculateNormalSobel(ix + 1, iy + 1) * tx;
    const Vector3f blend = bottom * (1.0f - ty) + top * ty;
    const float length = std::sqrt(blend.x * blend.x + blend.y * blend.y + blend.z * blend.z);
    // Opposing normals could cancel out; the zero vector is returned rather than divided by its
    // length.
    if (length == 0.0f)
        return blend;
    return blend / length;
}

void Heightmap::FillPatchVertices(Vector3f* positions, int positionStride, Vector3f* normals,
                                  int normalStride, Vector2f* uvs, int uvStride, int x, int y,
                                  int level, const TerrainRenderer* renderer) const
{
    // Distance in finest samples between two vertices of this level. At level 1, patch x = 1,
    // vertex i = 3 is column 19, which is sample 38, and u is (32 + 6) / uSpan.
    const int step = 1 << level;
    const float scaleX = float(step) * m_Scale.x;
    const float scaleZ = float(step) * m_Scale.z;
    const float heightScale = m_Scale.y / float(kMaxHeightSample);
    const float uSpan = float(m_Width - 1);
    const float vSpan = float(m_Height - 1);
    const float uBase = float((x << level) * kPatchSize) / uSpan;
    const float vBase = float((y << level) * kPatchSize) / vSpan;
    float vs[kPatchVertices];
    for (int j = 0; j < kPatchVertices; ++j)
        vs[j] = vBase + float(j * step) / vSpan;
    // Strides count bytes, so the outputs may be interleaved in one vertex buffer; memcpy writes
    // them without relying on alignment.
    uint8_t* position = reinterpret_cast<uint8_t*>(positions);
    uint8_t* normal = reinterpret_cast<uint8_t*>(normals);
    uint8_t* uv = reinterpret_cast<uint8_t*>(uvs);
    for (int i = 0; i < kPatchVertices; ++i)
    {
        const int column = x * kPatchSize + i;
        const float u = uBase + float(i * step) / uSpan;
        for (int j = 0; j < kPatchVertices; ++j)
        {
            const int row = y * kPatchSize + j;
            // Shifting the whole sum equals (column << level) * m_Height + (row << level), so one
            // shift scales both indices.
            const int16_t sample =
                IsEmpty() ? int16_t(0)
                          : m_Heights[((size_t(column) * size_t(m_Height)) + size_t(row)) << level];
            const Vector3f place(scaleX * float(column), float(sample) * heightScale,
                                 scaleZ * float(row));
            std::memcpy(position, &place, sizeof(place));
            const Vector2f coordinate(u, vs[j]);
            std::memcpy(uv, &coordinate, sizeof(coordinate));
            // Inside the grid the neighbour-aware read is the plain one.
            const int sx = column << level, sy = row << level;
            // The strict bounds keep all eight surrounding samples inside the grid, which the
            // unclamped SampleHeight requires. An empty heightmap fails the test and takes the
            // other branch. Normals use finest-level neighbours at every level, so a vertex shared
            // by two levels gets the same normal in both.
            const Vector3f n =
                sx > 0 && sy > 0 && sx < m_Width - 1 && sy < m_Height - 1
                    ? SobelAt(sx, sy, m_Scale, [this](int a, int b) { return SampleHeight(a, b); })
                    : CalculateNormalSobelRespectingNeighbors(sx, sy, renderer);
            std::memcpy(normal, &n, sizeof(n));
            position += positionStride;
            normal += normalStride;
            uv += uvStride;
        }
    }
}

void Heightmap::ReleaseHeightField()
{
    if (m_HeightField == nullptr)
        return;
    // The function stored with the field comes first because it works without the module; the
    // module is asked only when none was stored.
    if (m_ReleaseHeightField != nullptr)
        m_ReleaseHeightField(m_HeightField);
    else if (IPhysics* physics = GetIPhysics())
        physics->ReleaseHeightField(m_HeightField);
    m_HeightField = nullptr;
    m_ReleaseHeightField = nullptr;
}

void* Heightmap::GetHeightField()
{
    // A failed creation leaves the pointer null, so the next call tries again.
    if (m_HeightField == nullptr)
        CreateHeightField();
    return m_HeightField;
}

void Heightmap::CreateHeightField()
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return;
    // Released only after the module check, so without physics an existing field is kept.
    ReleaseHeightField();

    const uint64_t count = uint64_t(m_Width) * uint64_t(m_Height);
    const uint64_t bytes = count * sizeof(PhysicsHeightFieldSample);
    auto* samples = static_cast<PhysicsHeightFieldSample*>(
        AllocateWithLabel(size_t(bytes), 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory,
                          __FILE__, __LINE__));
    TAVIX_FAIL_IF_OBJECT(samples == nullptr && bytes != 0,
                         FormatString("Insufficient memory for allocating terrain physics data "
                                      "of %lld bytes",
                                      (long long)bytes)
                             .c_str(),
                         m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
    // Raw samples are passed on; scale.y is not applied here.
    for (uint64_t i = 0; i < count; ++i)
        samples[i] = {m_Heights[i], uint8_t(kPhysicsHeightFieldTessellationBit), 0};

    PhysicsHeightFieldDescription description;
    // Rows run along X and columns along Z, matching the array order in which Z varies fastest.
    description.rows = uint32_t(m_Width);
    description.columns = uint32_t(m_Height);
    description.format = kPhysicsHeightFieldFormatS16WithMaterials;
    description.sampleStride = sizeof(PhysicsHeightFieldSample);
    description.samples = samples;
    description.thickness = -m_Thickness;
    description.convexEdgeThreshold = 4.0f;
    description.flags = 0;
    m_HeightField = physics->CreateHeightField(description);
    m_ReleaseHeightField = m_HeightField != nullptr ? physics->GetHeightFieldRelease() : nullptr;
    // The buffer lives only for the creation call and is freed with the label it was allocated
    // under.
    FreeWithLabel(samples, kMemTempAlloc);
}

void Heightmap::UpdatePhysics()
{
    // The new field must be in place first, since users rebuild their shapes on it. They are
    // called even when no field could be made.
    CreateHeightField();
    m_Users.ForEach([](HeightmapUser* user) { user->RecreateHeightFieldShape(); });
}

// Leaves exactly the state CheckStoredData accepts as nothing stored.
void Heightmap::Clear()
{
    m_Heights.clear_dealloc();
    m_PrecomputedError.clear_dealloc();
    m_MinMaxPatchHeights.clear_dealloc();
    m_Width = 0;
    m_Height = 0;
    m_Levels = 0;
}

bool Heightmap::CheckStoredData()
{
    const bool nothing = m_Width == 0 && m_Height == 0 && m_Levels == 0 && m_Heights.empty() &&
                         m_PrecomputedError.empty() && m_MinMaxPatchHeights.empty();
    if (nothing)
        return true;
    // The level range is tested before it is used as a shift count; below 16 levels the side still
    // fits an int. For 5 levels the side must be 513, with 1365 errors and 2730 bounds.
    bool valid = m_Levels >= 0 && m_Levels < kMaxLevels;
    if (valid)
    {
        const int side = (kPatchSize << m_Levels) + 1;
        const uint64_t patches = TotalPatchCount(m_Levels);
        valid = m_Width == side && m_Height == side &&
                m_Heights.size() == uint64_t(side) * uint64_t(side) &&
                m_PrecomputedError.size() == patches && m_MinMaxPatchHeights.size() == 2 * patches;
    }
    if (valid)
        return true;
    // Reported before Clear, so the message still shows the damaged sizes.
    ErrorStringObject(FormatString("The heightmap of terrain data '%s' is damaged (%d x %d samples "
                                   "of %zu, %d levels, %zu errors, %zu bounds): it is read as "
                                   "empty",
                                   m_Owner != nullptr ? m_Owner->GetName() : "", m_Width, m_Height,
                                   m_Heights.size(), m_Levels, m_PrecomputedError.size(),
                                   m_MinMaxPatchHeights.size())
                          .c_str(),
                      m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
    Clear();
    return false;
}
