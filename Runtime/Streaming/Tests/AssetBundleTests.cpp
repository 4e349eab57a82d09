#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Streaming/AssetBundle.h"
#include "Runtime/Streaming/AssetBundleManager.h"
#include "Runtime/Streaming/AssetBundleManifest.h"
#include "Runtime/Streaming/Tests/AssetBundleOldForms.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestPersistentManager.h"

namespace
{
using AssetBundleOldForms::BundleVersion1;
using AssetBundleOldForms::BundleVersion2;
using AssetBundleOldForms::Info;
using AssetBundleOldForms::Name;

void SetTable(AssetBundle& bundle, std::initializer_list<int> ids)
{
    bundle.m_PreloadTable.clear();
    for (int id : ids)
        bundle.m_PreloadTable.push_back(PPtr<Object>(id));
}

// A bundle registered with the manager for the test's lifetime.
struct RegisteredBundle
{
    explicit RegisteredBundle(const char* name) : bundle(NewObjectOfClass<AssetBundle>())
    {
        bundle->m_AssetBundleName = Name(name);
        GetAssetBundleManager().AddBundle(*bundle);
    }
    ~RegisteredBundle()
    {
        GetAssetBundleManager().RemoveBundle(*bundle);
        DestroySingleObject(bundle);
    }
    AssetBundle* operator->() const { return bundle; }
    AssetBundle* bundle;
};

TEST(AssetBundle, MadeHiddenWithCompatibilityOne)
{
    AssetBundle* bundle = NewObjectOfClass<AssetBundle>();
    EXPECT_EQ(bundle->GetHideFlags(), 61);
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 1u);
    EXPECT_TRUE(bundle->IgnoresReferencesInUnusedAssetScan());
    DestroySingleObject(bundle);
}

TEST(AssetBundle, PathLookup)
{
    AssetBundle* bundle = NewObjectOfClass<AssetBundle>();
    bundle->m_Container.emplace("assets/ui/hero.prefab", Info(0, 0, 11));
    bundle->m_Container.emplace("assets/fx/hero.mat", Info(0, 0, 12));
    bundle->m_Container.emplace("Assets/Caps.png", Info(0, 0, 13));
    bundle->m_Container.emplace("plain", Info(0, 0, 14));
    struct Case
    {
        const char* request;
        int asset;  // 0: nothing found
    } cases[] = {
        {"Hero", 12},  // first key in key order
        {"hero.prefab", 11},
        {"hero.mat", 12},
        {"Assets\\UI\\Hero.prefab", 11},  // exact key after lowering
        {"ui/hero", 0},                   // '/' never matches by file name
        {"ui/hero.prefab", 0},
        {"hero.png", 0},
        {"Caps", 0},  // capital keys are never found
        {"Assets/Caps.png", 0},
        {"PLAIN", 14},
        {"", 0},
    };
    for (const Case& c : cases)
    {
        auto range = bundle->GetPathRange(c.request);
        if (c.asset == 0)
            EXPECT_TRUE(range.first == range.second) << c.request;
        else
        {
            ASSERT_FALSE(range.first == range.second) << c.request;
            EXPECT_EQ(range.first->second.asset.GetInstanceID(), c.asset) << c.request;
        }
    }
    DestroySingleObject(bundle);
}

