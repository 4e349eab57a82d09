/*
 * Checks the in-memory file system mounted under the mem: prefix, and the multi-block and
 * single-block buffers for file data. SetUp mounts it before the test body runs. Make and Contents
 * write and read whole files by path, and List returns what Enumerate finds without sorting it, so
 * the expected lists also fix the order. Paths act as keys in one sorted, flat set: a folder
 * exists only if it was created, and a file can exist without its parent. Where positions or
 * permissions matter, the tests call Memory() directly with an entry that they keep.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/Files/FileAccessor.h"
#include "Foundation/Files/FileOperations.h"
#include "Foundation/Files/Tests/FileTestSupport.h"

namespace
{
class MemoryFiles : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        GetFileSystem()->MountMemoryFileSystem();
    }

    // Dereferences the pointer unchecked, so the memory file system has to be mounted, which SetUp
    // takes care of.
    MemoryFileSystem& Memory() { return *GetFileSystem()->GetMemoryFileSystem(); }

    // Writing over an existing file replaces its content, which PermissionsDecideWhatAFileMayDo
    // uses to reset its file for each row. A failed ASSERT_TRUE returns from this helper only; the
    // calling test goes on.
    static void Make(const char* path, const std::string& bytes = "")
    {
        ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path)) << path;
    }

    static std::string Contents(const char* path)
    {
        EngineString text;
        EXPECT_TRUE(ReadStringFromFile(&text, path)) << path;
        return std::string(text.data(), text.size());
    }

    // Marks folders with a trailing slash, so that one list of strings shows both path and kind.
    std::vector<std::string> List(const char* path, bool recursive, uint32_t flags = 0,
                                  bool* result = nullptr)
    {
        FileEntryInfoArray out(kMemFile);
        bool ok = GetFileSystem()->Enumerate(path, out, recursive, flags);
        if (result != nullptr)
            *result = ok;
        std::vector<std::string> paths;
        for (const FileEntryInfo& info : out)
            paths.push_back(std::string(info.path) + (info.isDirectory ? "/" : ""));
        return paths;
    }
};

TEST_F(MemoryFiles, KeysIgnoreCaseAndLeadingSlashes)
{
    Make("mem:/Web/Cache/X.TXT", "data");
    // All three lead to the key web/cache/x.txt: letters are folded to lower case, and the slashes
    // after the prefix are dropped, be it one, three or none.
    const char* sameFile[] = {"mem:/web/cache/x.txt", "mem:///WEB/Cache/x.txt",
                              "mem:web/cache/X.txt"};
    for (const char* path : sameFile)
        EXPECT_EQ(Contents(path), "data") << path;
    // Only the prefix and the slashes right after it are skipped.
    EXPECT_FALSE(FileSystemEntry("mem:/web//cache/x.txt").Exists());
    // The listing shows the stored form, in lower case and with one slash, not the spelling that
    // created the file.
    EXPECT_EQ(List("mem:", true), (std::vector<std::string>{"mem:/web/cache/x.txt"}));
}

TEST_F(MemoryFiles, OwnsOnlyPathsThatBeginWithThePrefix)
{
    EXPECT_TRUE(Memory().IsOwner("mem:/x"));
    EXPECT_TRUE(Memory().IsOwner("mem:x"));
    EXPECT_FALSE(Memory().IsOwner("cache/mem:/x"));
    // A leading slash, which makes a path absolute for the local file system, has no such effect
    // here. Only the prefix counts.
    EXPECT_FALSE(Memory().IsAbsolute("/mem:/x"));
    EXPECT_EQ(Memory().ToAbsolute("a/b"), "mem:/a/b");
    EXPECT_STREQ(Memory().GetName(), "Memory");
    EXPECT_STREQ(Memory().GetLastPathComponent("mem:/a/b.txt"), "b.txt");
}

TEST_F(MemoryFiles, AFileBesideAFolderOfTheSameStem)
{
    // "foo.txt" sorts between "foo" and "foo/x".
    ASSERT_TRUE(FileSystemEntry("mem:/foo").CreateAsDir());
    // The dot is 0x2E and the slash 0x2F, so foo.txt comes before foo/x and a folder's contents
    // need not directly follow it. A scan that stops at the first key outside the folder would
    // miss x.
    Make("mem:/foo/x", "x");
    Make("mem:/foo.txt", "t");
    Make("mem:/foobar/y", "y");

    // foo/x and foobar/y lie a level deeper, and no folder foobar was created, so neither they nor
    // foobar appear.
    EXPECT_EQ(List("mem:", false), (std::vector<std::string>{"mem:/foo/", "mem:/foo.txt"}));
    EXPECT_EQ(List("mem:/foo", false), (std::vector<std::string>{"mem:/foo/x"}));
    EXPECT_EQ(List("mem:/foo/", true), (std::vector<std::string>{"mem:/foo/x"}));

    FileSystemEntry folder("mem:/foo");
    EXPECT_FALSE(folder.Delete(false));  // not empty
    EXPECT_TRUE(FileSystemEntry("mem:/foo/x").Exists());

    // The match has to include the slash: taking foo alone as the prefix would also delete foo.txt
    // and foobar/y.
    EXPECT_TRUE(folder.Delete(true));
    EXPECT_FALSE(folder.Exists());
    EXPECT_FALSE(FileSystemEntry("mem:/foo/x").Exists());
    EXPECT_EQ(Contents("mem:/foo.txt"), "t");
    EXPECT_EQ(Contents("mem:/foobar/y"), "y");
}

TEST_F(MemoryFiles, ParentsAreNeverCreated)
{
    Make("mem:/a/b.txt", "b");
    EXPECT_FALSE(FileSystemEntry("mem:/a").Exists());
    EXPECT_TRUE(List("mem:", false).empty());
    EXPECT_EQ(List("mem:", true), (std::vector<std::string>{"mem:/a/b.txt"}));
    bool result = true;
    EXPECT_TRUE(List("mem:/a", false, 0, &result).empty());
    EXPECT_FALSE(result);  // the folder itself must exist

    EngineString parent;
    // The result tells whether the parent exists as a folder, but its path is filled in either
    // way. The same query succeeds once the folder has been created.
    EXPECT_FALSE(Memory().GetParentDirectory("mem:/a/b.txt", parent));
    EXPECT_EQ(parent, "mem:/a");
    FileSystemEntry("mem:/a").CreateAsDir();
    EXPECT_TRUE(Memory().GetParentDirectory("mem:/a/b.txt", parent));
    EXPECT_TRUE(Memory().GetParentDirectory("mem:/a", parent));  // the root
    EXPECT_EQ(parent, "mem:");
}

TEST_F(MemoryFiles, EnumerateFlagsAndTheFlatListing)
{
    FileSystemEntry("mem:/d").CreateAsDir();
    FileSystemEntry("mem:/.hid").CreateAsDir();
    Make("mem:/d/f");
    Make("mem:/.hid/g");
    Make("mem:/.dot");
    using Paths = std::vector<std::string>;
    // The lists follow key order. Since nothing is hidden here, skipping visible files drops .dot
    // as well. Dot names are judged by the last component only, which is why .hid/g stays when
    // .hid is skipped.
    const struct
    {
        uint32_t flags;
        Paths paths;
    } cases[] = {
        {0, {"mem:/.dot", "mem:/.hid/", "mem:/.hid/g", "mem:/d/", "mem:/d/f"}},
        {kEnumerateSkipVisibleFiles, {"mem:/.hid/", "mem:/d/"}},
        {kEnumerateSkipVisibleDirectories, {"mem:/.dot", "mem:/.hid/g", "mem:/d/f"}},
        // The listing is flat: what lies under a skipped folder is still listed.
        {kEnumerateSkipDotNames, {"mem:/.hid/g", "mem:/d/", "mem:/d/f"}},
        {kEnumerateSkipHiddenFiles,
         {"mem:/.dot", "mem:/.hid/", "mem:/.hid/g", "mem:/d/",
          "mem:/d/f"}},  // nothing is hidden in memory
    };
    for (const auto& c : cases)
        EXPECT_EQ(List("mem:", true, c.flags), c.paths) << c.flags;

    FileEntryInfoArray out(kMemFile);
    FileSystemEntry entry("mem:/d");
    ASSERT_TRUE(Memory().Enumerate(entry, out, false, nullptr, 0));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].isHidden);
    EXPECT_FALSE(out[0].isSymLink);
    EXPECT_EQ(out[0].modificationTime.ToUInt64(), 0u);
}

TEST_F(MemoryFiles, NodeQueries)
{
    FileSystemEntry("mem:/dir").CreateAsDir();
    Make("mem:/file", "12345");
    const struct
    {
        const char* path;
        bool exists;
        bool isDirectory;
        uint64_t size;
    } cases[] = {
        {"mem:/dir", true, true, 0},
        {"mem:/file", true, false, 5},
        {"mem:/missing", false, false, 0},
        {"mem:", true, true, 0},  // the root
    };
    for (const auto& c : cases)
    {
        FileSystemEntry entry(c.path);
        EXPECT_EQ(entry.Exists(), c.exists) << c.path;
        EXPECT_EQ(entry.IsDirectory(), c.isDirectory) << c.path;
        EXPECT_EQ(entry.Size(), c.size) << c.path;
        // Memory files carry no time, so 0 is expected for existing and missing paths alike.
        EXPECT_EQ(Memory().LastModified(entry).ToUInt64(), 0u) << c.path;
        EXPECT_FALSE(Memory().IsSymLink(entry));
        EXPECT_FALSE(entry.SetFileFlags(1, 1));
    }
    // Creating does not replace what is there. The local CreateAsFile, by contrast, empties an
    // existing file and succeeds.
    EXPECT_FALSE(FileSystemEntry("mem:/file").CreateAsFile());
    EXPECT_FALSE(FileSystemEntry("mem:/file").CreateAsDir());
    EXPECT_FALSE(FileSystemEntry("mem:/dir").CreateAsFile());
}

TEST_F(MemoryFiles, DeleteFailures)
{
    FileSystemEntry empty("mem:/empty");
    ASSERT_TRUE(empty.CreateAsDir());
    // The root can't be deleted under either spelling, not even recursively.
    EXPECT_FALSE(FileSystemEntry("mem:").Delete(true));
    EXPECT_FALSE(FileSystemEntry("mem:/").Delete(true));
    EXPECT_FALSE(FileSystemEntry("mem:/missing").Delete(false));
    EXPECT_TRUE(empty.Delete(false));
}

TEST_F(MemoryFiles, OpenRulesForReadersAndWriters)
{
    Make("mem:/f", "abc");
    FileAccessor reader1;
    FileAccessor reader2;
    ASSERT_TRUE(reader1.Open("mem:/f", kReadPermission));
    ASSERT_TRUE(reader2.Open("mem:/f", kReadPermission));  // readers share
    // Locked means that a writer has the file open; readers alone do not lock it.
    EXPECT_FALSE(FileSystemEntry("mem:/f").IsLocked());

    FileAccessor writer;
    ASSERT_TRUE(writer.Open("mem:/f", kReadWritePermission));  // a writer may join readers
    EXPECT_TRUE(FileSystemEntry("mem:/f").IsLocked());
    FileAccessor second;
    EXPECT_FALSE(second.Open("mem:/f", kWritePermission));  // but not another writer
    FileAccessor reader3;
    EXPECT_FALSE(reader3.Open("mem:/f", kReadPermission));  // nor a reader while it writes
    // It is this close that lets second open below, since readers do not keep a writer out.
    EXPECT_TRUE(writer.Close());
    EXPECT_TRUE(reader1.Close());
    EXPECT_TRUE(reader2.Close());
    EXPECT_TRUE(second.Open("mem:/f", kWritePermission));
    EXPECT_TRUE(second.Close());

    FileAccessor invalid;
    EXPECT_FALSE(invalid.Open("mem:/f", FilePermission(7)));
    FileAccessor missing;
    EXPECT_FALSE(missing.Open("mem:/missing", kReadPermission));
    // The failed open for reading must not have created the file on the way.
    EXPECT_FALSE(FileSystemEntry("mem:/missing").Exists());

    // A folder opens for reading as an empty file, and never for writing.
    FileSystemEntry("mem:/dir").CreateAsDir();
    FileAccessor folder;
    ASSERT_TRUE(folder.Open("mem:/dir", kReadPermission));
    EXPECT_EQ(folder.Size(), 0u);
    FileAccessor folderWriter;
    EXPECT_FALSE(folderWriter.Open("mem:/dir", kWritePermission));
}

TEST_F(MemoryFiles, PermissionsDecideWhatAFileMayDo)
{
    Make("mem:/f", "abc");
    // Write permission empties the file on opening, hence the size 0, and append starts at the
    // end, hence position 3. Setting the length needs the right to write, and the right to write
    // does not bring the right to read.
    const struct
    {
        FilePermission permission;
        bool canRead;
        bool canWrite;
        uint64_t sizeAfterOpen;
        uint64_t position;
    } cases[] = {
        {kReadPermission, true, false, 3, 0},
        {kWritePermission, false, true, 0, 0},
        {kReadWritePermission, true, true, 3, 0},
        {kAppendPermission, false, true, 3, 3},
    };
    for (const auto& c : cases)
    {
        Make("mem:/f", "abc");
        FileSystemEntry entry("mem:/f");
        ASSERT_TRUE(Memory().Open(entry, c.permission, kFileBehaviourNone));
        EXPECT_EQ(Memory().Size(entry), c.sizeAfterOpen) << c.permission;
        EXPECT_EQ(Memory().Position(entry), c.position) << c.permission;
        char byte;
        uint64_t count = 0;
        EXPECT_EQ(Memory().Read(entry, 0, 1, &byte, &count), c.canRead) << c.permission;
        EXPECT_EQ(Memory().Write(entry, 1, "Z", &count), c.canWrite) << c.permission;
        EXPECT_EQ(Memory().SetLength(entry, 2), c.canWrite) << c.permission;
        EXPECT_TRUE(Memory().Close(entry));
        // Closing twice fails here, whereas the local file system accepts a close without a
        // stream.
        EXPECT_FALSE(Memory().Close(entry));  // no open file any more
    }
    // Append writes at the end.
    Make("mem:/log", "one");
    FileAccessor log;
    ASSERT_TRUE(log.Open("mem:/log", kAppendPermission));
    uint64_t written = 0;
    ASSERT_TRUE(log.Write(3, "two", &written));
    log.Close();
    EXPECT_EQ(Contents("mem:/log"), "onetwo");
}

TEST_F(MemoryFiles, SeekAndReadPastTheEnd)
{
    Make("mem:/hundred", std::string(100, 'h'));
    FileSystemEntry entry("mem:/hundred");
    ASSERT_TRUE(Memory().Open(entry, kReadPermission, kFileBehaviourNone));
    // An offset from the end is positive and counts backwards: 10 gives 100 - 10 = 90, where the
    // local file system would need -10. Then 90 + 5 = 95. Position 100, just after the last byte,
    // is allowed; a seek beyond it or before the start is refused and leaves the position at 100.
    // An unknown origin counts from the beginning, so the last row ends at 3.
    const SeekCase cases[] = {
        {10, kFileOriginEnd, true, 90},  // counts back from the end
        {5, kFileOriginCurrent, true, 95},
        {100, kFileOriginBegin, true, 100},
        {101, kFileOriginBegin, false, 100},
        {10, kFileOriginCurrent, false, 100},
        {-1, kFileOriginEnd, false, 100},
        {101, kFileOriginEnd, false, 100},
        {3, 9, true, 3},
    };
    ExpectSeeks(Memory(), entry, cases);
    char buffer[8];
    uint64_t read = 9;
    EXPECT_TRUE(Memory().Read(entry, 200, 8, buffer, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(Memory().Read(entry, 98, 8, buffer, &read));
    EXPECT_EQ(read, 2u);
    // A positioned read moves the position as well: 98 plus the two bytes read is 100.
    EXPECT_EQ(Memory().Position(entry), 100u);
    Memory().Close(entry);
}

TEST_F(MemoryFiles, OpenFilesKeepDeletedOrReplacedData)
{
    Make("mem:/f", "old");
    FileAccessor reader;
    ASSERT_TRUE(reader.Open("mem:/f", kReadPermission));
    char* replacement = static_cast<char*>(TAVIX_MALLOC(kMemFile, 3));
    std::memcpy(replacement, "new", 3);
    // Replaces the data under a key that a reader has open. The reader must go on seeing old while
    // a new open sees new, so an open file has to hold on to its data independently of the key.
    EXPECT_TRUE(Memory().SetFileData("mem:/f", replacement, 3, true));
    char buffer[4] = {};
    uint64_t read = 0;
    EXPECT_TRUE(reader.Read(0, 3, buffer, &read));
    EXPECT_STREQ(buffer, "old");
    EXPECT_EQ(Contents("mem:/f"), "new");

    // The key goes at once, but the old bytes have to last until the reader closes.
    EXPECT_TRUE(FileSystemEntry("mem:/f").Delete(false));
    EXPECT_TRUE(reader.Read(0, 3, buffer, &read));
    EXPECT_STREQ(buffer, "old");
    EXPECT_TRUE(reader.Close());
}

TEST_F(MemoryFiles, MultiBlockDataIsSparseAndZeroFilled)
{
    MultiBlocksMemoryFileData data(kMemFile);
    std::string bytes(6000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    EXPECT_EQ(data.Write(0, bytes.size(), bytes.data()), bytes.size());
    data.SetLength(5000);
    EXPECT_EQ(data.Size(), 5000u);
    std::string back(6000, '?');
    // Asking for 6000 bytes returns the 5000 that are left after the cut.
    EXPECT_EQ(data.Read(0, 6000, back.data()), 5000u);
    EXPECT_EQ(back.substr(0, 5000), bytes.substr(0, 5000));

    // Cut inside a block and grown again: the cut bytes read as zeros, never stale.
    data.SetLength(10);
    data.SetLength(5000);
    EXPECT_EQ(data.Read(0, 5000, back.data()), 5000u);
    EXPECT_EQ(back.substr(0, 10), bytes.substr(0, 10));
    EXPECT_EQ(back.substr(10, 4990), std::string(4990, '\0'));

    // A write far out leaves a gap of zeros.
    EXPECT_EQ(data.Write(20000, 2, "zz"), 2u);
    EXPECT_EQ(data.Size(), 20002u);
    std::string tail(20002, '?');
    EXPECT_EQ(data.Read(0, 20002, tail.data()), 20002u);
    // The range from 5000 on includes bytes up to 5999 that were written at first and then cut
    // off, so this tests for stale data as well as for the gap.
    EXPECT_EQ(tail.substr(5000, 15000), std::string(15000, '\0'));
    EXPECT_EQ(tail.substr(20000), "zz");

    void* all = nullptr;
    // Presents the data as one contiguous range, equal to what Read returned. The same pointer
    // goes back to ReleaseData.
    EXPECT_TRUE(data.AcquireData(&all));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(std::memcmp(all, tail.data(), tail.size()), 0);
    data.ReleaseData(all);

    MultiBlocksMemoryFileData empty(kMemFile);
    // Acquiring from an empty buffer succeeds with a null pointer, so null is no sign of failure.
    // The variable still held the earlier pointer, so the call must have written the null.
    EXPECT_TRUE(empty.AcquireData(&all));
    EXPECT_EQ(all, nullptr);
    empty.ReleaseData(all);
    empty.SetLength(100);  // never written: one block of zeros
    EXPECT_TRUE(empty.AcquireData(&all));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(all), 100), std::string(100, '\0'));
    empty.ReleaseData(all);
}

TEST_F(MemoryFiles, SingleBlockDataWrapsOrOwnsItsBytes)
{
    char outside[8] = {'1', '2', '3', '4', '5', '6', '7', '8'};
    {
        SingleBlockMemoryFileData wrapped(kMemFile, outside, 4, false);
        EXPECT_EQ(wrapped.Size(), 4u);
        // Writes go straight into the wrapped array. Only 4 of its 8 bytes belong to the buffer,
        // so from position 2 there is room for two, and 5678 has to stay as it is.
        EXPECT_EQ(wrapped.Write(2, 4, "abcd"), 2u);  // cut at the wrapped capacity
        EXPECT_EQ(wrapped.Write(4, 1, "x"), 0u);
        EXPECT_EQ(std::string(outside, 8), "12ab5678");
        void* bytes = nullptr;
        EXPECT_TRUE(wrapped.AcquireData(&bytes));
        EXPECT_EQ(bytes, static_cast<void*>(outside));  // no copy
        wrapped.ReleaseData(bytes);

        // Growing the length copies into memory of its own, once.
        wrapped.SetLength(6);
        char back[6];
        EXPECT_EQ(wrapped.Read(0, 6, back), 6u);
        EXPECT_EQ(std::string(back, 6), std::string("12ab\0\0", 6));
        EXPECT_EQ(wrapped.Write(6, 3, "xyz"), 3u);
        EXPECT_EQ(std::string(outside, 8), "12ab5678");
    }

    // Without a pointer, 16 is only room set aside and the length starts at 0. With a pointer, the
    // size counts as content.
    SingleBlockMemoryFileData reserved(kMemFile, nullptr, 16, false);
    EXPECT_EQ(reserved.Size(), 0u);
    EXPECT_EQ(reserved.Write(0, 0, ""), 0u);
    // A write that starts past the length leaves zeros in between.
    EXPECT_EQ(reserved.Write(4, 2, "hi"), 2u);
    // Position 30 lies beyond the 16 bytes set aside, and the new length is 30 + 1 = 31. The 24
    // bytes from 6 to 29 have to read as zeros.
    EXPECT_EQ(reserved.Write(30, 1, "!"), 1u);  // grows
    EXPECT_EQ(reserved.Size(), 31u);
    std::string back(31, '?');
    EXPECT_EQ(reserved.Read(0, 40, back.data()), 31u);
    EXPECT_EQ(back, std::string("\0\0\0\0hi", 6) + std::string(24, '\0') + "!");
    EXPECT_EQ(reserved.Read(31, 1, back.data()), 0u);
}

TEST_F(MemoryFiles, SetFileDataReservesForAStreamToFill)
{
    // The file exists at once, but the 1024 is not its length, which stays 0 until something is
    // written.
    EXPECT_TRUE(Memory().SetFileData("mem:/stream", nullptr, 1024, false));
    FileSystemEntry entry("mem:/stream");
    EXPECT_TRUE(entry.Exists());
    EXPECT_FALSE(entry.IsDirectory());
    EXPECT_EQ(entry.Size(), 0u);
    FileAccessor file;
    ASSERT_TRUE(file.Open(entry, kReadWritePermission));
    uint64_t written = 0;
    ASSERT_TRUE(file.Write(5, "bytes", &written));
    file.Close();
    EXPECT_EQ(Contents("mem:/stream"), "bytes");
    EXPECT_FALSE(Memory().IsEmpty());
}

TEST_F(MemoryFiles, FilesOnDifferentThreads)
{
    const int kThreads = 4;
    // Keeps the memory file system from emptying (and unmounting) meanwhile.
    FileSystemEntry("mem:/anchor").CreateAsDir();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [t]
            {
                // Each thread touches only two keys of its own, so the final contents are known
                // however the threads interleave. What they share is the file system itself, whose
                // set of keys changes in each round as the scratch files come and go.
                std::string path = "mem:/thread" + std::to_string(t);
                std::string bytes(10000, static_cast<char>('a' + t));
                std::string scratch = path + ".scratch";
                for (int round = 0; round < 20; ++round)
                {
                    // The results are not checked inside the threads; the contents are compared
                    // after the join.
                    WriteBytesToFile(bytes.data(), bytes.size(), path.c_str());
                    FileSystemEntry(scratch.c_str()).CreateAsFile();
                    FileSystemEntry(scratch.c_str()).Delete(false);
                }
            });
    }
    // All writers have to be finished before the contents are read, or a file could be caught in
    // the middle of a rewrite.
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
    {
        std::string path = "mem:/thread" + std::to_string(t);
        EXPECT_EQ(Contents(path.c_str()), std::string(10000, static_cast<char>('a' + t)));
    }
}
}  // namespace
