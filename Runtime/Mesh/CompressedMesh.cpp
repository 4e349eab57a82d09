/*
 * Packs a mesh's vertex channels, indices and skin into bit vectors and rebuilds a mesh from them.
 * Compress leaves the vector of an absent channel empty, and Decompress takes an empty vector as
 * an absent channel. Normals and tangents keep only x and y plus sign bits, and skin weights are
 * codes adding up to 31 per vertex with the last one often implied. Decompress changes the mesh
 * only after the stream counts and every index have been checked, and its later loops rely on
 * those checks for their bounds. IsConsistent runs the same checks without a mesh.
 */
#include "Runtime/Mesh/CompressedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Mesh/Mesh.h"

namespace
{
constexpr uint32_t kMaxVertices = 65535;
// A bit size of 0 packs any number of items into no bytes: the indices a
// mesh may hold are capped so that damaged data cannot ask for gigabytes.
constexpr uint32_t kMaxIndices = 1u << 26;
// The largest five-bit code; it stands for a weight of 1, and a vertex's codes add up to it.
constexpr int kWeightScale = 31;

// A channel's values copied out as tightly packed components of the format.
template <class T>
dynamic_array<T> CopyChannel(const VertexData& data, int channel, int format, int dimension)
{
    dynamic_array<T> values(kMemTempAlloc);
    // Counted in elements of T: 100 vertices of 3 floats give 100 · 3 · 4 / 4 = 300.
    values.resize_initialized(size_t(data.GetVertexCount()) * size_t(dimension) *
                              GetVertexChannelFormatSize(format) / sizeof(T));
    // The view describes the array's own memory as vertex data with a single channel, so the
    // general channel copy writes straight into it.
    VertexData view;
    view.InitSingleChannelView(values.data(), data.GetVertexCount(), channel, format, dimension);
    CopyVertexChannels(data.GetVertexCount(), 1u << channel, data, view);
    return values;
}

// Where a channel's first vertex lies in the block, and its stride.
uint8_t* ChannelFirstVertex(VertexData& data, int channel, uint32_t& stride)
{
    // Vertex v of the channel lies v · stride bytes after the returned address; other channels of
    // the stream may lie in between.
    const ChannelInfo& info = data.GetChannel(channel);
    const VertexStream& stream = data.GetStream(info.stream);
    stride = stream.stride;
    return data.GetDataPtr() + stream.offset + info.offset;
}

uint32_t PresentUVDimension(uint32_t uvInfo, int set)
{
    // Four bits per set: bit 2 says the set is present and the low two bits hold the dimension
    // less one. A nibble of 7 gives (7 & 3) + 1 = 4.
    const uint32_t bits = (uvInfo >> (4 * set)) & 0xF;
    return (bits & 4) != 0 ? (bits & 3) + 1 : 0;
}

// x and y of a unit vector with the sign of z: z from 1 - x² - y², or x and y
// renormalised with z = 0 where that is negative.
void RebuildZ(float& x, float& y, float& z, bool positive)
{
    // x = 0.6, y = 0 gives z = 0.8. Quantised x and y can leave the unit circle: 0.8 and 0.8 give
    // -0.28, and are then scaled to 0.707 each with z = 0.
    const float zz = 1.0f - x * x - y * y;
    if (zz >= 0.0f)
        z = std::sqrt(zz);
    else
    {
        // Cannot be zero for ordinary numbers, since this branch means that x² + y² is above 1.
        const float length = std::sqrt(x * x + y * y);
        x /= length;
        y /= length;
        z = 0.0f;
    }
    if (!positive)
        z = -z;
}

#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Copies count stored 16-bit indices and answers the largest, eight at a time
// in signed 16-bit lanes moved by -2^15.
uint32_t CopyIndices(const uint8_t* stored, uint16_t* indices, uint32_t count)
{
    // SSE2 has only a signed 16-bit maximum. Flipping the top bit subtracts 2^15 and keeps the
    // order: 0 becomes -32768 and 40000 becomes 7232.
    const __m128i offset = _mm_set1_epi16(int16_t(-0x8000));
    __m128i top = offset;
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored + 2 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(indices + i), lanes);
        top = _mm_max_epi16(top, _mm_xor_si128(lanes, offset));
    }
    int16_t tops[8];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(tops), top);
    uint32_t largest = 0;
    // Adds the 2^15 back. Lanes that saw no index still hold -32768 and count as 0.
    for (int16_t lane : tops)
        largest = std::max(largest, uint32_t(lane + 0x8000));
    for (; i < count; ++i)
    {
        // Copied as bytes because the stored data need not be aligned for 16-bit reads.
        std::memcpy(indices + i, stored + 2 * i, 2);
        largest = std::max(largest, uint32_t(indices[i]));
    }
    return largest;
}
#endif