TEST(AssetBundle, StoredFormKeepsContainerOrder)
{
    AssetBundle* bundle = NewObjectOfClass<AssetBundle>();
    bundle->SetName("b");
    bundle->m_Container.emplace("b", Info(0, 1, 0));
    bundle->m_Container.emplace("a", Info(1, 2, 0));
    bundle->m_Container.emplace("b", Info(3, 4, 0));
    bundle->m_Container.emplace("ab", Info(5, 6, 0));
    bundle->m_MainAsset = Info(7, 8, 0);
    bundle->m_RuntimeCompatibility = 0x01020304;
    bundle->m_AssetBundleName = Name("levels");
    bundle->m_Dependencies = {Name("ui"), Name("shared")};
    bundle->m_IsStreamedSceneAssetBundle = true;
    auto ref = [](ByteBuilder& b) { b.Reference(0, 0); };
    const Build build = [&](ByteBuilder& b)
    {
        b.String("b");
        b.U32(0);
        b.U32(4);
        b.String("a").I32(1).I32(2);
        ref(b);
        b.String("ab").I32(5).I32(6);
        ref(b);
        b.String("b").I32(0).I32(1);
        ref(b);
        b.String("b").I32(3).I32(4);
        ref(b);
        b.I32(7).I32(8);
        ref(b);
        b.U32(0x01020304);
        b.String("levels");
        b.U32(2).String("ui").String("shared");
        b.U8(1).U8(0).U8(0).U8(0);
    };
    ByteBuilder little(false), big(true);
    build(little);
    build(big);
    EXPECT_EQ(WriteObjectStream(*bundle), little.Get());
    TypeTree tree;
    GenerateObjectTypeTree(*bundle, tree, kNoTransferOptions);
    // The type-tree reader reports its end before the last field's padding,
    // so only the bytes written back are compared.
    for (int backend = 0; backend < 3; ++backend)
    {
        AssetBundle* copy = NewObjectOfClass<AssetBundle>();
        if (backend == 0)
            EXPECT_EQ(ReadObjectStream<BinaryReadTransfer>(little.Get(), *copy),
                      little.Get().size());
        else if (backend == 1)
            EXPECT_EQ(ReadObjectStream<SwappedBinaryReadTransfer>(big.Get(), *copy),
                      big.Get().size());
        else
            ReadObjectByTypeTree(tree, little.Get(), *copy);
        EXPECT_EQ(WriteObjectStream(*copy), little.Get()) << backend;
        EXPECT_EQ(copy->m_RuntimeCompatibility, 0x01020304u) << backend;
        DestroySingleObject(copy);
    }
    EXPECT_EQ(NodeAt(tree, "m_Container"), "map");
    EXPECT_EQ(NodeAt(tree, "m_Container.Array.data.second"), "AssetInfo");
    EXPECT_EQ(NodeAt(tree, "m_MainAsset.asset"), "PPtr<Object>");
    EXPECT_EQ(NodeAt(tree, "m_RuntimeCompatibility"), "unsigned int");
    EXPECT_EQ(NodeAt(tree, "m_Dependencies.Array.data"), "string");
    DestroySingleObject(bundle);
}

TEST(AssetBundle, ReadsOlderStoredVersions)
{
    {
        BundleVersion1 old;
        TypeTree tree;
        Generate(old, kNoTransferOptions, tree);
        AssetBundle* bundle = NewObjectOfClass<AssetBundle>();
        bundle->m_PreloadTable.push_back(PPtr<Object>(0));
        const Bytes bytes = WriteValue(old);
        EXPECT_EQ(ReadObjectByTypeTree(tree, bytes, *bundle), bytes.size());
        EXPECT_EQ(bundle->m_RuntimeCompatibility, 0u);
        ASSERT_EQ(bundle->m_Container.size(), 2u);
        EXPECT_EQ(bundle->m_Container.begin()->first, "a");
        for (const auto& entry : bundle->m_Container)
            EXPECT_EQ(entry.second.preloadSize, 0);
        DestroySingleObject(bundle);
    }
    {
        BundleVersion2 old;
        TypeTree tree;
        Generate(old, kNoTransferOptions, tree);
        AssetBundle* bundle = NewObjectOfClass<AssetBundle>();
        const Bytes bytes = WriteValue(old);
        ReadObjectByTypeTree(tree, bytes, *bundle);
        EXPECT_EQ(bundle->m_RuntimeCompatibility, 0u);
        EXPECT_STREQ(bundle->m_AssetBundleName.c_str(), "mid");
        ASSERT_EQ(bundle->m_Dependencies.size(), 1u);
        EXPECT_TRUE(bundle->m_IsStreamedSceneAssetBundle);
        DestroySingleObject(bundle);
    }
}

