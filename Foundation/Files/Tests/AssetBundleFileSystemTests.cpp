/*
 * These tests check how paths under "archive:/" are led to files held by other handlers.
 * AddRedirect stores a target under the path's key and mounts the redirect on the shared file
 * system if needed. Setting a FileSystemEntry then picks a handler by path, looks up the key and
 * rebinds the entry to the target's path and handler, so later reads go to the memory or local
 * handler. The lookup happens when the entry is set, so a redirect has to be added before that.
 * The remaining cases cover refused keys, cycles, the key hash and concurrent use.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "Foundation/Files/AssetBundleFileSystem.h"
#include "Foundation/Files/FileAccessor.h"
#include "Foundation/Files/FileOperations.h"
#include "Foundation/Files/LocalFileSystem.h"
#include "Foundation/Files/Tests/FileTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Each test has a redirect of its own; it unmounts itself when it goes away.
class ArchiveRedirect : public FileSystemTest
{
protected:
    // Most targets here are "mem:/" paths, so the memory handler has to be mounted before a test
    // binds an entry to one.
    void SetUp() override
    {
        FileSystemTest::SetUp();
        GetFileSystem()->MountMemoryFileSystem();
    }

    // Reads through the shared file system, so an "archive:/" path is resolved on the way. A
    // failed read is recorded with its path and the test goes on.
    static std::string Contents(const char* path)
    {
        EngineString text;
        EXPECT_TRUE(ReadStringFromFile(&text, path)) << path;
        return std::string(text.data(), text.size());
    }

    AssetBundleFileSystem m_Redirect;
};

// Only the slashes directly after the prefix are dropped; a double slash further in stays part of
// the key. A path that doesn't begin with the prefix comes back whole.
TEST_F(ArchiveRedirect, KeysSkipThePrefixAndTheSlashesAfterIt)
{
    const struct
    {
        const char* path;
        const char* key;
    } cases[] = {
        {"archive:/a/b", "a/b"},
        {"archive://a/b", "a/b"},
        {"archive:/a//b", "a//b"},
        {"archive:/CAB-1/Data", "CAB-1/Data"},  // case is kept
        {"other/archive:/a", "other/archive:/a"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(m_Redirect.GetKey(c.path), c.key) << c.path;
}

TEST_F(ArchiveRedirect, OwnsOnlyPathsThatBeginWithThePrefix)
{
    EXPECT_TRUE(m_Redirect.IsOwner("archive:/x"));
    EXPECT_FALSE(m_Redirect.IsOwner("archive:x"));
    EXPECT_FALSE(m_Redirect.IsOwner("mem:/archive:/x"));
    EXPECT_EQ(m_Redirect.ToAbsolute("archive:/x"), "archive:/x");
    // The prefix is added only when the path doesn't already begin with it.
    EXPECT_EQ(m_Redirect.ToAbsolute("x"), "archive:/x");
    EXPECT_STREQ(m_Redirect.GetName(), "ArchiveRedirect");

    ASSERT_TRUE(m_Redirect.AddRedirect("archive:/x", "mem:/x"));
    EXPECT_EQ(GetFileSystem()->FindHandler("archive:/x"), &m_Redirect);
    EXPECT_EQ(GetFileSystem()->FindHandler("cache/archive:/x"),
              GetFileSystem()->GetLocalFileSystem());
}

TEST_F(ArchiveRedirect, EntriesRebindToTheirTargets)
{
    WriteBytesToFile("from memory", 11, "mem:/bundle/cab");
    WriteFileBytes(Path("cached"), "from disk");
    ASSERT_TRUE(m_Redirect.AddRedirect("archive:/CAB/memory", "mem:/bundle/cab"));
    // The string from Path lives only until the end of this statement, so the lookups below rely
    // on the redirect having its own copy of the target.
    ASSERT_TRUE(m_Redirect.AddRedirect("archive:/CAB/disk", Path("cached").c_str()));

    // Registered with one slash and set with two: both give the key "CAB/memory".
    FileSystemEntry memory("archive://CAB/memory");
    EXPECT_STREQ(memory.GetPath(), "mem:/bundle/cab");
    EXPECT_EQ(memory.GetHandler(), GetFileSystem()->GetMemoryFileSystem());
    EXPECT_EQ(memory.Size(), 11u);
    EXPECT_EQ(Contents("archive:/CAB/memory"), "from memory");

    FileSystemEntry disk("archive:/CAB/disk");
    EXPECT_EQ(std::string(disk.GetPath()), Path("cached"));
    EXPECT_EQ(disk.GetHandler(), GetFileSystem()->GetLocalFileSystem());
    EXPECT_EQ(Contents("archive:/CAB/disk"), "from disk");

    // Unregistered: the device's handler with the path as it is, which fails.
    FileSystemEntry missing("archive:/CAB/other");
    EXPECT_STREQ(missing.GetPath(), "archive:/CAB/other");
    EXPECT_EQ(missing.GetHandler(), GetFileSystem()->GetLocalFileSystem());
    EXPECT_FALSE(missing.Exists());
}

TEST_F(ArchiveRedirect, BindingHappensWhenTheEntryIsSet)
{
    WriteBytesToFile("one", 3, "mem:/one");
    WriteBytesToFile("two", 3, "mem:/two");
    ASSERT_TRUE(m_Redirect.AddRedirect("archive:/other", "mem:/one"));  // mounts the redirect
    FileSystemEntry early("archive:/late");
    ASSERT_TRUE(m_Redirect.AddRedirect("archive:/late", "mem:/one"));
    // The entry was bound before its redirect existed and isn't updated afterwards; only the next
    // Set looks the key up again.
    EXPECT_EQ(early.GetHandler(), GetFileSystem()->GetLocalFileSystem());
    EXPECT_STREQ(early.GetPath(), "archive:/late");
    early.Set("archive:/late");
    EXPECT_STREQ(early.GetPath(), "mem:/one");

    // The second registration of a key replaces the first.
    ASSERT_TRUE(m_Redirect.AddRedirect("archive://late", "mem:/two"));
    EXPECT_EQ(Contents("archive:/late"), "two");
}

TEST_F(ArchiveRedirect, MountsItselfOnce)
{
    FileSystem& fs = *GetFileSystem();
    EXPECT_EQ(fs.FindHandler("archive:/a"), fs.GetLocalFileSystem());  // not before a redirect
    ASSERT_TRUE(m_Redirect.AddRedirect("archive:/a", "mem:/a"));
    EXPECT_EQ(fs.FindHandler("archive:/a"), &m_Redirect);

    // A handler mounted later keeps winning: the next redirect does not mount again.
    AssetBundleFileSystem later;
    fs.Mount(&later);
    ASSERT_TRUE(m_Redirect.AddRedirect("archive:/b", "mem:/b"));
    EXPECT_EQ(fs.FindHandler("archive:/b"), &later);
    fs.Unmount(&later);
    // The redirect for "b" is still stored, but without the mount no path reaches it.
    fs.Unmount(&m_Redirect);
    EXPECT_EQ(fs.FindHandler("archive:/b"), fs.GetLocalFileSystem());
}

TEST_F(ArchiveRedirect, RefusesTheTablesReservedKeysAndOverlongTargets)
{
    // These paths reduce to the keys "" and "<>", since extra slashes are skipped first. Only an
    // exact match is refused, so "<>x" is accepted below.
    const char* reserved[] = {"archive:/", "archive://", "archive:/<>", "archive:///<>"};
    for (const char* path : reserved)
        EXPECT_FALSE(m_Redirect.AddRedirect(path, "mem:/x")) << path;

    ASSERT_TRUE(m_Redirect.AddRedirect("archive:/<>x", "mem:/x"));
    WriteBytesToFile("x", 1, "mem:/x");
    EXPECT_EQ(Contents("archive:/<>x"), "x");

    // A target that does not fit an entry leaves the entry unbound, not cut.
    std::string target = "mem:/" + std::string(kMaxPathLength, 't');
    // The target is five characters longer than kMaxPathLength. Registration accepts it; the
    // length matters only once an entry is set.
    ASSERT_TRUE(m_Redirect.AddRedirect("archive:/long", target.c_str()));
    FileSystemEntry entry;
    EXPECT_FALSE(entry.Set("archive:/long"));
    EXPECT_FALSE(entry.IsBound());
    EXPECT_FALSE(entry.Exists());
}

TEST_F(ArchiveRedirect, ACycleOfRedirectsIsReportedAndLeavesTheEntryUnbound)
{
    // A chain that ends binds; one that comes back to itself is cut and reported.
    WriteBytesToFile("end", 3, "mem:/end");
    ASSERT_TRUE(m_Redirect.AddRedirect("archive:/chain", "archive:/next"));
    ASSERT_TRUE(m_Redirect.AddRedirect("archive:/next", "mem:/end"));
    // Registering a cycle succeeds, even a path that leads to itself. It is found when an entry is
    // bound.
    ASSERT_TRUE(m_Redirect.AddRedirect("archive:/self", "archive:/self"));
    ASSERT_TRUE(m_Redirect.AddRedirect("archive:/ping", "archive:/pong"));
    ASSERT_TRUE(m_Redirect.AddRedirect("archive:/pong", "archive:/ping"));
    EXPECT_EQ(Contents("archive:/chain"), "end");

    // From ping, an even number of redirects leads back to ping and an odd number to pong: after 8
    // the path is ping, after 9 it is pong. Expecting pong therefore checks the count at which the
    // chain is cut, which the self cycle can't show.
    const struct
    {
        const char* path;
        const char* reported;  // where the cycle is cut
    } cycles[] = {{"archive:/self", "archive:/self"}, {"archive:/ping", "archive:/pong"}};
    for (const auto& c : cycles)
    {
        TestLog::ExpectError(std::string("Archive redirects of '") + c.reported +
                             "' form a cycle: more than 8 in a row");
        FileSystemEntry entry;
        EXPECT_FALSE(entry.Set(c.path)) << c.path;
        EXPECT_FALSE(entry.IsBound()) << c.path;
        EXPECT_FALSE(entry.Exists()) << c.path;
    }
}

TEST_F(ArchiveRedirect, KeyHashFoldsSignedBytes)
{
    ArchiveRedirectKeyHash hash;
    const uint64_t start = 5381;
    EXPECT_EQ(hash(""), start);
    // Each step multiplies by 33, then xors the byte: 5381 * 33 = 177573, and xor 97 gives 177604.
    EXPECT_EQ(hash("a"), (start * 33) ^ 'a');
    EXPECT_EQ(hash("ab"), (((start * 33) ^ 'a') * 33) ^ 'b');
    // Bytes above 127 count as negative: every upper bit is flipped.
    EXPECT_EQ(hash("\xff"), (start * 33) ^ ~uint64_t(0));
    // As a signed byte 0x80 is -128, whose low seven bits are zero, so those bits of the product
    // stay and the other 57 flip.
    EXPECT_EQ(hash("\x80"), (start * 33) ^ uint64_t(-128));
}

TEST_F(ArchiveRedirect, RedirectsMayBeAddedWhileOtherThreadsBind)
{
    // Added before the thread starts, so every lookup in it must succeed and any other path counts
    // as wrong.
    ASSERT_TRUE(m_Redirect.AddRedirect("archive:/fixed", "mem:/fixed"));
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread binder(
        [&]
        {
            while (!done.load())
            {
                FileSystemEntry entry("archive:/fixed");
                if (std::string(entry.GetPath()) != "mem:/fixed")
                    ++wrong;
            }
        });
    // No ASSERT_ may stand between the thread's start and its join: it would return from the test,
    // and destroying a joinable std::thread ends the process.
    for (int i = 0; i < 2000; ++i)
    {
        std::string name = "archive:/entry" + std::to_string(i);
        std::string target = "mem:/entry" + std::to_string(i);
        m_Redirect.AddRedirect(name.c_str(), target.c_str());
    }
    // Must come before the join, because the binder loops until it sees the flag.
    done = true;
    binder.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_STREQ(FileSystemEntry("archive:/entry1999").GetPath(), "mem:/entry1999");
}

TEST_F(ArchiveRedirect, TheProcessWideInstance)
{
    AssetBundleFileSystem* redirect = GetArchiveRedirect();
    ASSERT_NE(redirect, nullptr);
    EXPECT_EQ(GetArchiveRedirect(), redirect);
    EXPECT_TRUE(redirect->IsOwner("archive:/x"));
}
}  // namespace
