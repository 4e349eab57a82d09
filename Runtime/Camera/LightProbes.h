#pragma once
// LightProbes (class 258): a scene's baked light probes. Each probe is a
// position with its incoming light as spherical harmonics; a
// tetrahedralization of the positions lets the lighting anywhere be found by
// walking from cell to cell: barycentric weights inside the probes' hull,
// a triangle of the hull pushed outward along its probes' hull rays outside
// it. Probe sets (runs of probes named by a 128-bit hash) serve the realtime
// GI runtime and the terrain's trees, which may also attach per-probe
// coefficients of their own.

#include <cstdint>
#include <map>

#include "Foundation/Math/SphericalHarmonicsL2.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/Hash128.h"
#include "Runtime/ObjectModel/NamedObject.h"

// Three rows by four columns, held column by column and stored row by row.
struct Matrix3x4f
{
    float m_Data[12];

    float Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    // Row r applied to (p, 1).
    float ApplyRow(int row, const Vector3f& p) const
    {
        return Get(row, 0) * p.x + Get(row, 1) * p.y + Get(row, 2) * p.z + Get(row, 3);
    }

    static const char* GetTypeString() { return "Matrix3x4f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Four probes (an inner cell), or three probes of a hull triangle with a
// negative fourth index (an outer cell: -1 cubic, any other negative value
// quadratic). Neighbour k lies across the face opposite corner k. An inner
// cell's 3 x 3 part maps (position - corner 3) to the weights of corners 0 to
// 2; an outer cell's rows give the coefficients of the polynomial in t.
struct Tetrahedron
{
    int32_t indices[4];
    int32_t neighbors[4];
    Matrix3x4f matrix;

    bool IsOuterCell() const { return indices[3] < 0; }

    static const char* GetTypeString() { return "Tetrahedron"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ProbeSetTetrahedralization
{
    dynamic_array<Tetrahedron> m_Tetrahedra;
    // Per probe, the direction in which a hull probe moves outward.
    dynamic_array<Vector3f> m_HullRays;
};

struct ProbeSetIndex
{
    Hash128 m_Hash;
    int32_t m_Offset;  // the set's first probe
    int32_t m_Size;

    static const char* GetTypeString() { return "ProbeSetIndex"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

using ProbeSetIndexMap = std::map<Hash128, int32_t>;

struct LightProbeData
{
    ProbeSetTetrahedralization m_Tetrahedralization;
    dynamic_array<ProbeSetIndex> m_ProbeSets;
    dynamic_array<Vector3f> m_Positions;
    // Index into m_ProbeSets of each set whose probes are not tetrahedralized.
    ProbeSetIndexMap m_NonTetrahedralizedProbeSetIndexMap;
};

// The weights of p in an outer cell with hull triangle c[0..2] and its
// probes' hull rays r[0..2]: p on the inner side of the face gives
// (0, 0, 0, -1), which sends a walk inward; else the t at which the triangle
// pushed along the rays passes through p, and p's barycentric weights in it.
void ComputeOuterCellWeights(const Vector3f corners[3], const Vector3f rays[3],
                             const Vector3f& position, const Tetrahedron& cell, Vector4f& weights,
                             float& t);

class LightProbes : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(LightProbes, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit LightProbes(MemLabelIdentifier label, ObjectCreationMode mode);

    struct ProbeSetEntry
    {
        Hash128 key;
        ProbeSetIndex value;
    };
    using ProbeSetEntries = dynamic_array<ProbeSetEntry>;

    int GetProbeCount() const { return int(m_Data.m_Positions.size()); }
    const LightProbeData& GetData() const { return m_Data; }
    LightProbeData& GetData() { return m_Data; }
    dynamic_array<SphericalHarmonicsL2>& GetBakedCoefficients() { return m_BakedCoefficients; }

    // Twelve floats a probe (per channel: constant, x, y, z), borrowed from
    // the GI runtime; taken only when probeCount is the probe count. Null
    // detaches.
    void SetDynamicCoefficients(const float* coefficients, int probeCount);
    const float* GetDynamicCoefficients() const { return m_DynamicCoefficients; }

    // The probe-set index: every probe set by its hash, sorted.
    void RebuildProbeSetIndex();
    const ProbeSetEntries& GetProbeSetIndex() const { return m_ProbeSetIndex; }
    // The entry with the hash, or the index's end.
    const ProbeSetEntry* FindProbeSetByHash(const Hash128& hash) const;
    // The offset of the probe set with the hash, which the index must hold.
    int32_t GetProbeSetWord(const Hash128& hash) const;
    // The offset (low 32 bits) and size (high 32 bits) of the
    // non-tetrahedralized probe set with the hash; (-1, 0) when absent.
    uint64_t FindProbeSetIndexByHash(const Hash128& hash) const;

    // The baked SH (zero past them) plus the dynamic coefficients times the
    // scale; for rendering, converted to gamma in the gamma colour space.
    void GetProbeCoefficients(int probe, SphericalHarmonicsL2& sh, float dynamicScale) const;
    void GetProbeCoefficientsForRendering(int probe, SphericalHarmonicsL2& sh,
                                          float dynamicScale) const;

    // The lighting at a position, from the cell the walk reaches starting
    // at the hint (which keeps that cell); zero with hint -1 and zero
    // weights without tetrahedra or probes.
    void InterpolateAtPosition(const Vector3f& position, int& hint, Vector4f& weights, float& t,
                               SphericalHarmonicsL2& sh, float dynamicScale) const;
    // Walks from the cell (0 when out of range) towards the position: at
    // most one move per tetrahedron, stopping in the cell that holds the
    // position or when the walk swings back to the cell of two steps before.
    void WalkTetrahedra(const Vector3f& position, int& cell, Vector4f& weights, float& t,
                        int& steps) const;
    // The weighted sum of the cell's probes, converted to gamma in the gamma
    // colour space.
    void BlendProbes(int cell, const Vector4f& weights, SphericalHarmonicsL2& sh,
                     float dynamicScale) const;

protected:
    ~LightProbes() override;

private:
    // The cell's weights; false when it names a probe without a position.
    bool ComputeCellWeights(const Tetrahedron& cell, const Vector3f& position, Vector4f& weights,
                            float& t) const;

    LightProbeData m_Data;
    ProbeSetEntries m_ProbeSetIndex;
    dynamic_array<SphericalHarmonicsL2> m_BakedCoefficients;
    const float* m_DynamicCoefficients = nullptr;
};

// The light probes of the scene's lightmap settings, or null.
LightProbes* GetSceneLightProbes();
