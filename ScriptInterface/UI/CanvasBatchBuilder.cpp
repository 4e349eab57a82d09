#include "ScriptInterface/UI/CanvasBatchBuilder.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Shaders/PropertyBlock.h"

namespace
{
constexpr uint32_t kBatchedMeshChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) |
    (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1) |
    (1u << kShaderChannelTangent);

// The builder reads the UI vertex by these offsets.
static_assert(sizeof(UIVertex) == 60, "UI vertex record");
static_assert(offsetof(UIVertex, position) == 0 && offsetof(UIVertex, normal) == 12 &&
                  offsetof(UIVertex, color) == 24 && offsetof(UIVertex, uv0) == 28 &&
                  offsetof(UIVertex, uv1) == 36 && offsetof(UIVertex, tangent) == 44,
              "UI vertex layout");

// Scratch of up to 1999 bytes on the stack, larger from the temporary allocator.
template <class T>
class ScratchArray
{
public:
    explicit ScratchArray(size_t count)
    {
        if (count * sizeof(T) <= sizeof(m_Stack))
            m_Data = reinterpret_cast<T*>(m_Stack);
        else
            m_Data = static_cast<T*>(TAVIX_MALLOC(kMemTempAlloc, count * sizeof(T)));
    }
    ~ScratchArray()
    {
        if (m_Data != reinterpret_cast<T*>(m_Stack))
            TAVIX_FREE(kMemTempAlloc, m_Data);
    }
    ScratchArray(const ScratchArray&) = delete;
    ScratchArray& operator=(const ScratchArray&) = delete;
    T* data() { return m_Data; }

private:
    alignas(16) unsigned char m_Stack[1999];
    T* m_Data;
};

struct Bounds2
{
    float minX, minY, maxX, maxY;
};

Bounds2 BoundsOf(const Rectf& rect)
{
    return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

// Rects that only touch overlap.
bool Overlap(const Bounds2& a, const Bounds2& b)
{
    return !(a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY);
}

bool TakesPart(const CanvasElement& element)
{
    return (element.vertexCount != 0 && element.material != 0) || element.isNestedCanvas;
}

int QuadsOf(const CanvasBatch& batch)
{
    int quads = 0;
    if (batch.hasGeometry)
        for (int i = 0; i < batch.elementCount; ++i)
            quads += batch.first[i].vertexCount / 4;
    return quads;
}

AABB CenterAndExtent(const MinMaxAABB& box, bool written)
{
    if (!written)
        return AABB::zero;
    return AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
}

template <class T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

ColorRGBA Linearized(const ColorRGBA& color)
{
    return ColorRGBA(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g),
                     GammaToLinearSpace(color.b), color.a);
}

// A colour byte over 255, as written and in linear space: looked up per vertex
// channel instead of divided and converted.
const float* GammaChannelValues()
{
    static const auto values = []
    {
        std::array<float, 256> table{};
        for (int i = 0; i < 256; ++i)
            table[i] = static_cast<float>(i) / 255.0f;
        return table;
    }();
    return values.data();
}

const float* LinearChannelValues()
{
    static const auto values = []
    {
        std::array<float, 256> table{};
        for (int i = 0; i < 256; ++i)
            table[i] = GammaToLinearSpace(static_cast<float>(i) / 255.0f);
        return table;
    }();
    return values.data();
}

// Writes elements' vertices, transformed and tinted, as UI vertices (the
// batched mesh's own layout). Elements in a row mostly share their rotation
// and scale and their tint, and vertices their normal, tangent and colour:
// each value derived from these is made again only when the bits it comes
// from change. The loop over an element's vertices calls nothing, so that
// what it keeps stays in registers.
class VertexWriter
{
public:
    explicit VertexWriter(float canvasAlpha)
        : m_Alpha(std::floor(canvasAlpha * 255.0f + 0.5f) / 255.0f),
          m_Linear(GetActiveColorSpace() == kLinearColorSpace),
          // A vertex colour channel over 255, in linear space when drawing in it.
          m_Channel(m_Linear ? LinearChannelValues() : GammaChannelValues()),
          m_AlphaChannel(GammaChannelValues())
    {
    }

