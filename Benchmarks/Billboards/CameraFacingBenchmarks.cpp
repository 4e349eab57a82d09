// Camera-facing geometry: BuildLineStrip over 165 points (the most the line
// and trail renderers keep on the stack), beside a plain loop that computes
// and writes the same 24-byte vertices; and one billboard batch of 5,334
// instances of a 4-corner asset (begin, the instances, the end that writes the
// 40-byte vertices and indices into the null device's dynamic buffer), beside
// a plain loop that stores the same instance words and writes the same
// vertices and indices. Items are vertices.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/BillboardAsset.h"
#include "Runtime/Graphics/BillboardBatchManager.h"
#include "Runtime/Graphics/LineBuilder.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Each point becomes two vertices, so the vertex buffers below hold 2 * kLinePoints entries.
constexpr int kLinePoints = kLineStackPointCount;
// 5334 instances of 4 corners give 21336 vertices, so the highest index is 21335 and still fits
// the 16-bit indices that the plain loop writes. A count above 16384 would wrap them.
constexpr int kInstances = 5334;
constexpr int kCorners = 4;

// A sine wave along x in steps of 0.1, all at z = 5. Neighbouring points never coincide, so every
// segment has a direction.
std::vector<Vector3f> LinePoints()
{
    std::vector<Vector3f> points(kLinePoints);
    for (int i = 0; i < kLinePoints; ++i)
        points[size_t(i)] = Vector3f(float(i) * 0.1f, std::sin(float(i) * 0.2f), 5.0f);
    return points;
}

// A pure translation: it moves the points from z = 5 to z = -15, and directions between points
// stay unchanged.
Matrix4x4f LineView()
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(-3, 1, -20));
    return view;
}

// The parameters are filled once, and each iteration overwrites the same vertices and bounds.
// ClobberMemory makes those writes count as observed, so they can't be dropped.
void BM_BuildLineStrip(benchmark::State& state)
{
    const std::vector<Vector3f> points = LinePoints();
    std::vector<LineStripVertex> vertices(2 * kLinePoints);
    LineBounds bounds{};
    LineParameters params;
    params.viewMatrix = LineView();
    params.startWidth = 0.5f;
    params.endWidth = 0.1f;
    params.startColor = ColorRGBA32(255, 128, 0, 255);
    params.endColor = ColorRGBA32(0, 64, 255, 0);
    params.output = vertices.data();
    params.bounds = &bounds;
    for (auto _ : state)
    {
        BuildLineStrip(params, points.data(), kLinePoints);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kLinePoints);
}
BENCHMARK(BM_BuildLineStrip);

// The same strip written by hand.
void BM_PlainLineStripLoop(benchmark::State& state)
{
    const std::vector<Vector3f> points = LinePoints();
    std::vector<LineStripVertex> vertices(2 * kLinePoints);
    Vector3f minimum(0, 0, 0), maximum(0, 0, 0);
    const Matrix4x4f view = LineView();
    const ColorRGBA32 start(255, 128, 0, 255), end(0, 64, 255, 0);
    for (auto _ : state)
    {
        for (int i = 0; i < kLinePoints; ++i)
        {
            // The last point has no successor, so it reuses the segment before it: i = 164 gives a
            // = 163, the same direction as point 163.
            const int a = i < kLinePoints - 1 ? i : i - 1;
            const Vector3f c = view.MultiplyPoint3(points[size_t(i)]);
            const Vector3f d =
                view.MultiplyPoint3(points[size_t(a)]) - view.MultiplyPoint3(points[size_t(a + 1)]);
            // The x and y of the cross product of the view-space position and the segment
            // direction. With the camera at the origin, this is perpendicular to both the line of
            // sight and the segment, which turns the strip towards the camera. Here c.z = -15, d.z
            // = 0 and d.x = -0.1, so sy is about 1.5 before normalising.
            float sx = c.y * d.z - c.z * d.y, sy = c.z * d.x - c.x * d.z;
            const float length = std::sqrt(sx * sx + sy * sy);
            // The length is zero when two points coincide or the segment's direction has no
            // sideways part as seen from the camera. Skipping the division avoids NaN, and both
            // vertices then fall on the point itself.
            if (length != 0.0f)
            {
                sx /= length;
                sy /= length;
            }
            const float t = float(i) / float(kLinePoints - 1);
            // Half of the interpolated width, as each vertex moves that far from the centre line:
            // 0.25 at the first point, 0.05 at the last.
            const float h = ((1 - t) * 0.5f + t * 0.1f) * 0.5f;
            ColorRGBA32 color;
            ConvertColorToColor32(color,
                                  ColorRGBA((1 - t) * start.r / 255.0f + t * end.r / 255.0f,
                                            (1 - t) * start.g / 255.0f + t * end.g / 255.0f,
                                            (1 - t) * start.b / 255.0f + t * end.b / 255.0f,
                                            (1 - t) * start.a / 255.0f + t * end.a / 255.0f));
            vertices[size_t(2 * i)] = {Vector3f(c.x - sx * h, c.y - sy * h, c.z), color, t, 1};
            vertices[size_t(2 * i + 1)] = {Vector3f(c.x + sx * h, c.y + sy * h, c.z), color, t, 0};
            // The bounds use the points before the view transform, while the vertices are written
            // in view space.
            minimum = Min(minimum, points[size_t(i)]);
            maximum = Max(maximum, points[size_t(i)]);
        }
        // Nothing else reads the bounds, so without these two calls the compiler could remove
        // their computation.
        benchmark::DoNotOptimize(minimum);
        benchmark::DoNotOptimize(maximum);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kLinePoints);
}
BENCHMARK(BM_PlainLineStripLoop);

