#include "Runtime/Physics2D/ConvexDecomposition2D.h"

#include <GL/glu.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "Foundation/Utilities/DynamicArray.h"

namespace
{
struct Position
{
    double x, y;
};

// What the tessellator's callbacks fill. The tessellator copies the
// coordinates it is given and knows each vertex by its index plus one (it
// reads a null as no vertex).
struct Tessellation
{
    // The given vertices, then those made where contours cross.
    dynamic_array<Position> vertices{kMemTempAlloc};
    dynamic_array<int> corners{kMemTempAlloc};  // three a triangle
};

void* VertexData(size_t index)
{
    return reinterpret_cast<void*>(uintptr_t(index) + 1);
}

void OnVertex(void* vertex, void* data)
{
    static_cast<Tessellation*>(data)->corners.push_back(
        int(reinterpret_cast<uintptr_t>(vertex) - 1));
}

void OnCombine(GLdouble coordinates[3], void* [4], GLfloat[4], void** out, void* data)
{
    auto& vertices = static_cast<Tessellation*>(data)->vertices;
    *out = VertexData(vertices.size());
    vertices.push_back({coordinates[0], coordinates[1]});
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

// IsConvexLoop for the piece with the taken corners put in after its corner i.
bool IsConvexJoin(const Piece& piece, int i, const int* taken, int takenCount,
                  const Position* vertices)
{
    int joined[b2_maxPolygonVertices];
    int count = 0;
    for (int k = 0; k <= i; ++k)
        joined[count++] = piece.corners[k];
    for (int k = 0; k < takenCount; ++k)
        joined[count++] = taken[k];
    for (int k = i + 1; k < piece.count; ++k)
        joined[count++] = piece.corners[k];
    return IsConvexLoop(joined, count, vertices);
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
    result.vertices.reserve(size_t(total) + size_t(total) / 4);
    result.corners.reserve(size_t(total) * 3);
    gluTessBeginPolygon(tess, &result);
    const b2Vec2* point = points;
    for (int c = 0; c < contourCount; ++c)
    {
        gluTessBeginContour(tess);
        for (int i = 0; i < contourSizes[c]; ++i, ++point)
        {
            GLdouble coordinates[3] = {point->x, point->y, 0.0};
            gluTessVertex(tess, coordinates, VertexData(result.vertices.size()));
            result.vertices.push_back({coordinates[0], coordinates[1]});
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    const Position* vertices = result.vertices.data();
    const size_t vertexCount = result.vertices.size();

    // The triangles, counter-clockwise. Each vertex lists the triangle
    // corners on it, the latest first, with the vertex each one is entered from.
    const int triangleCount = int(result.corners.size() / 3);
    dynamic_array<Piece> merged(kMemTempAlloc);  // filled here, the twins below
    merged.resize_uninitialized(size_t(triangleCount));
    struct Entry
    {
        int triangle, from, earlier;
    };
    dynamic_array<Entry> entries(kMemTempAlloc);  // one a corner
    entries.resize_uninitialized(size_t(triangleCount) * 3);
    dynamic_array<int> latest(kMemTempAlloc);  // each vertex's latest entry, or -1
    latest.resize_initialized(vertexCount, -1);
    const int* triangleCorners = result.corners.data();
    for (int t = 0; t < triangleCount; ++t, triangleCorners += 3)
    {
        Piece& piece = merged[t];
        piece.count = 3;
        piece.alive = true;
        int* c = piece.corners;
        c[0] = triangleCorners[0];
        c[1] = triangleCorners[1];
        c[2] = triangleCorners[2];
        double turn = Cross(vertices[c[0]], vertices[c[1]], vertices[c[2]]);
        if (turn < 0.0)
        {
            std::swap(c[1], c[2]);
            turn = Cross(vertices[c[0]], vertices[c[1]], vertices[c[2]]);
        }
        piece.convex = IsConvexTriangle(c, vertices, turn);
        Entry* entry = &entries[size_t(t) * 3];
        entry[0] = {t, c[2], latest[size_t(c[0])]};
        entry[1] = {t, c[0], latest[size_t(c[1])]};
        entry[2] = {t, c[1], latest[size_t(c[2])]};
        latest[size_t(c[0])] = 3 * t;
        latest[size_t(c[1])] = 3 * t + 1;
        latest[size_t(c[2])] = 3 * t + 2;
    }
    // The triangle across edge a -> b is the latest one with an edge b -> a:
    // the latest corner on a entered from b.
    constexpr int kNextOfThree[3] = {1, 2, 0};
    for (Piece& piece : merged)
        for (int k = 0; k < 3; ++k)
        {
            const int b = piece.corners[kNextOfThree[k]];
            int e = latest[size_t(piece.corners[k])];
            while (e >= 0 && entries[size_t(e)].from != b)
                e = entries[size_t(e)].earlier;
            piece.twins[k] = e >= 0 ? entries[size_t(e)].triangle : -1;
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
            // before the pieces are joined.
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
            // The joined piece: piece up to a, then the other's corners after
            // a up to before b, then piece from b on; each edge keeps the
            // triangle across it. Every other corner keeps its neighbours, so
            // two convex pieces make a convex one unless one of the other's
            // corners comes again in the piece.
            const int inserted = other.count - 2;
            int taken[b2_maxPolygonVertices];
            for (int k = 0; k < inserted; ++k)
                taken[k] = other.corners[after(k + 2)];
            if (piece.convex && other.convex ? SharesCorner(taken, inserted, corners, count)
                                             : !IsConvexJoin(piece, i, taken, inserted, vertices))
            {
                ++i;
                continue;
            }
            for (int k = count - 1; k > i; --k)
            {
                piece.corners[k + inserted] = piece.corners[k];
                piece.twins[k + inserted] = piece.twins[k];
            }
            piece.twins[i] = other.twins[after(1)];
            for (int k = 0; k < inserted; ++k)
            {
                piece.corners[i + 1 + k] = taken[k];
                piece.twins[i + 1 + k] = other.twins[after(k + 2)];
            }
            piece.count = count + inserted;
            piece.convex = true;
            merged[q].alive = false;
            owner[q] = p;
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