// truncate(w × 31) for w in [0, 1]; NaN and negatives give 0.
uint32_t WeightCode(float weight)
{
    // Truncation means a vertex's codes can fall short of 31 but not exceed it when its weights
    // add up to 1; Compress hands out the shortfall. 0.5 gives 15.5, so 15.
    const float scaled = weight * float(kWeightScale);
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= float(kWeightScale) ? uint32_t(kWeightScale) : uint32_t(scaled);
}

// c clamped to [0, 1] (NaN is 0), then truncate(c × 255 + 0.5).
uint8_t ColorByte(float c)
{
    // The order of the arguments matters: std::max(0.0f, c) returns its first argument when c is
    // NaN.
    return uint8_t(std::min(1.0f, std::max(0.0f, c)) * 255.0f + 0.5f);
}
}  // namespace

MeshCompressionBitSizes GetMeshCompressionBitSizes(int level)
{
    static const MeshCompressionBitSizes kRows[4] = {
        {-1, -1, -1, -1}, {20, 8, 16, 8}, {16, 8, 10, 6}, {10, 6, 8, 4}};
    // Levels below 0 use the first row and levels above 3 the last.
    return kRows[std::clamp(level, 0, 3)];
}

// Replaces whatever was packed before. Bit sizes apply to the float channels; indices, signs and
// skin are packed as integers.
void CompressedMesh::Compress(const Mesh& mesh, const MeshCompressionBitSizes& bits)
{
    *this = CompressedMesh();
    const VertexData& data = mesh.GetVertexData();
    const SharedMeshData& shared = mesh.GetSharedMeshData();
    // A mesh whose vertex data is gone counts as having no vertices: all channels are skipped,
    // while indices and skin are still packed.
    const uint32_t n = data.GetDataPtr() != nullptr ? data.GetVertexCount() : 0;
    const int chunks = int(n);

    if (data.HasChannel(kShaderChannelVertex) && n != 0)
    {
        dynamic_array<float> positions =
            CopyChannel<float>(data, kShaderChannelVertex, kChannelFormatFloat, 3);
        m_Vertices.PackFloats(positions.data(), 3, 12, chunks, bits.vertices, false);
    }

    // The index buffer is kept as bytes, two per index.
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(shared.indexBuffer.data());
    m_Triangles.PackIndices(indices, int(shared.indexBuffer.size() / 2));

    // All sets go into one array, set after set and not interleaved, and are packed together.
    // Decompress finds each set by adding up the sizes of those before it.
    dynamic_array<float> uv(kMemTempAlloc);
    for (int set = 0; set < 4 && n != 0; ++set)
    {
        const int channel = kShaderChannelTexCoord0 + set;
        if (!data.HasChannel(channel))
            continue;
        const int dimension = data.GetChannel(channel).dimension;
        // Dimension 2 in set 1 is stored as (1 | 4) << 4 = 0x50. PresentUVDimension reads this
        // back.
        m_UVInfo |= uint32_t((dimension - 1) | 4) << (4 * set);
        // An offset and not a pointer, because the resize can move the array.
        const size_t at = uv.size();
        uv.resize_initialized(at + size_t(n) * size_t(dimension));
        mesh.CopyUVChannelAsFloats(set, uv.data() + at, dimension);
    }
    if (!uv.empty())
        m_UV.PackFloats(uv.data(), int(uv.size()), 0, 1, bits.uv, true);

    if (data.HasChannel(kShaderChannelNormal) && n != 0)
    {
        dynamic_array<float> normals =
            CopyChannel<float>(data, kShaderChannelNormal, kChannelFormatFloat, 3);
        // Takes 2 of every 3 floats, leaving z out. The length is lost with it: a normal of (0, 0,
        // 2) comes back as (0, 0, 1).
        m_Normals.PackFloats(normals.data(), 2, 12, chunks, bits.normals, false);
        dynamic_array<uint32_t> signs(size_t(n), kMemTempAlloc);
        for (uint32_t v = 0; v < n; ++v)
            signs[v] = normals[3 * v + 2] > 0.0f ? 1 : 0;
        m_NormalSigns.PackInts(signs.data(), chunks);
    }

    if (data.HasChannel(kShaderChannelTangent) && n != 0)
    {
        dynamic_array<float> tangents =
            CopyChannel<float>(data, kShaderChannelTangent, kChannelFormatFloat, 4);
        m_Tangents.PackFloats(tangents.data(), 2, 16, chunks, bits.normals, false);
        dynamic_array<uint32_t> signs(size_t(n) * 2, kMemTempAlloc);
        for (uint32_t v = 0; v < n; ++v)
        {
            // Two flags per vertex, the sign of z and then that of w; unpackDirections expects
            // this order. Of w nothing else survives, so it comes back as 1 or -1.
            signs[2 * v] = tangents[4 * v + 2] > 0.0f ? 1 : 0;
            signs[2 * v + 1] = tangents[4 * v + 3] > 0.0f ? 1 : 0;
        }
        m_TangentSigns.PackInts(signs.data(), 2 * chunks);
    }

    if (data.HasChannel(kShaderChannelColor) && n != 0)
    {
        // Colours are packed from floats whatever the mesh stores; Decompress picks bytes or
        // floats from the range of the packed values.
        dynamic_array<ColorRGBA> colors(size_t(n), kMemTempAlloc);
        mesh.GetColors(colors.data());
        m_FloatColors.PackFloats(&colors[0].r, 4, 16, chunks, bits.colors, false);
    }

    const dynamic_array<BoneInfluence>& skin = shared.skin;
    if (!skin.empty())
    {
        dynamic_array<uint32_t> weights(kMemTempAlloc);
        dynamic_array<uint32_t> boneIndices(kMemTempAlloc);
        for (const BoneInfluence& influence : skin)
        {
            // The last slot with a nonzero weight. Trailing zero weights are not stored; if all
            // are zero, slot 0 still is.
            int last = 0;
            for (int k = 3; k >= 1; --k)
                if (influence.weight[k] != 0.0f)
                {
                    last = k;
                    break;
                }
            uint32_t total = 0;
            // Stores at most three codes and stops once they reach 31, since the reader takes that
            // as the end of the vertex.
            for (int k = 0; k <= 2 && k <= last && total <= 30; ++k)
            {
                const uint32_t code = WeightCode(influence.weight[k]);
                weights.push_back(code);
                boneIndices.push_back(uint32_t(influence.boneIndex[k]));
                total += code;
            }
            if (total <= 30)
            {
                // A fourth weight is implied by the others, so only its bone is stored. Four
                // weights of 0.25 give codes 7, 7, 7, leaving 31 - 21 = 10 for the fourth.
                if (last == 3)
                    boneIndices.push_back(uint32_t(influence.boneIndex[3]));
                else
                    weights.back() += kWeightScale - total;
            }
        }
        m_Weights.PackInts(weights.data(), int(weights.size()));
        m_BoneIndices.PackInts(boneIndices.data(), int(boneIndices.size()));
    }
}

