/*
 * Loads baked light probes and blends them into spherical harmonics for a position. Transfer fills
 * the cell, position, probe set and coefficient arrays, either from the stream or from a resource
 * image. InterpolateAtPosition then walks from cell to cell across the face with the smallest
 * weight, and BlendProbes sums the corner probes of the cell where the walk ends. The caller keeps
 * the hint between calls, so a slowly moving position starts near its cell. Lookups in the sorted
 * probe set index need RebuildProbeSetIndex to have run since m_ProbeSets last changed.
 */
#include "Runtime/Camera/LightProbes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/Triangle.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferHelpers.h"

TAVIX_IMPLEMENT_CLASS(LightProbes);

// Stored form

template <class TransferFunction>
void Matrix3x4f::Transfer(TransferFunction& transfer)
{
    // The names and the row-by-row order are the stored form; changing either one stops existing
    // data from matching.
    static const char* const kNames[3][4] = {
        {"e00", "e01", "e02", "e03"}, {"e10", "e11", "e12", "e13"}, {"e20", "e21", "e22", "e23"}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            transfer.Transfer(Get(row, column), kNames[row][column]);
}

template <class TransferFunction>
void Tetrahedron::Transfer(TransferFunction& transfer)
{
    // Each element is stored as a field of its own with the brackets in its name, not as an array,
    // so no element count is written.
    static const char* const kIndices[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
    static const char* const kNeighbors[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]",
                                              "neighbors[3]"};
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(indices[i], kIndices[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(neighbors[i], kNeighbors[i]);
    transfer.Transfer(matrix, "matrix");
}

template <class TransferFunction>
void ProbeSetIndex::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Hash, "m_Hash");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Size, "m_Size");
}

namespace
{
// The arrays of a read that was handed a resource image each lie in it: the
// image is armed again before each one (every array read disarms it).
template <class TransferFunction, class T>
void TransferProbeArray(TransferFunction& transfer, ResourceImage* image, dynamic_array<T>& values,
                        const char* name)
{
    // Only the native binary reader has an image to arm, and the constexpr test keeps this call
    // out of the other transfer types. A null image means the array comes from the stream as
    // usual.
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        transfer.GetCachedReader().ArmResourceImage(image);
    TransferPlainArray(transfer, values, name);
}

// In the image each map element is its 16 hash bytes and a 32-bit index.
void ReadProbeSetMapFromImage(BinaryReadTransfer& transfer, ResourceImage* image,
                              ProbeSetIndexMap& map)
{
    // The stride is 16 + 4 = 20 bytes: element 3 starts at byte 60 and its index at byte 76.
    const size_t kElementSize = sizeof(Hash128) + sizeof(int32_t);
    // The stream holds only the count and the offset into the image; the elements themselves are
    // in the image.
    uint32_t count = 0, offset = 0;
    transfer.TransferBasicData(count);
    transfer.TransferBasicData(offset);
    CachedBlockReader& reader = transfer.GetCachedReader();
    reader.ArmResourceImage(image);
    const auto* bytes =
        static_cast<const uint8_t*>(reader.GetResourceImagePointer(offset, count * kElementSize));
    // No array read follows to disarm the image here, so it is done by hand; otherwise the next
    // read would still find it armed.
    reader.DisarmResourceImage();
    // Cleared before the null test, so a failed image lookup leaves an empty map and not the
    // entries of an earlier load.
    map.clear();
    if (bytes == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        Hash128 hash;
        int32_t index;
        // Copied bytewise because nothing guarantees that the image bytes are aligned for these
        // types.
        std::memcpy(&hash, bytes + i * kElementSize, sizeof(hash));
        std::memcpy(&index, bytes + i * kElementSize + sizeof(hash), sizeof(index));
        map.emplace(hash, index);
    }
}

template <class TransferFunction>
void TransferProbeSetMap(TransferFunction& transfer, ResourceImage* image, ProbeSetIndexMap& map)
{
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        if (image != nullptr)
        {
            ReadProbeSetMapFromImage(transfer, image, map);
            return;
        }
    }
    transfer.Transfer(map, "m_NonTetrahedralizedProbeSetIndexMap");
}

