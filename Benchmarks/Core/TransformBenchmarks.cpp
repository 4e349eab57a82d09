// Transforms beside plain glm scene graphs doing the same work, in one run:
// - GetLocalToWorldMatrix of the leaf of a deep chain and of every child of a
//   wide root, after the caches were invalidated (the engine recomputes the
//   invalid part of the chain; glm multiplies the locals down from the root),
//   and with valid caches;
// - setting the positions of 10^4 transforms with change notification (the
//   engine's setter compares, stores and notifies the transform's components
//   and children; the flat glm array stores, marks dirty and calls a listener).
// Items are matrices requested or positions set.

#define GLM_FORCE_INTRINSICS
#define GLM_FORCE_DEFAULT_ALIGNED_GENTYPES
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
// The engine side builds real Transforms in DeepChain and WideRoot, whose destructors take the
// hierarchy down again; the glm side keeps GlmNode records in a vector linked by parent index.
// SmallTurn and GlmNodeOf produce the same local values, so both sides multiply equal matrices.
// The invalid variants clear the caches from the root inside the timed loop, while the cached
// variants leave them alone. The two position benchmarks write a new x to separate, parentless
// transforms on each pass and report the notifications per pass.
const int kWideChildren = 10000;
const int kPositionCount = 10000;

// A unit quaternion about y, which turns by twice the angle put in. For i = 5 the angle is 0.05, a
// turn of 0.1 radians; the remainder keeps the turn at 0.24 or below.
Quaternionf SmallTurn(int i)
{
    float angle = 0.01f * static_cast<float>(i % 13);
    return Quaternionf(0.0f, std::sin(angle), 0.0f, std::cos(angle));
}

// The plain scene graph: local TRS per node, parent index, locals built the
// way glm users build them.
struct GlmNode
{
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
    int parent;
};

// Builds translation * rotation * scale without full matrix products: scaling the three rotation
// columns equals multiplying by the scale on the right, and the position goes straight into the
// fourth column.
glm::mat4 LocalMatrix(const GlmNode& node)
{
    glm::mat4 m = glm::mat4_cast(node.rotation);
    m[0] *= node.scale.x;
    m[1] *= node.scale.y;
    m[2] *= node.scale.z;
    m[3] = glm::vec4(node.position, 1.0f);
    return m;
}

// Climbs from the node to the root, putting each parent's matrix on the left. Nothing is cached,
// so a leaf at depth 1024 costs 1024 local matrices and 1023 products. A parent of -1 ends the
// climb.
glm::mat4 WorldMatrix(const std::vector<GlmNode>& nodes, int index)
{
    glm::mat4 world = LocalMatrix(nodes[index]);
    for (int parent = nodes[index].parent; parent >= 0; parent = nodes[parent].parent)
        world = LocalMatrix(nodes[parent]) * world;
    return world;
}

GlmNode GlmNodeOf(int i, int parent)
{
    float angle = 0.01f * static_cast<float>(i % 13);
    // The glm constructor takes w first, so the cosine leads here, while SmallTurn passes it last.
    return GlmNode{glm::vec3(1.0f, 0.5f, 0.0f),
                   glm::quat(std::cos(angle), 0.0f, std::sin(angle), 0.0f), glm::vec3(1.0f),
                   parent};
}

// Deep chains

struct DeepChain
{
    // The depth must be at least 1: with 0 the root stays null, and the destructor dereferences
    // it.
    explicit DeepChain(int depth)
    {
        EnsureClassesRegistered();
        Transform* parent = nullptr;
        for (int i = 0; i < depth; ++i)
        {
            Transform& t = NewBenchmarkTransform(parent);
            t.SetLocalTRS(Vector3f(1.0f, 0.5f, 0.0f), SmallTurn(i), Vector3f(1.0f, 1.0f, 1.0f));
            // The root keeps the first transform, while the leaf moves on to the newest one.
            root = root != nullptr ? root : &t;
            leaf = &t;
            parent = &t;
        }
    }
    ~DeepChain() { DestroyBenchmarkHierarchy(*root); }
    Transform* root = nullptr;
    Transform* leaf = nullptr;
};

void BM_LocalToWorldDeepInvalid(benchmark::State& state)
{
    DeepChain chain(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        // The invalidation is inside the timed loop, so its cost counts as well.
        chain.root->InvalidateSubtreeCaches();
        benchmark::DoNotOptimize(chain.leaf->GetLocalToWorldMatrix());
    }
    // One matrix is one item whatever the depth, so the item rate falls as the chain grows.
    state.SetItemsProcessed(state.iterations());
}

