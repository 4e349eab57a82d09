#include "Runtime/Physics2D/ConvexDecomposition2D.h"

#include <GL/glu.h>

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/STLAllocator.h"

namespace
{
struct TessVertex
{
    GLdouble position[3];
    int index;
};

// What the tessellator's callbacks fill. The tessellator keeps pointers to
// the vertices: the given ones are reserved up front, the made ones in a deque.
struct Tessellation
{
    dynamic_array<TessVertex> given{kMemTempAlloc};
    // Where contours cross, numbered after the given ones.
    std::deque<TessVertex, stl_allocator<TessVertex, kMemTempAlloc>> made;
    dynamic_array<int> corners{kMemTempAlloc};  // three a triangle
};

struct Position
{
    double x, y;
};

void OnVertex(void* vertex, void* data)
{
    static_cast<Tessellation*>(data)->corners.push_back(static_cast<TessVertex*>(vertex)->index);
}

void OnCombine(GLdouble coordinates[3], void* [4], GLfloat[4], void** out, void* data)
{
    auto& result = *static_cast<Tessellation*>(data);
    result.made.push_back(
        {{coordinates[0], coordinates[1], 0.0}, int(result.given.size() + result.made.size())});
    *out = &result.made.back();
}

void OnEdgeFlag(GLboolean)
{
    // Present so that the tessellator gives separate triangles only.
}

// A piece as the merge keeps it: its corners, counter-clockwise, and for the
// edge from each corner the triangle on its other side.
struct Piece
{
    int corners[b2_maxPolygonVertices];
    int twins[b2_maxPolygonVertices];  // the triangle across each edge, or -1
    int count;
    bool alive;
    bool convex;  // IsConvexLoop holds for its corners
};

double Cross(const Position& a, const Position& b, const Position& c)
{
    return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
}

// Whether a path from a through b to c, whose Cross is cross, turns left (or
// runs straight on) at b.
inline bool TurnsLeftBy(double cross, const Position& a, const Position& b, const Position& c)
{
    if (cross < 0.0)
        return false;
    if (cross == 0.0)
        return (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) > 0.0;
    return true;
}

// Whether a path from a through b to c turns left (or runs straight on) at b.
inline bool TurnsLeft(const Position& a, const Position& b, const Position& c)
{
    return TurnsLeftBy(Cross(a, b, c), a, b, c);
}

// Whether the loop turns left (or runs straight on) at its corner i.
bool TurnsLeftAt(const int* corners, int count, int i, const Position* vertices)
{
    return TurnsLeft(vertices[corners[i > 0 ? i - 1 : count - 1]], vertices[corners[i]],
                     vertices[corners[i + 1 < count ? i + 1 : 0]]);
}

bool HasRepeatedCorner(const int* corners, int count)
{
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (corners[i] == corners[j])
                return true;
    return false;
}

bool SharesCorner(const int* some, int someCount, const int* corners, int count)
{
    for (int i = 0; i < someCount; ++i)
        for (int j = 0; j < count; ++j)
            if (some[i] == corners[j])
                return true;
    return false;
}

// Whether the loop of corners is convex (collinear corners allowed, spikes
// and repeated corners not).
bool IsConvexLoop(const int* corners, int count, const Position* vertices)
{
    if (HasRepeatedCorner(corners, count))
        return false;
    for (int i = 0; i < count; ++i)
        if (!TurnsLeftAt(corners, count, i, vertices))
            return false;
    return true;
}

// IsConvexLoop for three corners, written out, given the Cross at the middle
// corner.
bool IsConvexTriangle(const int* c, const Position* v, double middleTurn)
{
    return c[0] != c[1] && c[0] != c[2] && c[1] != c[2] && TurnsLeft(v[c[2]], v[c[0]], v[c[1]]) &&
           TurnsLeftBy(middleTurn, v[c[0]], v[c[1]], v[c[2]]) &&
           TurnsLeft(v[c[1]], v[c[2]], v[c[0]]);
}
}  // namespace

