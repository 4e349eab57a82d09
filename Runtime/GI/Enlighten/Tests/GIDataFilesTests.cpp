// GI data files: their names and folders, the asset bundle fallback, the
// stream's page cache and direct reads, the normal texture and chart map
// formats with damaged files, and what the data store keeps or drops.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Files/AssetBundleFileSystem.h"
#include "Foundation/Files/FileAccessor.h"
#include "Foundation/Files/FileOperations.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/GI/Enlighten/TavixGeoStream.h"
#include "Runtime/GI/GIGuid.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// Bytes 0a 01 02 ... 0f: the text begins "0a01".
const Hash128 kHash(0x0706050403020100ull | 0x0a, 0x0f0e0d0c0b0a0908ull);

// Appends the value's four bytes as they lie in memory, so the built files have the byte order of
// the machine that runs the test.
void Put32(Bytes& bytes, int32_t value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + 4);
}

// Width, height and count 4-byte values 0, 1, 2, ...
Bytes SizedFile(int32_t width, int32_t height, int32_t count)
{
    // The count is kept apart from width and height, so a case can build a file that is too short,
    // too long or has impossible sizes.
    Bytes bytes;
    Put32(bytes, width);
    Put32(bytes, height);
    for (int32_t i = 0; i < count; ++i)
        Put32(bytes, i);
    return bytes;
}

// A kit record: the GUID, then payload bytes.
Bytes KitRecord(uint8_t fill, size_t payload = 8)
{
    // GUID and payload share one fill byte: fill 9 gives a GUID whose two words are both
    // 0x0909090909090909. The default payload makes a record of 24 bytes.
    Bytes bytes(16 + payload, fill);
    return bytes;
}

// Writes GI files by folder, kind and hash into a temporary directory. GoogleTest builds a new
// fixture for each test, so the paths come from that test's own m_Temp.
class GIDataFilesTest : public ::testing::Test
{
protected:
    // The file of kind under the folder's subfolder of the hash.
    void Write(std::string_view folder, const char* kind, const Bytes& bytes,
               const Hash128& hash = kHash)
    {
        // The generated name holds a subfolder of its own, such as "0a/", so the parent
        // directories are made from the whole path and not from the folder alone.
        const std::string path = std::string(folder) + "/" + MakeGIFileName(hash, kind).c_str();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path.c_str()));
    }
    // Input workspace, visibility, system core, normal texture, chart map.
    void WriteSystem(const Hash128& hash = kHash)
    {
        Write(Folder(), "iws.neo", KitRecord(1), hash);
        // The file is a 4-byte length, 20, and then 20 bytes of 2. resize fills only the bytes it
        // adds, so the length written before it stays intact.
        Bytes visibility;
        Put32(visibility, 20);
        visibility.resize(4 + 20, 2);
        Write(Folder(), "vis", visibility, hash);
        Write(Folder(), "rsc.neo", KitRecord(3), hash);
        Write(Folder(), "rnt", SizedFile(2, 2, 4), hash);
        Write(Folder(), "ecm", SizedFile(2, 2, 4), hash);
    }
    EngineString Folder() const { return EngineString((m_Temp / "GI/level1").c_str()); }
    std::string Name(const char* kind) const { return MakeGIFileName(kHash, kind).c_str(); }

    TestTempDirectory m_Temp;
};