TEST(AssetBundle, PreloadRangesStayInsideTheTable)
{
    AssetBundle* bundle = NewObjectOfClass<AssetBundle>();
    bundle->m_AssetBundleName = Name("ranges");
    SetTable(*bundle, {101, 102, 103});
    bundle->m_Container.emplace("x", Info(1, 2, 5));
    bundle->m_Container.emplace("y", Info(0, 0, 5));
    bundle->m_Container.emplace("z", Info(2, 5, 6));
    bundle->m_Container.emplace("w", Info(-1, 2, 7));
    dynamic_array<int> out;
    EXPECT_TRUE(bundle->AppendPreloadEntriesOf(5, out));
    EXPECT_EQ(std::vector<int>(out.begin(), out.end()), (std::vector<int>{102, 103}));
    out.clear();
    TestLog::ExpectError("AssetBundle 'ranges': preload range 2+5 reaches outside its 3 entries");
    EXPECT_TRUE(bundle->AppendPreloadEntriesOf(6, out));
    EXPECT_EQ(std::vector<int>(out.begin(), out.end()), (std::vector<int>{103}));
    out.clear();
    TestLog::ExpectError("AssetBundle 'ranges': preload range -1+2 reaches outside its 3 entries");
    EXPECT_TRUE(bundle->AppendPreloadEntriesOf(7, out));
    EXPECT_EQ(std::vector<int>(out.begin(), out.end()), (std::vector<int>{101}));
    EXPECT_FALSE(bundle->AppendPreloadEntriesOf(8, out));
    DestroySingleObject(bundle);
}

TEST(AssetBundle, LoadsByNameAndType)
{
    // Real objects: bundles and manifests, told apart by the type test.
    AssetBundle* bundle = NewObjectOfClass<AssetBundle>();
    AssetBundleManifest* first = NewObjectOfClass<AssetBundleManifest>();
    AssetBundleManifest* second = NewObjectOfClass<AssetBundleManifest>();
    AssetBundle* other = NewObjectOfClass<AssetBundle>();
    bundle->m_Container.emplace("a/pair", Info(0, 0, other->GetInstanceID()));
    bundle->m_Container.emplace("a/pair", Info(0, 0, first->GetInstanceID()));
    bundle->m_Container.emplace("a/pair", Info(0, 0, second->GetInstanceID()));
    bundle->m_Container.emplace("a/gone", Info(0, 0, 999999));
    auto manifests = [](Object& o)
    { return o.GetClassIDVirtual() == ClassID(AssetBundleManifest); };
    EXPECT_EQ(bundle->LoadAsset("pair", manifests), first);
    EXPECT_EQ(bundle->LoadAsset("missing", manifests), nullptr);
    std::vector<Object*> all;
    bundle->LoadAssetWithSubAssets("a/pair", manifests, all);
    EXPECT_EQ(all, (std::vector<Object*>{first, second}));
    all.clear();
    bundle->LoadAssetWithSubAssets(
        "", [](Object&) { return true; }, all);
    EXPECT_EQ(all, (std::vector<Object*>{other, first, second}));
    for (Object* o : std::initializer_list<Object*>{bundle, first, second, other})
        DestroySingleObject(o);
}

TEST(AssetBundleManager, FindsBundlesByExactName)
{
    RegisteredBundle b("beta"), a("alpha"), g("gamma");
    AssetBundleManager& manager = GetAssetBundleManager();
    EXPECT_EQ(manager.FindBundleByName("alpha"), a.bundle);
    EXPECT_EQ(manager.FindBundleByName("beta"), b.bundle);
    EXPECT_EQ(manager.FindBundleByName("gamma"), g.bundle);
    EXPECT_EQ(manager.FindBundleByName("alph"), nullptr);
    EXPECT_EQ(manager.FindBundleByName("Beta"), nullptr);
    EXPECT_EQ(manager.FindBundleByName("zeta"), nullptr);
}