// Checks how the item counts fit together and how the weights divide into vertices, but not the
// index values. vertexCount may be set even when the answer is false.
bool CompressedMesh::HasConsistentStreams(uint32_t& vertexCount) const
{
    for (const PackedBitVector* vector :
         {&m_Vertices, &m_UV, &m_Normals, &m_NormalSigns, &m_Tangents, &m_TangentSigns,
          &m_FloatColors, &m_Weights, &m_BoneIndices, &m_Triangles})
        if (!vector->IsConsistent())
            return false;
    // Positions define the vertex count, three items each; every other stream is measured against
    // it.
    const uint32_t items = m_Vertices.GetItemCount();
    if (items % 3 != 0 || items / 3 > kMaxVertices)
        return false;
    const uint64_t n = items / 3;
    vertexCount = uint32_t(n);
    // Two items and one sign per normal; tangents below have two of each.
    if (m_Normals.GetItemCount() != 0 &&
        (m_Normals.GetItemCount() != 2 * n || m_NormalSigns.GetItemCount() != n))
        return false;
    if (m_Tangents.GetItemCount() != 0 &&
        (m_Tangents.GetItemCount() != 2 * n ||
         m_TangentSigns.GetItemCount() != m_Tangents.GetItemCount()))
        return false;
    if (m_FloatColors.GetItemCount() != 0 && m_FloatColors.GetItemCount() != 4 * n)
        return false;
    const uint64_t uvItems = m_UV.GetItemCount();
    // With set information the items must match exactly: sets of dimension 2 and 3 need 5 · n.
    // Without it, only one or two sets of dimension 2 are accepted, as Decompress assumes.
    if (m_UVInfo != 0)
    {
        uint64_t dimensions = 0;
        for (int set = 0; set < 4; ++set)
            dimensions += PresentUVDimension(m_UVInfo, set);
        if (uvItems != n * dimensions)
            return false;
    }
    else if (uvItems != 0 && uvItems != 2 * n && uvItems != 4 * n)
        return false;
    if (m_Triangles.GetItemCount() > kMaxIndices)
        return false;
    // Zero-bit indices are one index repeated, stored in no bytes whatever
    // their count: past one triangle they are damaged data.
    if (m_Triangles.GetBitSize() == 0 && m_Triangles.GetItemCount() > 3)
        return false;

    // The five-bit weights of every vertex end exactly at the last vertex,
    // with one bone index per weight and one more for an implied fourth.
    if (m_Weights.GetItemCount() == 0)
        return m_BoneIndices.GetItemCount() == 0;
    // At most three weights a vertex: a larger stored count is refused before
    // it sizes the unpacked weights (zero-bit codes take no bytes to store).
    if (m_Weights.GetItemCount() > 3 * n)
        return false;
    // The codes have to be walked, because how many belong to a vertex depends on their values.
    dynamic_array<uint32_t> weights(kMemTempAlloc);
    weights.resize_uninitialized(m_Weights.GetItemCount());
    m_Weights.UnpackInts(weights.data());
    uint64_t vertices = 0, bones = 0;
    uint32_t total = 0;
    int slot = 0;
    // The same walk as the skin loop of Decompress. Passing it is what keeps that loop's vertex
    // and bone positions in range, so the two must change together.
    for (uint32_t code : weights)
    {
        // Codes are left over after the last vertex.
        if (vertices >= n)
            return false;
        ++bones;
        // The stored bit size may allow codes above 31; capping each one keeps the sum small.
        // Codes 15, 9, 7 end a vertex with three bones; 7, 7, 7 end one with a fourth bone
        // implied.
        total += std::min<uint32_t>(code, kWeightScale);
        if (total >= uint32_t(kWeightScale) || slot == 2)
        {
            if (total < uint32_t(kWeightScale))
                ++bones;
            ++vertices;
            slot = 0;
            total = 0;
        }
        else
            ++slot;
    }
    // A slot other than 0 means the codes stop in the middle of a vertex.
    return slot == 0 && vertices == n && bones == m_BoneIndices.GetItemCount();
}

