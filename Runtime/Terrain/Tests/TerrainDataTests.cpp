// Terrain data: its stored form in every backend, the defaults and conversions
// of type-tree reads, references, resource images, and the users set with its
// change messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tests/TerrainTestEnvironment.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

using namespace terraintest;

namespace
{
// Everything put in m_Objects is destroyed after the test. An object that a test destroys itself
// must be made without Make or MakeGameObject, or it would be destroyed twice.
class TerrainDataTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroyObjectImmediate(object);
    }
    TerrainData& Make()
    {
        TerrainData* data = NewTerrainData();
        m_Objects.push_back(data);
        return *data;
    }
    GameObject& MakeGameObject(const char* name, bool listening = false)
    {
        GameObject& gameObject = CreateGameObjectWithComponents(name, nullptr, 0);
        if (listening)
        {
            // The listener is added without checks, so the game object's set of handled messages
            // is renewed afterwards; the change messages are delivered by that set.
            AddComponentWithoutChecks(gameObject, kTestTerrainListenerClassID, nullptr);
            gameObject.UpdateSupportedMessages();
        }
        m_Objects.push_back(&gameObject);
        return gameObject;
    }
    // Raw pointers, destroyed oldest first.
    std::vector<Object*> m_Objects;
};

// Fills every record with one non-default element.
void Populate(TerrainData& data)
{
    // BuildPopulated writes these same values as bytes, so a change here needs the same change
    // there. The reference IDs 11 to 17 all differ, which lets the remap test tell the fields
    // apart by ID.
    data.SetName("hills");
    SplatDatabase& splats = data.GetSplatDatabase();
    SplatPrototype splat;
    splat.texture.SetInstanceID(11);
    splat.normalMap.SetInstanceID(12);
    splat.tileSize = Vector2f(3, 4);
    splat.tileOffset = Vector2f(1, 2);
    splat.specularMetallic = Vector4f(0.1f, 0.2f, 0.3f, 0.4f);
    splat.smoothness = 0.5f;
    splats.m_Splats.push_back(splat);
    splats.m_AlphaTextures.emplace_back(13);
    splats.m_AlphamapResolution = 256;
    splats.m_BaseMapResolution = 128;
    splats.m_ColorSpace = 1;
    splats.m_MaterialRequiresMetallic = false;

    DetailDatabase& details = data.GetDetailDatabase();
    DetailPatch patch;
    patch.bounds = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    for (uint8_t layer : {0, 1, 2})
        patch.layerIndices.push_back(layer);
    // Each layer has one count for each of the 3 × 3 samples of the patch, so three layers need
    // 27. This must agree with m_PatchSamples below.
    for (int n = 0; n < 27; ++n)
        patch.numberOfObjects.push_back(uint8_t(n));
    details.m_Patches.push_back(patch);
    DetailPrototype prototype;
    prototype.prototype.SetInstanceID(14);
    prototype.prototypeTexture.SetInstanceID(15);
    prototype.renderMode = 1;
    prototype.usePrototypeMesh = 1;
    details.m_DetailPrototypes.push_back(prototype);
    details.m_PatchCount = 1;
    details.m_PatchSamples = 3;
    details.m_RandomRotations.push_back(Vector3f(0.1f, 0.2f, 0.3f));
    details.m_WavingGrassStrength = 0.25f;
    details.m_WavingGrassSpeed = 0.75f;
    // Set before the trees but stored after them, so its ID 17 comes behind the tree prefab's 16.
    details.m_PreloadTextureAtlasData.emplace_back(17);

    TreeDatabase& trees = data.GetTreeDatabase();
    TreeInstance tree;
    tree.position = Vector3f(0.1f, 0.2f, 0.3f);
    tree.widthScale = 1.5f;
    tree.heightScale = 2.5f;
    tree.rotation = 0.5f;
    tree.color = ColorRGBA32(10, 20, 30, 40);
    tree.lightmapColor = ColorRGBA32(50, 60, 70, 80);
    trees.m_Instances.push_back(tree);
    TreePrototype kind;
    kind.prefab.SetInstanceID(16);
    kind.bendFactor = 0.3f;
    trees.m_TreePrototypes.push_back(kind);
}

