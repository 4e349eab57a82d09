#include "Runtime/UI/CanvasBatchBuilder.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/HideFlags.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Shaders/PropertyBlock.h"
#include "Runtime/Utilities/Logging.h"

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

// The same answer as Overlap, every comparison made.
bool OverlapWithoutBranches(const Bounds2& a, const Bounds2& b)
{
    return !(a.maxX < b.minX) & !(b.maxX < a.minX) & !(a.maxY < b.minY) & !(b.maxY < a.minY);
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

// Writes elements' vertices into the batched mesh, transformed and tinted.
// Elements in a row mostly share their rotation and scale and their tint, and
// vertices their normal, tangent and colour: each value derived from these is
// made again only when the bits it comes from change.
class VertexWriter
{
public:
    VertexWriter(Mesh& mesh, float canvasAlpha)
        : m_Position(
              mesh.GetChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3)),
          m_Normal(mesh.GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3)),
          m_Color(
              mesh.GetChannelIterator<ColorRGBA32>(kShaderChannelColor, kChannelFormatColor, 4)),
          m_UV0(mesh.GetChannelIterator<Vector2f>(kShaderChannelTexCoord0, kChannelFormatFloat, 2)),
          m_UV1(mesh.GetChannelIterator<Vector2f>(kShaderChannelTexCoord1, kChannelFormatFloat, 2)),
          m_Tangent(
              mesh.GetChannelIterator<Vector4f>(kShaderChannelTangent, kChannelFormatFloat, 4)),
          m_Alpha(std::floor(canvasAlpha * 255.0f + 0.5f) / 255.0f),
          m_Linear(GetActiveColorSpace() == kLinearColorSpace),
          // A vertex colour channel over 255, in linear space when drawing in it.
          m_Channel(m_Linear ? LinearChannelValues() : GammaChannelValues()),
          m_AlphaChannel(GammaChannelValues())
    {
    }

    // The element's vertices from the given one on; the box grows by their positions.
    void Write(const CanvasElement& element, int vertex, MinMaxAABB& box)
    {
        SetNormalMatrix(element.matrix);
        SetTint(element);
        const float* m = element.matrix.GetPtr();
        for (int i = 0; i < element.vertexCount; ++i, ++vertex)
        {
            const UIVertex& in = element.vertices[i];
            const Vector3f& v = in.position;
            // Matrix4x4f::MultiplyPoint3, in line.
            const Vector3f p(m[12] + (m[0] * v.x + m[4] * v.y + m[8] * v.z),
                             m[13] + (m[1] * v.x + m[5] * v.y + m[9] * v.z),
                             m[14] + (m[2] * v.x + m[6] * v.y + m[10] * v.z));
            m_Position[vertex] = p;
            box.Encapsulate(p);
            const Vector3f t(in.tangent.x, in.tangent.y, in.tangent.z);
            if (!m_HaveNormal || !SameBits(in.normal, m_NormalIn))
            {
                m_NormalIn = in.normal;
                m_NormalOut = m_NormalMatrix.MultiplyVector3(in.normal);
                m_HaveNormal = true;
            }
            if (!m_HaveTangent || !SameBits(t, m_TangentIn))
            {
                m_TangentIn = t;
                m_TangentOut = m_NormalMatrix.MultiplyVector3(t);
                m_HaveTangent = true;
            }
            m_Normal[vertex] = m_NormalOut;
            m_Tangent[vertex] =
                Vector4f(m_TangentOut.x, m_TangentOut.y, m_TangentOut.z, in.tangent.w);
            m_UV0[vertex] = in.uv0;
            m_UV1[vertex] = in.uv1;
            if (!m_HaveColor || !SameBits(in.color, m_ColorIn))
            {
                m_ColorIn = in.color;
                ConvertColorToColor32(m_ColorOut, ColorRGBA(m_Channel[in.color.r] * m_Tint.r,
                                                            m_Channel[in.color.g] * m_Tint.g,
                                                            m_Channel[in.color.b] * m_Tint.b,
                                                            m_AlphaChannel[in.color.a] * m_Tint.a));
                m_HaveColor = true;
            }
            m_Color[vertex] = m_ColorOut;
        }
    }

