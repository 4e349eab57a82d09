/*
 * Turns a canvas's elements into batched meshes and the material, texture and nested-canvas data
 * that go with them. BuildCanvasBatches drives the work: it empties the old sets, gives the
 * elements depths from their overlaps, sorts them, and groups neighbours of equal material and
 * texture into batches. The batches are then packed into meshes under the vertex limit, and batch
 * number b of a mesh is its submesh b and entry b of the set's lists. Nested canvases go through
 * the same steps as batches without geometry, which keeps their place in the drawing order.
 */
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
// The mesh is sized with this mask, VertexWriter takes an iterator to each channel in it, and the
// same mask marks them dirty at the end. The mask and the writer have to change together.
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
    // The memory is raw: no constructor or destructor of T runs, so an entry must be written
    // before it is read. With 8-byte entries, 249 fit on the stack (1992 bytes) and 250 (2000
    // bytes) go to the allocator. A count of 0 uses the stack.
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
    // A copy would point into the other object's stack buffer, or free the same allocation a
    // second time.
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
    // Written as "not apart", so that a NaN edge, whose comparisons are all false, does not
    // separate the rects.
    return !(a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY);
}

// A nested canvas takes part even without vertices or a material, as it has to keep its place
// among the batches. Other elements need both.
bool TakesPart(const CanvasElement& element)
{
    return (element.vertexCount != 0 && element.material != 0) || element.isNestedCanvas;
}

// Divides per element, not over the sum: two elements of 6 vertices give 1 + 1 = 2 quads, not 3.
// The index loop in BuildBatchedMesh has to leave out the same partial quads, since the submesh
// sizes come from here.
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
    // A box that nothing was added to still runs from FLT_MAX down to -FLT_MAX, and its extent
    // would overflow to minus infinity. A written box from 0 to 10 gives centre 5 and extent 5.
    if (!written)
        return AABB::zero;
    return AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
}