    // The vertices of the elements into out, one after the other; the box
    // grows by their positions. Answers how many were written.
    int Write(const CanvasElement* elements, int count, UIVertex* out, MinMaxAABB& box)
    {
        // Copies: the stores into out could alias the elements, the box and
        // the writer's own members, which would then be read again for every
        // vertex.
        Kept normal = m_Normal, tangent = m_Tangent;
        Bits color = m_Color;
        int written = 0;
#if defined(__SSE2__)
        __m128 low = Load3(&box.m_Min.x), high = Load3(&box.m_Max.x);
        __m128 normalOut = Load3(&normal.out.x), tangentOut = Load3(&tangent.out.x);
        __m128 normal0 = Load3(m_NormalMatrix.GetPtr()),
               normal1 = Load3(m_NormalMatrix.GetPtr() + 3),
               normal2 = Load3(m_NormalMatrix.GetPtr() + 6);
        // (a0 x + a1 y) + a2 z per lane, as Matrix3x3f::MultiplyVector3.
        auto turn = [&](const __m128 v)
        {
            return _mm_add_ps(
                _mm_add_ps(_mm_mul_ps(normal0, _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0))),
                           _mm_mul_ps(normal1, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)))),
                _mm_mul_ps(normal2, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2))));
        };
#else
        MinMaxAABB grown = box;
#endif
        for (int e = 0; e < count; ++e)
        {
            const CanvasElement& element = elements[e];
            if (element.vertexCount <= 0)
                continue;
            if (SetNormalMatrix(element.matrix))
            {
                normal.valid = tangent.valid = false;
#if defined(__SSE2__)
                normal0 = Load3(m_NormalMatrix.GetPtr());
                normal1 = Load3(m_NormalMatrix.GetPtr() + 3);
                normal2 = Load3(m_NormalMatrix.GetPtr() + 6);
#endif
            }
            if (SetTint(element))
                color.valid = false;
            const float* m = element.matrix.GetPtr();
            const UIVertex* const vertices = element.vertices;
            UIVertex* const to = out + written;
            const int vertexCount = element.vertexCount;
            written += vertexCount;
#if defined(__SSE2__)
            // Each lane takes the scalar steps in the same order, so the same bits.
            const __m128 column0 = _mm_loadu_ps(m), column1 = _mm_loadu_ps(m + 4),
                         column2 = _mm_loadu_ps(m + 8), column3 = _mm_loadu_ps(m + 12);
            for (int i = 0; i < vertexCount; ++i)
            {
                const UIVertex& in = vertices[i];
                auto* o = reinterpret_cast<float*>(&to[i]);
                // (m0 x + m4 y + m8 z) + m12 and so on, as Matrix4x4f::MultiplyPoint3.
                const __m128 v = _mm_loadu_ps(&in.position.x);
                __m128 p = _mm_add_ps(
                    _mm_add_ps(_mm_mul_ps(column0, _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0))),
                               _mm_mul_ps(column1, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)))),
                    _mm_mul_ps(column2, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2))));
                p = _mm_add_ps(column3, p);
                // MinMaxAABB::Encapsulate: b < a ? b : a and a < b ? b : a.
                low = _mm_min_ps(p, low);
                high = _mm_max_ps(p, high);
                if (normal.Renew(&in.normal.x))
                    normalOut = turn(_mm_loadu_ps(&in.normal.x));
                if (tangent.Renew(&in.tangent.x))
                    tangentOut = turn(_mm_loadu_ps(&in.tangent.x));
                // Each store runs over into the next field, which a later one writes.
                _mm_storeu_ps(o, p);
                _mm_storeu_ps(o + 3, normalOut);
                _mm_storeu_ps(o + 7, _mm_loadu_ps(&in.uv0.x));  // uv0 and uv1
                _mm_storeu_ps(o + 11, tangentOut);
                o[14] = in.tangent.w;
                Tint(color, in.color, to[i].color);
            }
