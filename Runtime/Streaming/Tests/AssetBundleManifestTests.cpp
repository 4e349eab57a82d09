#include <gtest/gtest.h>

#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Streaming/AssetBundleManifest.h"

namespace
{
SharedName Name(const char* text)
{
    SharedName name;
    name.Assign(text, kMemResource);
    return name;
}

void HashBytes(ByteBuilder& b, uint8_t first)
{
    for (int i = 0; i < 16; ++i)
        b.U8(uint8_t(first + i));
}

Hash128 HashFrom(uint8_t first)
{
    Hash128 hash;
    auto* bytes = reinterpret_cast<uint8_t*>(hash.u64);
    for (int i = 0; i < 16; ++i)
        bytes[i] = uint8_t(first + i);
    return hash;
}

TEST(AssetBundleManifest, MadeHiddenAndEmpty)
{
    AssetBundleManifest* manifest = NewObjectOfClass<AssetBundleManifest>();
    EXPECT_EQ(manifest->GetHideFlags(), 61);
    CheckObjectStoredForm(*manifest, [](ByteBuilder& b) { b.U32(0).U32(0).U32(0).U32(0); });
    DestroySingleObject(manifest);
}

TEST(AssetBundleManifest, StoredFormKeepsEntryOrder)
{
    AssetBundleManifest* manifest = NewObjectOfClass<AssetBundleManifest>();
    manifest->SetName("bundles");
    manifest->AssetBundleNames = {{2, Name("levels")}, {0, Name("ui")}, {2, Name("again")}};
    manifest->AssetBundlesWithVariant = {5, 1, 5};
    AssetBundleInfo withDependencies{HashFrom(0x10), {}};
    withDependencies.AssetBundleDependencies = {0, 1};
    manifest->AssetBundleInfos = {{1, withDependencies}, {0, AssetBundleInfo{HashFrom(0xA0), {}}}};
    CheckObjectStoredForm(*manifest,
                          [](ByteBuilder& b)
                          {
                              b.String("bundles");
                              b.U32(3).I32(2).String("levels").I32(0).String("ui").I32(2).String(
                                  "again");
                              b.U32(3).I32(5).I32(1).I32(5);
                              b.U32(2).I32(1);
                              HashBytes(b, 0x10);
                              b.U32(2).I32(0).I32(1);
                              b.I32(0);
                              HashBytes(b, 0xA0);
                              b.U32(0);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*manifest, tree, kNoTransferOptions);
    EXPECT_EQ(NodeAt(tree, "AssetBundleNames"), "map");
    EXPECT_EQ(NodeAt(tree, "AssetBundleNames.Array.data.second"), "string");
    EXPECT_EQ(NodeAt(tree, "AssetBundlesWithVariant"), "set");
    EXPECT_EQ(NodeAt(tree, "AssetBundleInfos.Array.data.second"), "AssetBundleInfo");
    EXPECT_EQ(NodeAt(tree, "AssetBundleInfos.Array.data.second.AssetBundleDependencies"), "set");
    EXPECT_EQ(NodeAt(tree, "AssetBundleInfos.Array.data.second.AssetBundleHash.bytes[3]"), "UInt8");
    DestroySingleObject(manifest);
}
}  // namespace