// Compares bits and not values: a NaN matches itself, so it does not defeat the reuse of kept
// results, while 0 and -0 differ, which costs only a recalculation. T must have no padding bytes,
// as their contents would be compared too.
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
    // The table is filled on the first call only, and the language makes concurrent first calls
    // wait for it. Entry 51, for example, is 51 / 255 = 0.2.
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
    // The iterators are taken here, so the mesh must already have its final vertex count and
    // channels, and must not be resized while the writer is in use. The canvas alpha is rounded to
    // the nearest step of 1/255: 0.5 becomes floor(127.5 + 0.5) / 255 = 128 / 255.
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
        // These two calls must come before the loop: they drop the kept normal, tangent and colour
        // when the matrix or tint behind them has changed. Otherwise the kept values carry over
        // from the previous element.
        SetNormalMatrix(element.matrix);
        SetTint(element);
        // A copy: the stores into the mesh could alias the element's own
        // matrix, which would then be read again for every vertex.
        const Matrix4x4f matrix = element.matrix;
        // Stored column by column, with the translation in m[12] to m[14]. The fourth row is not
        // read, so there is no perspective divide. With a scale of 2 and a translation of (10, 20,
        // 0), the point (1, 2, 0) goes to (12, 24, 0).
        const float* m = matrix.GetPtr();
        const UIVertex* const vertices = element.vertices;
        const int count = element.vertexCount;
        for (int i = 0; i < count; ++i, ++vertex)
        {
            const UIVertex& in = vertices[i];
            const Vector3f& v = in.position;
            // Matrix4x4f::MultiplyPoint3, in line.
            const Vector3f p(m[12] + (m[0] * v.x + m[4] * v.y + m[8] * v.z),
                             m[13] + (m[1] * v.x + m[5] * v.y + m[9] * v.z),
                             m[14] + (m[2] * v.x + m[6] * v.y + m[10] * v.z));
            m_Position[vertex] = p;
            box.Encapsulate(p);
            // Only the direction is compared and rotated. The tangent's w is taken from each
            // vertex unchanged, so vertices that differ in w alone still share the rotated
            // direction.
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
                // The colour channels come from the table for the active colour space, to match
                // the tint, which SetTint converts the same way. Alpha uses the plain byte / 255
                // table in both spaces.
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
        // Its first three columns' first three entries, compared in place.
        const float* m = matrix.GetPtr();
        // The 3x3 matrix packs its columns three floats apart and the 4x4 one four apart, hence
        // offsets 3 and 6 against 4 and 8. The translation is not compared, so elements that
        // differ only in position keep the normal matrix.
        const float* kept = m_LinearPart.m_Data;
        constexpr size_t kColumn = 3 * sizeof(float);
        if (m_HaveMatrix && std::memcmp(m, kept, kColumn) == 0 &&
            std::memcmp(m + 4, kept + 3, kColumn) == 0 &&
            std::memcmp(m + 8, kept + 6, kColumn) == 0)
            return;
        m_LinearPart = Matrix3x3f(matrix);
        m_HaveMatrix = true;
        // The kept results came from the old matrix. Comparing the input normal and tangent alone
        // would not show that they are out of date.
        m_HaveNormal = m_HaveTangent = false;
        m_NormalMatrix = m_LinearPart;
        const float columnLength = std::sqrt(m_NormalMatrix.Get(0, 0) * m_NormalMatrix.Get(0, 0) +
                                             m_NormalMatrix.Get(1, 0) * m_NormalMatrix.Get(1, 0) +
                                             m_NormalMatrix.Get(2, 0) * m_NormalMatrix.Get(2, 0));
        // Under a uniform scale of 2 the first column has length 2 and all nine entries are
        // halved, so normals keep their length. A first column of almost no length, as with an x
        // scale of 0, leaves the matrix as it is instead of dividing by about zero.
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
        // The kept vertex colour was multiplied by the old tint, so the next vertex has to make it
        // again even when its own colour is the same.
        m_HaveColor = false;
        m_Tint = m_Linear ? Linearized(element.color) : element.color;
        // Replaces the alpha that came with the colour by the product of the element's, the
        // canvas's and the inherited alpha. An element alpha of 0.5 with an inherited alpha of 0.5
        // on an opaque canvas gives 0.25.
        m_Tint.a = element.color.a * m_Alpha * element.inheritedAlpha;
    }

    StrideIterator<Vector3f> m_Position, m_Normal;
    StrideIterator<ColorRGBA32> m_Color;
    StrideIterator<Vector2f> m_UV0, m_UV1;
    StrideIterator<Vector4f> m_Tangent;
    const float m_Alpha;
    // Must stay declared before m_Channel, whose initializer reads it: members are initialized in
    // the order of their declaration.
    const bool m_Linear;
    const float* const m_Channel;
    const float* const m_AlphaChannel;

    // All start false, so the first element and vertex calculate everything. The kept inputs below
    // mean nothing until their flag is set.
    bool m_HaveMatrix = false, m_HaveTint = false;
    bool m_HaveNormal = false, m_HaveTangent = false, m_HaveColor = false;
    Matrix3x3f m_LinearPart, m_NormalMatrix;
    ColorRGBA m_TintColor, m_Tint;
    float m_TintAlpha = 0.0f;
    Vector3f m_NormalIn, m_NormalOut, m_TangentIn, m_TangentOut;
    ColorRGBA32 m_ColorIn, m_ColorOut;
};
}  // namespace