#else
            const float* n = m_NormalMatrix.GetPtr();
            auto turn = [n](const float* v)
            {
                return Vector3f(n[0] * v[0] + n[3] * v[1] + n[6] * v[2],
                                n[1] * v[0] + n[4] * v[1] + n[7] * v[2],
                                n[2] * v[0] + n[5] * v[1] + n[8] * v[2]);
            };
            for (int i = 0; i < vertexCount; ++i)
            {
                const UIVertex& in = vertices[i];
                UIVertex& o = to[i];
                const Vector3f& v = in.position;
                // Matrix4x4f::MultiplyPoint3, in line.
                const Vector3f p(m[12] + (m[0] * v.x + m[4] * v.y + m[8] * v.z),
                                 m[13] + (m[1] * v.x + m[5] * v.y + m[9] * v.z),
                                 m[14] + (m[2] * v.x + m[6] * v.y + m[10] * v.z));
                o.position = p;
                grown.Encapsulate(p);
                if (normal.Renew(&in.normal.x))
                    normal.out = turn(&in.normal.x);
                if (tangent.Renew(&in.tangent.x))
                    tangent.out = turn(&in.tangent.x);
                o.normal = normal.out;
                o.tangent = Vector4f(tangent.out.x, tangent.out.y, tangent.out.z, in.tangent.w);
                o.uv0 = in.uv0;
                o.uv1 = in.uv1;
                Tint(color, in.color, o.color);
            }
#endif
        }
#if defined(__SSE2__)
        Store3(low, &box.m_Min.x);
        Store3(high, &box.m_Max.x);
        Store3(normalOut, &normal.out.x);
        Store3(tangentOut, &tangent.out.x);
#else
        box = grown;
#endif
        m_Normal = normal;
        m_Tangent = tangent;
        m_Color = color;
        return written;
    }

private:
    // A vector read last (its bits, as two words) and what it became.
    struct Kept
    {
        uint64_t xy = 0;
        uint32_t z = 0;
        bool valid = false;
        Vector3f out{};

        // True, with the bits kept, when these three floats differ from them.
        bool Renew(const float* v)
        {
            uint64_t newXY;
            uint32_t newZ;
            std::memcpy(&newXY, v, sizeof(newXY));
            std::memcpy(&newZ, v + 2, sizeof(newZ));
            if (valid && newXY == xy && newZ == z)
                return false;
            xy = newXY;
            z = newZ;
            valid = true;
            return true;
        }
    };

    // A colour read last and what it became, as 32-bit words.
    struct Bits
    {
        uint32_t in = 0;
        uint32_t out = 0;
        bool valid = false;
    };

    // The vertex colour tinted into o, made again only for new bits.
    void Tint(Bits& kept, const ColorRGBA32& color, ColorRGBA32& o) const
    {
        uint32_t bits;
        std::memcpy(&bits, &color, sizeof(bits));
        if (!kept.valid || bits != kept.in)
        {
            kept.in = bits;
            kept.valid = true;
            ColorRGBA32 tinted;
            ConvertColorToColor32(tinted, ColorRGBA(m_Channel[color.r] * m_Tint.r,
                                                    m_Channel[color.g] * m_Tint.g,
                                                    m_Channel[color.b] * m_Tint.b,
                                                    m_AlphaChannel[color.a] * m_Tint.a));
            std::memcpy(&kept.out, &tinted, sizeof(kept.out));
        }
        std::memcpy(&o, &kept.out, sizeof(o));
    }

#if defined(__SSE2__)
    static __m128 Load3(const float* v)
    {
        return _mm_setr_ps(v[0], v[1], v[2], 0.0f);
    }
    static void Store3(__m128 value, float* v)
    {
        v[0] = _mm_cvtss_f32(value);
        v[1] = _mm_cvtss_f32(_mm_shuffle_ps(value, value, _MM_SHUFFLE(1, 1, 1, 1)));
        v[2] = _mm_cvtss_f32(_mm_shuffle_ps(value, value, _MM_SHUFFLE(2, 2, 2, 2)));
    }