void BM_LocalToWorldDeepCached(benchmark::State& state)
{
    DeepChain chain(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(chain.leaf->GetLocalToWorldMatrix());
    state.SetItemsProcessed(state.iterations());
}

void BM_GlmWorldMatrixDeep(benchmark::State& state)
{
    std::vector<GlmNode> nodes;
    // Node 0 gets parent -1 and becomes the root; the last node is the leaf.
    for (int i = 0; i < state.range(0); ++i)
        nodes.push_back(GlmNodeOf(i, i - 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(WorldMatrix(nodes, static_cast<int>(nodes.size()) - 1));
    state.SetItemsProcessed(state.iterations());
}

// Wide hierarchies: one root, kWideChildren children

struct WideRoot
{
    WideRoot()
    {
        EnsureClassesRegistered();
        root = &NewBenchmarkTransform(nullptr);
        // The same values as node 0 in BM_GlmWorldMatrixWide; change both together.
        root->SetLocalTRS(Vector3f(3.0f, 0.0f, 0.0f), SmallTurn(5), Vector3f(2.0f, 2.0f, 2.0f));
        for (int i = 0; i < kWideChildren; ++i)
        {
            Transform& t = NewBenchmarkTransform(root);
            t.SetLocalTRS(Vector3f(1.0f, 0.5f, 0.0f), SmallTurn(i), Vector3f(1.0f, 1.0f, 1.0f));
            children.push_back(&t);
        }
    }
    ~WideRoot() { DestroyBenchmarkHierarchy(*root); }
    Transform* root = nullptr;
    std::vector<Transform*> children;
};

void BM_LocalToWorldWideInvalid(benchmark::State& state)
{
    WideRoot wide;
    for (auto _ : state)
    {
        // One invalidation serves the whole pass. The children share the root's matrix, so it
        // needs computing again for the first child only.
        wide.root->InvalidateSubtreeCaches();
        for (Transform* child : wide.children)
            benchmark::DoNotOptimize(child->GetLocalToWorldMatrix());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWideChildren);
}

void BM_LocalToWorldWideCached(benchmark::State& state)
{
    WideRoot wide;
    for (auto _ : state)
        for (Transform* child : wide.children)
            benchmark::DoNotOptimize(child->GetLocalToWorldMatrix());
    state.SetItemsProcessed(int64_t(state.iterations()) * kWideChildren);
}

void BM_GlmWorldMatrixWide(benchmark::State& state)
{
    std::vector<GlmNode> nodes;
    nodes.push_back(
        GlmNode{glm::vec3(3.0f, 0.0f, 0.0f), GlmNodeOf(5, -1).rotation, glm::vec3(2.0f), -1});
    for (int i = 0; i < kWideChildren; ++i)
        nodes.push_back(GlmNodeOf(i, 0));
    for (auto _ : state)
    {
        // The parent's matrix once, then each child's product.
        glm::mat4 parent = LocalMatrix(nodes[0]);
        // Starts at 1 because node 0 is the root, whose matrix was computed above.
        for (size_t i = 1; i < nodes.size(); ++i)
            benchmark::DoNotOptimize(parent * LocalMatrix(nodes[i]));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWideChildren);
}

// Setting positions with change notification

void BM_SetLocalPosition(benchmark::State& state)
{
    const bool listening = state.range(0) != 0;
    EnsureClassesRegistered();
    std::vector<Transform*> transforms;
    for (int i = 0; i < kPositionCount; ++i)
    {
        Transform& t = NewBenchmarkTransform(nullptr);
        if (listening)
            AddComponentWithoutChecks(t.GetGameObject(), kBenchmarkListenerClassID, nullptr);
        transforms.push_back(&t);
    }
    // Cleared after the setup, so that changes made while creating the transforms are not counted.
    TransformChangedCount() = 0;
    float x = 0.0f;
    for (auto _ : state)
    {
        x += 1.0f;  // a new value every pass: every call notifies
        for (Transform* t : transforms)
            t->SetLocalPosition(Vector3f(x, 0.0f, 0.0f));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPositionCount);
    state.counters["notified"] =
        static_cast<double>(TransformChangedCount()) / static_cast<double>(state.iterations());
    // The transforms have no parent, so each is a hierarchy of its own to destroy.
    for (Transform* t : transforms)
        DestroyBenchmarkHierarchy(*t);
}

// A null listener means no notification. Otherwise it is called with the stored context, here the
// address of the counter.
struct GlmFlatTransform
{
    glm::vec3 position;
    uint8_t dirty;
    void (*listener)(void* context, int mask);
    void* context;
};

void CountChange(void* context, int)
{
    ++*static_cast<int*>(context);
}

void BM_GlmSetPosition(benchmark::State& state)
{
    int notified = 0;
    // All the copies share one counter, so with the listener on, a pass adds 10,000 to it.
    std::vector<GlmFlatTransform> transforms(
        kPositionCount, GlmFlatTransform{glm::vec3(0.0f), 0,
                                         state.range(0) != 0 ? &CountChange : nullptr, &notified});
    float x = 0.0f;
    for (auto _ : state)
    {
        x += 1.0f;
        glm::vec3 value(x, 0.0f, 0.0f);
        for (GlmFlatTransform& t : transforms)
        {
            // The same early exit as an engine setter that compares first. As x changes on each
            // pass, it is normally not taken.
            if (t.position == value)
                continue;
            t.position = value;
            t.dirty = 1;
            if (t.listener != nullptr)
                t.listener(t.context, 1);
        }
        // Makes the compiler treat the array as read, so it cannot drop the stores.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPositionCount);
    state.counters["notified"] =
        static_cast<double>(notified) / static_cast<double>(state.iterations());
}
}  // namespace

BENCHMARK(BM_LocalToWorldDeepInvalid)->Arg(8)->Arg(64)->Arg(1024);
BENCHMARK(BM_GlmWorldMatrixDeep)->Arg(8)->Arg(64)->Arg(1024);
BENCHMARK(BM_LocalToWorldDeepCached)->Arg(1024);
BENCHMARK(BM_LocalToWorldWideInvalid);
BENCHMARK(BM_GlmWorldMatrixWide);
BENCHMARK(BM_LocalToWorldWideCached);
BENCHMARK(BM_SetLocalPosition)->ArgName("listener")->Arg(0)->Arg(1);
BENCHMARK(BM_GlmSetPosition)->ArgName("listener")->Arg(0)->Arg(1);
