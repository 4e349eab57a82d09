/*
 * Packs a mesh's vertex channels, skin and indices into bit vectors and restores them. Compress
 * stores normals and tangents as x and y plus sign flags, all texture coordinate sets one after
 * another in a single vector, and skin weights as five-bit codes that add up to 31 per vertex.
 * Decompress first checks that the item counts of all vectors fit one vertex count and that each
 * index is in range, and only then changes the mesh. Its unpacking loops rely on those checks and
 * test no bounds themselves. The rule that ends a vertex's weights is written out in Compress,
 * HasConsistentStreams and Decompress, and must stay the same in all three.
 */
#include "Runtime/Graphics/Mesh/CompressedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Utilities/Logging.h"

namespace
{
// With 65535 vertices the highest index is 65534, which fits 16 bits.
constexpr uint32_t kMaxVertices = 65535;
// A bit size of 0 packs any number of items into no bytes: the indices a
// mesh may hold are capped so that damaged data cannot ask for gigabytes.
constexpr uint32_t kMaxIndices = 1u << 26;
// The code for weight 1.0, the largest value five bits hold.
constexpr int kWeightScale = 31;

// A channel's values copied out as tightly packed components of the format.
template <class T>
dynamic_array<T> CopyChannel(const VertexData& data, int channel, int format, int dimension)
{
    dynamic_array<T> values(kMemTempAlloc);
    // The size is counted in elements of T: 100 vertices with three floats each need 100 * 3 * 4 /
    // 4 = 300.
    values.resize_initialized(size_t(data.GetVertexCount()) * size_t(dimension) *
                              GetVertexChannelFormatSize(format) / sizeof(T));
    // The view owns no memory. It describes values as a vertex block with one channel, so the
    // general channel copy also does the format conversion.
    VertexData view;
    view.InitSingleChannelView(values.data(), data.GetVertexCount(), channel, format, dimension);
    CopyVertexChannels(data.GetVertexCount(), 1u << channel, data, view);
    return values;
}

// Where a channel's first vertex lies in the block, and its stride.
uint8_t* ChannelFirstVertex(VertexData& data, int channel, uint32_t& stride)
{
    // The channel must be present. Callers step from vertex to vertex by stride, since other
    // channels may lie in between.
    const ChannelInfo& info = data.GetChannel(channel);
    const VertexStream& stream = data.GetStream(info.stream);
    stride = stream.stride;
    return data.GetDataPtr() + stream.offset + info.offset;
}

// Each set has four bits: bit 2 says it is present, the low two hold the dimension minus one. An
// info of 0x65 gives set 0 the value 5, so two dimensions, and set 1 the value 6, so three; a set
// without bit 2 gives 0.
uint32_t PresentUVDimension(uint32_t uvInfo, int set)
{
    const uint32_t bits = (uvInfo >> (4 * set)) & 0xF;
    return (bits & 4) != 0 ? (bits & 3) + 1 : 0;
}

// x and y of a unit vector with the sign of z: z from 1 - x² - y², or x and y
// renormalised with z = 0 where that is negative.
void RebuildZ(float& x, float& y, float& z, bool positive)
{
    // For x = 0.6 and y = 0 this is 0.64, so z is 0.8. Quantised x and y can come out slightly
    // longer than 1; the length divided by below is then above 1, never zero.
    const float zz = 1.0f - x * x - y * y;
    if (zz >= 0.0f)
        z = std::sqrt(zz);
    else
    {
        const float length = std::sqrt(x * x + y * y);
        x /= length;
        y /= length;
        z = 0.0f;
    }
    if (!positive)
        z = -z;
}

// truncate(w × 31) for w in [0, 1]; NaN and negatives give 0.
uint32_t WeightCode(float weight)
{
    // Truncating keeps the codes of weights that add up to 1 from exceeding 31 in total; 0.5 gives
    // 15.5 and so 15. The test is negated so that NaN, which fails every comparison, also ends at
    // 0.
    const float scaled = weight * float(kWeightScale);
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= float(kWeightScale) ? uint32_t(kWeightScale) : uint32_t(scaled);
}

// c clamped to [0, 1] (NaN is 0), then truncate(c × 255 + 0.5).
uint8_t ColorByte(float c)
{
    // The argument order matters: std::max returns its first argument when the comparison fails,
    // which turns NaN into 0. A value of 0.5 becomes 128.
    return uint8_t(std::min(1.0f, std::max(0.0f, c)) * 255.0f + 0.5f);
}
}  // namespace