#endif

    // The rotation and scale of the element's matrix, its first column made unit length.
    // Whether the rotation and scale changed.
    bool SetNormalMatrix(const Matrix4x4f& matrix)
    {
        // Its first three columns' first three entries, compared in place.
        const float* m = matrix.GetPtr();
        const float* kept = m_LinearPart.m_Data;
        constexpr size_t kColumn = 3 * sizeof(float);
        if (m_HaveMatrix && std::memcmp(m, kept, kColumn) == 0 &&
            std::memcmp(m + 4, kept + 3, kColumn) == 0 &&
            std::memcmp(m + 8, kept + 6, kColumn) == 0)
            return false;
        m_LinearPart = Matrix3x3f(matrix);
        m_HaveMatrix = true;
        m_NormalMatrix = m_LinearPart;
        const float columnLength = std::sqrt(m_NormalMatrix.Get(0, 0) * m_NormalMatrix.Get(0, 0) +
                                             m_NormalMatrix.Get(1, 0) * m_NormalMatrix.Get(1, 0) +
                                             m_NormalMatrix.Get(2, 0) * m_NormalMatrix.Get(2, 0));
        if (columnLength > 1e-6f)
            for (int i = 0; i < 9; ++i)
                m_NormalMatrix[i] *= 1.0f / columnLength;
        return true;
    }

    // Whether the tint changed.
    bool SetTint(const CanvasElement& element)
    {
        if (m_HaveTint && SameBits(element.color, m_TintColor) &&
            SameBits(element.inheritedAlpha, m_TintAlpha))
            return false;
        m_TintColor = element.color;
        m_TintAlpha = element.inheritedAlpha;
        m_HaveTint = true;
        m_Tint = m_Linear ? Linearized(element.color) : element.color;
        m_Tint.a = element.color.a * m_Alpha * element.inheritedAlpha;
        return true;
    }

    const float m_Alpha;
    const bool m_Linear;
    const float* const m_Channel;
    const float* const m_AlphaChannel;

    bool m_HaveMatrix = false, m_HaveTint = false;
    Matrix3x3f m_LinearPart, m_NormalMatrix;
    ColorRGBA m_TintColor, m_Tint;
    float m_TintAlpha = 0.0f;
    Kept m_Normal, m_Tangent;
    Bits m_Color;
};

// The batched mesh's vertices as UI vertices: its six channels in one stream,
// in channel order, are the UI vertex's fields. Null for another layout.
UIVertex* InterleavedVertices(Mesh& mesh)
{
    auto* base = reinterpret_cast<uint8_t*>(
        mesh.GetChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3)
            .GetPointer());
    auto at = [base](const auto& channel, size_t offset)
    { return channel.GetPointer() == base + offset && channel.GetStride() == sizeof(UIVertex); };
    const bool interleaved =
        base != nullptr &&
        at(mesh.GetChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3),
           offsetof(UIVertex, position)) &&
        at(mesh.GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3),
           offsetof(UIVertex, normal)) &&
        at(mesh.GetChannelIterator<ColorRGBA32>(kShaderChannelColor, kChannelFormatColor, 4),
           offsetof(UIVertex, color)) &&
        at(mesh.GetChannelIterator<Vector2f>(kShaderChannelTexCoord0, kChannelFormatFloat, 2),
           offsetof(UIVertex, uv0)) &&
        at(mesh.GetChannelIterator<Vector2f>(kShaderChannelTexCoord1, kChannelFormatFloat, 2),
           offsetof(UIVertex, uv1)) &&
        at(mesh.GetChannelIterator<Vector4f>(kShaderChannelTangent, kChannelFormatFloat, 4),
           offsetof(UIVertex, tangent));
    return interleaved ? reinterpret_cast<UIVertex*>(base) : nullptr;
}