TEST_F(GIDataFilesTest, FileNamesUseTheHashSubfolderAndTheKind)
{
    const std::string text = GIHashToString(kHash).c_str();
    ASSERT_EQ(text.substr(0, 4), "0a01");
    EXPECT_EQ(Name("iws.neo"), "0a/" + text + ".iws.neo");
    EXPECT_EQ(Name("vis"), "0a/" + text + ".vis");
    EXPECT_STREQ(GetGIPlatformName(-1), "neo");

    struct Case
    {
        const char* folder;
        const char* fallback;
    };
    // An archive path keeps its bundle part and swaps the rest for "Lightmaps", whatever the scene
    // is called. A path outside an archive gives an empty fallback, even when it has a GI folder
    // in it.
    const Case cases[] = {
        {"archive:/B/GI/S", "archive:/B/Lightmaps"},
        {"archive:/CAB-1/GI/level2", "archive:/CAB-1/Lightmaps"},
        {"/data/GI/level1", ""},
        {"GI/mainData", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetGIFallbackFolder(EngineString(c.folder)), c.fallback) << c.folder;

    // A relative folder is made absolute; an absolute one is joined as it is.
    EXPECT_EQ(ResolveGIFilePath(EngineString("/data/GI"), EngineString("0a/x.vis")),
              "/data/GI/0a/x.vis");
    // The expected path is built with PathToAbsolutePath, so the check holds whatever directory
    // the test is started from.
    EXPECT_EQ(ResolveGIFilePath(EngineString("GI"), EngineString("0a/x.vis")),
              PathToAbsolutePath("GI/0a/x.vis"));
}

TEST_F(GIDataFilesTest, ABundleSceneIsRetriedUnderItsLightmapsFolderAndADataSceneIsNot)
{
    const Bytes core = KitRecord(9);
    const std::string target = m_Temp / "bundled.rsc";
    ASSERT_TRUE(WriteBytesToFile(core.data(), core.size(), target.c_str()));
    // Only the Lightmaps path is redirected to a real file. The read below asks for
    // "archive:/B/GI/S", so it can succeed only through the fallback folder.
    const std::string bundled = std::string("archive:/B/Lightmaps/") + Name("rsc.neo");
    ASSERT_TRUE(GetArchiveRedirect()->AddRedirect(bundled.c_str(), target.c_str()));

    GIKitData* data = nullptr;
    ASSERT_TRUE(ReadGISystemCoreFile(data, EngineString("archive:/B/GI/S"), kHash));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->bytes.size(), core.size());
    EXPECT_EQ(data->GetGuid(), Hash128(0x0909090909090909ull, 0x0909090909090909ull));
    // A successful read leaves the caller owning the data, to be deleted under the kMemGI label.
    TAVIX_DELETE(data, kMemGI);

    // The data folder's scene: one try, then the report.
    Write(m_Temp.Path() + "/Lightmaps", "rsc.neo", core);
    // The core just written sits in the Lightmaps folder beside GI, where the bundle rule would
    // look if it were applied to plain folders too. The read must fail in spite of it.
    TestLog::ExpectError("Failed opening GI file: '" + Name("rsc.neo") + "'.\n");
    EXPECT_FALSE(ReadGISystemCoreFile(data, Folder(), kHash));
    EXPECT_EQ(data, nullptr);
}