TAVIX_BENCHMARK_COMPARE("BM_BuildLineStrip", "BM_PlainLineStripLoop");

// A grid on the y = 0 plane with 100 instances per row. The division is on integers: i = 5333
// gives (33, 0, 53).
Vector3f InstancePosition(int i)
{
    return Vector3f(float(i % 100), 0, float(i / 100));
}

void BM_BillboardBatch(benchmark::State& state)
{
    EnsureClassesRegistered();
    NullGfxDevice device;
    // The device lives on this function's stack, so the global pointer has to be reset before
    // returning.
    SetGfxDevice(&device);
    Material* material = Material::NewMaterialObject();
    auto* asset = static_cast<BillboardAsset*>(
        CreateObjectFromClassID(ClassID(BillboardAsset), 0, kMemBaseObject, kCreateObjectDefault));
    asset->width = asset->height = 1.0f;
    asset->imageTexCoords.push_back(Vector4f(0, 0, 1, 1));
    asset->rotated.push_back(0);
    const Vector2f corners[kCorners] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1),
                                        Vector2f(1, 1)};
    // Two triangles sharing the edge between corners 1 and 2.
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    asset->vertices.assign(corners, corners + kCorners);
    asset->indices.assign(indices, indices + 6);
    asset->material = PPtr<Material>(material);
    BillboardBatchManager& manager = GetBillboardBatchManager();
    const int id = asset->GetInstanceID();
    // The manager knows the asset by this instance ID, which also selects the material, tags each
    // instance and removes the asset at the end.
    manager.AddAsset(id);
    Material* batchMaterial = manager.GetRendererMaterialForAsset(id);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexInputPosition);
    channels.Bind(kShaderChannelColor, kVertexInputColor);
    channels.Bind(kShaderChannelTexCoord0, kVertexInputTexCoord0);
    channels.Bind(kShaderChannelTexCoord1, ShaderVertexInput(kVertexInputTexCoord0 + 1));
    for (auto _ : state)
    {
        if (!manager.BeginBatch(batchMaterial, &channels))
        {
            // The break is needed because SkipWithError doesn't leave the loop by itself. The
            // cleanup below still runs, and the reporter then lists the run as failed and prints
            // no ratio for its pair.
            state.SkipWithError("no billboard group");
            break;
        }
        for (int i = 0; i < kInstances; ++i)
            manager.AddInstance(id, InstancePosition(i), 1.0f, 2.0f, 0.5f, 0.0f);
        manager.EndBatch();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kInstances * kCorners);
    // Teardown goes from user to used: the manager drops the asset, then the asset goes, then the
    // material it refers to, and the device last.
    manager.RemoveAsset(id);
    DestroySingleObject(asset);
    DestroySingleObject(material);
    SetGfxDevice(nullptr);
}
BENCHMARK(BM_BillboardBatch)->Unit(benchmark::kMicrosecond);

void BM_PlainBillboardBatchLoop(benchmark::State& state)
{
    const Vector2f corners[kCorners] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1),
                                        Vector2f(1, 1)};
    const uint16_t cornerIndices[6] = {0, 1, 2, 2, 1, 3};
    std::vector<uint32_t> words;
    std::vector<uint32_t> vertices(size_t(kInstances) * kCorners * 10);
    std::vector<uint16_t> indices(size_t(kInstances) * 6);
    for (auto _ : state)
    {
        // Clearing keeps the capacity, so only the first iteration pays for growing to 42672
        // words.
        words.clear();
        for (int i = 0; i < kInstances; ++i)
        {
            const Vector3f p = InstancePosition(i);
            const float values[4] = {1.0f, 2.0f, 0.5f, 0.0f};
            // Eight words per instance: three of position, a zero, then the four values. The zero
            // must be stored explicitly because the array starts uninitialised.
            uint32_t instance[8];
            std::memcpy(instance, &p, 12);
            instance[3] = 0;
            std::memcpy(&instance[4], values, 16);
            words.insert(words.end(), instance, instance + 8);
        }
        uint32_t* out = vertices.data();
        uint16_t* index = indices.data();
        uint32_t base = 0;
        for (size_t i = 0; i < words.size(); i += 8)
        {
            // Corner indices are shifted by the vertices already written: the second instance has
            // base 4 and gets 4, 5, 6, 6, 5, 7.
            for (uint16_t c : cornerIndices)
                *index++ = uint16_t(c + base);
            base += kCorners;
            for (const Vector2f& corner : corners)
            {
                // Each vertex is ten words: the first four of the instance, two for the corner,
                // then the instance's last four. Only the corner differs between the four
                // vertices.
                std::memcpy(out, &words[i], 16);
                std::memcpy(out + 4, &corner, 8);
                std::memcpy(out + 6, &words[i + 4], 16);
                out += 10;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kInstances * kCorners);
}
BENCHMARK(BM_PlainBillboardBatchLoop)->Unit(benchmark::kMicrosecond);

// Both names must match the run names exactly, since a pair with a name that isn't found is
// skipped without a message.
TAVIX_BENCHMARK_COMPARE("BM_BillboardBatch", "BM_PlainBillboardBatchLoop");
}  // namespace