void CopyIntoChannels(const dynamic_array<UIVertex>& vertices, Mesh& mesh)
{
    auto position = mesh.GetChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
    auto normal = mesh.GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    auto color = mesh.GetChannelIterator<ColorRGBA32>(kShaderChannelColor, kChannelFormatColor, 4);
    auto uv0 = mesh.GetChannelIterator<Vector2f>(kShaderChannelTexCoord0, kChannelFormatFloat, 2);
    auto uv1 = mesh.GetChannelIterator<Vector2f>(kShaderChannelTexCoord1, kChannelFormatFloat, 2);
    auto tangent = mesh.GetChannelIterator<Vector4f>(kShaderChannelTangent, kChannelFormatFloat, 4);
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        position[i] = vertices[i].position;
        normal[i] = vertices[i].normal;
        color[i] = vertices[i].color;
        uv0[i] = vertices[i].uv0;
        uv1[i] = vertices[i].uv1;
        tangent[i] = vertices[i].tangent;
    }
}

// The two triangles of each of the quads from vertex first on: v, v+1, v+2,
// v+2, v+3, v. Answers the end of what was written.
uint16_t* WriteQuadIndices(uint16_t* indices, int first, int quads)
{
    for (int q = 0; q < quads; ++q)
    {
        const auto v = static_cast<uint16_t>(first + q * 4);
        indices[0] = v;
        indices[1] = uint16_t(v + 1);
        indices[2] = uint16_t(v + 2);
        indices[3] = uint16_t(v + 2);
        indices[4] = uint16_t(v + 3);
        indices[5] = v;
        indices += 6;
    }
    return indices;
}
}  // namespace