// Needs room at destination for every item. The indices are written before the verdict is known,
// so on false the caller has to discard them.
bool CompressedMesh::UnpackCheckedTriangles(uint32_t vertexCount, uint16_t* destination) const
{
    // Indices are 16-bit: wider codes would be cut, so they are refused.
    if (m_Triangles.GetBitSize() > 16)
        return false;
    const uint32_t count = m_Triangles.GetItemCount();
#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // 16-bit codes are the indices as stored.
    if (m_Triangles.GetBitSize() == 16)
    {
        // No indices is fine even with no vertices, a case the comparison alone would refuse.
        return count == 0 ||
               CopyIndices(m_Triangles.GetData().data(), destination, count) < vertexCount;
    }
#endif
    // A block at a time keeps the 32-bit codes in a small stack buffer while the 16-bit results go
    // straight to the destination.
    constexpr uint32_t kBlock = 1024;
    uint32_t codes[kBlock];
    uint32_t largest = 0;
    for (uint32_t first = 0; first < count; first += kBlock)
    {
        const uint32_t items = std::min(kBlock, count - first);
        m_Triangles.UnpackCodes(codes, first, items);
        uint32_t i = 0;
#if defined(__SSE2__)
        // Eight codes at a time, moved into signed 16-bit lanes by -2^15.
        const __m128i offset32 = _mm_set1_epi32(0x8000);
        const __m128i offset16 = _mm_set1_epi16(int16_t(-0x8000));
        __m128i top = offset16;
        for (; i + 8 <= items; i += 8)
        {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes + i));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes + i + 4));
            // The pack instruction saturates to signed 16 bits. Codes have at most 16 bits, so
            // after subtracting 2^15 they lie between -32768 and 32767 and pass unchanged; the xor
            // below restores them.
            const __m128i lanes =
                _mm_packs_epi32(_mm_sub_epi32(low, offset32), _mm_sub_epi32(high, offset32));
            top = _mm_max_epi16(top, lanes);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + first + i),
                             _mm_xor_si128(lanes, offset16));
        }
        int16_t tops[8];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(tops), top);
        for (int16_t lane : tops)
            largest = std::max(largest, uint32_t(lane + 0x8000));
