/*
 * Checks the download cache from its pure functions, which name entries and parse information
 * files, up to a cache opened on a real folder, with locks held by another process and replacement
 * under a running thread. The folder tests start with a cache already opened and indexed by the
 * fixture. Entries they write afterwards reach the index through Reopen, which scans the disk, or
 * through RegisterEntry, which takes a size from the test. Deletion then depends on age, on the
 * in-use set and on lock files, and each of these is tried separately.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "Runtime/Streaming/Tests/ArchiveTestSupport.h"
#include "Runtime/Streaming/Tests/DownloadCacheTestSupport.h"

namespace
{
// True for a folder as well as a file, since the tests ask about entry folders and about the
// "__lock" file inside them.
bool Exists(const std::string& path)
{
    return IsDirectoryCreated(path.c_str()) || IsFileCreated(path.c_str());
}

TEST(DownloadCacheNames, FileNameAndVersionMakeTheEntryName)
{
    // Host, port, folders and query don't count towards the name: the first two addresses differ
    // in all of these and share one entry, as their last component and hash are equal.
    const Hash128 version(0x0123456789abcdefull, 0x1122334455667788ull);
    struct Case
    {
        const char* url;
        Hash128 hash;
        const char* name;
    } cases[] = {
        // SHA-1 of "level.bundle" followed by the hash's bytes in memory order.
        {"http://127.0.0.1:8001/x/level.bundle?v=2", version,
         "56150125700560e5d51c82e7ae642bf947542932"},
        {"http://127.0.0.1:8002/level.bundle", version, "56150125700560e5d51c82e7ae642bf947542932"},
        // A zero hash adds nothing to "level.bundle".
        {"http://127.0.0.1:8002/level.bundle", Hash128(),
         "ea93c7507b836ec421c01a7deed40e13c7a8932f"},
        {"level.bundle?a=1&b=2", Hash128(), "ea93c7507b836ec421c01a7deed40e13c7a8932f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(DownloadCache::MakeEntryName(c.url, c.hash)), c.name) << c.url;
}

TEST(DownloadCacheInfo, EntryInformationIsReadOnlyWhenWhole)
{
    // The text is a line "-1", the time, the number of names and then one name per line. wantNames
    // tells whether the caller asks for the names, which makes the rules stricter: a count of 0 is
    // valid only without them.
    struct Case
    {
        const char* text;
        bool wantNames;
        bool valid;
        int32_t time;
        std::vector<std::string> names;
    } cases[] = {
        {"-1\n1700000000\n2\na/b.bin\nc\n", true, true, 1700000000, {"a/b.bin", "c"}},
        {"-1\n1700000000\n1\na\nextra\n", true, true, 1700000000, {"a"}},
        {"-1\n5\n0\n", false, true, 5, {}},
        // An empty list can't name the entry's files.
        {"-1\n5\n0\n", true, false, 0, {}},
        {"1\n5\n1\na\n", true, false, 0, {}},
        {"-1\n5\n", false, false, 0, {}},
        // No newline after the last line: the line is not there.
        {"-1\n5\n1", false, false, 0, {}},
        {"-1\n5\n1\na", true, false, 0, {}},
        // A count the file does not hold.
        {"-1\n5\n2147483647\na\n", true, false, 0, {}},
        {"-1\n5\n-3\n", false, false, 0, {}},
        // Numbers out of range or not numbers at all.
        {"-1\n99999999999\n1\na\n", true, false, 0, {}},
        {"-1\n12abc\n1\na\n", true, false, 0, {}},
        {"-1\n\n1\na\n", true, false, 0, {}},
        // Names lead below the entry's folder only.
        {"-1\n5\n1\n../../etc/passwd\n", true, false, 0, {}},
        {"-1\n5\n1\n/abs\n", true, false, 0, {}},
        {"", false, false, 0, {}},
    };
    for (const Case& c : cases)
    {
        int32_t time = 0;
        EngineStringVector names;
        // A null pointer skips the names; the time is still parsed.
        EXPECT_EQ(DownloadCache::ParseEntryInfo(c.text, time, c.wantNames ? &names : nullptr),
                  c.valid)
            << c.text;
        // After a failure the outputs are not compared, so callers can't rely on what they hold.
        if (!c.valid)
            continue;
        EXPECT_EQ(time, c.time) << c.text;
        std::vector<std::string> read;
        for (const EngineString& name : names)
            read.push_back(Text(name));
        EXPECT_EQ(read, c.names) << c.text;
    }
}

TEST(DownloadCacheInfo, CacheInformationGivesTheOldestTimeOnlyAfterAVersion)
{
    // The lines are the expiration, a number that must be present and not 0 in these cases for the
    // oldest time to count, and the oldest time. The overflowing case is 2 to the power of 64, one
    // more than a uint64_t holds.
    struct Case
    {
        const char* text;
        bool valid;
        uint64_t expiration;
        uint64_t oldest;
    } cases[] = {
        {"1800000000\n1\n1600000000\n", true, 1800000000, 1600000000},
        {"1800000000\n0\n1600000000\n", true, 1800000000, 7},
        {"1800000000\n1\n", true, 1800000000, 7},
        {"18446744073709551616\n1\n5\n", false, 0, 7},
        {"x\n", false, 0, 7},
        {"", false, 0, 7},
    };
    for (const Case& c : cases)
    {
        uint64_t expiration = 0;
        // A preset of 7 shows whether the parser wrote the value. It must survive both a failed
        // parse and a missing oldest time, so it is compared in every case, unlike the expiration.
        uint64_t oldest = 7;
        EXPECT_EQ(DownloadCache::ParseCacheInfo(c.text, expiration, &oldest), c.valid) << c.text;
        if (c.valid)
        {
            EXPECT_EQ(expiration, c.expiration) << c.text;
        }
        EXPECT_EQ(oldest, c.oldest) << c.text;
    }
}

// Adds nothing to the shared fixture but a suite name for the tests below.
class DownloadCacheFolders : public DownloadCacheTest
{
};

TEST_F(DownloadCacheFolders, EntryInformationWrittenIsReadBack)
{
    std::string folder = m_Dir / "entry";
    CreateDirectoryRecursive(folder.c_str());
    EngineStringVector names = {"CAB-1", "Data/level.bin"};
    // The result is the length of the file written, which leaves 0 free to mean failure.
    size_t length = DownloadCache::WriteEntryInfo(folder.c_str(), names);
    EXPECT_EQ(length, ReadFileBytes(folder + "/__info").size());

    int32_t time = 0;
    EngineStringVector read;
    ASSERT_TRUE(DownloadCache::ReadEntryInfo(folder.c_str(), time, &read));
    EXPECT_EQ(read, names);
    // The time is taken while writing, so a few seconds of difference are allowed for a slow run.
    EXPECT_NEAR(double(time), double(DownloadCache::Now()), 5.0);
    // A file that can't be written answers 0.
    EXPECT_EQ(DownloadCache::WriteEntryInfo((m_Dir / "missing").c_str(), names), 0u);
}

TEST_F(DownloadCacheFolders, IndexingDeletesExpiredEntriesAndCountsTheOthers)
{
    // The ages lie on either side of the expiration period: 151 days is too old, 149 is not.
    std::string expired = MakeEntry("old", 151, {{"a", std::string(100, 'a')}});
    std::string kept = MakeEntry("kept@7", 149, {{"a", std::string(300, 'b')}, {"d/b", "xy"}});
    // Without a readable "__info" an entry never expires.
    std::string bare = Shared("bare");
    CreateDirectoryRecursive(bare.c_str());
    WriteFileBytes(bare + "/f", std::string(10, 'c'));
    WriteFileBytes(Shared("loose-file"), "not an entry");

    // The fixture indexed the folder before these entries existed; only a new scan finds them.
    Reopen();
    EXPECT_FALSE(Exists(expired));
    std::vector<CacheIndexEntry> index = Cache().GetIndex();
    // The loose file is no folder and gets no entry. The order is oldest first, so the entry
    // without information, at time 0, comes before the other.
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(Text(index[0].path), bare);
    EXPECT_EQ(index[0].time, 0u);
    EXPECT_EQ(index[0].size, 10u);
    EXPECT_EQ(Text(index[1].path), kept);
    // The version is read from the folder name, after the "@".
    EXPECT_EQ(index[1].version, 7);
    // The size covers files in subfolders and the "__info" file itself, not only the listed names.
    const uint64_t keptSize = 300 + 2 + ReadFileBytes(kept + "/__info").size();
    EXPECT_EQ(index[1].size, keptSize);
    EXPECT_EQ(Cache().GetBytesUsed(), keptSize + 10);

    // The index thread leaves the cache information behind.
    uint64_t expiration = 0;
    // Preset to 1, so that the 0 expected below must come from the file. It is the time of the
    // entry without information.
    uint64_t oldest = 1;
    EXPECT_TRUE(
        DownloadCache::ParseCacheInfo(ReadFileBytes(Shared("__info")), expiration, &oldest));
    EXPECT_EQ(oldest, 0u);
    // Counted from the moment of indexing, with a minute to spare for the run.
    EXPECT_GT(expiration, DownloadCache::Now() + DownloadCache::kExpirationPeriod - 60);
}

TEST_F(DownloadCacheFolders, FreeSpaceDeletesTheOldestEntriesNotInUse)
{
    DownloadCache& cache = Cache();
    cache.SetMaximumBytes(100);
    std::string inUseSet = MakeEntry("a", 4, {});
    std::string locked = MakeEntry("b", 3, {});
    std::string free = MakeEntry("c", 2, {});
    std::string young = MakeEntry("d", 1, {});
    // The sizes are given, not measured: 20 + 20 + 20 + 30 makes 90 of the 100 bytes allowed.
    for (const auto& [folder, size] :
         {std::pair{inUseSet, 20}, {locked, 20}, {free, 20}, {young, 30}})
        cache.RegisterEntry(folder.c_str(), size);
    ASSERT_EQ(cache.GetBytesUsed(), 90u);
    // Two separate protections are set up: the first folder is in the cache's in-use set, the
    // second is locked on disk by a handle that lives until the test ends.
    cache.AddInUse(inUseSet.c_str());
    DownloadCacheEntryHandle handle(locked.c_str(), {"x"});
    ASSERT_TRUE(handle.IsLocked());

    // 90 + 20 exceeds 100 by 10. The two oldest are protected, so the third goes, leaving 70; 70 +
    // 20 fits and the youngest is spared.
    EXPECT_TRUE(cache.FreeSpace(20));
    EXPECT_TRUE(Exists(inUseSet));
    EXPECT_TRUE(Exists(locked));
    EXPECT_FALSE(Exists(free));
    EXPECT_TRUE(Exists(young));
    EXPECT_EQ(cache.GetBytesUsed(), 70u);

    // What is in use stays, even when the space can't be found without it.
    EXPECT_FALSE(cache.FreeSpace(80));
    EXPECT_TRUE(Exists(inUseSet));
    EXPECT_TRUE(Exists(locked));
    EXPECT_FALSE(Exists(young));
    EXPECT_EQ(cache.GetBytesUsed(), 40u);

    // Released, they go too.
    DownloadCache::ReleaseInUse(DownloadCacheRegistry::Get(), inUseSet.c_str());
    // With the first folder gone 20 bytes remain, and 20 + 90 is over the limit. The locked folder
    // stays because its handle is still alive.
    EXPECT_FALSE(cache.FreeSpace(90));
    EXPECT_FALSE(Exists(inUseSet));
    EXPECT_TRUE(Exists(locked));
}

TEST_F(DownloadCacheFolders, TouchedEntriesMoveToTheYoungEnd)
{
    DownloadCache& cache = Cache();
    std::string a = MakeEntry("a", 3, {});
    std::string b = MakeEntry("b", 2, {});
    std::string c = MakeEntry("c", 1, {});
    for (const std::string& folder : {a, b, c})
        cache.RegisterEntry(folder.c_str(), 1);
    // The oldest entry gets the current time and must move behind the other two, or FreeSpace
    // would still delete it first.
    cache.TouchEntry(a.c_str(), DownloadCache::Now());
    std::vector<std::string> order;
    for (const CacheIndexEntry& entry : cache.GetIndex())
        order.push_back(Text(entry.path));
    EXPECT_EQ(order, (std::vector<std::string>{b, c, a}));
}

TEST_F(DownloadCacheFolders, HandlesLockTheirFolderUntilTheyGo)
{
    // The inner scope ends the handle's life, which must remove the lock file as well as the lock.
    std::string folder = MakeEntry("e", 1, {{"f", "1"}});
    {
        DownloadCacheEntryHandle handle(folder.c_str(), {"f"});
        EXPECT_TRUE(IsFileOrDirectoryInUse(folder.c_str()));
        EXPECT_EQ(handle.GetFileNames(), EngineStringVector{"f"});
    }
    EXPECT_FALSE(Exists(folder + "/__lock"));
    EXPECT_FALSE(IsFileOrDirectoryInUse(folder.c_str()));
}

// A child process holds an exclusive lock on path until the parent lets it go.
class LockingChild
{
public:
    // Two pipes keep the processes in step: the child reports on the first that it has tried the
    // lock, and waits on the second until the parent closes it. The constructor returns only after
    // the report.
    explicit LockingChild(const std::string& path)
    {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(m_Release), 0);
        m_Child = fork();
        if (m_Child == 0)
        {
            // The child inherits this write end too. Kept open, it would stop the read below from
            // ever seeing the end of the pipe, and the destructor would wait forever.
            close(m_Release[1]);
            int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
            // The byte carries the outcome, so a failed open or lock fails the parent's
            // expectation.
            char byte = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 1 : 0;
            (void)!write(ready[1], &byte, 1);
            (void)!read(m_Release[0], &byte, 1);
            // Leaves without running exit handlers or static destructors, which belong to the test
            // process this one was forked from.
            _exit(0);
        }
        // With its own write end closed, the parent reads an end of file instead of hanging if the
        // child dies before reporting.
        close(ready[1]);
        char byte = 0;
        EXPECT_EQ(read(ready[0], &byte, 1), 1);
        EXPECT_EQ(byte, 1);
        close(ready[0]);
    }
    ~LockingChild()
    {
        // Closing the write end is the release signal: the child's read returns and it exits.
        close(m_Release[1]);
        close(m_Release[0]);
        int status = 0;
        // The lock ends with the child's process, so after this wait the path is free and no
        // zombie is left.
        waitpid(m_Child, &status, 0);
    }

private:
    pid_t m_Child = -1;
    int m_Release[2] = {-1, -1};
};

TEST_F(DownloadCacheFolders, OpeningDeletesTemporaryFoldersNobodyWrites)
{
    const std::string temp = Root() + "/Temp/";
    // Three states a temporary folder can be in: no lock file, a lock file nobody holds, and one
    // held by a living process. Only the last protects it.
    for (const char* name : {"crashed", "stale-lock", "written"})
    {
        CreateDirectoryRecursive((temp + name).c_str());
        WriteFileBytes(temp + name + "/part", "x");
    }
    WriteFileBytes(temp + "stale-lock/__lock", "");
    WriteFileBytes(temp + "loose", "x");
    {
        // The lock has to be held before the cache reopens, since opening is what cleans up.
        LockingChild writer(temp + "written/__lock");
        Reopen();
        EXPECT_EQ(Items(temp), std::vector<std::string>{temp + "written"});
    }
    // The writer is gone but its lock file remains; the file alone doesn't keep the folder.
    Reopen();
    EXPECT_TRUE(Items(temp).empty());
}

TEST_F(DownloadCacheFolders, WithoutALibraryFolderNothingIsListedOrDeleted)
{
    // Relative paths would land in the working folder.
    FileSystem::SetCurrentDirectory(m_Dir.Path().c_str());
    // These have the names the cache uses below its root, so a root treated as relative would
    // reach them.
    CreateDirectoryRecursive((m_Dir / "Temp/leftover").c_str());
    CreateDirectoryRecursive((m_Dir / "Shared/old").c_str());
    // Stored at time 1, long expired: indexing this folder would delete it.
    WriteFileBytes(m_Dir / "Shared/old/__info", "-1\n1\n1\na\n");
    HostSetFolder(kHostLibraryFolder, "");
    Reopen();
    EXPECT_TRUE(Cache().GetRoot().empty());
    EXPECT_TRUE(Cache().GetIndex().empty());
    EXPECT_TRUE(Exists(m_Dir / "Temp/leftover"));
    EXPECT_TRUE(Exists(m_Dir / "Shared/old"));
    // Even when asked to create the folder, the cache answers with an empty path.
    EXPECT_TRUE(Cache().GetEntryFolder("x", true).empty());
    EXPECT_TRUE(MakeCacheTempFolder(Cache()).empty());
}
TEST_F(DownloadCacheFolders, ACacheInUseOutlivesItsReplacement)
{
    DownloadCacheRegistry& registry = DownloadCacheRegistry::Get();
    std::shared_ptr<DownloadCache> held = registry.GetCurrentCache();
    // Watches the cache without keeping it alive, so its end can be seen once the last shared
    // pointer is dropped.
    std::weak_ptr<DownloadCache> watch = held;
    const EngineString folder = held->GetEntryFolder("entry", true);
    ASSERT_FALSE(folder.empty());

    registry.Close();
    EXPECT_FALSE(registry.IsReady());
    ASSERT_FALSE(watch.expired());
    // The held cache still answers for its folders after the registry let go.
    EXPECT_EQ(held->GetEntryFolder("entry", false), folder);
    EXPECT_TRUE(held->FreeSpace(1));

    // Asked again, the registry opens a new cache; the old one goes with its
    // last user.
    std::shared_ptr<DownloadCache> current = registry.GetCurrentCache();
    EXPECT_TRUE(registry.IsReady());
    EXPECT_NE(current, held);
    held.reset();
    EXPECT_TRUE(watch.expired());
    // Lets the new cache finish indexing before the fixture takes its folder away.
    current->WaitForIndex();
}

TEST_F(DownloadCacheFolders, AnotherThreadUsesTheCacheWhileItIsReplaced)
{
    // Created before the thread starts, as the thread looks it up without asking for creation.
    const EngineString entry = Cache().GetEntryFolder("entry", true);
    std::atomic<bool> done{false};
    std::thread user(
        [&]
        {
            while (!done.load())
            {
                // A shared pointer of its own for each round keeps one cache alive through the
                // three calls below, even if the main thread replaces it between them.
                std::shared_ptr<DownloadCache> cache =
                    DownloadCacheRegistry::Get().GetCurrentCache();
                EXPECT_FALSE(cache->GetEntryFolder("entry", false).empty());
                cache->FreeSpace(0);
                cache->TouchEntry(entry, DownloadCache::Now());
            }
        });
    // Even rounds open and odd rounds close. After a close the other thread's request may open a
    // cache itself, so both threads can be opening one.
    for (int i = 0; i < 100; ++i)
    {
        if (i % 2 == 0)
            DownloadCacheRegistry::Get().Open();
        else
            DownloadCacheRegistry::Get().Close();
    }
    // Must come before the join, or the loop would never end. The join in turn must precede the
    // end of the test, as the thread uses its locals by reference.
    done = true;
    user.join();
}

}  // namespace