void BuildPopulated(ByteBuilder& b, const StoredHeightmap& heightmap)
{
    // The expected bytes are written out by hand, field by field in stored order, so that a
    // swapped, missing or wrongly padded field shows up as a difference. Fields that Populate
    // leaves alone appear here with their defaults.
    b.String("hills");
    b.I32(1).Reference(11, 0).Reference(12, 0);
    b.F32(3).F32(4).F32(1).F32(2).F32(0.1f).F32(0.2f).F32(0.3f).F32(0.4f).F32(0.5f);
    b.I32(1).Reference(13, 0);
    // The two resolutions and the colour space, then the metallic flag turned off and the
    // smoothness flag at its default of 1. Two bytes of padding follow.
    b.I32(256).I32(128).I32(1).U8(0).U8(1).Align();

    b.I32(1);  // one patch
    b.F32(1).F32(2).F32(3).F32(4).F32(5).F32(6);
    b.I32(3).U8(0).U8(1).U8(2).U8(0);  // a layer byte for each of 3 layers and one of padding
    b.I32(27);
    for (int n = 0; n < 27; ++n)
        b.U8(uint8_t(n));
    // 27 count bytes leave one byte of padding before the next 32-bit field.
    b.Align();
    b.I32(1).Reference(14, 0).Reference(15, 0);
    b.F32(1).F32(2).F32(1).F32(2).F32(10).F32(1);
    // The two default colours are given as bytes over 255, the same division that yields the
    // stored floats.
    b.F32(67 / 255.0f).F32(249 / 255.0f).F32(42 / 255.0f).F32(1);
    b.F32(205 / 255.0f).F32(188 / 255.0f).F32(26 / 255.0f).F32(1);
    b.F32(1).I32(1).I32(1);
    b.I32(1).I32(3);  // patch count, patch samples
    b.I32(1).F32(0.1f).F32(0.2f).F32(0.3f);
    // The tint's four values come first, then strength 0.25, a middle value left at its default of
    // 0.5, and speed 0.75.
    b.F32(0.7f).F32(0.6f).F32(0.5f).F32(0).F32(0.25f).F32(0.5f).F32(0.75f);
    b.I32(1).F32(0.1f).F32(0.2f).F32(0.3f).F32(1.5f).F32(2.5f).F32(0.5f);
    // Both colours are stored as bytes in red, green, blue, alpha order. The last 0 is the tree's
    // prototype index, which Populate does not set.
    b.U8(10).U8(20).U8(30).U8(40).U8(50).U8(60).U8(70).U8(80).I32(0);
    b.I32(1).Reference(16, 0).F32(0.3f);
    b.I32(1).Reference(17, 0);
    WriteHeightmap(b, heightmap);
}

StoredHeightmap Ramp17()
{
    // Level 0 is a single patch of 17 × 17 samples. The weights 10 and 1 tell the axes apart: (3,
    // 5) is 35 and (5, 3) is 53.
    return MakeHeightmap(0, [](int x, int y) { return int16_t(x * 10 + y); });
}

TEST_F(TerrainDataTest, AnEmptyTerrainDataStoresItsDefaults)
{
    TerrainData& data = Make();
    data.SetName("flat");
    CheckObjectStoredForm(data,
                          [](ByteBuilder& b)
                          {
                              b.String("flat");
                              // No splats and no alpha textures, both resolutions at 512 and a
                              // colour space of -1 for not set. The two flags are on, and the two
                              // zero bytes after them are padding.
                              b.I32(0).I32(0).I32(512).I32(512).I32(-1).U8(1).U8(1).U8(0).U8(0);
                              // No patches, no prototypes, a patch count of 0, 8 samples a patch
                              // and no random rotations.
                              b.I32(0).I32(0).I32(0).I32(8).I32(0);
                              b.F32(0.7f).F32(0.6f).F32(0.5f).F32(0);
                              b.F32(0.5f).F32(0.5f).F32(0.5f);
                              // Tree instances, tree prototypes and preloaded atlas textures, all
                              // empty.
                              b.I32(0).I32(0).I32(0);
                              b.I32(0).I32(0).I32(0);         // heights, errors, bounds
                              b.I32(0).I32(0).F32(1).I32(0);  // width, height, thickness, levels
                              b.F32(1).F32(1).F32(1);         // scale
                          });
}