#endif
        // The remainder of fewer than eight codes, or the whole block without SSE2.
        for (; i < items; ++i)
        {
            largest = std::max(largest, codes[i]);
            destination[first + i] = uint16_t(codes[i]);
        }
    }
    return count == 0 || largest < vertexCount;
}

bool CompressedMesh::IsConsistent() const
{
    uint32_t n = 0;
    if (!HasConsistentStreams(n))
        return false;
    // Scratch space: the unpacking is done only for its check.
    dynamic_array<uint16_t> indices(m_Triangles.GetItemCount(), kMemTempAlloc);
    return UnpackCheckedTriangles(n, indices.data());
}

// Rebuilds the channels, indices and skin, and answers false for damaged data. Order matters:
// check, unshare, settle the layout, resize, and only then take pointers into the vertex block.
bool CompressedMesh::Decompress(Mesh& mesh) const
{
    uint32_t n = 0;
    // Unpacked where the mesh keeps them, and taken only once they are checked.
    dynamic_array<uint8_t> indexBuffer(kMemVertexData);
    bool consistent = HasConsistentStreams(n);
    if (consistent)
    {
        indexBuffer.resize_uninitialized(size_t(m_Triangles.GetItemCount()) * 2);
        consistent = UnpackCheckedTriangles(n, reinterpret_cast<uint16_t*>(indexBuffer.data()));
    }
    // Leaves with an error here, before the mesh has been touched.
    TAVIX_FAIL_IF_OBJECT(!consistent, "Corrupt compressed mesh", mesh.GetInstanceID(), false);

    mesh.UnshareMeshData();
    // Taken after unsharing, so that the writes below reach this mesh's own data.
    SharedMeshData& shared = *mesh.m_SharedData;
    shared.indexBuffer.swap(indexBuffer);

    ChannelFormatDimension formats[kShaderChannelCount];
    std::copy(kDefaultChannelFormats, kDefaultChannelFormats + kShaderChannelCount, formats);
    uint32_t mask = 0;
    if (m_Vertices.GetItemCount() != 0)
        mask |= 1u << kShaderChannelVertex;
    if (m_Normals.GetItemCount() != 0)
        mask |= 1u << kShaderChannelNormal;
    uint32_t uvDimensions[4] = {};
    // Reads the sets the way HasConsistentStreams counted them. Without set information, 100
    // vertices with 400 items have two sets of dimension 2, and with 200 items one.
    if (m_UVInfo != 0)
        for (int set = 0; set < 4; ++set)
            uvDimensions[set] = PresentUVDimension(m_UVInfo, set);
    else if (m_UV.GetItemCount() != 0)
    {
        uvDimensions[0] = 2;
        if (m_UV.GetItemCount() == 4 * uint64_t(n))
            uvDimensions[1] = 2;
    }
    for (int set = 0; set < 4; ++set)
        if (uvDimensions[set] != 0)
        {
            mask |= 1u << (kShaderChannelTexCoord0 + set);
            formats[kShaderChannelTexCoord0 + set] = {kChannelFormatFloat,
                                                      uint8_t(uvDimensions[set])};
        }
    if (m_Tangents.GetItemCount() != 0)
        mask |= 1u << kShaderChannelTangent;
    // If the whole packed range lies in [0, 1], four bytes per colour suffice; otherwise floats
    // keep the values outside it.
    const bool colorBytes = m_FloatColors.GetStart() >= 0.0f &&
                            m_FloatColors.GetStart() + m_FloatColors.GetRange() <= 1.0f;
    if (m_FloatColors.GetItemCount() != 0)
    {
        mask |= 1u << kShaderChannelColor;
        formats[kShaderChannelColor] = {
            uint8_t(colorBytes ? kChannelFormatColor : kChannelFormatFloat), 4};
    }
    // Weights first, so that the layout is the one a skinned mesh gets.
    dynamic_array<BoneInfluence>& skin = shared.skin;
    if (m_Weights.GetItemCount() != 0)
        skin.resize_initialized(n);
    else
        skin.clear_dealloc();
    mesh.ResizeVertices(n, mask, mask, formats);
    mesh.m_ColorsConverted = false;

    // A block of vertices at a time, every channel, while its part of the
    // vertex block is in the cache.
    VertexData& data = shared.vertexData;
    // Where a channel's output goes. A null first marks a channel that is absent or has no
    // vertices, which is what the loops below test.
    struct Target
    {
        uint8_t* first = nullptr;
        uint32_t stride = 0;
    };
    auto target = [&](int channel)
    {
        Target t;
        if ((mask & (1u << channel)) != 0 && n != 0)
            t.first = ChannelFirstVertex(data, channel, t.stride);
        return t;
    };
    const Target positions = target(kShaderChannelVertex);
    const Target normals = target(kShaderChannelNormal);
    const Target tangents = target(kShaderChannelTangent);
    const Target colors = target(kShaderChannelColor);
    Target uvs[4];
    uint32_t uvFirstItems[4] = {};
    // For 100 vertices with sets of dimension 2 and 3, set 0 starts at item 0 and set 1 at item
    // 200.
    for (int set = 0, firstItem = 0; set < 4; ++set)
        if (uvDimensions[set] != 0)
        {
            uvs[set] = target(kShaderChannelTexCoord0 + set);
            uvFirstItems[set] = uint32_t(firstItem);
            firstItem += int(n * uvDimensions[set]);
        }
    const PackedFloatReader positionReader(m_Vertices, m_Vertices.GetItemCount());
    const PackedFloatReader uvReader(m_UV, m_UV.GetItemCount());
    const PackedFloatReader normalReader(m_Normals, m_Normals.GetItemCount());
    const PackedFloatReader tangentReader(m_Tangents, m_Tangents.GetItemCount());
    const PackedFloatReader colorReader(m_FloatColors, m_FloatColors.GetItemCount());

    // Sizes the stack buffers below, which hold up to four values per vertex of a block.
    constexpr uint32_t kBlock = 256;
    float pairs[2 * kBlock];
    uint32_t flags[4 * kBlock];  // signs, or colour codes
    float colorValues[4 * kBlock];
    // Each colour code's byte, for the usual bit sizes.
    dynamic_array<uint8_t> colorBytesByCode(kMemTempAlloc);
    // At most 12 bits keeps the table to 4096 bytes; wider codes are decoded one by one.
    if (colors.first != nullptr && colorBytes && m_FloatColors.GetBitSize() <= 12)
    {
        colorBytesByCode.resize_uninitialized(size_t(1) << m_FloatColors.GetBitSize());
        for (uint32_t code = 0; code < colorBytesByCode.size(); ++code)
            colorBytesByCode[code] = ColorByte(colorReader.Decode(code));
    }
    // And each pair of codes' two bytes, for codes of up to 6 bits.
    const int colorBits = m_FloatColors.GetBitSize();
    dynamic_array<uint8_t> colorBytesByPair(kMemTempAlloc);
    // The pair table is built only if it has no more entries than the mesh has colour components.
    // Codes of 6 bits make 4096 pairs, which takes at least 1024 vertices.
    if (!colorBytesByCode.empty() && colorBits <= 6 && (size_t(1) << (2 * colorBits)) <= 4 * n)
    {
        colorBytesByPair.resize_uninitialized(size_t(2) << (2 * colorBits));
        for (size_t pair = 0; pair < colorBytesByPair.size() / 2; ++pair)
        {
            // The low bits are the earlier component, matching the order of the codes in the
            // packed data.
            colorBytesByPair[2 * pair] = colorBytesByCode[pair & ((size_t(1) << colorBits) - 1)];
            colorBytesByPair[2 * pair + 1] = colorBytesByCode[pair >> colorBits];
        }
    }
    // x and y with the sign of z from the vectors, z (and w from the second
    // sign) rebuilt.
    auto unpackDirections = [&](const PackedFloatReader& xy, const PackedBitVector& signs,
                                const Target& to, bool withW, uint32_t first, uint32_t count)
    {
        // first and count are in vertices, so they are doubled for items; pairs receives x and y
        // packed 8 bytes apart.
        xy.Unpack(pairs, 2, 8, int(2 * first), int(count));
        const uint32_t perVertex = withW ? 2 : 1;
        signs.UnpackCodes(flags, perVertex * first, perVertex * count);
        uint8_t* at = to.first + size_t(first) * to.stride;
        // The scalar form, for vertices left over from the groups of four.
        auto rebuild = [&](uint32_t v)
        {
            float x = pairs[2 * v], y = pairs[2 * v + 1], z;
            RebuildZ(x, y, z, flags[perVertex * v] != 0);
            float* out = reinterpret_cast<float*>(at + size_t(v) * to.stride);
            out[0] = x;
            out[1] = y;
            out[2] = z;
            if (withW)
                out[3] = flags[2 * v + 1] != 0 ? 1.0f : -1.0f;
        };
        uint32_t v = 0;
#if defined(__SSE2__)
        // Four at a time, with the same operations as RebuildZ lane by lane.
        const __m128 one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
        // -0.0 has only the sign bit set, so an xor with it negates.
        const __m128 signBit = _mm_set1_ps(-0.0f);
        for (; v + 4 <= count; v += 4)
        {
            const __m128 low = _mm_loadu_ps(pairs + 2 * v), high = _mm_loadu_ps(pairs + 2 * v + 4);
            // Separates x0 y0 x1 y1 and x2 y2 x3 y3 into four x and four y.
            __m128 x = _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
            __m128 y = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
            const __m128 xx = _mm_mul_ps(x, x), yy = _mm_mul_ps(y, y);
            const __m128 zz = _mm_sub_ps(_mm_sub_ps(one, xx), yy);
            const __m128 inside = _mm_cmpge_ps(zz, zero);
            // The root of a negative lane is NaN; masking turns it into the 0 that RebuildZ gives.
            __m128 z = _mm_and_ps(inside, _mm_sqrt_ps(zz));
            // The division is needed only if some lane left the unit circle; lanes inside keep
            // their x and y exactly.
            if (_mm_movemask_ps(inside) != 0xF)
            {
                const __m128 length = _mm_sqrt_ps(_mm_add_ps(xx, yy));
                x = _mm_or_ps(_mm_and_ps(inside, x), _mm_andnot_ps(inside, _mm_div_ps(x, length)));
                y = _mm_or_ps(_mm_and_ps(inside, y), _mm_andnot_ps(inside, _mm_div_ps(y, length)));
            }
            __m128i signs =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(flags + perVertex * v));
            // A tangent has two flags, so four vertices span eight; this picks the even ones, the
            // signs of z.
            if (withW)
                signs = _mm_castps_si128(
                    _mm_shuffle_ps(_mm_castsi128_ps(signs),
                                   _mm_loadu_ps(reinterpret_cast<const float*>(flags + 2 * v + 4)),
                                   _MM_SHUFFLE(2, 0, 2, 0)));
            // A flag of 0 means negative: the comparison gives all ones there, which lets the sign
            // bit through.
            const __m128 negative = _mm_castsi128_ps(_mm_cmpeq_epi32(signs, _mm_setzero_si128()));
            z = _mm_xor_ps(z, _mm_and_ps(negative, signBit));
            float xy[8], zs[4];
            _mm_storeu_ps(xy, _mm_unpacklo_ps(x, y));
            _mm_storeu_ps(xy + 4, _mm_unpackhi_ps(x, y));
            _mm_storeu_ps(zs, z);
#pragma GCC unroll 4
            for (uint32_t k = 0; k < 4; ++k)
            {
                float* out = reinterpret_cast<float*>(at + size_t(v + k) * to.stride);
                std::memcpy(out, xy + 2 * k, 2 * sizeof(float));
                out[2] = zs[k];
                if (withW)
                    out[3] = flags[2 * (v + k) + 1] != 0 ? 1.0f : -1.0f;
            }
        }
#endif
        for (; v < count; ++v)
            rebuild(v);
    };
    for (uint32_t first = 0; first < n; first += kBlock)
    {
        // The last block may be shorter: 600 vertices go as 256, 256 and 88.
        const uint32_t count = std::min(kBlock, n - first);
        auto at = [first](const Target& t)
        { return reinterpret_cast<float*>(t.first + size_t(first) * t.stride); };
        if (positions.first != nullptr)
            positionReader.Unpack(at(positions), 3, int(positions.stride), int(3 * first),
                                  int(count));
        for (int set = 0; set < 4; ++set)
            if (uvs[set].first != nullptr)
                uvReader.Unpack(at(uvs[set]), int(uvDimensions[set]), int(uvs[set].stride),
                                int(uvFirstItems[set] + first * uvDimensions[set]), int(count));
        if (normals.first != nullptr)
            unpackDirections(normalReader, m_NormalSigns, normals, false, first, count);
        if (tangents.first != nullptr)
            unpackDirections(tangentReader, m_TangentSigns, tangents, true, first, count);
        if (colors.first != nullptr && colorBytes)
        {
            uint8_t* bytes = colors.first + size_t(first) * colors.stride;
            if (!colorBytesByCode.empty())
            {
                // A vertex's four codes from the 8 bytes where they start,
                // unpacked apart only at the end of the data.
                const uint8_t* byCode = colorBytesByCode.data();
                const uint8_t* packed = m_FloatColors.GetData().data();
                const size_t packedSize = m_FloatColors.GetData().size();
                const uint8_t* byPair = colorBytesByPair.data();
                const uint32_t bits = uint32_t(colorBits);
                const uint64_t codeMask = (uint64_t(1) << bits) - 1;
                const uint64_t pairMask = (uint64_t(1) << (2 * bits)) - 1;
                // Bits per vertex. Four codes take at most 48 bits, and with up to 7 bits of shift
                // they still fit the 64-bit window.
                const uint64_t step = 4 * uint64_t(bits);
                const uint32_t end = first + count;
                // The vertices whose window lies inside the data.
                uint32_t windowEnd = first;
                // Zero-bit codes would divide by a step of 0, and data under 8 bytes has no full
                // window; both leave every vertex to the last loop.
                if (bits != 0 && packedSize >= 8)
                    windowEnd = uint32_t(
                        std::clamp<uint64_t>(((packedSize - 8) * 8 + 7) / step + 1, first, end));
                uint64_t bit = step * first;
                uint32_t v = first;
                // Two lookups per vertex instead of four. Where this loop runs it reaches
                // windowEnd, and the next one has nothing to do.
                if (byPair != nullptr)
                    for (; v < windowEnd; ++v, bit += step, bytes += colors.stride)
                    {
                        const uint64_t window =
                            LoadLittleEndian64(packed + (bit >> 3)) >> (bit & 7);
                        std::memcpy(bytes, byPair + 2 * (window & pairMask), 2);
                        std::memcpy(bytes + 2, byPair + 2 * ((window >> (2 * bits)) & pairMask), 2);
                    }
                for (; v < windowEnd; ++v, bit += step, bytes += colors.stride)
                {
                    const uint64_t window = LoadLittleEndian64(packed + (bit >> 3)) >> (bit & 7);
                    for (uint32_t k = 0; k < 4; ++k)
                        bytes[k] = byCode[(window >> (k * bits)) & codeMask];
                }
                // The vertices near the end of the data, read by item number instead of through a
                // window.
                for (; v < end; ++v, bytes += colors.stride)
                {
                    uint32_t code[4];
                    m_FloatColors.UnpackCodes(code, 4 * v, 4);
                    for (uint32_t k = 0; k < 4; ++k)
                        bytes[k] = byCode[code[k]];
                }
            }
            else
            {
                // Codes too wide for the table become floats first and are then rounded to bytes.
                colorReader.Unpack(colorValues, 4, 16, int(4 * first), int(count));
                for (uint32_t v = 0; v < count; ++v, bytes += colors.stride)
                    for (uint32_t k = 0; k < 4; ++k)
                        bytes[k] = ColorByte(colorValues[4 * v + k]);
            }
        }
        else if (colors.first != nullptr)
            colorReader.Unpack(at(colors), 4, int(colors.stride), int(4 * first), int(count));
    }
    // Done once for the whole mesh, so it has to wait until the last block has written its bytes.
    if (colors.first != nullptr && colorBytes)
        mesh.ConvertColorsToDeviceOrder(true);

    // Splits the codes into vertices as HasConsistentStreams did; its checks are why skin and
    // bones are indexed here without tests.
    if (m_Weights.GetItemCount() != 0)
    {
        dynamic_array<uint32_t> weights(m_Weights.GetItemCount(), kMemTempAlloc);
        dynamic_array<uint32_t> bones(m_BoneIndices.GetItemCount(), kMemTempAlloc);
        m_Weights.UnpackInts(weights.data());
        m_BoneIndices.UnpackInts(bones.data());
        size_t bone = 0;
        uint32_t v = 0, total = 0;
        int slot = 0;
        for (uint32_t code : weights)
        {
            BoneInfluence& influence = skin[v];
            influence.weight[slot] = float(double(code) / double(kWeightScale));
            influence.boneIndex[slot] = int32_t(bones[bone++]);
            total += std::min<uint32_t>(code, kWeightScale);
            if (total >= uint32_t(kWeightScale))
            {
                // The stored codes used up the whole weight, so the remaining slots are cleared
                // and take no bones.
                for (int rest = slot + 1; rest < 4; ++rest)
                {
                    influence.weight[rest] = 0.0f;
                    influence.boneIndex[rest] = 0;
                }
            }
            else if (slot == 2)
            {
                // The implied fourth weight: codes 7, 7, 7 leave 10 / 31, about 0.32. Its bone
                // follows the three others.
                influence.weight[3] = float(double(kWeightScale - total) / double(kWeightScale));
                influence.boneIndex[3] = int32_t(bones[bone++]);
            }
            else
            {
                ++slot;
                // Still the same vertex; only a finished one goes on to the reset below.
                continue;
            }
            ++v;
            slot = 0;
            total = 0;
        }
    }
    mesh.SetChannelsDirty(mask, true);
    return true;
}