std::vector<int> Collect(std::initializer_list<int> ids, std::initializer_list<const char*> names)
{
    dynamic_array<int> list;
    for (int id : ids)
        list.push_back(id);
    AssetBundleManager::NameList bundleNames;
    for (const char* name : names)
        bundleNames.push_back(Name(name));
    AssetBundleManager::IDSet out;
    GetAssetBundleManager().CollectDependencies(list, bundleNames, out);
    return std::vector<int>(out.begin(), out.end());
}

TEST(AssetBundleManager, DependencyWalk)
{
    TestPersistentManager persistent;
    RegisteredBundle a("A"), b("B");
    // A's asset 1 preloads 2 and 3; B holds 2, whose preloads are 4 and 1.
    SetTable(*a.bundle, {2, 3});
    a->m_Container.emplace("one", Info(0, 2, 1));
    a->m_Dependencies = {Name("B")};
    SetTable(*b.bundle, {4, 1});
    b->m_Container.emplace("two", Info(0, 2, 2));
    b->m_Dependencies = {Name("A")};
    EXPECT_EQ(Collect({1}, {"A"}), (std::vector<int>{1, 2, 3, 4}));  // cycle back to 1 ends
    EXPECT_EQ(Collect({1}, {"B"}), (std::vector<int>{1}));           // B does not hold 1
    EXPECT_EQ(Collect({9, 9}, {"A", "missing"}), (std::vector<int>{9}));
    EXPECT_EQ(Collect({2}, {"missing", "B"}), (std::vector<int>{1, 2, 3, 4}));

    dynamic_array<int> objects;
    objects.push_back(1);
    objects.push_back(1);
    AssetBundleManager::NameList names = {Name("A")};
    GetAssetBundleManager().BuildPreloadList(names, objects, false);
    EXPECT_EQ(std::vector<int>(objects.begin(), objects.end()), (std::vector<int>{1, 2, 3, 4}));
}

TEST(AssetBundleManager, LongPreloadChainCompletes)
{
    // Bundle k holds asset k, which preloads asset k + 1 held by bundle k + 1:
    // a chain as deep as it is long.
    constexpr int kLength = 100000;
    std::vector<std::unique_ptr<RegisteredBundle>> bundles;
    char name[16];
    for (int k = 1; k <= kLength; ++k)
    {
        std::snprintf(name, sizeof(name), "c%06d", k);
        bundles.push_back(std::make_unique<RegisteredBundle>(name));
        AssetBundle& bundle = *bundles.back()->bundle;
        SetTable(bundle, {k + 1});
        bundle.m_Container.emplace("a", Info(0, 1, k));
        std::snprintf(name, sizeof(name), "c%06d", k + 1);
        bundle.m_Dependencies = {Name(name)};
    }
    EXPECT_EQ(Collect({1}, {"c000001"}).size(), size_t(kLength + 1));
    // Unregistered from the end, so the sorted list only shrinks at its back.
    while (!bundles.empty())
        bundles.pop_back();
}

TEST(AssetBundleManager, StreamedScenePath)
{
    AssetBundleSourceFile cab{"CAB-1a2b"}, player{"BuildPlayer-Level1.data"}, plain{"data.bin"};
    struct Case
    {
        AssetBundleSourceFile* source;
        const char* path;
    } cases[] = {
        {&cab, "archive:/CAB-1a2b/BuildPlayer-Level1"},
        {&player, "archive:/BuildPlayer-Level1/BuildPlayer-Level1"},
        {&plain, "archive:/BuildPlayer-Level1"},
        {nullptr, "archive:/BuildPlayer-Level1"},
    };
    AssetBundleManager& manager = GetAssetBundleManager();
    for (const Case& c : cases)
    {
        RegisteredBundle bundle("scenes");
        bundle->m_SourceFile = c.source;
        manager.AddStreamedScene("Level1", *bundle.bundle);
        EXPECT_EQ(manager.GetStreamedScenePath("Level1"), c.path);
        EXPECT_EQ(manager.GetStreamedScenePath("Level2"), "");
        EXPECT_EQ(manager.GetStreamedScenePath("level1"), "");
    }
    EXPECT_EQ(manager.GetStreamedScenePath("Level1"), "");
}
}  // namespace