private:
    // The rotation and scale of the element's matrix, its first column made unit length.
    void SetNormalMatrix(const Matrix4x4f& matrix)
    {
        const Matrix3x3f linearPart(matrix);
        if (m_HaveMatrix && SameBits(linearPart, m_LinearPart))
            return;
        m_LinearPart = linearPart;
        m_HaveMatrix = true;
        m_HaveNormal = m_HaveTangent = false;
        m_NormalMatrix = linearPart;
        const float columnLength = std::sqrt(m_NormalMatrix.Get(0, 0) * m_NormalMatrix.Get(0, 0) +
                                             m_NormalMatrix.Get(1, 0) * m_NormalMatrix.Get(1, 0) +
                                             m_NormalMatrix.Get(2, 0) * m_NormalMatrix.Get(2, 0));
        if (columnLength > 1e-6f)
            for (int i = 0; i < 9; ++i)
                m_NormalMatrix[i] *= 1.0f / columnLength;
    }

    void SetTint(const CanvasElement& element)
    {
        if (m_HaveTint && SameBits(element.color, m_TintColor) &&
            SameBits(element.inheritedAlpha, m_TintAlpha))
            return;
        m_TintColor = element.color;
        m_TintAlpha = element.inheritedAlpha;
        m_HaveTint = true;
        m_HaveColor = false;
        m_Tint = m_Linear ? Linearized(element.color) : element.color;
        m_Tint.a = element.color.a * m_Alpha * element.inheritedAlpha;
    }

    StrideIterator<Vector3f> m_Position, m_Normal;
    StrideIterator<ColorRGBA32> m_Color;
    StrideIterator<Vector2f> m_UV0, m_UV1;
    StrideIterator<Vector4f> m_Tangent;
    const float m_Alpha;
    const bool m_Linear;
    const float* const m_Channel;
    const float* const m_AlphaChannel;

    bool m_HaveMatrix = false, m_HaveTint = false;
    bool m_HaveNormal = false, m_HaveTangent = false, m_HaveColor = false;
    Matrix3x3f m_LinearPart, m_NormalMatrix;
    ColorRGBA m_TintColor, m_Tint;
    float m_TintAlpha = 0.0f;
    Vector3f m_NormalIn, m_NormalOut, m_TangentIn, m_TangentOut;
    ColorRGBA32 m_ColorIn, m_ColorOut;
};
}  // namespace

