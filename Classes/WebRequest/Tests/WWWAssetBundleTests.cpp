// A bundle downloaded into the cache by version and CRC, read back by the
// persistent manager and asked for its asset.

#include <string>
#include <vector>

#include "Classes/WebRequest/Tests/WWWTestSupport.h"
#include "Foundation/Files/FileUtilities.h"
#include "Foundation/Files/Tests/FileTestSupport.h"
#include "Platform/Host/HostFolders.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Streaming/AssetBundle.h"
#include "Runtime/Streaming/DownloadCache.h"
#include "Runtime/Streaming/Tests/WebArchiveWriter.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/TestPersistentManager.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
// Gives each test a download cache of its own under a temporary library folder, with a persistent
// manager to load the cached files. Tests go through Download and then look on disk below
// EntryFolder.
class CachedBundleDownloads : public WebRequestTest
{
protected:
    void SetUp() override
    {
        // The folder is set before the registry opens because EntryFolder expects the cache below
        // m_Library.
        HostSetFolder(kHostLibraryFolder, m_Library.Path().c_str());
        DownloadCacheRegistry::Get().Open();
        DownloadCacheRegistry::Get().GetCurrentCache()->WaitForIndex();
    }
    void TearDown() override
    {
        // The base class goes first: it cancels transfers and destroys the web streams, so none is
        // left at work when the cache closes.
        WebRequestTest::TearDown();
        DownloadCacheRegistry::Get().Close();
        HostSetFolder(kHostLibraryFolder, nullptr);
    }

    std::string EntryFolder(const std::string& url, const Hash128& version) const
    {
        // The name is made from URL and version alone. The CRC has no part in it, so a download
        // with a wrong CRC would land in the same folder as the right one.
        return m_Library /
               ("TavixCache/Shared/" + Text(DownloadCache::MakeEntryName(url.c_str(), version)));
    }

    // The serialized file CAB-hello: a bundle (path ID 1) whose container
    // names the text asset "hello" (path ID 2). Written for the path it will
    // be read from.
    static std::string HelloFile(const std::string& path)
    {
        auto* bundle = static_cast<AssetBundle*>(
            CreateObjectFromClassID(ClassID(AssetBundle), 0, kMemBaseObject, kCreateObjectDefault));
        auto* text = static_cast<TextAsset*>(
            CreateObjectFromClassID(ClassID(TextAsset), 0, kMemBaseObject, kCreateObjectDefault));
        text->SetName("hello");
        text->AssignScript("hello from the cache");
        // The key is the whole asset path, while the test asks for plain "hello", so the lookup by
        // short name is covered too.
        bundle->m_Container.emplace("assets/hello.txt",
                                    AssetInfo{0, 0, PPtr<Object>(text->GetInstanceID())});
        SerializedFileContents file{path, {{1, bundle}, {2, text}}};
        std::vector<std::vector<uint8_t>> bytes;
        // Fatal assertions need a void function, so a failed write only records the failure and
        // ends in an empty string, which the test stops on.
        EXPECT_TRUE(WriteSerializedFilesToMemory(&file, 1, false, bytes));
        // Both objects are destroyed once written, so the bundle the test loads later has to come
        // from the cached file.
        DestroySingleObject(bundle);
        DestroySingleObject(text);
        return bytes.empty() ? std::string() : std::string(bytes[0].begin(), bytes[0].end());
    }

    // Downloads through the cache; the request's web stream error, "" when none.
    std::string Download(const std::string& url, const Hash128& version, uint32_t crc)
    {
        ConsoleCapture console;  // "cached to"
        // No body (null and -1), then true for a cached download, with the version passed as its
        // two 64-bit halves. RequestRef's own constructor passes false and zeros here.
        RequestRef request(
            WWW::Create(url.c_str(), nullptr, -1, {}, true, version.u64[0], version.u64[1], crc));
        EXPECT_TRUE(TurnUntil([&] { return request->IsDone(); }));
        WebStream* stream = request->GetWebStream();
        EXPECT_NE(stream, nullptr);
        // "no stream" equals neither "" nor the mismatch text, so a missing stream fails the
        // caller's comparison as well.
        return stream != nullptr ? Text(stream->GetError()) : "no stream";
    }

    // Declared before m_Persistent and so destroyed after it: the directory outlives the manager
    // that reads from it.
    TestTempDirectory m_Library;
    TestPersistentManager m_Persistent;
};

TEST_F(CachedBundleDownloads, BundleIsReadFromItsEntryFolderByVersionAndCRC)
{
    const std::string url = server.Url("/hello.bundle");
    // The two versions differ by one in the second half only, so the entry name has to depend on
    // both halves to keep them apart.
    const Hash128 version(0x1234, 0x5678), next(0x1234, 0x5679);
    const std::string folder = EntryFolder(url, version);
    const std::string cabPath = folder + "/CAB-hello";
    const std::vector<WebArchiveFile> files = {{"CAB-hello", HelloFile(cabPath)}};
    ASSERT_FALSE(files[0].bytes.empty());
    const uint32_t crc = ReferenceCRC(files);
    LoopbackRoute route;
    route.body = MakeWebArchive(files).File();
    route.portion = 512;
    server.Route("/hello.bundle", route);

    // A wrong CRC: the stream fails and nothing is cached.
    char mismatch[160];
    std::snprintf(mismatch, sizeof(mismatch),
                  "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load "
                  "AssetBundle",
                  crc + 1, crc);
    EXPECT_EQ(Download(url, version, crc + 1), mismatch);
    EXPECT_FALSE(IsDirectoryCreated(folder.c_str()));

    ASSERT_EQ(Download(url, version, crc), "");
    ASSERT_TRUE(IsFileCreated(cabPath.c_str()));
    EXPECT_TRUE(Contents(cabPath.c_str()) == files[0].bytes);

    // Path ID 1 is the bundle in HelloFile. Deref goes through the persistent manager, which reads
    // the object from the cached file.
    Object* object = PPtr<Object>(GetPersistentManager().PathIDToInstanceID(cabPath, 1)).Deref();
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->GetClassID(), ClassID(AssetBundle));
    auto& bundle = static_cast<AssetBundle&>(*object);
    Object* hello =
        bundle.LoadAsset("hello", [](Object& o) { return o.GetClassID() == ClassID(TextAsset); });
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(Text(static_cast<TextAsset*>(hello)->GetScript()), "hello from the cache");
    // The name matches but the filter accepts only bundles, so the result is null and not an asset
    // of another type.
    EXPECT_EQ(
        bundle.LoadAsset("hello", [](Object& o) { return o.GetClassID() == ClassID(AssetBundle); }),
        nullptr);

    // The same version again replaces the folder: a file left in it goes.
    WriteFileBytes(folder + "/stale", "old");
    ASSERT_EQ(Download(url, version, crc), "");
    EXPECT_FALSE(IsFileCreated((folder + "/stale").c_str()));
    EXPECT_TRUE(Contents(cabPath.c_str()) == files[0].bytes);

    // Another version gets a folder of its own beside the first.
    const std::string nextFolder = EntryFolder(url, next);
    ASSERT_NE(nextFolder, folder);
    ASSERT_EQ(Download(url, next, crc), "");
    EXPECT_TRUE(Contents((nextFolder + "/CAB-hello").c_str()) == files[0].bytes);
    EXPECT_TRUE(IsDirectoryCreated(folder.c_str()));
    // One request each for the wrong CRC, the first good download, the repeat and the next
    // version: the repeat goes to the server again although its entry exists.
    EXPECT_EQ(server.Requests().size(), 4u);
}
}  // namespace