void DecomposeOddRule(const b2Vec2* points, const int* contourSizes, int contourCount,
                      int maxVertices, ConvexPieces2D& pieces)
{
    pieces.vertices.clear();
    pieces.sizes.clear();
    if (maxVertices > b2_maxPolygonVertices)
        maxVertices = b2_maxPolygonVertices;
    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr)
        return;
    using Callback = void (*)();
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&OnVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&OnCombine));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG, reinterpret_cast<Callback>(&OnEdgeFlag));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess, 0, 0, 1);

    Tessellation result;
    int total = 0;
    for (int c = 0; c < contourCount; ++c)
        total += contourSizes[c];
    result.given.reserve(size_t(total));
    result.corners.reserve(size_t(total) * 3);
    gluTessBeginPolygon(tess, &result);
    const b2Vec2* point = points;
    for (int c = 0; c < contourCount; ++c)
    {
        gluTessBeginContour(tess);
        for (int i = 0; i < contourSizes[c]; ++i, ++point)
        {
            result.given.push_back({{point->x, point->y, 0.0}, int(result.given.size())});
            gluTessVertex(tess, result.given.back().position, &result.given.back());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);

    // The triangles, counter-clockwise, and for each edge the triangle across it.
    dynamic_array<Position> vertices(kMemTempAlloc);
    vertices.reserve(result.given.size() + result.made.size());
    for (const TessVertex& v : result.given)
        vertices.push_back({v.position[0], v.position[1]});
    for (const TessVertex& v : result.made)
        vertices.push_back({v.position[0], v.position[1]});
    const int triangleCount = int(result.corners.size() / 3);
    dynamic_array<Piece> merged(kMemTempAlloc);  // filled here, the twins below
    merged.resize_uninitialized(size_t(triangleCount));
    for (int t = 0; t < triangleCount; ++t)
    {
        Piece& piece = merged[t];
        piece.count = 3;
        piece.alive = true;
        int* c = piece.corners;
        for (int k = 0; k < 3; ++k)
            c[k] = result.corners[size_t(t) * 3 + k];
        const Position* v = vertices.data();
        double turn = Cross(v[c[0]], v[c[1]], v[c[2]]);
        if (turn < 0.0)
        {
            std::swap(c[1], c[2]);
            turn = Cross(v[c[0]], v[c[1]], v[c[2]]);
        }
        piece.convex = IsConvexTriangle(c, v, turn);
    }
    // Each vertex's triangle corners, counted first, in triangle order. A
    // corner's outgoing edge runs to the next corner, its incoming edge from
    // the previous one.
    dynamic_array<int> first(vertices.size() + 1, kMemTempAlloc);
    for (const Piece& piece : merged)
        for (int k = 0; k < 3; ++k)
            ++first[size_t(piece.corners[k]) + 1];
    for (size_t v = 1; v < first.size(); ++v)
        first[v] += first[v - 1];
    dynamic_array<int> cursor(kMemTempAlloc);
    cursor.assign(first.begin(), first.end() - 1);
    struct Corner
    {
        int triangle, index, next, previous;
    };
    dynamic_array<Corner> corners(kMemTempAlloc);  // every one placed below
    corners.resize_uninitialized(size_t(triangleCount) * 3);
    constexpr int kNextOfThree[3] = {1, 2, 0}, kPreviousOfThree[3] = {2, 0, 1};
    for (int t = 0; t < triangleCount; ++t)
        for (int k = 0; k < 3; ++k)
        {
            const int* c = merged[t].corners;
            corners[cursor[size_t(c[k])]++] = {t, k, c[kNextOfThree[k]], c[kPreviousOfThree[k]]};
        }
    // The triangle across edge a -> b is the last one with an edge b -> a,
    // that is the last of a's corners entered from b: each vertex marks the
    // triangles entering it by where they come from, then reads its outgoing
    // edges' ends.
    dynamic_array<int> enteringFrom(kMemTempAlloc);
    enteringFrom.resize_initialized(vertices.size(), -1);
    for (size_t v = 0; v + 1 < first.size(); ++v)
    {
        const Corner* begin = corners.data() + first[v];
        const Corner* end = corners.data() + first[v + 1];
        for (const Corner* c = begin; c != end; ++c)
            enteringFrom[size_t(c->previous)] = c->triangle;
        for (const Corner* c = begin; c != end; ++c)
            merged[c->triangle].twins[c->index] = enteringFrom[size_t(c->next)];
        for (const Corner* c = begin; c != end; ++c)
            enteringFrom[size_t(c->previous)] = -1;
    }
    // The piece a triangle now belongs to.
    dynamic_array<int> owner(kMemTempAlloc);
    owner.resize_uninitialized(size_t(triangleCount));
    for (int t = 0; t < triangleCount; ++t)
        owner[t] = t;
    const auto pieceOf = [&owner](int t)
    {
        while (owner[t] != t)
            t = owner[t] = owner[owner[t]];
        return t;
    };

    // Greedy merge in triangle order: each piece takes in its neighbours
    // across its edges, in edge order, while it stays convex.
    for (int p = 0; p < triangleCount; ++p)
    {
        Piece& piece = merged[p];
        if (!piece.alive)
            continue;
        for (int i = 0; i < piece.count && piece.count < maxVertices;)
        {
            const int across = piece.twins[i];
            const int q = across < 0 ? p : pieceOf(across);
            const Piece& other = merged[q];
            if (q == p || piece.count + other.count - 2 > maxVertices)
            {
                ++i;
                continue;
            }
            const int a = piece.corners[i], b = piece.corners[i + 1 < piece.count ? i + 1 : 0];
            int j = 0;
            while (j < other.count && other.corners[j] != b)
                ++j;
            // The other's corner k after b.
            const auto after = [&other, j](int k)
            { return j + k < other.count ? j + k : j + k - other.count; };
            if (j == other.count || other.corners[after(1)] != a)
            {
                ++i;  // a degenerate tessellation gave two pieces the same edge
                continue;
            }
            // Only the corners at a and b get new neighbours; they are asked
            // before the joined piece is written out.
            const int* corners = piece.corners;
            const int count = piece.count;
            if (!TurnsLeft(vertices[corners[i > 0 ? i - 1 : count - 1]], vertices[a],
                           vertices[other.corners[after(2)]]) ||
                !TurnsLeft(vertices[other.corners[after(other.count - 1)]], vertices[b],
                           vertices[corners[i + 2 < count ? i + 2 : i + 2 - count]]))
            {
                ++i;
                continue;
            }
            // piece up to a, then the other's corners after a up to before b,
            // then piece from b on; each edge keeps the triangle across it.
            Piece joined{{}, {}, 0, true, true};
            for (int k = 0; k < i; ++k)
            {
                joined.corners[joined.count] = piece.corners[k];
                joined.twins[joined.count++] = piece.twins[k];
            }
            joined.corners[joined.count] = a;
            joined.twins[joined.count++] = other.twins[after(1)];
            for (int k = 2; k < other.count; ++k)
            {
                joined.corners[joined.count] = other.corners[after(k)];
                joined.twins[joined.count++] = other.twins[after(k)];
            }
            for (int k = i + 1; k < piece.count; ++k)
            {
                joined.corners[joined.count] = piece.corners[k];
                joined.twins[joined.count++] = piece.twins[k];
            }
            // Every other corner keeps its neighbours, so two convex pieces make
            // a convex one unless one of the other's corners comes again in the
            // piece.
            if ((piece.convex && other.convex
                     ? SharesCorner(joined.corners + i + 1, other.count - 2, piece.corners,
                                    piece.count)
                     : !IsConvexLoop(joined.corners, joined.count, vertices.data())))
            {
                ++i;
                continue;
            }
            merged[q].alive = false;
            owner[q] = p;
            piece = joined;
            // Edge i is now the first of the other's edges. The edges before
            // it stay refused: a merge only widens the corners at a and b.
        }
    }

    size_t pieceCount = 0, cornerCount = 0;
    for (const Piece& piece : merged)
        if (piece.alive)
        {
            ++pieceCount;
            cornerCount += size_t(piece.count);
        }
    pieces.vertices.resize_uninitialized(cornerCount);
    pieces.sizes.resize_uninitialized(pieceCount);
    b2Vec2* corner = pieces.vertices.data();
    int* size = pieces.sizes.data();
    for (const Piece& piece : merged)
    {
        if (!piece.alive)
            continue;
        for (int i = 0; i < piece.count; ++i, ++corner)
        {
            const Position& v = vertices[piece.corners[i]];
            corner->Set(float(v.x), float(v.y));
        }
        *size++ = piece.count;
    }
}