TEST_F(GIDataFilesTest, NormalTextureAndChartMapFormats)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        bool ok;
        int32_t width, height;
        int values;
    };
    // Width times height is checked against the values present. 65536 × 32768 is 2^31, one more
    // than a signed 32-bit integer holds. -2 × -2 is 4, which matches the four values in the file,
    // so the product alone can't refuse it. 2147483647 squared leaves 1 in 32 bits, which would
    // also seem to fit. A zero or a single negative width counts as no texels and is accepted.
    const Case cases[] = {
        {"whole", SizedFile(3, 2, 6), true, 3, 2, 6},
        {"longer than needed", SizedFile(1, 2, 5), true, 1, 2, 2},
        {"short", SizedFile(3, 2, 5), false, 0, 0, 0},
        {"no height", Bytes{4, 0, 0, 0}, false, 0, 0, 0},
        {"width 0", SizedFile(0, 7, 0), true, 0, 7, 0},
        {"negative width", SizedFile(-3, 2, 0), true, -3, 2, 0},
        // Damaged sizes: 2^31 texels, both negative, more than a 32-bit product.
        {"2^31 texels", SizedFile(65536, 32768, 4), false, 0, 0, 0},
        {"both negative", SizedFile(-2, -2, 4), false, 0, 0, 0},
        {"huge", SizedFile(2147483647, 2147483647, 4), false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Both kinds get the same bytes, since the two formats share one layout: width, height,
        // then 4-byte values.
        Write(Folder(), "rnt", c.bytes);
        Write(Folder(), "ecm", c.bytes);
        if (!c.ok)
        {
            // The reports are announced before the reads that cause them, with the file's short
            // name and not its folder.
            TestLog::ExpectError("Failed reading from: '" + Name("rnt") + "'.\n");
            TestLog::ExpectError("Failed reading from: '" + Name("ecm") + "'.\n");
        }
        RadiosityNormalTexture* normals = nullptr;
        GIChartMap* charts = nullptr;
        EXPECT_EQ(ReadGINormalTextureFile(normals, Folder(), kHash), c.ok) << c.name;
        EXPECT_EQ(ReadGIChartMapFile(charts, Folder(), kHash), c.ok) << c.name;
        if (!c.ok)
        {
            // A failed read must leave the pointer null, also when the sizes themselves could be
            // read, so that there is nothing for the caller to free.
            EXPECT_EQ(normals, nullptr) << c.name;
            EXPECT_EQ(charts, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(normals, nullptr) << c.name;
        ASSERT_NE(charts, nullptr) << c.name;
        EXPECT_EQ(normals->width, c.width) << c.name;
        EXPECT_EQ(normals->height, c.height) << c.name;
        EXPECT_EQ(charts->width, c.width) << c.name;
        EXPECT_EQ(charts->height, c.height) << c.name;
        // The texels start right behind the structure itself, which is why they are found at
        // normals + 1.
        EXPECT_EQ(normals->texels, reinterpret_cast<uint8_t*>(normals + 1)) << c.name;
        // A chart map without texels has no array at all: width 0 and width -3 both give a null
        // pointer here.
        EXPECT_EQ(charts->values == nullptr, c.values == 0) << c.name;
        for (int i = 0; i < c.values; ++i)
        {
            // The normal texels are plain bytes, so each value is copied out with memcpy before it
            // is compared. In the "longer than needed" case only the first two of the five values
            // are looked at.
            uint32_t texel = 0;
            std::memcpy(&texel, normals->texels + 4 * i, 4);
            EXPECT_EQ(texel, uint32_t(i)) << c.name;
            EXPECT_EQ(charts->values[i], uint32_t(i)) << c.name;
        }
        // The values must start on a 16-byte boundary; a null pointer passes as well, since 0 % 16
        // is 0.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(charts->values) % 16, 0u) << c.name;
        // The two results are released in different ways: the normal texture through its own
        // Destroy, the chart map with TAVIX_DELETE.
        RadiosityNormalTexture::Destroy(normals);
        TAVIX_DELETE(charts, kMemGI);
    }
}

TEST_F(GIDataFilesTest, StreamServesSmallReadsFromPagesAndStraddlingReadsDirectly)
{
    // 12388 bytes: three full pages of 4096 and a last one of only 100.
    Bytes bytes(3 * 4096 + 100);
    // i * 7 alone repeats every 256 bytes, so all pages would look alike. Adding i / 256 sets them
    // apart: byte 0 is 0 and byte 4096 is 16, so data served from the wrong page fails the
    // comparison.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7 + i / 256);
    const std::string path = m_Temp / "stream";
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path.c_str()));
    FileAccessor file;
    ASSERT_TRUE(file.Open(path.c_str(), kReadPermission));
    TavixGeoStream stream(file);

    struct Case
    {
        int64_t position;
        size_t elementSize, count;
    };
    // The reads fall around page borders. 4090 + 8 ends at 4098, past the border at 4096, while
    // 4092 + 4 ends exactly on it. The element of 4096 bytes at 100 can't lie in one page.
    const Case cases[] = {
        {0, 4, 1},     {4, 4, 3},         {4090, 4, 2},  // straddles pages 0 and 1
        {4092, 1, 4},  {100, 4096, 1},    {8192, 2, 7},  // larger than a page
        {0, 1, 12388}, {12388 - 8, 8, 1},                // the whole file, the end
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(stream.Seek(c.position));
        std::vector<uint8_t> out(c.elementSize * c.count);
        // Read answers in elements, not bytes, while Tell moves on by bytes: three elements of 4
        // at position 4 return 3 and end at 16.
        EXPECT_EQ(stream.Read(out.data(), c.elementSize, c.count), c.count) << c.position;
        EXPECT_EQ(0, std::memcmp(out.data(), bytes.data() + c.position, out.size())) << c.position;
        EXPECT_EQ(stream.Tell(), c.position + int64_t(out.size())) << c.position;
        EXPECT_TRUE(stream.IsOk());
    }
    // This relies on the last case of the table, which reads the final 8 bytes.
    EXPECT_TRUE(stream.IsAtEnd());

    // Short at the end: the whole elements delivered, the position kept.
    ASSERT_TRUE(stream.Seek(int64_t(bytes.size()) - 10));
    // Ten bytes are left and sixteen are asked for. Two elements of 4 fit, the 2 bytes behind them
    // are not counted, and the stream stays at size - 10 instead of moving on by 8.
    std::vector<uint8_t> out(16);
    EXPECT_EQ(stream.Read(out.data(), 4, 4), 2u);
    EXPECT_FALSE(stream.IsOk());
    EXPECT_EQ(stream.Tell(), int64_t(bytes.size()) - 10);
    EXPECT_EQ(stream.Read(out.data(), 4, 0), 0u);
}