// Gives each element that takes part the lowest depth that still draws it over the earlier ones it
// overlaps: the same depth as an earlier element of equal material and texture, one more than any
// other. Say A has material 1, B has material 2 and overlaps A, and C has material 1. A gets 0 and
// B gets 1. C gets 0 if it overlaps only A, so it can share A's batch, but 2 if it overlaps B.
// Elements that take no part keep depth -1. The records array needs room for count entries.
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
    // The lists of all cells share one array and link by index. An element has one entry for each
    // cell it covers.
    struct Entry
    {
        int element;
        int next;  // -1 ends the cell's list
    };
    ScratchArray<Placed> placed(static_cast<size_t>(count));
    // Starts inside out, so the first finite rect sets all four edges. If there is none, it stays
    // so and the check below leaves the elements wide.
    Bounds2 all = {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    int taking = 0;
    for (int j = 0; j < count; ++j)
    {
        const CanvasElement& element = elements[j];
        records[j] = {-1, j, element.ownerIndex, element.material, element.texture};
        Placed& self = placed.data()[j];
        // Starts as taking no part (depth -1) and wide (first column -1). The depth of 0 set below
        // only marks the element as taking part until the search finds its real depth, and the
        // cells are filled in once it proves narrow enough.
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
    // With 100 elements side is 10. Over a width of 500 the scale is 10 / 500 = 0.02, and an
    // offset of 120 gives 2.4, so column 2. A span that is zero or not finite gets scale 0, which
    // puts everything in the first column or row.
    const float width = all.maxX - all.minX, height = all.maxY - all.minY;
    const float toColumn = width > 0.0f && std::isfinite(width) ? side / width : 0.0f;
    const float toRow = height > 0.0f && std::isfinite(height) ? side / height : 0.0f;
    // An offset that is not finite (beyond a span too wide for a float, with
    // a scale of 0) counts as the first cell, as every other of its axis does.
    auto cellOf = [side](float offset, float scale)
    {
        const float cell = offset * scale;
        // Limited before the cast, because converting a float beyond the range of int is
        // undefined. The far edge of the grid, which comes out as side itself, falls into the last
        // cell this way.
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
        // First and last cells both count: columns 2 to 4 and rows 1 to 2 make 3 * 2 = 6. An
        // element over the limit keeps its first column of -1 and is treated as wide.
        const int covered = (cells[2] - cells[0] + 1) * (cells[3] - cells[1] + 1);
        if (covered > kMostCells)
            continue;
        std::copy(cells, cells + 4, self.cells);
        // Summed first so that the entry array can be made once in its exact size. The loop that
        // files the elements uses the same cells.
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
        // For the first element that takes part this is 0, so its search ends before comparing
        // anything.
        const int ceiling = deepest + 1;
        int depth = 0;
        auto compare = [&](int k)
        {
            const Placed& other = placed.data()[k];
            if (!Overlap(other.rect, self.rect))
                return;
            const bool same = other.material == self.material && other.texture == self.texture;
            // Over an element of depth 2, an equal material and texture asks for depth 2 and a
            // different one for 3. The largest demand wins.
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
            // An element that shares several cells with this one is compared more than once, which
            // does no harm, as only the maximum is kept.
            for (int row = self.cells[1]; row <= self.cells[3] && depth != ceiling; ++row)
                for (int column = self.cells[0]; column <= self.cells[2] && depth != ceiling;
                     ++column)
                    for (int e = heads.data()[row * side + column]; e != -1 && depth != ceiling;
                         e = entries.data()[e].next)
                        compare(entries.data()[e].element);
        }
        self.depth = depth;
        records[j].depth = depth;
        deepest = std::max(deepest, depth);
        if (self.cells[0] == -1)
        {
            wide.data()[wideCount++] = j;
            continue;
        }
        // Filed only after its own search, so the lists hold earlier elements and the element does
        // not meet itself. A new entry goes in front, with the old head as its next.
        for (int row = self.cells[1]; row <= self.cells[3]; ++row)
            for (int column = self.cells[0]; column <= self.cells[2]; ++column)
            {
                int& head = heads.data()[row * side + column];
                entries.data()[entriesUsed] = {j, head};
                head = entriesUsed++;
            }
    }
}

// Fills sorted, which needs room for count elements, and returns how many were copied. The copies
// are byte for byte and share the source's vertex pointers, so the source vertices have to last as
// long as the copies are used.
int SortElements(const CanvasElement* elements, int count, CanvasElement* sorted)
{
    ScratchArray<CanvasSortRecord> records(static_cast<size_t>(count));
    AssignElementDepths(elements, count, records.data());
    // The four keys of each record in two words that compare as they do in
    // turn (each flipped at its sign bit so that unsigned order is signed
    // order): the same comparisons, so the same order of equal records.
    struct Keys
    {
        uint64_t high, low;
        int elementIndex;
    };
    // Turns -1 into 0x7FFFFFFF and 0 into 0x80000000, so that -1 still sorts below 0 when compared
    // as unsigned.
    auto ordered = [](int key) { return uint64_t(uint32_t(key) ^ 0x80000000u); };
    ScratchArray<Keys> keys(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const CanvasSortRecord& r = records.data()[i];
        keys.data()[i] = {ordered(r.depth) << 32 | ordered(r.material),
                          ordered(r.texture) << 32 | ordered(r.ownerIndex), r.elementIndex};
    }
    // Depth leads, which keeps overlapping elements in drawing order. Within a depth, material and
    // texture bring the elements that can share a batch next to each other. The element index is
    // only carried along, not compared.
    std::sort(keys.data(), keys.data() + count,
              [](const Keys& a, const Keys& b)
              { return a.high != b.high ? a.high < b.high : a.low < b.low; });
    int copied = 0;
    // Record i was written for element i, so the carried index finds both the depth and the
    // element. Those that take no part are skipped here.
    for (int i = 0; i < count; ++i)
        if (records.data()[keys.data()[i].elementIndex].depth != -1)
            std::memcpy(static_cast<void*>(&sorted[copied++]),
                        &elements[keys.data()[i].elementIndex], sizeof(CanvasElement));
    return copied;
}

// Takes the longest run that one draw can cover and sets next to the element after it. The range
// must not be empty, as first is read at once. The result holds at least one element, so a caller
// looping on next reaches the end. Depth is not compared: a run may go on into the next depth,
// since the order inside the batch is still the sorted one.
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

// Makes the mesh only when the set has none, so calling it again for the same set returns the same
// mesh.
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

// Empties the sets but leaves them in the container. After a build that needs fewer meshes than
// the one before, the sets with higher numbers remain, without a mesh and with empty lists.
void ClearBatchSets(CanvasBatchSets& sets)
{
    for (auto& [number, set] : sets)
    {
        if (set.mesh != nullptr)
            DestroySingleObject(set.mesh);
        // EnsureBatchedMesh goes by this pointer: left as it was, the next build would write into
        // the destroyed mesh.
        set.mesh = nullptr;
        for (PropertyBlock* sheet : set.sheets)
            if (sheet != nullptr)
                TAVIX_DELETE(sheet, kMemRenderer);
        set.sheets.clear();
        set.materials.clear();
        set.nestedFlags.clear();
    }
}

// Writes the batches into the set's mesh and appends one material, sheet and nested flag for each.
// Since the lists are appended to, they must be empty beforehand for their numbers to match the
// submeshes.
void BuildBatchedMesh(const CanvasBatch* batches, int count, CanvasBatchSet& set, float canvasAlpha)
{
    Mesh& mesh = EnsureBatchedMesh(set);
    int64_t total = 0;
    for (int b = 0; b < count; ++b)
        total += batches[b].vertexCount;

    // BuildCanvasBatches splits only between batches, so from there this is reached by a single
    // batch that is too large on its own. The mesh then gets no geometry, but the lists below are
    // still filled, one entry per batch.
    if (total > kMaxCanvasBatchVertices)
    {
        ErrorString(
            FormatString("Canvas element contains more than %d vertices. This is not supported",
                         kMaxCanvasBatchVertices)
                .c_str());
    }
    else
    {
        // The vertices must be sized before the writer takes its iterators, and the submeshes laid
        // out before their index pointers are asked for.
        mesh.ResizeVertices(static_cast<uint32_t>(total), kBatchedMeshChannels);
        // Room for the whole quads of each element; a trailing partial quad
        // of an element is left out.
        {
            // A nested canvas gets a submesh of 0 indices instead of none, so the submesh numbers
            // stay equal to the batch numbers.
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
        // Runs on across all batches, because the indices count from the start of the mesh and not
        // from the submesh's first vertex.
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
                // An element of 4 vertices starting at 8 gives the triangles 8, 9, 10 and 10, 11,
                // 8. With 6 vertices it gives the same two triangles: all 6 are written to the
                // mesh, but the last two get no indices, and the next element starts at 14.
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
            // If the indices reach vertices 8 to 15, the range is first 8, count 15 - 8 + 1 = 8.
            // Without a whole quad, firstIndexed still holds its start value, so an empty range at
            // 0 is passed instead.
            const bool indexed = lastIndexed >= 0;
            mesh.SetSubMeshRangeAndBounds(
                static_cast<uint32_t>(b), indexed ? static_cast<uint32_t>(firstIndexed) : 0,
                indexed ? static_cast<uint32_t>(lastIndexed - firstIndexed + 1) : 0,
                CenterAndExtent(batchBox, batchWrote));
            // The corners of an unwritten box are at plus and minus FLT_MAX and would stretch the
            // mesh's box to the limits of a float.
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
            // Brings the other entry to the front and overwrites it if it is not the wanted one
            // either, so the one used last moves to the second place. For textures 7, 9, 7 the
            // pair ends as 7, 9 and the third request needs no lookup. A texture that was not
            // found is kept as null in the same way, and ID 0 is null from the start.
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
        // Stays null for a nested canvas or a texture that is not found. The null is still
        // appended, which keeps the lists in step, and ClearBatchSets allows for it.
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

// Replaces the contents of the sets with the batches of these elements. The batches point into the
// sorted copy, which lives until the end of this call, so they must not be kept beyond it.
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

    // Set 0 has a mesh even when no element takes part.
    EnsureBatchedMesh(GetBatchSet(sets, 0));
    int meshNumber = 0;
    size_t start = 0;
    int64_t sum = batches.empty() ? 0 : batches[0].vertexCount;
    for (size_t i = 1; i < batches.size(); ++i)
    {
        // If the limit were 100 and the batches had 60, 30 and 20 vertices, 60 + 30 = 90 would fit
        // and 110 would not: the first two go into one mesh and the third starts the next. The new
        // sum starts from that batch and not from 0.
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
    // The loop builds a mesh only when a further batch does not fit, so the last group is still
    // open here.
    if (!batches.empty())
        BuildBatchedMesh(&batches[start], static_cast<int>(batches.size() - start),
                         GetBatchSet(sets, meshNumber), canvasAlpha);
}