TEST_F(TerrainDataTest, EveryRecordRoundTripsInEveryBackend)
{
    const StoredHeightmap heightmap = Ramp17();  // 289 samples: 2 bytes of padding follow
    // The heightmap comes in by reading a stream, as the other records can be filled in directly
    // afterwards. The test destroys nothing itself, so the data is handed to m_Objects.
    TerrainData& source = *ReadTerrainData(TerrainBytes(heightmap));
    m_Objects.push_back(&source);
    Populate(source);
    CheckObjectStoredForm(source, [&](ByteBuilder& b) { BuildPopulated(b, heightmap); });

    // The tree colours keep their byte order in data of either order.
    for (bool bigEndian : {false, true})
    {
        // The builder writes its numbers in the given byte order, and the reader chosen below has
        // to match it.
        ByteBuilder b(bigEndian);
        BuildPopulated(b, heightmap);
        TerrainData& copy = Make();
        if (bigEndian)
            ReadObjectStream<SwappedBinaryReadTransfer>(b.Get(), copy);
        else
            ReadObjectStream<BinaryReadTransfer>(b.Get(), copy);
        const TreeInstance& tree = copy.GetTreeDatabase().m_Instances.at(0);
        // Written as four single bytes, the colours must not be swapped along with the numbers.
        // Swapping them as one 32-bit value would give (40, 30, 20, 10).
        EXPECT_EQ(tree.color, ColorRGBA32(10, 20, 30, 40)) << bigEndian;
        EXPECT_EQ(tree.lightmapColor, ColorRGBA32(50, 60, 70, 80)) << bigEndian;
        // 3 * 10 + 5 = 35, scaled by the 32766 that stands for full height. This is a 16-bit
        // value, so it does show whether numbers were swapped.
        EXPECT_EQ(copy.GetHeightmap().GetHeight(3, 5), 35.0f / 32766.0f);
    }
}

TEST_F(TerrainDataTest, TypeTreeNamesFlagsAndVersions)
{
    TerrainData& data = Make();
    Populate(data);
    TypeTree tree;
    GenerateObjectTypeTree(data, tree, kNoTransferOptions);
    struct Case
    {
        const char* path;
        const char* type;
        uint32_t flags;
    };
    const uint32_t hidden = kFieldHidden, vector = kFieldVectorOrColor | kFieldHidden;
    const uint32_t aligned = kFieldAlignAfter | kFieldHidden;
    // A field with an aligned part inside it carries the any-child flag, while the aligned field
    // itself carries the align-after flag. For the byte arrays the alignment sits on the inner
    // Array; for m_Heights it sits on the vector.
    const Case cases[] = {
        {"m_SplatDatabase", "SplatDatabase", hidden | kFieldAnyChildAligned},
        {"m_DetailDatabase", "DetailDatabase", hidden | kFieldAnyChildAligned},
        {"m_Heightmap", "Heightmap", hidden | kFieldAnyChildAligned},
        {"m_SplatDatabase.m_Splats.Array.data.tileSize", "Vector2f", vector},
        {"m_SplatDatabase.m_Splats.Array.data.specularMetallic", "Vector4f", vector},
        {"m_SplatDatabase.m_Splats.Array.data.texture", "PPtr<Texture2D>", hidden},
        {"m_SplatDatabase.m_MaterialRequiresSmoothness", "bool", aligned},
        {"m_DetailDatabase.m_Patches.Array.data.bounds.m_Center", "Vector3f", vector},
        {"m_DetailDatabase.m_Patches.Array.data.layerIndices", "vector",
         hidden | kFieldAnyChildAligned},
        {"m_DetailDatabase.m_Patches.Array.data.layerIndices.Array", "Array", aligned},
        {"m_DetailDatabase.m_Patches.Array.data.numberOfObjects.Array", "Array", aligned},
        {"m_DetailDatabase.m_DetailPrototypes.Array.data.healthyColor", "ColorRGBA", vector},
        {"m_DetailDatabase.m_DetailPrototypes.Array.data.prototype", "PPtr<GameObject>", hidden},
        {"m_DetailDatabase.m_RandomRotations", "vector", hidden},
        {"m_DetailDatabase.m_RandomRotations.Array.data", "Vector3f", vector},
        {"m_DetailDatabase.WavingGrassTint", "ColorRGBA", vector},
        {"m_DetailDatabase.m_TreeInstances.Array.data.position", "Vector3f", vector},
        {"m_DetailDatabase.m_TreeInstances.Array.data.color.rgba", "unsigned int", hidden},
        {"m_DetailDatabase.m_TreePrototypes.Array.data.prefab", "PPtr<GameObject>", hidden},
        {"m_Heightmap.m_Heights", "vector", aligned},
        {"m_Heightmap.m_Heights.Array.data", "SInt16", hidden},
        {"m_Heightmap.m_Scale", "Vector3f", vector},
    };
    for (const Case& c : cases)
    {
        // Cleared for each path, so that a lookup that finds nothing cannot pass with the flags of
        // the previous one.
        uint32_t flags = 0;
        EXPECT_EQ(NodeAt(tree, c.path, &flags), c.type) << c.path;
        EXPECT_EQ(flags, c.flags) << c.path;
    }
    // Gives the version of the first node of that type, or -1 if there is none. Where two types
    // share a name, the earlier one in stored order answers.
    auto versionOf = [&](const char* type)
    {
        for (int i = 0; i < tree.GetNodeCount(); ++i)
            if (std::string(tree.GetTypeName(i)) == type)
                return int(tree.GetNode(i).version);
        return -1;
    };
    EXPECT_EQ(versionOf("DetailPrototype"), 2);
    EXPECT_EQ(versionOf("TerrainData"), 1);
    EXPECT_EQ(versionOf("ColorRGBA"), 1);  // the float colours come first
    EXPECT_EQ(NodeAt(tree, "m_Heightmap.m_Thickness"), "float");
    // Thickness is stored before levels.
    int thickness = -1, levels = -1;
    // Nodes are listed in stored order, so comparing two positions in the list compares the places
    // of the fields in the stream.
    for (int i = 0; i < tree.GetNodeCount(); ++i)
    {
        if (std::string(tree.GetFieldName(i)) == "m_Thickness")
            thickness = i;
        if (std::string(tree.GetFieldName(i)) == "m_Levels")
            levels = i;
    }
    EXPECT_LT(thickness, levels);
}