TEST_F(GIDataFilesTest, StreamWritesThrough)
{
    const std::string path = m_Temp / "written";
    FileAccessor file;
    // Nothing exists at this path yet, so opening for reading and writing has to create the file.
    ASSERT_TRUE(file.Open(path.c_str(), kReadWritePermission));
    TavixGeoStream stream(file);
    const uint32_t values[3] = {1, 2, 3};
    uint32_t read[3] = {};
    EXPECT_EQ(stream.Write(values, 4, 3), 3u);
    ASSERT_TRUE(stream.Seek(0));
    // This read also brings the page into the cache, which the rewrite below depends on to be a
    // real check.
    EXPECT_EQ(stream.Read(read, 4, 3), 3u);
    // A rewrite inside the cached page is read back, not the cache's old bytes.
    ASSERT_TRUE(stream.Seek(4));
    const uint32_t nine = 9;
    EXPECT_EQ(stream.Write(&nine, 4, 1), 1u);
    ASSERT_TRUE(stream.Seek(0));
    EXPECT_EQ(stream.Read(read, 4, 3), 3u);
    // The rewrite at offset 4 covers just the second value, so the file reads 1, 9, 3; the 3 shows
    // that the neighbour was left alone.
    EXPECT_EQ(read[1], 9u);
    EXPECT_EQ(read[2], 3u);
}

