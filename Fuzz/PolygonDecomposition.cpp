// Polygon colliders read from untrusted bytes, their paths cut into convex
// pieces. The first byte picks the reader (value % 3: 0 native, 1
// byte-swapped, 2 matched against the class's own type tree) and the
// collider-to-body matrix (value / 3 % 4: identity, scaled, turned, skewed);
// the rest is the stored form, whose paths may hold NaN, infinities, huge,
// coincident and crossing points. Every run ends, and every piece has 3 to 8
// finite corners that the convex polygon test accepts.

#include <box2d/b2_polygon_shape.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Foundation/Math/Quaternion.h"
#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Serialize/ObjectStreams.h"

namespace
{
Matrix4x4f MatrixOfKind(int kind)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    if (kind == 1)
        matrix.SetScale(Vector3f(3.0f, 0.5f, 1.0f));
    else if (kind == 2)
        matrix.SetTR(Vector3f(2.0f, -1.0f, 0.5f), Quaternionf(0.0f, 0.0f, 0.5f, 0.8660254f));
    else if (kind == 3)
        matrix.Get(0, 1) = 0.75f;  // x takes a share of y
    return matrix;
}

struct SeedPaths
{
    const char* name;
    std::vector<std::vector<Vector2f>> paths;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartClasses();
    if (size == 0)
        return 0;
    PolygonCollider2D* collider = FuzzNewObject<PolygonCollider2D>();
    FuzzReadObject(data[0] % 3, data + 1, size - 1, *collider, &FuzzNewObject<PolygonCollider2D>);
    collider->CheckConsistency();
    PolygonShapes2D shapes;
    const bool built = collider->DecomposePaths(MatrixOfKind(data[0] / 3 % 4), shapes);
    if (built == shapes.empty())
        __builtin_trap();
    for (const b2PolygonShape& shape : shapes)
    {
        if (shape.m_count < 3 || shape.m_count > 8 ||
            !IsValidPolygonShape(shape.m_vertices, shape.m_count))
            __builtin_trap();
        for (int i = 0; i < shape.m_count; ++i)
            if (!std::isfinite(shape.m_vertices[i].x) || !std::isfinite(shape.m_vertices[i].y))
                __builtin_trap();
    }
    DestroySingleObject(collider);
    return 0;
}

// Colliders with a square, a ring, crossing squares, a bow tie, a concave
// star, coincident points, and paths with NaN, infinite and far points, each
// in each reader's form under each matrix.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzStartClasses();
    const float nan = std::nanf(""), infinity = INFINITY;
    std::vector<Vector2f> star;
    for (int i = 0; i < 12; ++i)
    {
        const float angle = 0.5235988f * float(i), radius = i % 2 == 0 ? 2.0f : 0.8f;
        star.emplace_back(radius * std::sin(angle), radius * std::cos(angle));
    }
    const std::vector<Vector2f> square = {Vector2f(0, 0), Vector2f(2, 0), Vector2f(2, 2),
                                          Vector2f(0, 2)};
    const SeedPaths seeds[] = {
        {"square", {square}},
        {"ring",
         {square,
          {Vector2f(0.5f, 0.5f), Vector2f(1.5f, 0.5f), Vector2f(1.5f, 1.5f),
           Vector2f(0.5f, 1.5f)}}},
        {"crossing", {square, {Vector2f(1, 1), Vector2f(3, 1), Vector2f(3, 3), Vector2f(1, 3)}}},
        {"bow-tie", {{Vector2f(0, 0), Vector2f(2, 2), Vector2f(2, 0), Vector2f(0, 2)}}},
        {"star", {star}},
        {"coincident", {{Vector2f(1, 1), Vector2f(1, 1), Vector2f(1, 1), Vector2f(1, 1)}}},
        {"odd-points",
         {{Vector2f(0, 0), Vector2f(nan, 1), Vector2f(1, 1)},
          {Vector2f(0, 0), Vector2f(infinity, 0), Vector2f(0, 1)},
          {Vector2f(0, 0), Vector2f(1e7f, 0), Vector2f(0, 1)},
          square}},
    };
    FuzzSeeds result;
    const char* const readers[] = {"native", "swapped", "type-tree"};
    for (const SeedPaths& seed : seeds)
    {
        PolygonCollider2D* collider = FuzzNewObject<PolygonCollider2D>();
        Polygon2D& polygon = collider->GetPaths();
        polygon.SetPathCount(seed.paths.size());
        for (size_t i = 0; i < seed.paths.size(); ++i)
            polygon.GetPath(i).assign(seed.paths[i].data(),
                                      seed.paths[i].data() + seed.paths[i].size());
        const std::vector<uint8_t> bytes = WriteObjectToBytes(*collider);
        DestroySingleObject(collider);
        for (int matrix = 0; matrix < 4; ++matrix)
            for (int reader = 0; reader < 3; ++reader)
                result.push_back(
                    {std::string(seed.name) + "-" + readers[reader] + "-" + std::to_string(matrix),
                     FuzzJoin({uint8_t(matrix * 3 + reader)}, bytes)});
    }
    return result;
}
