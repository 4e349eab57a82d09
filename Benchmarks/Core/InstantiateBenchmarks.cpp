// Instantiating a prefab-like hierarchy of 100 game objects (a transform and
// two parts each: a stored value, a reference to the part of the parent's game
// object and one to an asset outside the hierarchy), beside a deep copy of the
// same tree as plain C++ records: children in std::vector, references fixed up
// afterwards through a std::unordered_map from source to copy. The copy is
// destroyed outside the timed region. Items are copied game objects.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
constexpr int kGameObjectCount = 100;
constexpr int kPartsPerGameObject = 2;
constexpr int kBranching = 4;

// Game object i > 0 hangs under game object (i - 1) / kBranching. Part p of
// game object i refers to part p of its parent's game object (the root's to
// its other part).
int ParentIndex(int i)
{
    return (i - 1) / kBranching;
}

// The index of the part that part p of game object i refers to.
int MemberPartIndex(int i, int p)
{
    return i == 0 ? 1 - p : ParentIndex(i) * kPartsPerGameObject + p;
}

struct EnginePrefab
{
    EnginePrefab()
    {
        asset = CreateObjectFromClassID(ClassID(EditorExtension), 0, kMemBaseObject,
                                        kCreateObjectDefault);
        std::vector<Transform*> transforms;
        std::vector<BenchmarkPart*> parts;
        for (int i = 0; i < kGameObjectCount; ++i)
        {
            Transform& transform =
                NewBenchmarkTransform(i == 0 ? nullptr : transforms[ParentIndex(i)]);
            transform.SetLocalPosition(Vector3f(float(i), 1.0f, 2.0f));
            GameObject& gameObject = transform.GetGameObject();
            gameObject.SetName(("Node" + std::to_string(i)).c_str());
            transforms.push_back(&transform);
            for (int p = 0; p < kPartsPerGameObject; ++p)
            {
                auto* part = static_cast<BenchmarkPart*>(
                    AddComponentWithoutChecks(gameObject, kBenchmarkPartClassID, nullptr));
                part->value = float(i * kPartsPerGameObject + p);
                part->asset = asset;
                parts.push_back(part);
            }
        }
        for (int i = 0; i < kGameObjectCount; ++i)
            for (int p = 0; p < kPartsPerGameObject; ++p)
                parts[i * kPartsPerGameObject + p]->member = parts[MemberPartIndex(i, p)];
        root = transforms[0];
    }
    ~EnginePrefab()
    {
        DestroyBenchmarkHierarchy(*root);
        DestroySingleObject(asset);
    }

    Transform* root;
    Object* asset;
};

void BM_InstantiateHierarchy(benchmark::State& state)
{
    EnsureClassesRegistered();
    EnginePrefab prefab;
    GameObject& source = prefab.root->GetGameObject();
    for (auto _ : state)
    {
        Object* copy = InstantiateObject(source);
        state.PauseTiming();
        DestroyObjectImmediate(copy);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kGameObjectCount);
}

// The plain tree.
struct PlainAsset
{
    int id = 0;
};

struct PlainPart
{
    float value = 0.0f;
    PlainPart* member = nullptr;
    const PlainAsset* asset = nullptr;
};

struct PlainNode
{
    std::string name;
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    float scale[3] = {1, 1, 1};
    PlainNode* parent = nullptr;
    std::vector<std::unique_ptr<PlainNode>> children;
    std::vector<std::unique_ptr<PlainPart>> parts;
};

std::unique_ptr<PlainNode> BuildPlainPrefab(const PlainAsset& asset)
{
    std::vector<PlainNode*> nodes;
    std::vector<PlainPart*> parts;
    std::unique_ptr<PlainNode> root;
    for (int i = 0; i < kGameObjectCount; ++i)
    {
        auto node = std::make_unique<PlainNode>();
        node->name = "Node" + std::to_string(i);
        node->position[0] = float(i);
        node->position[1] = 1.0f;
        node->position[2] = 2.0f;
        for (int p = 0; p < kPartsPerGameObject; ++p)
        {
            auto part = std::make_unique<PlainPart>();
            part->value = float(i * kPartsPerGameObject + p);
            part->asset = &asset;
            parts.push_back(part.get());
            node->parts.push_back(std::move(part));
        }
        nodes.push_back(node.get());
        if (i == 0)
        {
            root = std::move(node);
        }
        else
        {
            node->parent = nodes[ParentIndex(i)];
            node->parent->children.push_back(std::move(node));
        }
    }
    for (int i = 0; i < kGameObjectCount; ++i)
        for (int p = 0; p < kPartsPerGameObject; ++p)
            parts[i * kPartsPerGameObject + p]->member = parts[MemberPartIndex(i, p)];
    return root;
}

std::unique_ptr<PlainNode> CopyPlainNode(const PlainNode& source, PlainNode* parent,
                                         std::unordered_map<const PlainPart*, PlainPart*>& copies,
                                         std::vector<PlainPart*>& copiedParts)
{
    auto copy = std::make_unique<PlainNode>();
    copy->name = source.name;
    std::copy(std::begin(source.position), std::end(source.position), copy->position);
    std::copy(std::begin(source.rotation), std::end(source.rotation), copy->rotation);
    std::copy(std::begin(source.scale), std::end(source.scale), copy->scale);
    copy->parent = parent;
    copy->parts.reserve(source.parts.size());
    for (const auto& part : source.parts)
    {
        copy->parts.push_back(std::make_unique<PlainPart>(*part));
        copies.emplace(part.get(), copy->parts.back().get());
        copiedParts.push_back(copy->parts.back().get());
    }
    copy->children.reserve(source.children.size());
    for (const auto& child : source.children)
        copy->children.push_back(CopyPlainNode(*child, copy.get(), copies, copiedParts));
    return copy;
}

// The deep copy with its references into the copied tree redirected.
std::unique_ptr<PlainNode> InstantiatePlain(const PlainNode& source)
{
    std::unordered_map<const PlainPart*, PlainPart*> copies;
    copies.reserve(kGameObjectCount * kPartsPerGameObject);
    std::vector<PlainPart*> copiedParts;
    copiedParts.reserve(kGameObjectCount * kPartsPerGameObject);
    auto copy = CopyPlainNode(source, nullptr, copies, copiedParts);
    copy->name += "(Clone)";
    for (PlainPart* part : copiedParts)
    {
        auto it = copies.find(part->member);
        if (it != copies.end())
            part->member = it->second;
    }
    return copy;
}

void BM_PlainTreeDeepCopyWithUnorderedMap(benchmark::State& state)
{
    PlainAsset asset;
    std::unique_ptr<PlainNode> prefab = BuildPlainPrefab(asset);
    for (auto _ : state)
    {
        std::unique_ptr<PlainNode> copy = InstantiatePlain(*prefab);
        benchmark::DoNotOptimize(copy.get());
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kGameObjectCount);
}
}  // namespace

BENCHMARK(BM_InstantiateHierarchy);
BENCHMARK(BM_PlainTreeDeepCopyWithUnorderedMap);