void AssignElementDepths(const CanvasElement* elements, int count, CanvasSortRecord* records)
{
    // Each element is compared with the earlier elements that share a cell of
    // a grid laid over the taking-part rects, latest first per cell, and with
    // the earlier wide ones (more than kMostCells cells, or a rect that is not
    // finite, which the overlap test lets touch everything). A wide element
    // is compared with every earlier one. Rects that overlap share a cell, as
    // a cell index only grows with its coordinate; the search ends once the
    // depth is one above the deepest so far, which no other element could
    // raise: the same depths as the plain pairwise test.
    constexpr int kMostCells = 16;
    constexpr int kMostColumns = 64;
    struct Placed
    {
        Bounds2 rect;
        int depth;  // -1: takes no part
        int material;
        int texture;
        int cells[4];  // first column, first row, last column, last row; wide: first column -1
    };
    struct Entry
    {
        int element;
        int next;  // -1 ends the cell's list
    };
    ScratchArray<Placed> placed(static_cast<size_t>(count));
    Bounds2 all = {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    int taking = 0;
    for (int j = 0; j < count; ++j)
    {
        const CanvasElement& element = elements[j];
        records[j].depth = -1;
        Placed& self = placed.data()[j];
        self = {BoundsOf(element.rect), -1, element.material, element.texture, {-1, 0, 0, 0}};
        if (!TakesPart(element))
            continue;
        self.depth = 0;
        ++taking;
        const Bounds2& r = self.rect;
        if (std::isfinite(r.minX) && std::isfinite(r.minY) && std::isfinite(r.maxX) &&
            std::isfinite(r.maxY))
            all = {std::min(all.minX, r.minX), std::min(all.minY, r.minY),
                   std::max(all.maxX, r.maxX), std::max(all.maxY, r.maxY)};
    }

    // About one element a cell.
    const int side =
        std::clamp(static_cast<int>(std::sqrt(static_cast<float>(taking))), 1, kMostColumns);
    const float width = all.maxX - all.minX, height = all.maxY - all.minY;
    const float toColumn = width > 0.0f && std::isfinite(width) ? side / width : 0.0f;
    const float toRow = height > 0.0f && std::isfinite(height) ? side / height : 0.0f;
    // An offset that is not finite (beyond a span too wide for a float, with
    // a scale of 0) counts as the first cell, as every other of its axis does.
    auto cellOf = [side](float offset, float scale)
    {
        const float cell = offset * scale;
        return cell > 0.0f ? static_cast<int>(std::min(cell, static_cast<float>(side - 1))) : 0;
    };
    int entryCount = 0;
    for (int j = 0; j < count; ++j)
    {
        Placed& self = placed.data()[j];
        const Bounds2& r = self.rect;
        if (self.depth == -1 ||
            !(all.minX <= r.minX && r.maxX <= all.maxX && all.minY <= r.minY && r.maxY <= all.maxY))
            continue;  // takes no part, or not finite: wide
        const int cells[4] = {cellOf(r.minX - all.minX, toColumn), cellOf(r.minY - all.minY, toRow),
                              cellOf(r.maxX - all.minX, toColumn),
                              cellOf(r.maxY - all.minY, toRow)};
        const int covered = (cells[2] - cells[0] + 1) * (cells[3] - cells[1] + 1);
        if (covered > kMostCells)
            continue;
        std::copy(cells, cells + 4, self.cells);
        entryCount += covered;
    }

    ScratchArray<int> heads(static_cast<size_t>(side * side));
    std::fill_n(heads.data(), side * side, -1);
    ScratchArray<Entry> entries(static_cast<size_t>(entryCount));
    ScratchArray<int> wide(static_cast<size_t>(count));
    int entriesUsed = 0, wideCount = 0, deepest = -1;
    for (int j = 0; j < count; ++j)
    {
        Placed& self = placed.data()[j];
        if (self.depth == -1)
            continue;
        const int ceiling = deepest + 1;
        int depth = 0;
        auto compare = [&](int k)
        {
            const Placed& other = placed.data()[k];
            if (!Overlap(other.rect, self.rect))
                return;
            const bool same = other.material == self.material && other.texture == self.texture;
            depth = std::max(depth, other.depth + (same ? 0 : 1));
        };
        if (self.cells[0] == -1)
        {
            for (int k = j - 1; k >= 0 && depth != ceiling; --k)
                if (placed.data()[k].depth != -1)
                    compare(k);
        }
        else
        {
            for (int w = wideCount - 1; w >= 0 && depth != ceiling; --w)
                compare(wide.data()[w]);
            // The cell's earlier elements, then the element joins the cell
            // (it is not met again: each cell is visited once).
            for (int row = self.cells[1]; row <= self.cells[3]; ++row)
                for (int column = self.cells[0]; column <= self.cells[2]; ++column)
                {
                    int& head = heads.data()[row * side + column];
                    for (int e = head; e != -1 && depth != ceiling; e = entries.data()[e].next)
                        compare(entries.data()[e].element);
                    entries.data()[entriesUsed] = {j, head};
                    head = entriesUsed++;
                }
        }
        self.depth = depth;
        records[j].depth = depth;
        deepest = std::max(deepest, depth);
        if (self.cells[0] == -1)
            wide.data()[wideCount++] = j;
    }
}

int SortElements(const CanvasElement* elements, int count, CanvasElement* sorted)
{
    ScratchArray<CanvasSortRecord> records(static_cast<size_t>(count));
    AssignElementDepths(elements, count, records.data());
    // The four keys of each record in two words that compare as they do in
    // turn (each flipped at its sign bit so that unsigned order is signed
    // order), then the element's index: equal keys keep the list's order.
    struct Keys
    {
        uint64_t high, low;
        int elementIndex;
    };
    auto ordered = [](int key) { return uint64_t(uint32_t(key) ^ 0x80000000u); };
    ScratchArray<Keys> keys(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const CanvasElement& e = elements[i];
        keys.data()[i] = {ordered(records.data()[i].depth) << 32 | ordered(e.material),
                          ordered(e.texture) << 32 | ordered(e.ownerIndex), i};
    }
    auto before = [](const Keys& a, const Keys& b)
    {
        if (a.high != b.high)
            return a.high < b.high;
        return a.low != b.low ? a.low < b.low : a.elementIndex < b.elementIndex;
    };
    // Lists mostly come in drawing order already: depths that only grow, one
    // material and texture over long runs.
    if (!std::is_sorted(keys.data(), keys.data() + count, before))
        std::sort(keys.data(), keys.data() + count, before);
    int copied = 0;
    for (int i = 0; i < count; ++i)
        if (records.data()[keys.data()[i].elementIndex].depth != -1)
            std::memcpy(static_cast<void*>(&sorted[copied++]),
                        &elements[keys.data()[i].elementIndex], sizeof(CanvasElement));
    return copied;
}

CanvasBatch GroupBatch(const CanvasElement* first, const CanvasElement* end,
                       const CanvasElement** next)
{
    CanvasBatch batch;
    batch.first = first;
    if (first->isNestedCanvas)
    {
        batch.elementCount = 1;
        *next = first + 1;
        return batch;
    }
    batch.hasGeometry = true;
    const CanvasElement* it = first;
    for (; it != end && !it->isNestedCanvas && it->material == first->material &&
           it->texture == first->texture;
         ++it)
        batch.vertexCount += it->vertexCount;
    batch.elementCount = static_cast<int>(it - first);
    *next = it;
    return batch;
}

CanvasBatchSet& GetBatchSet(CanvasBatchSets& sets, int meshNumber)
{
    return sets[meshNumber];
}

Mesh& EnsureBatchedMesh(CanvasBatchSet& set)
{
    if (set.mesh == nullptr)
    {
        set.mesh = static_cast<Mesh*>(
            CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        set.mesh->Reset();
        set.mesh->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        set.mesh->SetName("BatchedMesh");
        set.mesh->SetHideFlags(kHideFlagHideAndDontSave);
    }
    return *set.mesh;
}

void ClearBatchSets(CanvasBatchSets& sets)
{
    for (auto& [number, set] : sets)
    {
        if (set.mesh != nullptr)
            DestroySingleObject(set.mesh);
        set.mesh = nullptr;
        for (PropertyBlock* sheet : set.sheets)
            if (sheet != nullptr)
                TAVIX_DELETE(sheet, kMemRenderer);
        set.sheets.clear();
        set.materials.clear();
        set.nestedFlags.clear();
    }
}

void BuildBatchedMesh(const CanvasBatch* batches, int count, CanvasBatchSet& set, float canvasAlpha)
{
    Mesh& mesh = EnsureBatchedMesh(set);
    int64_t total = 0;
    for (int b = 0; b < count; ++b)
        total += batches[b].vertexCount;

    if (total > kMaxCanvasBatchVertices)
    {
        ErrorString(
            FormatString("Canvas element contains more than %d vertices. This is not supported",
                         kMaxCanvasBatchVertices)
                .c_str());
    }
    else
    {
        mesh.ResizeVertices(static_cast<uint32_t>(total), kBatchedMeshChannels);
        // Room for the whole quads of each element; a trailing partial quad
        // of an element is left out.
        {
            ScratchArray<uint32_t> indexCounts(static_cast<size_t>(count));
            for (int b = 0; b < count; ++b)
                indexCounts.data()[b] = static_cast<uint32_t>(QuadsOf(batches[b]) * 6);
            mesh.SetTriangleSubMeshLayout(indexCounts.data(), static_cast<uint32_t>(count));
        }

        // Written in place, or staged and then copied channel by channel
        // should the mesh lay its vertices out otherwise.
        UIVertex* out = InterleavedVertices(mesh);
        dynamic_array<UIVertex> staged(kMemTempAlloc);
        if (out == nullptr)
        {
            staged.resize_uninitialized(static_cast<size_t>(total));
            out = staged.data();
        }
        VertexWriter writer(canvasAlpha);
        const MinMaxAABB empty(Vector3f(FLT_MAX, FLT_MAX, FLT_MAX),
                               Vector3f(-FLT_MAX, -FLT_MAX, -FLT_MAX));
        MinMaxAABB meshBox = empty;
        bool wroteAny = false;
        int vertex = 0;
        for (int b = 0; b < count; ++b)
        {
            const CanvasBatch& batch = batches[b];
            uint16_t* indices = mesh.GetSubMeshIndexPointer(static_cast<uint32_t>(b));
            MinMaxAABB batchBox = empty;
            bool batchWrote = false;
            // The vertices the submesh's indices reach.
            int firstIndexed = kMaxCanvasBatchVertices, lastIndexed = -1;
            if (batch.hasGeometry)
                batchWrote =
                    writer.Write(batch.first, batch.elementCount, out + vertex, batchBox) > 0;
            for (int e = 0; batch.hasGeometry && e < batch.elementCount; ++e)
            {
                const CanvasElement& element = batch.first[e];
                if (element.vertexCount <= 0)
                    continue;
                const int first = vertex;
                const int quads = element.vertexCount / 4;
                vertex += element.vertexCount;
                if (quads == 0)
                    continue;
                indices = WriteQuadIndices(indices, first, quads);
                firstIndexed = std::min(firstIndexed, first);
                lastIndexed = first + quads * 4 - 1;
            }
            const bool indexed = lastIndexed >= 0;
            mesh.SetSubMeshRangeAndBounds(
                static_cast<uint32_t>(b), indexed ? static_cast<uint32_t>(firstIndexed) : 0,
                indexed ? static_cast<uint32_t>(lastIndexed - firstIndexed + 1) : 0,
                CenterAndExtent(batchBox, batchWrote));
            if (batchWrote)
            {
                meshBox.Encapsulate(batchBox.m_Min);
                meshBox.Encapsulate(batchBox.m_Max);
                wroteAny = true;
            }
        }
        if (!staged.empty())
            CopyIntoChannels(staged, mesh);
        mesh.SetBounds(CenterAndExtent(meshBox, wroteAny));
        mesh.SetChannelsDirty(kBatchedMeshChannels, true);
    }

    static const int kMainTex = FastPropertyName::NameToIndex("_MainTex");
    set.materials.reserve(set.materials.size() + static_cast<size_t>(count));
    set.sheets.reserve(set.sheets.size() + static_cast<size_t>(count));
    set.nestedFlags.reserve(set.nestedFlags.size() + static_cast<size_t>(count));
    // Batches mostly take turns between a few textures: the last two found
    // are kept for the next batches (no object goes away during the build).
    struct FoundTexture
    {
        int id;
        Texture* texture;
    } found[2] = {{0, nullptr}, {0, nullptr}};
    auto textureOf = [&found](int id)
    {
        if (found[0].id != id)
        {
            std::swap(found[0], found[1]);
            if (found[0].id != id)
                found[0] = {id, PPtr<Texture>(id).Deref()};
        }
        return found[0].texture;
    };
    for (int b = 0; b < count; ++b)
    {
        const CanvasBatch& batch = batches[b];
        set.materials.push_back(batch.hasGeometry ? batch.first->material : 0);
        PropertyBlock* sheet = nullptr;
        if (batch.hasGeometry)
            if (Texture* texture = textureOf(batch.first->texture))
            {
                sheet = TAVIX_NEW(PropertyBlock, kMemRenderer)();
                sheet->AddTexture(kMainTex, texture->GetDimension(), texture->GetTextureID());
            }
        set.sheets.push_back(sheet);
        set.nestedFlags.push_back(batch.hasGeometry ? 0 : 1);
    }
}

void BuildCanvasBatches(const CanvasElement* elements, int count, CanvasBatchSets& sets,
                        float canvasAlpha)
{
    ClearBatchSets(sets);
    ScratchArray<CanvasElement> sorted(static_cast<size_t>(count));
    const int remaining = SortElements(elements, count, sorted.data());
    dynamic_array<CanvasBatch> batches(kMemTempAlloc);
    const CanvasElement* end = sorted.data() + remaining;
    for (const CanvasElement* at = sorted.data(); at != end;)
        batches.push_back(GroupBatch(at, end, &at));

    EnsureBatchedMesh(GetBatchSet(sets, 0));
    int meshNumber = 0;
    size_t start = 0;
    int64_t sum = batches.empty() ? 0 : batches[0].vertexCount;
    for (size_t i = 1; i < batches.size(); ++i)
    {
        if (sum + batches[i].vertexCount > kMaxCanvasBatchVertices)
        {
            BuildBatchedMesh(&batches[start], static_cast<int>(i - start),
                             GetBatchSet(sets, meshNumber), canvasAlpha);
            EnsureBatchedMesh(GetBatchSet(sets, ++meshNumber));
            start = i;
            sum = batches[i].vertexCount;
        }
        else
            sum += batches[i].vertexCount;
    }
    if (!batches.empty())
        BuildBatchedMesh(&batches[start], static_cast<int>(batches.size() - start),
                         GetBatchSet(sets, meshNumber), canvasAlpha);
}