void AssignElementDepths(const CanvasElement* elements, int count, CanvasSortRecord* records)
{
    // Groups of 64, 16 and 4 elements keep the union of their members' rects:
    // a group whose union misses the element is skipped without looking
    // inside. The groups are visited from the latest back, and the search
    // ends once the depth is one above the deepest element so far, which no
    // other element could raise: the same depths as the plain pairwise test.
    constexpr Bounds2 kNothing = {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    struct Placed
    {
        Bounds2 rect;
        int depth;  // -1: takes no part
        int material;
        int texture;
    };
    const int count64 = (count + 63) / 64;
    const int count16 = (count + 15) / 16;
    const int count4 = (count + 3) / 4;
    ScratchArray<Bounds2> unions64(static_cast<size_t>(count64));
    ScratchArray<Bounds2> unions16(static_cast<size_t>(count16));
    ScratchArray<Bounds2> unions4(static_cast<size_t>(count4));
    ScratchArray<Placed> placed(static_cast<size_t>(count));
    std::fill_n(unions64.data(), count64, kNothing);
    std::fill_n(unions16.data(), count16, kNothing);
    std::fill_n(unions4.data(), count4, kNothing);
    auto grow = [](Bounds2& bounds, const Bounds2& rect)
    {
        bounds = {std::min(bounds.minX, rect.minX), std::min(bounds.minY, rect.minY),
                  std::max(bounds.maxX, rect.maxX), std::max(bounds.maxY, rect.maxY)};
    };
    // The depth of an element with this rect over the elements before `end`.
    auto depthOver = [&](const Placed& self, int end, int ceiling)
    {
        int depth = 0;
        for (int g64 = (end - 1) / 64; g64 >= 0; --g64)
        {
            if (!Overlap(unions64.data()[g64], self.rect))
                continue;
            for (int g16 = std::min(g64 * 4 + 3, (end - 1) / 16); g16 >= g64 * 4; --g16)
            {
                if (!Overlap(unions16.data()[g16], self.rect))
                    continue;
                for (int g4 = std::min(g16 * 4 + 3, (end - 1) / 4); g4 >= g16 * 4; --g4)
                {
                    if (!Overlap(unions4.data()[g4], self.rect))
                        continue;
                    for (int k = std::min(g4 * 4 + 4, end) - 1; k >= g4 * 4; --k)
                    {
                        const Placed& other = placed.data()[k];
                        const bool touches =
                            (other.depth != -1) & OverlapWithoutBranches(other.rect, self.rect);
                        const bool same =
                            (other.material == self.material) & (other.texture == self.texture);
                        const int reached = other.depth + (same ? 0 : 1);
                        depth = (touches & (reached > depth)) ? reached : depth;
                    }
                    if (depth == ceiling)
                        return depth;
                }
            }
        }
        return depth;
    };

    int deepest = -1;
    for (int j = 0; j < count; ++j)
    {
        const CanvasElement& element = elements[j];
        CanvasSortRecord& record = records[j];
        record = {-1, j, element.ownerIndex, element.material, element.texture};
        Placed& self = placed.data()[j];
        self = {kNothing, -1, element.material, element.texture};
        if (!TakesPart(element))
            continue;
        self.rect = BoundsOf(element.rect);
        const int depth = j == 0 ? 0 : depthOver(self, j, deepest + 1);
        record.depth = depth;
        self.depth = depth;
        deepest = std::max(deepest, depth);
        grow(unions64.data()[j / 64], self.rect);
        grow(unions16.data()[j / 16], self.rect);
        grow(unions4.data()[j / 4], self.rect);
    }
}

int SortElements(const CanvasElement* elements, int count, CanvasElement* sorted)
{
    ScratchArray<CanvasSortRecord> records(static_cast<size_t>(count));
    AssignElementDepths(elements, count, records.data());
    std::sort(records.data(), records.data() + count,
              [](const CanvasSortRecord& a, const CanvasSortRecord& b)
              {
                  if (a.depth != b.depth)
                      return a.depth < b.depth;
                  if (a.material != b.material)
                      return a.material < b.material;
                  if (a.texture != b.texture)
                      return a.texture < b.texture;
                  return a.ownerIndex < b.ownerIndex;
              });
    int copied = 0;
    for (int i = 0; i < count; ++i)
        if (records.data()[i].depth != -1)
            std::memcpy(static_cast<void*>(&sorted[copied++]),
                        &elements[records.data()[i].elementIndex], sizeof(CanvasElement));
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

        VertexWriter writer(mesh, canvasAlpha);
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
            for (int e = 0; batch.hasGeometry && e < batch.elementCount; ++e)
            {
                const CanvasElement& element = batch.first[e];
                if (element.vertexCount <= 0)
                    continue;
                const int first = vertex;
                writer.Write(element, vertex, batchBox);
                vertex += element.vertexCount;
                batchWrote = true;
                for (int v = first; v + 3 < first + element.vertexCount; v += 4)
                {
                    indices[0] = uint16_t(v);
                    indices[1] = uint16_t(v + 1);
                    indices[2] = uint16_t(v + 2);
                    indices[3] = uint16_t(v + 2);
                    indices[4] = uint16_t(v + 3);
                    indices[5] = uint16_t(v);
                    indices += 6;
                    firstIndexed = std::min(firstIndexed, v);
                    lastIndexed = v + 3;
                }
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