TEST_F(GIDataFilesTest, StoreKeepsCompleteSystemsAndDropsPartOnes)
{
    GIDataStore store;
    WriteSystem();
    // The core comes last because its load also brings in the normal texture and the chart map,
    // which have no load call of their own here. After it the system is listed as loaded.
    ASSERT_TRUE(store.LoadSystemInputWorkspace(Folder(), kHash));
    ASSERT_TRUE(store.LoadSystemVisibility(Folder(), kHash));
    ASSERT_TRUE(store.LoadSystemCore(Folder(), kHash));
    EXPECT_NE(store.GetLoadedSystems().Find(kHash), nullptr);
    RadiosityData* record = store.FindSystemData(kHash);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->inputWorkspace, nullptr);
    ASSERT_NE(record->visibility, nullptr);
    EXPECT_EQ(record->visibility->bytes.size(), 20u);
    ASSERT_NE(record->normalTexture, nullptr);
    ASSERT_NE(record->chartMap, nullptr);
    EXPECT_EQ(record->systemCore->GetGuid().u64[0], 0x0303030303030303ull);

    // Another system whose normal texture is missing: the chart map is not
    // tried and everything read for it goes.
    const Hash128 other(0x11, 0x22);
    WriteSystem(other);
    std::filesystem::remove(std::string(Folder().c_str()) + "/" +
                            MakeGIFileName(other, "rnt").c_str());
    // This load succeeds and starts a record for the other system, so the failing core load below
    // has something to take away again.
    ASSERT_TRUE(store.LoadSystemInputWorkspace(Folder(), other));
    TestLog::ExpectError(std::string("Failed opening GI file: '") +
                         MakeGIFileName(other, "rnt").c_str() + "'.\n");
    EXPECT_FALSE(store.LoadSystemCore(Folder(), other));
    EXPECT_EQ(store.FindSystemData(other), nullptr);
    EXPECT_EQ(store.GetLoadedSystems().Find(other), nullptr);
    // The one system left is the first, which a failure under another hash must not touch.
    EXPECT_EQ(store.GetSystemCount(), 1u);
    for (const TestLog::Report& report : TestLog::Reports())
        EXPECT_EQ(report.message.find(".ecm"), std::string::npos) << report.message;

    // A short normal texture: reported, and the record goes too.
    WriteSystem(other);
    // 2 × 2 needs four values and the file has three. It opens, so the report says "Failed reading
    // from" and not "Failed opening".
    Write(Folder(), "rnt", SizedFile(2, 2, 3), other);
    TestLog::ExpectError(std::string("Failed reading from: '") +
                         MakeGIFileName(other, "rnt").c_str() + "'.\n");
    EXPECT_FALSE(store.LoadSystemCore(Folder(), other));
    EXPECT_EQ(store.FindSystemData(other), nullptr);

    // A missing core leaves nothing.
    TestLog::ExpectError(std::string("Failed opening GI file: '") +
                         MakeGIFileName(Hash128(5, 5), "rsc.neo").c_str() + "'.\n");
    // No file was ever written for this hash, so the load fails at the core itself, before any
    // normal texture is asked for.
    EXPECT_FALSE(store.LoadSystemCore(Folder(), Hash128(5, 5)));
    EXPECT_EQ(store.GetSystemCount(), 1u);

    // Clearing has to empty both the records and the list of loaded systems.
    store.ClearAll();
    EXPECT_EQ(store.FindSystemData(kHash), nullptr);
    EXPECT_EQ(store.GetLoadedSystems().size(), 0u);
}

TEST_F(GIDataFilesTest, ProbeSetsAreCommittedInOneStep)
{
    GIDataStore store;
    // The sets are loaded in the order b, a, against the order of their hashes, and both must
    // still be found after the commit.
    const Hash128 a(1, 0), b(2, 0);
    Write(Folder(), "rpc.neo", KitRecord(4), a);
    // With no payload the file is 16 bytes, just the GUID, which is the shortest record that
    // counts as a probe set.
    Write(Folder(), "rpc.neo", KitRecord(5, 0), b);
    ASSERT_TRUE(store.LoadProbeSet(Folder(), b));
    ASSERT_TRUE(store.LoadProbeSet(Folder(), a));
    // Loaded sets wait among the new ones and can't be seen in the loaded list until
    // CommitProbeSets moves them over together.
    EXPECT_EQ(store.GetLoadedProbeSets().size(), 0u);
    store.CommitProbeSets();
    EXPECT_EQ(store.GetLoadedProbeSets().size(), 2u);
    EXPECT_EQ(store.GetNewProbeSets().size(), 0u);
    ASSERT_NE(store.FindProbeSet(a), nullptr);
    EXPECT_EQ(store.FindProbeSet(a)->bytes.size(), 24u);

    // A record shorter than its GUID is no probe set.
    Write(Folder(), "rpc.neo", Bytes(15, 1), a);
    TestLog::ExpectError(std::string("Failed reading from: '") +
                         MakeGIFileName(a, "rpc.neo").c_str() + "'.\n");
    EXPECT_FALSE(store.LoadProbeSet(Folder(), a));
    // The failed reload must not disturb the set committed earlier under the same hash, though its
    // file has been overwritten.
    EXPECT_NE(store.FindProbeSet(a), nullptr);
    store.ClearProbeSets();
    EXPECT_EQ(store.FindProbeSet(a), nullptr);
    EXPECT_EQ(store.GetLoadedProbeSets().size(), 0u);
}
}  // namespace