TEST_F(TerrainDataTest, TypeTreeReadsKeepTheDefaultsOfFieldsNotStored)
{
    TerrainData& source = Make();
    // All four values differ from the defaults (-1, 512, 8 and 0), so a default and a stored value
    // cannot be mistaken for each other after the read.
    source.GetSplatDatabase().m_ColorSpace = 1;
    source.GetSplatDatabase().m_BaseMapResolution = 256;
    source.GetDetailDatabase().m_PatchSamples = 4;
    source.GetDetailDatabase().m_PatchCount = 2;
    TypeTree tree;
    GenerateObjectTypeTree(source, tree, kNoTransferOptions);
    Bytes bytes = WriteObjectStream(source);
    // Name (4), splat counts (8), the two resolutions (8): colour space at 20;
    // the splat record ends at 28, and the patch samples follow three fields.
    bytes.erase(bytes.begin() + 40, bytes.begin() + 44);
    // The later field had to go first: taking bytes 20 to 23 out beforehand would have moved the
    // patch samples from 40 to 36.
    bytes.erase(bytes.begin() + 20, bytes.begin() + 24);
    // The type tree must lose exactly the fields that the bytes lost, or every later field would
    // be read from the wrong place.
    const TypeTree stored = TreeWithout(tree, {"m_ColorSpace", "m_PatchSamples"});

    TerrainData& copy = Make();
    // The whole shortened stream is used up, so no bytes were skipped or read twice around the
    // gaps.
    EXPECT_EQ(ReadObjectByTypeTree(stored, bytes, copy), bytes.size());
    EXPECT_EQ(copy.GetSplatDatabase().m_ColorSpace, -1);
    // Direct neighbours of the removed fields still have their stored values, which shows that the
    // read did not slip.
    EXPECT_EQ(copy.GetSplatDatabase().m_BaseMapResolution, 256);
    EXPECT_EQ(copy.GetDetailDatabase().m_PatchSamples, 8);
    EXPECT_EQ(copy.GetDetailDatabase().m_PatchCount, 2);
}