// Carries the image pointer down into a nested transfer, whose Transfer method takes no argument
// but the transfer itself. GetTypeString supplies the type name under which the data is stored. It
// holds a reference, so it must not outlive the cells.
struct TetrahedralizationTransfer
{
    ProbeSetTetrahedralization& cells;
    ResourceImage* image;

    static const char* GetTypeString() { return "ProbeSetTetrahedralization"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferProbeArray(transfer, image, cells.m_Tetrahedra, "m_Tetrahedra");
        TransferProbeArray(transfer, image, cells.m_HullRays, "m_HullRays");
    }
};

// The same wrapper one level up. The order of the calls in Transfer is the order of the data in a
// binary stream.
struct ProbeDataTransfer
{
    LightProbeData& data;
    ResourceImage* image;

    static const char* GetTypeString() { return "LightProbeData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TetrahedralizationTransfer cells{data.m_Tetrahedralization, image};
        transfer.Transfer(cells, "m_Tetrahedralization");
        TransferProbeArray(transfer, image, data.m_ProbeSets, "m_ProbeSets");
        TransferProbeArray(transfer, image, data.m_Positions, "m_Positions");
        TransferProbeSetMap(transfer, image, data.m_NonTetrahedralizedProbeSetIndexMap);
    }
};
}  // namespace

template <class TransferFunction>
void LightProbes::Transfer(TransferFunction& transfer)
{
    // A native read armed with a resource image before it starts takes the
    // five arrays and the map from that image.
    ResourceImage* image = nullptr;
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        // Taken and disarmed before the base class reads, because an array read there would
        // otherwise use up the image meant for the probe arrays.
        image = transfer.GetCachedReader().GetArmedResourceImage();
        transfer.GetCachedReader().DisarmResourceImage();
    }
    Super::Transfer(transfer);
    ProbeDataTransfer data{m_Data, image};
    transfer.Transfer(data, "m_Data");
    TransferProbeArray(transfer, image, m_BakedCoefficients, "m_BakedCoefficients");
}
TAVIX_IMPLEMENT_TRANSFER(LightProbes);

// Lifetime

