#pragma once
// A mesh's vertices, bone weights and indices quantised into packed bit
// vectors: what a mesh stored with a compression level keeps instead of its
// raw data. Compress packs a mesh at a level's bit sizes; Decompress rebuilds
// the mesh's index buffer, vertex channels and bone weights, refusing data
// whose vectors do not describe one mesh.

#include <cstdint>

#include "Runtime/Mesh/MeshCompression.h"

class Mesh;

// Bits per value of a compression level; -1 for level 0 (no compression).
struct MeshCompressionBitSizes
{
    int vertices;
    int normals;  // also tangents
    int uv;       // before the range adjustment
    int colors;
};

// The row of a level; a level above 3 packs with level 3's row.
MeshCompressionBitSizes GetMeshCompressionBitSizes(int level);

class CompressedMesh
{
public:
    void Compress(const Mesh& mesh, const MeshCompressionBitSizes& bits);
    // Reports "Corrupt compressed mesh" and leaves the mesh as it was when the
    // vectors are not consistent.
    bool Decompress(Mesh& mesh) const;
    // Every vector holds the items and bytes one mesh of vertices / 3 vertices
    // needs, the weights and bone indices cover exactly those vertices, and
    // every index lies below the vertex count.
    bool IsConsistent() const;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // In memory order; the stored order differs.
    PackedBitVector m_Vertices{PackedBitVector::kFloatForm};
    PackedBitVector m_UV{PackedBitVector::kFloatForm};
    PackedBitVector m_Normals{PackedBitVector::kFloatForm};
    PackedBitVector m_NormalSigns{PackedBitVector::kIntegerForm};
    PackedBitVector m_Tangents{PackedBitVector::kFloatForm};
    PackedBitVector m_TangentSigns{PackedBitVector::kIntegerForm};
    PackedBitVector m_FloatColors{PackedBitVector::kFloatForm};
    PackedBitVector m_Weights{PackedBitVector::kIntegerForm};
    PackedBitVector m_BoneIndices{PackedBitVector::kIntegerForm};
    PackedBitVector m_Triangles{PackedBitVector::kIntegerForm};
    // 4 bits per texture-coordinate set s at bit 4s: bit 2 present, bits 0-1 dimension - 1.
    uint32_t m_UVInfo = 0;

private:
    bool HasConsistentStreams(uint32_t& vertexCount) const;
    bool UnpackCheckedTriangles(uint32_t vertexCount, uint16_t* destination) const;
};

template <class TransferFunction>
void CompressedMesh::Transfer(TransferFunction& transfer)
{
    if constexpr (!TransferFunction::IsRemapping())
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_FloatColors, "m_FloatColors");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_UVInfo, "m_UVInfo");
    }
}