MeshCompressionBitSizes GetMeshCompressionBitSizes(int level)
{
    static const MeshCompressionBitSizes kRows[4] = {
        {-1, -1, -1, -1}, {20, 8, 16, 8}, {16, 8, 10, 6}, {10, 6, 8, 4}};
    // Levels outside 0 to 3 take the nearest row.
    return kRows[std::clamp(level, 0, 3)];
}

// Replaces whatever this object held. A mesh without vertex data counts as having no vertices,
// which skips the vertex channels, while indices and skin are still packed.
void CompressedMesh::Compress(const Mesh& mesh, const MeshCompressionBitSizes& bits)
{
    *this = CompressedMesh();
    const VertexData& data = mesh.GetVertexData();
    const SharedMeshData& shared = mesh.GetSharedMeshData();
    const uint32_t n = data.GetDataPtr() != nullptr ? data.GetVertexCount() : 0;
    const int chunks = int(n);

    if (data.HasChannel(kShaderChannelVertex) && n != 0)
    {
        dynamic_array<float> positions =
            CopyChannel<float>(data, kShaderChannelVertex, kChannelFormatFloat, 3);
        // One chunk of three floats per vertex, 12 bytes apart.
        m_Vertices.PackFloats(positions.data(), 3, 12, chunks, bits.vertices, false);
    }

    const uint16_t* indices = reinterpret_cast<const uint16_t*>(shared.indexBuffer.data());
    // The buffer's size is in bytes, and each index takes two.
    m_Triangles.PackIndices(indices, int(shared.indexBuffer.size() / 2));

    // All sets are gathered in one array and packed by one call, so they share one value range.
    // Their order and dimensions are what Decompress needs to find each set again.
    dynamic_array<float> uv(kMemTempAlloc);
    for (int set = 0; set < 4 && n != 0; ++set)
    {
        const int channel = kShaderChannelTexCoord0 + set;
        if (!data.HasChannel(channel))
            continue;
        const int dimension = data.GetChannel(channel).dimension;
        // The layout PresentUVDimension reads: a two-dimensional set 1 adds (1 | 4) << 4 = 0x50.
        m_UVInfo |= uint32_t((dimension - 1) | 4) << (4 * set);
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
        // Two floats are taken from every 12 bytes, which leaves out z; RebuildZ recovers it from
        // the unit length and the sign below.
        m_Normals.PackFloats(normals.data(), 2, 12, chunks, bits.normals, false);
        dynamic_array<uint32_t> signs(size_t(n), kMemTempAlloc);
        // A z of exactly 0 gets flag 0, like a negative one.
        for (uint32_t v = 0; v < n; ++v)
            signs[v] = normals[3 * v + 2] > 0.0f ? 1 : 0;
        m_NormalSigns.PackInts(signs.data(), chunks);
    }

    if (data.HasChannel(kShaderChannelTangent) && n != 0)
    {
        dynamic_array<float> tangents =
            CopyChannel<float>(data, kShaderChannelTangent, kChannelFormatFloat, 4);
        m_Tangents.PackFloats(tangents.data(), 2, 16, chunks, bits.normals, false);
        // Two flags per vertex, first the sign of z and then that of w.
        dynamic_array<uint32_t> signs(size_t(n) * 2, kMemTempAlloc);
        for (uint32_t v = 0; v < n; ++v)
        {
            signs[2 * v] = tangents[4 * v + 2] > 0.0f ? 1 : 0;
            signs[2 * v + 1] = tangents[4 * v + 3] > 0.0f ? 1 : 0;
        }
        m_TangentSigns.PackInts(signs.data(), 2 * chunks);
    }

    if (data.HasChannel(kShaderChannelColor) && n != 0)
    {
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
            // The highest slot with a weight. Slot 0 is the fallback, so even a vertex without
            // weights writes one code and one bone.
            int last = 0;
            for (int k = 3; k >= 1; --k)
                if (influence.weight[k] != 0.0f)
                {
                    last = k;
                    break;
                }
            uint32_t total = 0;
            // At most three codes are written, and none after the total has reached 31, because
            // the reader takes that as the end of the vertex.
            for (int k = 0; k <= 2 && k <= last && total <= 30; ++k)
            {
                const uint32_t code = WeightCode(influence.weight[k]);
                weights.push_back(code);
                boneIndices.push_back(uint32_t(influence.boneIndex[k]));
                total += code;
            }
            // Something is still missing to 31. With a fourth weight only its bone is stored, and
            // the missing part stands for its weight: four weights of 0.25 give 7, 7, 7 and an
            // implied 10. Otherwise the last code takes the remainder: 0.5 and 0.5 give 15 and 15,
            // and the second becomes 16. Without this the reader would run on into the next
            // vertex's codes.
            if (total <= 30)
            {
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

// Compares item counts and walks the weights but does not look at the triangle indices.
// vertexCount is set once the positions pass; if an earlier check fails it keeps the caller's
// value.
bool CompressedMesh::HasConsistentStreams(uint32_t& vertexCount) const
{
    for (const PackedBitVector* vector :
         {&m_Vertices, &m_UV, &m_Normals, &m_NormalSigns, &m_Tangents, &m_TangentSigns,
          &m_FloatColors, &m_Weights, &m_BoneIndices, &m_Triangles})
        if (!vector->IsConsistent())
            return false;
    // The positions define the vertex count, and every other stream is measured against it.
    const uint32_t items = m_Vertices.GetItemCount();
    if (items % 3 != 0 || items / 3 > kMaxVertices)
        return false;
    const uint64_t n = items / 3;
    vertexCount = uint32_t(n);
    // Normals may be missing, but when present they need two components and one sign for each
    // vertex.
    if (m_Normals.GetItemCount() != 0 &&
        (m_Normals.GetItemCount() != 2 * n || m_NormalSigns.GetItemCount() != n))
        return false;
    // Tangents have two components and two signs per vertex, so both vectors hold the same number
    // of items.
    if (m_Tangents.GetItemCount() != 0 &&
        (m_Tangents.GetItemCount() != 2 * n ||
         m_TangentSigns.GetItemCount() != m_Tangents.GetItemCount()))
        return false;
    if (m_FloatColors.GetItemCount() != 0 && m_FloatColors.GetItemCount() != 4 * n)
        return false;
    const uint64_t uvItems = m_UV.GetItemCount();
    // The info gives the exact number of components. Without it, only one or two sets of two
    // dimensions are accepted, which Decompress tells apart by the count.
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

    // The five-bit weights of every vertex end exactly at the last vertex,
    // with one bone index per weight and one more for an implied fourth.
    if (m_Weights.GetItemCount() == 0)
        return m_BoneIndices.GetItemCount() == 0;
    dynamic_array<uint32_t> weights(kMemTempAlloc);
    weights.resize_uninitialized(m_Weights.GetItemCount());
    m_Weights.UnpackInts(weights.data());
    uint64_t vertices = 0, bones = 0;
    uint32_t total = 0;
    int slot = 0;
    // Walks the codes as Decompress does, without writing. The codes 15, 16, 31, 7, 7, 7 make
    // three vertices that need 2 + 1 + 4 = 7 bone indices.
    for (uint32_t code : weights)
    {
        // Codes left over after the last vertex would make Decompress write past the skin array.
        if (vertices >= n)
            return false;
        ++bones;
        // Capping each code keeps the sum small however wide the stored codes are.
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
    // A slot other than 0 means that the codes ended in the middle of a vertex.
    return slot == 0 && vertices == n && bones == m_BoneIndices.GetItemCount();
}

// The destination must have room for every stored index. An empty list passes; with no vertices,
// any index at all fails.
bool CompressedMesh::UnpackCheckedTriangles(uint32_t vertexCount, uint16_t* destination) const
{
    // Indices are 16-bit: wider codes would be cut, so they are refused.
    if (m_Triangles.GetBitSize() > 16)
        return false;
    m_Triangles.UnpackIndices(destination);
    const uint32_t count = m_Triangles.GetItemCount();
    return std::all_of(destination, destination + count,
                       [&](uint16_t index) { return index < vertexCount; });
}

bool CompressedMesh::IsConsistent() const
{
    uint32_t n = 0;
    if (!HasConsistentStreams(n))
        return false;
    // Allocated only after the stream check, which limits the number of indices.
    dynamic_array<uint16_t> indices(m_Triangles.GetItemCount(), kMemTempAlloc);
    return UnpackCheckedTriangles(n, indices.data());
}

// Everything that can be refused is checked before the first change, so corrupt data leaves the
// mesh as it was.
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
    TAVIX_FAIL_IF_OBJECT(!consistent, "Corrupt compressed mesh", mesh.GetInstanceID(), false);

    // The data may be shared with other users, so the mesh gets its own before anything is
    // written.
    mesh.UnshareMeshData();
    SharedMeshData& shared = *mesh.m_SharedData;
    shared.indexBuffer.swap(indexBuffer);

    // Starts from the default formats; only texture coordinates and colours replace theirs below.
    ChannelFormatDimension formats[kShaderChannelCount];
    std::copy(kDefaultChannelFormats, kDefaultChannelFormats + kShaderChannelCount, formats);
    uint32_t mask = 0;
    if (m_Vertices.GetItemCount() != 0)
        mask |= 1u << kShaderChannelVertex;
    if (m_Normals.GetItemCount() != 0)
        mask |= 1u << kShaderChannelNormal;
    uint32_t uvDimensions[4] = {};
    if (m_UVInfo != 0)
        for (int set = 0; set < 4; ++set)
            uvDimensions[set] = PresentUVDimension(m_UVInfo, set);
    else if (m_UV.GetItemCount() != 0)
    {
        // Without the info, 2n items are one two-dimensional set and 4n items are two.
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
    // If the whole packed range lies within 0 to 1, four bytes hold a colour; a wider range keeps
    // floats, as bytes would cut it off.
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
    // Lays out the vertex block for the channels in mask. The pointers taken from
    // ChannelFirstVertex below are into this new block.
    mesh.ResizeVertices(n, mask, mask, formats);
    mesh.m_ColorsConverted = false;

    VertexData& data = shared.vertexData;
    uint32_t stride = 0;
    if ((mask & (1u << kShaderChannelVertex)) != 0 && n != 0)
    {
        uint8_t* at = ChannelFirstVertex(data, kShaderChannelVertex, stride);
        // Unpacked in place, with the stride stepping over the other channels of the stream.
        m_Vertices.UnpackFloats(reinterpret_cast<float*>(at), 3, int(stride), 0, int(n));
    }

    // The sets follow each other in m_UV: with 100 vertices and a two-dimensional set 0, the next
    // set starts at item 200.
    int firstItem = 0;
    for (int set = 0; set < 4 && n != 0; ++set)
    {
        const int dimension = int(uvDimensions[set]);
        if (dimension == 0)
            continue;
        uint8_t* at = ChannelFirstVertex(data, kShaderChannelTexCoord0 + set, stride);
        m_UV.UnpackFloats(reinterpret_cast<float*>(at), dimension, int(stride), firstItem, int(n));
        firstItem += int(n) * dimension;
    }

    auto unpackDirections =
        [&](const PackedBitVector& xy, const PackedBitVector& signs, int channel, bool withW)
    {
        // Both filled whole by the consistent vectors.
        dynamic_array<float> pairs(kMemTempAlloc);
        dynamic_array<uint32_t> flags(kMemTempAlloc);
        pairs.resize_uninitialized(size_t(n) * 2);
        flags.resize_uninitialized(signs.GetItemCount());
        xy.UnpackFloats(pairs.data(), 2, 8, 0, int(n));
        signs.UnpackInts(flags.data());
        // Normals have one flag per vertex and tangents two, so the z sign of vertex v is at v or
        // at 2 * v.
        const int perVertex = withW ? 2 : 1;
        uint8_t* at = ChannelFirstVertex(data, channel, stride);
        for (uint32_t v = 0; v < n; ++v, at += stride)
        {
            float x = pairs[2 * v], y = pairs[2 * v + 1], z;
            RebuildZ(x, y, z, flags[perVertex * v] != 0);
            float* out = reinterpret_cast<float*>(at);
            out[0] = x;
            out[1] = y;
            out[2] = z;
            // Only the sign of w was stored, so it comes back as exactly 1 or -1.
            if (withW)
                out[3] = flags[2 * v + 1] != 0 ? 1.0f : -1.0f;
        }
    };
    if ((mask & (1u << kShaderChannelNormal)) != 0 && n != 0)
        unpackDirections(m_Normals, m_NormalSigns, kShaderChannelNormal, false);
    if ((mask & (1u << kShaderChannelTangent)) != 0 && n != 0)
        unpackDirections(m_Tangents, m_TangentSigns, kShaderChannelTangent, true);

    if ((mask & (1u << kShaderChannelColor)) != 0 && n != 0)
    {
        uint8_t* at = ChannelFirstVertex(data, kShaderChannelColor, stride);
        if (colorBytes)
        {
            // The packed values are floats and the vertex has only four bytes for its colour, so
            // they are unpacked to the side and then converted.
            dynamic_array<float> colors(kMemTempAlloc);
            colors.resize_uninitialized(size_t(n) * 4);
            m_FloatColors.UnpackFloats(colors.data(), 4, 16, 0, int(n));
            for (uint32_t v = 0; v < n; ++v, at += stride)
            {
                const float* color = &colors[4 * v];
                const uint8_t bytes[4] = {ColorByte(color[0]), ColorByte(color[1]),
                                          ColorByte(color[2]), ColorByte(color[3])};
                std::memcpy(at, bytes, 4);
            }
            // Runs after the loop, once every vertex holds its bytes in r, g, b, a order.
            mesh.ConvertColorsToDeviceOrder(true);
        }
        else
            m_FloatColors.UnpackFloats(reinterpret_cast<float*>(at), 4, int(stride), 0, int(n));
    }

    if (m_Weights.GetItemCount() != 0)
    {
        // The bone index has its own position in the loop below, because a vertex can have one
        // bone more than it has codes.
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
            // Code 15 comes back as 15 / 31, about 0.484, so a weight of 0.5 is not restored
            // exactly.
            influence.weight[slot] = float(double(code) / double(kWeightScale));
            influence.boneIndex[slot] = int32_t(bones[bone++]);
            total += std::min<uint32_t>(code, kWeightScale);
            if (total >= uint32_t(kWeightScale))
            {
                // The vertex ended early; its remaining slots are cleared so that no old influence
                // stays in them.
                for (int rest = slot + 1; rest < 4; ++rest)
                {
                    influence.weight[rest] = 0.0f;
                    influence.boneIndex[rest] = 0;
                }
            }
            else if (slot == 2)
            {
                // The fourth weight is what the three codes leave of 31: after 7, 7, 7 it is 10 /
                // 31, about 0.323.
                influence.weight[3] = float(double(kWeightScale - total) / double(kWeightScale));
                influence.boneIndex[3] = int32_t(bones[bone++]);
            }
            else
            {
                ++slot;
                // The vertex is not finished, so the step to the next one below is skipped.
                continue;
            }
            ++v;
            slot = 0;
            total = 0;
        }
    }
    // Comes last, when all channels in mask have their final contents.
    mesh.SetChannelsDirty(mask, true);
    return true;
}