TEST_F(TerrainDataTest, VersionOneDetailPrototypesDrawTheirPrototypesMesh)
{
    GameObject& grass = MakeGameObject("grass");
    struct Case
    {
        const char* name;
        int version;
        bool withPrototype;
        int stored;
        int read;
    };
    // In version 1 the stored value is ignored and the answer follows from the reference: with a
    // prototype 0 becomes 1, without one 1 becomes 0. From version 2 on the stored value counts,
    // so 0 stays 0 even with a prototype.
    const Case cases[] = {
        {"version 1 with its prototype", 1, true, 0, 1},
        {"version 1 without one", 1, false, 1, 0},
        {"version 2 keeps the stored value", 2, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TerrainData& source = Make();
        DetailPrototype prototype;
        // ID 0 makes a null reference.
        prototype.prototype = PPtr<GameObject>(c.withPrototype ? grass.GetInstanceID() : 0);
        prototype.usePrototypeMesh = c.stored;
        source.GetDetailDatabase().m_DetailPrototypes.push_back(prototype);
        TypeTree tree;
        GenerateObjectTypeTree(source, tree, kNoTransferOptions);
        // Only the version in the type tree is changed. The bytes are those of the current layout,
        // so the version alone accounts for any difference in the result.
        for (int i = 0; i < tree.GetNodeCount(); ++i)
            if (std::string(tree.GetTypeName(i)) == "DetailPrototype")
                tree.GetNode(i).version = uint16_t(c.version);
        TerrainData& copy = Make();
        ReadObjectByTypeTree(tree, WriteObjectStream(source), copy);
        ASSERT_EQ(copy.GetDetailDatabase().m_DetailPrototypes.size(), 1u);
        EXPECT_EQ(copy.GetDetailDatabase().m_DetailPrototypes[0].usePrototypeMesh, c.read);
    }
}

TEST_F(TerrainDataTest, StreamedReadsLeaveRecordArraysWithExactStorage)
{
    // Gives the stream of terrain data with this many default splats.
    auto withSplats = [&](int count)
    {
        TerrainData& data = Make();
        data.GetSplatDatabase().m_Splats.resize(size_t(count));
        return WriteObjectStream(data);
    };
    struct Case
    {
        int before;
        int stored;
    };
    // Shrinking, growing, an equal count and an empty array.
    for (const Case& c : {Case{5, 3}, Case{1, 3}, Case{3, 3}, Case{2, 0}})
    {
        TerrainData& data = Make();
        auto& splats = data.GetSplatDatabase().m_Splats;
        // Spare room is reserved on purpose: with 5 splats and a capacity of at least 7, reading 3
        // must give a capacity of 3 and not keep the old storage.
        splats.reserve(size_t(c.before) + 2);
        splats.resize(size_t(c.before));
        ReadObjectStream(withSplats(c.stored), data);
        EXPECT_EQ(splats.size(), size_t(c.stored)) << c.before;
        // With equal counts the array may keep its storage and with it the spare room, so the
        // capacity is not checked.
        if (c.stored != c.before)
        {
            EXPECT_EQ(splats.capacity(), size_t(c.stored)) << c.before;
        }
        // 15 is the default tile size, which the stored splats were written with; it shows that
        // elements in new storage were really filled.
        for (const SplatPrototype& splat : splats)
            EXPECT_EQ(splat.tileSize.x, 15.0f);
    }
}

TEST_F(TerrainDataTest, HeightsReadFromAResourceImageAreNotCopied)
{
    // Three samples in front of the 289 make the heights start inside the image, so an ignored
    // offset would give the wrong pointer. The image is declared before the heightmap and so
    // outlives it, which it must, as the heightmap only points into it.
    std::vector<int16_t> image(289 + 3, 7);
    ResourceImage resource;
    resource.data = image.data();
    resource.size = image.size() * sizeof(int16_t);
    const StoredHeightmap stored = Ramp17();
    ByteBuilder b;
    b.I32(289).I32(6);  // count, byte offset in the image
    b.I32(int32_t(stored.errors.size())).F32(0);
    // Two bounds, 0 and 1, then width and height 17, thickness 1, level 0 and a scale of 1.
    b.I32(2).F32(0).F32(1).I32(17).I32(17).F32(1).I32(0).F32(1).F32(1).F32(1);

    Heightmap heightmap(nullptr);
    SingleBlockStream stream(b.Get());
    BinaryReadTransfer transfer(kNoTransferOptions, kMemTerrain);
    transfer.GetCachedReader().InitRead(stream.GetCache(), 0, stream.size());
    // The reader has to know the image before Transfer runs, because the stream itself holds just
    // a count and an offset in place of the samples.
    transfer.GetCachedReader().ArmResourceImage(&resource);
    heightmap.Transfer(transfer);
    // The reader stops exactly at the end of the stream, so the heights took up no more there than
    // their count and offset.
    EXPECT_EQ(transfer.GetCachedReader().EndRead(), b.Get().size());
    // A byte offset of 6 is 3 samples of 2 bytes. The equal address proves that nothing was
    // copied.
    EXPECT_EQ(heightmap.GetHeights().data(), image.data() + 3);
    EXPECT_FALSE(heightmap.GetHeights().owns_data());
    EXPECT_EQ(heightmap.GetHeight(16, 16), 7.0f / 32766.0f);
}

class RecordingRemap : public GenerateIDFunctor
{
public:
    // Gives back the ID it was handed, so the data keeps its references while the visits are
    // recorded.
    int RemapID(int instanceID, uint32_t metaFlags) override
    {
        visits.push_back(instanceID);
        flags.push_back(metaFlags);
        return instanceID;
    }
    std::vector<int> visits;
    std::vector<uint32_t> flags;
};

TEST_F(TerrainDataTest, RemapVisitsReferencesInStoredOrder)
{
    TerrainData& data = Make();
    Populate(data);
    // A second alpha texture shows that the elements of one array are visited together, before the
    // next field: 13, 18, then 14.
    data.GetSplatDatabase().m_AlphaTextures.emplace_back(18);
    RecordingRemap remap;
    PPtrRemapTransfer transfer(kNoTransferOptions, false);
    transfer.SetGenerateIDFunctor(&remap);
    data.VirtualTransfer(transfer);
    // 17 comes last although Populate sets it before the tree prefab's 16, so the order is that of
    // the stored fields.
    EXPECT_EQ(remap.visits, (std::vector<int>{11, 12, 13, 18, 14, 15, 16, 17}));
    for (uint32_t flags : remap.flags)
        EXPECT_NE(flags & kFieldHidden, 0u);
}

TEST_F(TerrainDataTest, DamagedHeightmapSizesReadAsAnEmptyHeightmap)
{
    // Level 1 is 2 × 2 patches, 33 samples a side.
    const StoredHeightmap valid = MakeHeightmap(1, [](int x, int y) { return int16_t(x + y); });
    struct Case
    {
        const char* name;
        std::function<void(StoredHeightmap&)> damage;
    };
    // Each case breaks one agreement between the sizes, the sample count, the levels and the
    // numbers of errors and bounds. For example, 2 levels would need 65 samples a side, not 33.
    // Two heights take exactly four bytes, so that case also runs without padding.
    const Case cases[] = {
        {"width too small", [](StoredHeightmap& h) { h.width = 17; }},
        {"height too large", [](StoredHeightmap& h) { h.height = 1000; }},
        {"levels beyond the samples", [](StoredHeightmap& h) { h.levels = 2; }},
        {"negative levels", [](StoredHeightmap& h) { h.levels = -1; }},
        {"levels of 16", [](StoredHeightmap& h) { h.levels = 16; }},
        {"an error missing", [](StoredHeightmap& h) { h.errors.pop_back(); }},
        {"a bound missing", [](StoredHeightmap& h) { h.minMax.pop_back(); }},
        {"two heights, no padding", [](StoredHeightmap& h) { h.heights.resize(2); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh copy for every case, so the damages do not add up.
        StoredHeightmap damaged = valid;
        c.damage(damaged);
        const Bytes bytes = TerrainBytes(damaged);
        // Expected before the read that logs it. The numbers come from the damaged form, so the
        // message must report what was stored and not what was made of it.
        TestLog::ExpectError(FormatString("The heightmap of terrain data 'ground' is damaged (%d x "
                                          "%d samples of %zu, %d levels, %zu errors, %zu "
                                          "bounds): it is read as empty",
                                          damaged.width, damaged.height, damaged.heights.size(),
                                          damaged.levels, damaged.errors.size(),
                                          damaged.minMax.size())
                                 .c_str());
        TerrainData& data = Make();
        // Even a damaged heightmap is read to its end; the stream's length is used up in full and
        // the error does not cut the read short.
        EXPECT_EQ(ReadObjectStream(bytes, data), bytes.size());
        const Heightmap& heightmap = data.GetHeightmap();
        EXPECT_TRUE(heightmap.IsEmpty());
        EXPECT_EQ(heightmap.GetWidth(), 0);
        // An empty heightmap has no samples to clamp to, so each query has to answer 0 before it
        // indexes anything, also for coordinates outside.
        EXPECT_EQ(heightmap.GetHeight(-1, 40), 0.0f);
        EXPECT_EQ(heightmap.GetInterpolatedHeight(0.5f, 0.5f), 0.0f);
        EXPECT_EQ(heightmap.GetMaximumHeightError(3, 3, 0), 0.0f);
        EXPECT_EQ(heightmap.GetBounds().m_Extent.x, 0.0f);
    }
}

// Three game objects (two listening) in ascending order of instance ID.
std::vector<GameObject*> Ascending(std::vector<GameObject*> objects)
{
    // Sorts its own copy. The tests need the order of the IDs, which need not be the order in
    // which the objects were made.
    std::sort(objects.begin(), objects.end(),
              [](GameObject* a, GameObject* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return objects;
}

TEST_F(TerrainDataTest, UsersAreASortedSetOfGameObjectIDs)
{
    TerrainData& data = Make();
    const std::vector<GameObject*> users =
        Ascending({&MakeGameObject("a"), &MakeGameObject("b"), &MakeGameObject("c")});
    GameObject &low = *users[0], &middle = *users[1], &high = *users[2];
    ASSERT_LT(high.GetInstanceID(), 0);  // objects made at run time have negative IDs
    // The answer is the user's place in the sorted set and whether it was added. After middle and
    // high, low takes place 0 and moves middle to 1, so adding middle again reports place 1 and
    // false.
    EXPECT_EQ(data.AddUser(&middle), std::make_pair(size_t(0), true));
    EXPECT_EQ(data.AddUser(&high), std::make_pair(size_t(1), true));
    EXPECT_EQ(data.AddUser(&low), std::make_pair(size_t(0), true));
    EXPECT_EQ(data.AddUser(&middle), std::make_pair(size_t(1), false));
    // Null counts as ID 0, which sorts after the negative IDs of the three objects.
    EXPECT_EQ(data.AddUser(nullptr), std::make_pair(size_t(3), true));  // ID 0 comes last
    EXPECT_EQ(data.GetUsers().size(), 4u);
    EXPECT_TRUE(data.HasUser(&low));
    EXPECT_TRUE(data.HasUser(nullptr));
    EXPECT_TRUE(data.RemoveUser(&middle));
    EXPECT_FALSE(data.RemoveUser(&middle));
    EXPECT_FALSE(data.HasUser(&middle));
    EXPECT_EQ(std::vector<int32_t>(data.GetUsers().begin(), data.GetUsers().end()),
              (std::vector<int32_t>{low.GetInstanceID(), high.GetInstanceID(), 0}));
}

TEST_F(TerrainDataTest, UpdateUsersTellsEachLiveUserInIDOrder)
{
    TerrainData& data = Make();
    const std::vector<GameObject*> users = Ascending(
        {&MakeGameObject("a", true), &MakeGameObject("b", true), &MakeGameObject("c", true)});
    // Made directly and not through MakeGameObject, as the test destroys it itself.
    GameObject& gone = CreateGameObjectWithComponents("gone", nullptr, 0);
    // Added out of order, with the object to be destroyed in between, so neither the order of
    // adding nor a gap can pass for the order of the IDs.
    data.AddUser(users[2]);
    data.AddUser(users[0]);
    data.AddUser(&gone);
    data.AddUser(users[1]);
    DestroyObjectImmediate(&gone);

    // The record is shared by all listeners and outlives a test, so it is emptied before use and
    // again at the end.
    TestTerrainListener::Received().clear();
    data.UpdateUsers(TerrainChangedFlags::Everything);
    // 8 is the value of TerrainChangedFlags::Everything. The destroyed user has no entry: its ID
    // no longer leads to an object, and the update goes on to the next.
    const std::vector<std::pair<int, int>> expected = {{users[0]->GetInstanceID(), 8},
                                                       {users[1]->GetInstanceID(), 8},
                                                       {users[2]->GetInstanceID(), 8}};
    EXPECT_EQ(TestTerrainListener::Received(), expected);
    EXPECT_EQ(data.GetUsers().size(), 4u);  // the destroyed user stays
    TestTerrainListener::Received().clear();
}
}  // namespace

namespace
{
// Marks in the listener's record where the heightmap's users were asked to
// make their physics shapes again.
struct PhysicsShapeRecorder : HeightmapUser
{
    // The pair (0, -1) cannot be mistaken for a listener's entry, since a living game object's ID
    // is not 0. Writing to the same record fixes its place among the messages.
    void RecreateHeightFieldShape() override
    {
        TestTerrainListener::Received().emplace_back(0, -1);
    }
};

TEST_F(TerrainDataTest, LoadingTellsEveryUserOfEverythingTwiceBeforeThePhysicsShapes)
{
    TerrainData& data = Make();
    const std::vector<GameObject*> users =
        Ascending({&MakeGameObject("a", true), &MakeGameObject("b", true)});
    data.AddUser(users[1]);
    data.AddUser(users[0]);
    PhysicsShapeRecorder recorder;
    // The node points at the recorder, which is therefore declared first and outlives it.
    HeightmapUserNode node(&recorder);
    data.GetHeightmap().GetUsers().Link(node);
    TestTerrainListener::Received().clear();
    // Called directly, as an object made in memory has not been through a load.
    data.OnAfterLoad(kDidLoadFromDisk);
    const int a = users[0]->GetInstanceID(), b = users[1]->GetInstanceID();
    // Each round reaches both users before the next one starts, and the shape comes last, when
    // both rounds are through.
    EXPECT_EQ(TestTerrainListener::Received(),
              (std::vector<std::pair<int, int>>{{a, 8}, {b, 8}, {a, 8}, {b, 8}, {0, -1}}));
    // What the databases made: the baked maps and the detail atlas.
    EXPECT_NE(data.GetSplatDatabase().GetMetallicSpecularMap(), nullptr);
    EXPECT_NE(data.GetDetailDatabase().GetAtlasTexture(), nullptr);
    TestTerrainListener::Received().clear();
}

TEST_F(TerrainDataTest, DestroyingTellsEveryUserBeforeTheDatabasesReleaseTheirData)
{
    // Not made through Make, because the test destroys the data itself.
    TerrainData* data = NewTerrainData();
    GameObject& user = MakeGameObject("a", true);
    data->AddUser(&user);
    data->OnAfterLoad(kDidLoadFromDisk);
    // IDs are kept and not pointers, so the lookups after the destruction give null instead of
    // following freed memory.
    const int metallicID = data->GetSplatDatabase().GetMetallicSpecularMap()->GetInstanceID();
    const int atlasID = data->GetDetailDatabase().GetAtlasTexture()->GetInstanceID();
    std::vector<bool> alive;
    // Runs while the message is being delivered, the one moment at which the order can be seen:
    // the users must be told while both textures still exist, as they may still point at them.
    TestTerrainListener::OnReceived() = [&](int flags)
    {
        if (flags == TerrainChangedFlags::AboutToBeDestroyed)
            alive = {Object::IDToPointer(metallicID) != nullptr,
                     Object::IDToPointer(atlasID) != nullptr};
    };
    TestTerrainListener::Received().clear();
    DestroyObjectImmediate(data);
    // The callback refers to locals of this test, so it is taken off before they go out of scope.
    TestTerrainListener::OnReceived() = nullptr;
    // One message of 256, the value of AboutToBeDestroyed, and no other change is reported on the
    // way.
    EXPECT_EQ(TestTerrainListener::Received(),
              (std::vector<std::pair<int, int>>{{user.GetInstanceID(), 256}}));
    EXPECT_EQ(alive, (std::vector<bool>{true, true}));
    EXPECT_EQ(Object::IDToPointer(metallicID), nullptr);
    EXPECT_EQ(Object::IDToPointer(atlasID), nullptr);
    TestTerrainListener::Received().clear();
}

TEST_F(TerrainDataTest, ConsistencyRemovesTreesThenDetailLayersOfMissingPrototypes)
{
    TerrainData& data = Make();
    TreeDatabase& trees = data.GetTreeDatabase();
    // Three prototypes make 0 to 2 valid, so the trees with 5 must go and the one with 1 must
    // stay. The bad ones stand first and last, which tests removal at both ends.
    trees.m_TreePrototypes.resize(3);
    for (int index : {5, 1, 5})
    {
        TreeInstance tree;
        tree.index = index;
        trees.m_Instances.push_back(tree);
    }
    DetailDatabase& details = data.GetDetailDatabase();
    // With a single detail prototype only layer 0 is valid, so the patch's layer 1 refers to
    // nothing.
    details.m_DetailPrototypes.resize(1);
    details.m_PatchCount = 1;
    details.m_PatchSamples = 1;
    details.m_Patches.resize(1);
    details.m_Patches[0].layerIndices.push_back(1);
    // One layer and one sample a patch, so one count is the complete set for this patch.
    details.m_Patches[0].numberOfObjects.push_back(4);
    TestLog::ExpectError("Tree removed: invalid prototype 5");
    TestLog::ExpectError("Detail removed: invalid detail layer 1");
    data.CheckConsistency();
    const std::vector<TestLog::Report> reports = TestLog::Reports();
    // Two trees have the missing prototype 5, yet one tree report and one detail report are
    // expected. The first being the tree's shows that trees are checked before details.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].message, "Tree removed: invalid prototype 5");
    ASSERT_EQ(trees.m_Instances.size(), 1u);
    EXPECT_EQ(trees.m_Instances[0].index, 1);
    EXPECT_TRUE(details.m_Patches[0].layerIndices.empty());
    // The counts must go together with their layer, or the patch would hold numbers that belong to
    // no layer.
    EXPECT_TRUE(details.IsPatchEmpty(0, 0));
}
}  // namespace