LightProbes::LightProbes(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

LightProbes::~LightProbes()
{
    // Borrowed arrays (from a resource image) are not freed by clear_dealloc.
    m_BakedCoefficients.clear_dealloc();
    m_ProbeSetIndex.clear_dealloc();
    m_Data.m_NonTetrahedralizedProbeSetIndexMap.clear();
    m_Data.m_Positions.clear_dealloc();
    m_Data.m_ProbeSets.clear_dealloc();
    m_Data.m_Tetrahedralization.m_HullRays.clear_dealloc();
    m_Data.m_Tetrahedralization.m_Tetrahedra.clear_dealloc();
}

// Keeps the pointer without copying, so the array must stay alive until it is replaced or null is
// passed. A count that differs from the probe count is ignored and the previous pointer stays in
// use.
void LightProbes::SetDynamicCoefficients(const float* coefficients, int probeCount)
{
    if (coefficients == nullptr)
        m_DynamicCoefficients = nullptr;
    else if (probeCount == GetProbeCount())
        m_DynamicCoefficients = coefficients;
}

// Probe sets

void LightProbes::RebuildProbeSetIndex()
{
    m_ProbeSetIndex.clear();
    for (const ProbeSetIndex& set : m_Data.m_ProbeSets)
        m_ProbeSetIndex.push_back(ProbeSetEntry{set.m_Hash, set});
    // FindProbeSetByHash searches by bisection and needs this order. The sort is stable, so of
    // several sets with the same hash the first in m_ProbeSets is the one found.
    std::stable_sort(m_ProbeSetIndex.begin(), m_ProbeSetIndex.end(),
                     [](const ProbeSetEntry& a, const ProbeSetEntry& b) { return a.key < b.key; });
}

const LightProbes::ProbeSetEntry* LightProbes::FindProbeSetByHash(const Hash128& hash) const
{
    const ProbeSetEntry* end = m_ProbeSetIndex.end();
    const ProbeSetEntry* found = std::lower_bound(m_ProbeSetIndex.begin(), end, hash,
                                                  [](const ProbeSetEntry& entry, const Hash128& key)
                                                  { return entry.key < key; });
    // The lower bound is the first key not less than the hash; it is a match only if the hash is
    // not less than that key either. A missing hash gives the end pointer, which must not be
    // dereferenced.
    return found != end && !(hash < found->key) ? found : end;
}

int32_t LightProbes::GetProbeSetWord(const Hash128& hash) const
{
    return FindProbeSetByHash(hash)->value.m_Offset;
}

// Packs a set's offset into the low 32 bits and its size into the high 32: offset 5 and size 3
// give 0x0000000300000005. An unknown hash or an index outside m_ProbeSets gives
// 0x00000000FFFFFFFF, which unpacks to offset -1 and size 0.
uint64_t LightProbes::FindProbeSetIndexByHash(const Hash128& hash) const
{
    const uint64_t kAbsent = uint32_t(-1);
    const ProbeSetIndexMap& map = m_Data.m_NonTetrahedralizedProbeSetIndexMap;
    const auto found = map.find(hash);
    if (found == map.end() || found->second < 0 ||
        size_t(found->second) >= m_Data.m_ProbeSets.size())
        return kAbsent;
    const ProbeSetIndex& set = m_Data.m_ProbeSets[size_t(found->second)];
    return uint64_t(uint32_t(set.m_Offset)) | (uint64_t(uint32_t(set.m_Size)) << 32);
}

// Coefficients

void LightProbes::GetProbeCoefficients(int probe, SphericalHarmonicsL2& sh,
                                       float dynamicScale) const
{
    // A probe without baked data starts from zero, so dynamic light can still be added to it
    // below.
    if (probe >= 0 && size_t(probe) < m_BakedCoefficients.size())
        sh = m_BakedCoefficients[size_t(probe)];
    else
        sh.SetZero();
    // Each probe has 12 floats in the dynamic array, so probe 2 starts at float 24.
    if (m_DynamicCoefficients != nullptr && probe >= 0 && probe < GetProbeCount())
        sh.AddBand1Weighted(m_DynamicCoefficients + size_t(probe) * 12, dynamicScale);
}

// The conversion to gamma comes after the dynamic light is added, since both parts are summed in
// linear space. Blending must start from GetProbeCoefficients instead, or the result would be
// converted twice.
void LightProbes::GetProbeCoefficientsForRendering(int probe, SphericalHarmonicsL2& sh,
                                                   float dynamicScale) const
{
    GetProbeCoefficients(probe, sh, dynamicScale);
    if (GetActiveColorSpace() == kGammaColorSpace)
        sh.LinearToGamma();
}

// Interpolation

void ComputeOuterCellWeights(const Vector3f corners[3], const Vector3f rays[3],
                             const Vector3f& position, const Tetrahedron& cell, Vector4f& weights,
                             float& t)
{
    // The sign tells on which side of the hull triangle the position lies. The normal is not
    // normalized, so the value grows with the triangle's area: corners (0,0,0), (1,0,0), (0,0,1)
    // and position (0,2,0) give 2.
    const float s =
        Dot(position - corners[0], Cross(corners[2] - corners[0], corners[1] - corners[0]));
    t = s;
    if (s < 0.0f)
    {
        // Behind the triangle the fourth weight is the only negative one, which makes
        // WalkTetrahedra leave through neighbour 3.
        weights = Vector4f(0.0f, 0.0f, 0.0f, -1.0f);
        return;
    }
    // The matrix rows give, for this position, the coefficients of a polynomial in t. Its root is
    // the distance along the hull rays at which the moved triangle's plane passes through the
    // position.
    const float a = cell.matrix.ApplyRow(0, position);
    const float b = cell.matrix.ApplyRow(1, position);
    const float c = cell.matrix.ApplyRow(2, position);
    if (cell.indices[3] == -1)
    {
        // t³ + a t² + b t + c = 0, in double precision.
        const double A = double(a) / 3.0;
        // Substituting x = t + A removes the square term and leaves x³ + 3Bx + 2D = 0; the sign of
        // Q then tells one real root from three. Each branch subtracts A again to get back to t.
        const double B = double(b) / 3.0 - A * A;
        const double D = A * A * A - A * double(b) / 2.0 + double(c) / 2.0;
        const double Q = B * B * B + D * D;
        double root;
        if (Q >= 0.0)
        {
            // With a = b = 0 and c = -8, D is -4 and Q is 16, so u = cbrt(4 + 4) = 2 and the root
            // is 2. The cube root is taken of the absolute value, with the sign put back.
            const double argument = std::sqrt(Q) - D;
            const double u = argument > 0.0 ? std::cbrt(argument) : -std::cbrt(-argument);
            // With u = 0 (then B = 0) -B / u is the other cube root, taken directly.
            root = u != 0.0 ? u - A - B / u : std::cbrt(-std::sqrt(Q) - D) - A;
        }
        else
        {
            // Three real roots: the cosine form picks the largest. For a = -6, b = 11, c = -6
            // (roots 1, 2, 3), A = -2, B = -1/3 and D = 0 give 1 + 2 = 3. Q < 0 implies B < 0, so
            // R is real and not zero.
            const double R = std::sqrt(-B * B * B);
            const double angle = std::acos(-D / R);
            const double k = std::pow(R, 1.0 / 3.0);
            root = (k - B / k) * std::cos(angle / 3.0) - A;
        }
        t = float(root);
    }
    else
    {
        // a t² + b t + c = 0.
        if (std::fabs(a) < 0.00001f)
            t = std::fabs(b) > 0.00001f ? -c / b : 0.0f;
        else
        {
            // With a = 1, b = 1, c = -6, q is 25 and t is 0.5 * (5 - 1) = 2. Without a real root t
            // falls back to 0, which leaves the triangle on the hull.
            const float q = b * b - 4.0f * a * c;
            t = q < 0.0f ? 0.0f : (0.5f / a) * (std::sqrt(q) - b);
        }
    }
    // Each corner slides along its own ray by t, and the position is weighted within the moved
    // triangle. A negative weight then leads to one of neighbours 0 to 2, as the fourth is 0.
    const Vector3f moved0 = corners[0] + rays[0] * t;
    const Vector3f moved1 = corners[1] + rays[1] * t;
    const Vector3f moved2 = corners[2] + rays[2] * t;
    Vector3f barycentric;
    TriangleBarycentric(moved0, moved1, moved2, position, barycentric);
    weights = Vector4f(barycentric.x, barycentric.y, barycentric.z, 0.0f);
}

bool LightProbes::ComputeCellWeights(const Tetrahedron& cell, const Vector3f& position,
                                     Vector4f& weights, float& t) const
{
    const dynamic_array<Vector3f>& positions = m_Data.m_Positions;
    const int corners = cell.IsOuterCell() ? 3 : 4;
    // The corner indices come from loaded data and are checked before positions are read with
    // them. On false the weights are not written, so the callers zero them.
    for (int k = 0; k < corners; ++k)
        if (cell.indices[k] < 0 || size_t(cell.indices[k]) >= positions.size())
            return false;
    if (cell.IsOuterCell())
    {
        const dynamic_array<Vector3f>& rays = m_Data.m_Tetrahedralization.m_HullRays;
        Vector3f c[3], r[3];
        for (int k = 0; k < 3; ++k)
        {
            const size_t probe = size_t(cell.indices[k]);
            c[k] = positions[probe];
            // A probe without a hull ray gets a zero one, so its corner stays in place whatever t
            // is.
            r[k] = probe < rays.size() ? rays[probe] : Vector3f(0.0f, 0.0f, 0.0f);
        }
        ComputeOuterCellWeights(c, r, position, cell, weights, t);
        return true;
    }
    // Inner weights are relative to corner 3: at that corner d is zero and the weights are (0, 0,
    // 0, 1). The fourth is what remains of 1, so 0.2, 0.3 and 0.1 leave 0.4. t is not written for
    // inner cells.
    const Vector3f d = position - positions[size_t(cell.indices[3])];
    const Matrix3x4f& m = cell.matrix;
    weights.x = m.Get(0, 0) * d.x + m.Get(0, 1) * d.y + m.Get(0, 2) * d.z;
    weights.y = m.Get(1, 0) * d.x + m.Get(1, 1) * d.y + m.Get(1, 2) * d.z;
    weights.z = m.Get(2, 0) * d.x + m.Get(2, 1) * d.y + m.Get(2, 2) * d.z;
    weights.w = 1.0f - weights.x - weights.y - weights.z;
    return true;
}

// Needs at least one cell, which InterpolateAtPosition ensures. On return, cell names the last
// cell reached, and its weights may include negative ones if the walk stopped early.
void LightProbes::WalkTetrahedra(const Vector3f& position, int& cell, Vector4f& weights, float& t,
                                 int& steps) const
{
    const dynamic_array<Tetrahedron>& cells = m_Data.m_Tetrahedralization.m_Tetrahedra;
    const int count = int(cells.size());
    if (cell < 0 || cell >= count)
        cell = 0;
    steps = 0;
    weights = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    int previous = -1, beforePrevious = -1;
    // At most one move per cell, so neighbour links that form a loop cannot keep the walk going
    // forever.
    while (steps < count)
    {
        const Tetrahedron& current = cells[size_t(cell)];
        if (!ComputeCellWeights(current, position, weights, t))
        {
            // A cell naming a probe that does not exist gives no lighting.
            weights = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
            return;
        }
        const float w0 = weights.x, w1 = weights.y, w2 = weights.z, w3 = weights.w;
        if (w0 >= 0.0f && w1 >= 0.0f && w2 >= 0.0f && w3 >= 0.0f)
            return;
        // Back in the cell of two moves ago, as in A, B, A: rounding on a shared face can make
        // both cells reject the position. The walk settles for A with the weights just computed.
        if (cell == beforePrevious)
            return;
        int face;
        // Picks the face opposite the corner with the smallest weight. The comparisons are strict,
        // so ties go to the later face: (-0.2, -0.2, 0.7, 0.7) gives face 1.
        if (w0 < w1 && w0 < w2 && w0 < w3)
            face = 0;
        else if (w1 < w2 && w1 < w3)
            face = 1;
        else if (w2 < w3)
            face = 2;
        else
            face = 3;
        const int next = current.neighbors[face];
        // A neighbour that names no cell ends the walk where it is.
        if (next < 0 || next >= count)
            return;
        beforePrevious = previous;
        previous = cell;
        cell = next;
        ++steps;
    }
    // Out of moves: the weights of the last cell reached.
    if (!ComputeCellWeights(cells[size_t(cell)], position, weights, t))
        weights = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
}

// Adds onto sh, which the caller must have zeroed. The probes are blended in linear space and the
// sum is converted once at the end. An outer cell has only three probes, as its fourth index names
// none.
void LightProbes::BlendProbes(int cell, const Vector4f& weights, SphericalHarmonicsL2& sh,
                              float dynamicScale) const
{
    const Tetrahedron& tetrahedron = m_Data.m_Tetrahedralization.m_Tetrahedra[size_t(cell)];
    const int corners = tetrahedron.IsOuterCell() ? 3 : 4;
    for (int k = 0; k < corners; ++k)
    {
        SphericalHarmonicsL2 probe;
        GetProbeCoefficients(tetrahedron.indices[k], probe, dynamicScale);
        sh.AddWeighted(probe, weights[k]);
    }
    if (GetActiveColorSpace() == kGammaColorSpace)
        sh.LinearToGamma();
}

void LightProbes::InterpolateAtPosition(const Vector3f& position, int& hint, Vector4f& weights,
                                        float& t, SphericalHarmonicsL2& sh,
                                        float dynamicScale) const
{
    sh.SetZero();
    const dynamic_array<Tetrahedron>& cells = m_Data.m_Tetrahedralization.m_Tetrahedra;
    if (cells.empty() || m_Data.m_Positions.empty())
    {
        // Without cells or positions the result is zero light and hint -1, which a later call
        // turns into a start at cell 0. t keeps the caller's value.
        hint = -1;
        weights = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    int steps = 0;
    WalkTetrahedra(position, hint, weights, t, steps);
    if (hint >= 0 && size_t(hint) < cells.size())
        BlendProbes(hint, weights, sh, dynamicScale);
}

// Null when there are no lightmap settings, so callers must test the result.
LightProbes* GetSceneLightProbes()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetLightProbes() : nullptr;
}
