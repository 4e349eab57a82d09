/*
 * Covers the path from a text path to stored bytes: the file system picks the handler that owns a
 * path, entries bind to that handler, and accessors and files read and write through it. The
 * mounted handlers are process-wide state, so a test that mounts its own must unmount them before
 * they go out of scope; the fixture's reset only takes care of the memory handler and the current
 * directory. Many tests compare the local disk with the "mem:" file system, because a copy or move
 * within one handler takes another route than one between two.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/Files/File.h"
#include "Foundation/Files/FileAccessor.h"
#include "Foundation/Files/LocalFileSystem.h"
#include "Foundation/Files/Tests/FileTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// A handler that claims every path beginning with its tag and answers nothing else.
class ClaimingHandler : public LocalFileSystemPosix
{
public:
    // Keeps a view of the tag, not a copy, so the text must outlive the handler. The tests pass
    // string literals.
    explicit ClaimingHandler(const char* tag) : m_Tag(tag) {}
    bool IsOwner(const char* path) const override
    {
        // An empty tag is a prefix of every text, so ClaimingHandler("") owns all paths.
        return std::string_view(path).starts_with(m_Tag);
    }
    // Owned paths count as absolute, so none of them is joined to the current directory.
    bool IsAbsolute(const char* path) const override { return IsOwner(path); }
    EngineString GetApplicationPath() const override { return {}; }
    EngineString GetApplicationContentsPath() const override { return {}; }
    EngineString GetApplicationManagedPath() const override { return {}; }
    EngineString GetApplicationDataPath() const override { return {}; }
    EngineString GetCachesPath() const override { return {}; }
    EngineString GetUserAppDataFolder() const override { return {}; }
    EngineString GetLastErrorText() const override { return {}; }

private:
    std::string_view m_Tag;
};

// Mounts handlers for the scope of a test.
struct Mounted
{
    std::vector<FileSystemHandler*> handlers;
    void Mount(FileSystemHandler* handler)
    {
        GetFileSystem()->Mount(handler);
        handlers.push_back(handler);
    }
    // The file system holds plain pointers to handlers that live on the test's stack. Leaving one
    // mounted would give later tests a dangling pointer, and this also runs when an ASSERT ends
    // the test early.
    ~Mounted()
    {
        for (FileSystemHandler* handler : handlers)
            GetFileSystem()->Unmount(handler);
    }
};

using FileSystemRouting = FileSystemTest;

TEST_F(FileSystemRouting, LaterMountsWinAndTheLocalHandlerOwnsTheRest)
{
    FileSystem& fs = *GetFileSystem();
    FileSystemHandler* local = fs.GetLocalFileSystem();
    FileSystemHandler* memory = fs.GetMemoryFileSystem();
    // With the memory handler unmounted, "mem:" is no special prefix and the path falls to the
    // local handler.
    EXPECT_EQ(fs.FindHandler("mem:/x"), local);  // nothing mounted yet

    ClaimingHandler all("");
    ClaimingHandler web("web:");
    // Declared after the handlers so that it is destroyed first and unmounts them while they still
    // exist.
    Mounted mounted;
    fs.MountMemoryFileSystem();
    mounted.Mount(&web);
    const struct
    {
        const char* path;
        FileSystemHandler* owner;
    } cases[] = {
        {"mem:/x", memory},     {"MEM:/x", local},  // the prefix is matched exactly
        {"data/mem:/x", local},                     // and only at the start
        {"web:page", &web},     {"/plain", local},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fs.FindHandler(c.path), c.owner) << c.path;

    // Mounted last, this handler is asked before the memory handler, and its empty tag takes even
    // "mem:" paths.
    mounted.Mount(&all);
    EXPECT_EQ(fs.FindHandler("mem:/x"), &all);
    // An entry picks its handler by the same lookup.
    EXPECT_EQ(FileSystemEntry("mem:/x").GetHandler(), &all);
    // The scope guard unmounts this handler once more at the end; unmounting one that is no longer
    // mounted must do no harm.
    fs.Unmount(&all);
    EXPECT_EQ(fs.FindHandler("mem:/x"), memory);
}

TEST_F(FileSystemRouting, MountUnmountAndTheMemoryHandler)
{
    FileSystem& fs = *GetFileSystem();
    ClaimingHandler a("a:");
    ClaimingHandler b("b:");
    fs.Mount(&a);
    fs.Mount(&b);
    fs.Mount(&a);  // no duplicate check: mounted twice
    fs.MountMemoryFileSystem();
    fs.MountMemoryFileSystem();  // but the memory handler only once
    // With one of the two mounts left over, "a:x" would still go to this handler instead of the
    // local one.
    fs.Unmount(&a);              // every occurrence
    EXPECT_FALSE(fs.IsMounted(&a));
    EXPECT_EQ(fs.FindHandler("a:x"), fs.GetLocalFileSystem());
    EXPECT_EQ(fs.FindHandler("b:x"), &b);
    fs.Unmount(fs.GetMemoryFileSystem());
    EXPECT_EQ(fs.FindHandler("mem:/x"), fs.GetLocalFileSystem());
    // The fixture's reset does not know this handler, so the test has to take it out before the
    // stack object dies.
    fs.Unmount(&b);
}

TEST_F(FileSystemRouting, PinnedMemoryHandlerStaysMountedWhenEmptied)
{
    FileSystem& fs = *GetFileSystem();
    MemoryFileSystem* memory = fs.GetMemoryFileSystem();
    // Pinning also mounts the handler: nothing has mounted it before the check that follows.
    fs.PinMemoryFileSystem();
    ASSERT_TRUE(fs.IsMounted(memory));
    ASSERT_TRUE(FileSystemEntry("mem:/f").CreateAsFile());
    // This was the only file, so without the pin the deletion would have unmounted the handler, as
    // the second half shows.
    EXPECT_TRUE(FileSystemEntry("mem:/f").Delete(false));
    EXPECT_TRUE(fs.IsMounted(memory));
    // The handler is empty by now, and giving up the pin unmounts it at once.
    fs.UnpinMemoryFileSystem();
    EXPECT_FALSE(fs.IsMounted(memory));

    // Unpinned, the last file's deletion unmounts it.
    fs.MountMemoryFileSystem();
    ASSERT_TRUE(FileSystemEntry("mem:/f").CreateAsFile());
    EXPECT_TRUE(FileSystemEntry("mem:/f").Delete(false));
    EXPECT_FALSE(fs.IsMounted(memory));
}

TEST_F(FileSystemRouting, AbsolutePaths)
{
    FileSystem& fs = *GetFileSystem();
    // The test never creates "/data". Making a path absolute here is a matter of joining texts.
    FileSystem::SetCurrentDirectory("/data");
    // Whether a path is absolute depends on what is mounted: "mem:x" is an ordinary relative name
    // now and gets the directory put in front, but is left unchanged once the memory handler owns
    // it.
    EXPECT_FALSE(fs.IsAbsolute("mem:x"));
    EXPECT_EQ(fs.ToAbsolute("mem:x"), "/data/mem:x");
    fs.MountMemoryFileSystem();
    EXPECT_TRUE(fs.IsAbsolute("mem:x"));
    EXPECT_EQ(fs.ToAbsolute("mem:x"), "mem:x");
    EXPECT_TRUE(fs.IsAbsolute("/x"));
    EXPECT_EQ(fs.ToAbsolute("/x"), "/x");
    EXPECT_EQ(fs.ToAbsolute("x/y"), "/data/x/y");
}

TEST_F(FileSystemRouting, CurrentDirectoryIsKeptWhole)
{
    // The setter answers the previous directory, which is empty here because of the fixture's
    // reset.
    EXPECT_EQ(FileSystem::SetCurrentDirectory("/first"), "");
    EXPECT_EQ(FileSystem::SetCurrentDirectory("/second"), "/first");
    EXPECT_EQ(FileSystem::GetCurrentDirectory(), "/second");

    // Too long for an entry: relative paths made absolute against it are refused
    // rather than cut into another path.
    std::string longFolder = m_Dir.Path() + "/" + std::string(kMaxPathLength, 'x');
    FileSystem::SetCurrentDirectory(longFolder.c_str());
    EXPECT_EQ(FileSystem::GetCurrentDirectory().c_str(), longFolder);
    EngineString absolute = GetFileSystem()->ToAbsolute("f");
    // The joined path keeps its full length, and the refusal comes when an entry is made from it.
    EXPECT_FALSE(FileSystemEntry(absolute.c_str()).IsBound());
}

class FileSystemEntries : public FileSystemTest
{
};

TEST_F(FileSystemEntries, PathsAreStoredWithForwardSlashes)
{
    FileSystemEntry entry("a\\b\\c.txt");
    EXPECT_STREQ(entry.GetPath(), "a/b/c.txt");
    EXPECT_STREQ(entry.GetLastPathComponent(), "c.txt");
    // Without a slash the whole path is its last component.
    EXPECT_STREQ(FileSystemEntry("plain").GetLastPathComponent(), "plain");

    FileSystemEntry copy(entry);
    EXPECT_STREQ(copy.GetPath(), "a/b/c.txt");
    EXPECT_EQ(copy.GetHandler(), entry.GetHandler());
}

TEST_F(FileSystemEntries, AnOverlongPathIsRefusedNotCut)
{
    // The first 1039 characters of the long path name an existing file: a cut
    // path would delete it.
    std::string folder = m_Dir.Path();
    // Adds 201 characters a turn until one file name can fill the rest. A turn needs at least 251
    // characters left, so 50 to 250 remain and the unsigned subtraction can't wrap; names that
    // long stay within the usual 255-byte limit. With a 39-character folder, 999 are left, then
    // 798, 597, 396 and 195, so the victim gets a name of 195 characters.
    while (kMaxPathLength - folder.size() - 1 > 250)
        folder += "/" + std::string(200, 'p');
    std::filesystem::create_directories(folder);
    std::string victim = folder + "/" + std::string(kMaxPathLength - folder.size() - 1, 'v');
    ASSERT_EQ(victim.size(), size_t(kMaxPathLength));
    WriteFileBytes(victim, "keep");
    // Its first kMaxPathLength characters are exactly the victim's path.
    std::string longer = victim + "-and-more";

    FileSystemEntry entry;
    // A refused path leaves the entry unbound with an empty text, so the operations below have no
    // handler to reach and answer false or 0.
    EXPECT_FALSE(entry.Set(longer.c_str()));
    EXPECT_FALSE(entry.IsBound());
    EXPECT_STREQ(entry.GetPath(), "");
    EXPECT_FALSE(entry.Delete(true));
    EXPECT_FALSE(entry.Exists());
    EXPECT_FALSE(entry.CreateAsFile());
    EXPECT_EQ(entry.Size(), 0u);
    FileAccessor file;
    // The accessor must refuse the text as well. A cut path would open the victim for writing, and
    // the next check would no longer find "keep".
    EXPECT_FALSE(file.Open(longer.c_str(), kWritePermission));
    EXPECT_EQ(ReadFileBytes(victim), "keep");

    // A path of exactly kMaxPathLength characters is accepted, so the limit is inclusive, and an
    // entry can be bound after a refusal.
    EXPECT_TRUE(entry.Set(victim.c_str()));
    EXPECT_TRUE(entry.Exists());
}

TEST_F(FileSystemEntries, UnboundEntriesAnswerFalse)
{
    FileSystemEntry entry;
    FileSystemEntry other;
    EXPECT_FALSE(entry.IsDirectory());
    EXPECT_FALSE(entry.Exists());
    EXPECT_FALSE(entry.IsLocked());
    EXPECT_FALSE(entry.CreateAsDir());
    EXPECT_FALSE(entry.SetFileFlags(1, 1));
    // Neither side has a handler, and copying or moving must report that instead of calling
    // through a null one.
    EXPECT_FALSE(entry.CopyTo(other));
    EXPECT_FALSE(entry.MoveTo(other));
}

TEST_F(FileSystemEntries, CopyToAcrossAndWithinHandlers)
{
    GetFileSystem()->MountMemoryFileSystem();
    WriteFileBytes(Path("src"), "payload");
    const struct
    {
        std::string from;
        std::string to;
        bool result;
        const char* content;
    } cases[] = {
        {Path("src"), "mem:/copy", true, "payload"},  // generic copy
        {"mem:/copy", Path("back"), true, "payload"},
        {Path("src"), Path("local"), true, "payload"},       // the local handler's copy
        {"mem:/copy", "mem:/other", false, nullptr},         // the memory handler copies nothing
        {Path("missing"), Path("local"), false, "payload"},  // the destination stays
    };
    for (const auto& c : cases)
    {
        FileSystemEntry from(c.from.c_str());
        FileSystemEntry to(c.to.c_str());
        EXPECT_EQ(from.CopyTo(to), c.result) << c.from << " -> " << c.to;
        FileAccessor file;
        bool exists = file.Open(to, kReadPermission);
        EXPECT_EQ(exists, c.content != nullptr) << c.to;
        if (exists)
        {
            char buffer[32];
            uint64_t read = 0;
            file.Read(sizeof(buffer), buffer, &read);
            // The buffer is not terminated, so the text is built from the count of bytes read.
            EXPECT_EQ(std::string(buffer, read), c.content) << c.to;
        }
    }
}

TEST_F(FileSystemEntries, CopyToOfAFolderReplacesTheDestinationFolder)
{
    std::filesystem::create_directories(Path("src/sub"));
    WriteFileBytes(Path("src/a"), "A");
    WriteFileBytes(Path("src/sub/b"), "B");
    std::filesystem::create_directories(Path("dst"));
    // This file exists in the destination only. It must vanish, since the copy replaces the folder
    // and does not merge into it.
    WriteFileBytes(Path("dst/stale"), "S");
    FileSystemEntry from(Path("src").c_str());
    FileSystemEntry to(Path("dst").c_str());
    EXPECT_TRUE(from.CopyTo(to));
    EXPECT_EQ(ReadFileBytes(Path("dst/a")), "A");
    EXPECT_EQ(ReadFileBytes(Path("dst/sub/b")), "B");
    EXPECT_FALSE(std::filesystem::exists(Path("dst/stale")));

    // Into memory, folder by folder.
    GetFileSystem()->MountMemoryFileSystem();
    // The other handler has no common copy routine with the local one, so the tree is rebuilt
    // entry by entry. The size of 1 shows that the nested file's byte came along too.
    FileSystemEntry memory("mem:/tree");
    EXPECT_TRUE(from.CopyTo(memory));
    EXPECT_TRUE(FileSystemEntry("mem:/tree/sub").IsDirectory());
    EXPECT_EQ(FileSystemEntry("mem:/tree/sub/b").Size(), 1u);
}

TEST_F(FileSystemEntries, MoveTo)
{
    GetFileSystem()->MountMemoryFileSystem();
    WriteFileBytes(Path("a"), "A");
    FileSystemEntry a(Path("a").c_str());
    FileSystemEntry b(Path("b").c_str());
    EXPECT_TRUE(a.MoveTo(b));  // rename
    EXPECT_EQ(ReadFileBytes(Path("b")), "A");
    EXPECT_FALSE(std::filesystem::exists(Path("a")));

    // Across handlers: copied, then the source is deleted.
    FileSystemEntry memory("mem:/moved");
    EXPECT_TRUE(b.MoveTo(memory));
    EXPECT_FALSE(std::filesystem::exists(Path("b")));
    EXPECT_EQ(memory.Size(), 1u);

    // A failed copy leaves the source.
    FileSystemEntry missing(Path("missing").c_str());
    EXPECT_FALSE(missing.MoveTo(memory));
    FileSystemEntry other("mem:/other");
    // The memory handler does not copy within itself, so the move fails and the source must not be
    // deleted. The last check covers this and the failed move onto the same path above it.
    EXPECT_FALSE(memory.MoveTo(other));
    EXPECT_TRUE(memory.Exists());
}

TEST_F(FileSystemEntries, DeletingTheLastMemoryFileUnmountsTheMemoryHandler)
{
    FileSystem& fs = *GetFileSystem();
    fs.MountMemoryFileSystem();
    FileSystemEntry a("mem:/a");
    FileSystemEntry b("mem:/b");
    ASSERT_TRUE(a.CreateAsFile());
    ASSERT_TRUE(b.CreateAsFile());
    // One file is left, so the handler stays mounted.
    EXPECT_TRUE(a.Delete(false));
    EXPECT_EQ(fs.FindHandler("mem:/b"), fs.GetMemoryFileSystem());
    EXPECT_TRUE(b.Delete(false));
    EXPECT_EQ(fs.FindHandler("mem:/b"), fs.GetLocalFileSystem());
    fs.MountMemoryFileSystem();
    // The lookup goes by the path's prefix: the memory handler is found although "mem:/b" was
    // deleted.
    EXPECT_EQ(fs.FindHandler("mem:/b"), fs.GetMemoryFileSystem());
}

TEST_F(FileSystemEntries, CreateDirectoryTreeAnswersWhetherTheFolderIsThere)
{
    FileSystem& fs = *GetFileSystem();
    WriteFileBytes(Path("file"), "x");
    const struct
    {
        std::string path;
        bool result;
    } cases[] = {
        {Path("a/b/c"), true}, {Path("a/b/c"), true},      // already there
        {Path("a"), true},     {Path("file/sub"), false},  // a file is in the way
        {Path("file"), false}, {"mem:/m/n", true},
    };
    // Must come before the loop, or "mem:/m/n" would be taken for a relative path on the local
    // disk.
    fs.MountMemoryFileSystem();
    for (const auto& c : cases)
        EXPECT_EQ(fs.CreateDirectoryTree(c.path.c_str()), c.result) << c.path;
    EXPECT_TRUE(std::filesystem::is_directory(Path("a/b/c")));
    // Memory folders need no parents: the whole path was made at once.
    EXPECT_TRUE(FileSystemEntry("mem:/m/n").IsDirectory());
    EXPECT_FALSE(FileSystemEntry("mem:/m").Exists());
}

TEST_F(FileSystemEntries, EnumerateRoutesToTheOwner)
{
    FileSystem& fs = *GetFileSystem();
    fs.MountMemoryFileSystem();
    FileSystemEntry("mem:/x").CreateAsFile();
    WriteFileBytes(Path("y"), "");
    FileEntryInfoArray out(kMemFile);
    EXPECT_TRUE(fs.Enumerate("mem:", out, false, 0));
    // The second listing goes into the same array and adds to it, which is why two entries are
    // expected, the memory one first.
    EXPECT_TRUE(fs.Enumerate(m_Dir.Path().c_str(), out, false, 0));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_STREQ(out[0].path, "mem:/x");
    EXPECT_EQ(std::string(out[1].path), Path("y"));
    // A folder that can't be listed gives false, and even then the error text is empty.
    EXPECT_FALSE(fs.Enumerate(Path("missing").c_str(), out, false, 0));
    EXPECT_EQ(fs.GetLastErrorText(), "");
}

class FileAccessors : public FileSystemTest
{
};

TEST_F(FileAccessors, NeverOpenedClosesAndFailedOpenStaysOpenForClose)
{
    FileAccessor never;
    EXPECT_TRUE(never.Close());
    char c;
    uint64_t count = 7;
    EXPECT_FALSE(never.Read(1, &c, &count));
    EXPECT_EQ(never.Size(), 0u);

    // A failed open still ties the accessor to the handler that owns the path. Close is passed on
    // to that handler, so its answer differs between the two cases below, while an accessor that
    // was never opened has nothing to ask and answers true.
    FileAccessor failed;
    EXPECT_FALSE(failed.Open(Path("missing").c_str(), kReadPermission));
    EXPECT_TRUE(failed.Close());  // the local handler: nothing to close
    GetFileSystem()->MountMemoryFileSystem();
    EXPECT_FALSE(failed.Open("mem:/missing", kReadPermission));
    EXPECT_FALSE(failed.Close());  // the memory handler: no open file
}

TEST_F(FileAccessors, DestructionCloses)
{
    {
        // Left open on purpose: the bytes must reach the disk through the destructor alone.
        FileAccessor file;
        ASSERT_TRUE(file.Open(Path("d").c_str(), kWritePermission));
        uint64_t written = 0;
        ASSERT_TRUE(file.Write(3, "abc", &written));
    }
    EXPECT_EQ(ReadFileBytes(Path("d")), "abc");

    GetFileSystem()->MountMemoryFileSystem();
    {
        FileAccessor file;
        ASSERT_TRUE(file.Open("mem:/d", kWritePermission));
        // An open accessor locks its memory file, and the destructor has to release that lock.
        EXPECT_TRUE(FileSystemEntry("mem:/d").IsLocked());
    }
    EXPECT_FALSE(FileSystemEntry("mem:/d").IsLocked());
}

class Files : public FileSystemTest
{
};

TEST_F(Files, ReadWriteAndPosition)
{
    File file;
    EXPECT_FALSE(file.IsOpen());
    // Opening for reading and writing creates the file, which is not there yet.
    ASSERT_TRUE(file.Open(Path("f").c_str(), kReadWritePermission));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_STREQ(file.GetPath(), Path("f").c_str());
    EXPECT_TRUE(file.Write("hello world", 11));
    EXPECT_EQ(file.GetPosition(), 11u);
    // Writing at an offset moves the position: it overwrites the 'w' at 6, which makes "hello
    // World", and leaves the position at 7.
    EXPECT_TRUE(file.Write(6, "W", 1));
    EXPECT_EQ(file.GetPosition(), 7u);

    char buffer[16] = {};
    EXPECT_EQ(file.Read(0, buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(file.GetPosition(), 5u);
    // Asks for 16 bytes at position 5 of 11 and gets the 6 that are left. A short read returns the
    // count and is no error.
    EXPECT_EQ(file.Read(buffer, 16), 6u);  // sequential: from the stream's position
    EXPECT_EQ(std::string(buffer, 6), " World");
    EXPECT_EQ(file.GetPosition(), 11u);
    // Three bytes, 8 to 10, remain from here, and the position stops at the end of the file.
    EXPECT_EQ(file.Read(8, buffer, 16), 3u);
    EXPECT_EQ(file.GetPosition(), 11u);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    // A closed file can still be asked: reads give 0 bytes and writes answer false.
    EXPECT_EQ(file.Read(0, buffer, 1), 0u);
    EXPECT_FALSE(file.Write("x", 1));
}

TEST_F(Files, FailuresReportOnlyAFailedClose)
{
    File file;
    EXPECT_FALSE(file.Open(Path("missing").c_str(), kReadPermission));
    EXPECT_FALSE(file.IsOpen());
    GetFileSystem()->MountMemoryFileSystem();
    EXPECT_FALSE(file.Open("mem:/missing", kReadPermission));  // nothing to report either

    // Writes to the full device are buffered; the close reports that they failed.
    ASSERT_TRUE(file.Open("/dev/full", kWritePermission));
    EXPECT_TRUE(file.Write("lost", 4));
    // The expected error has to be announced before the close that logs it.
    TestLog::ExpectError("Closing file /dev/full");
    EXPECT_FALSE(file.Close());
    // Even a failed close lets go of the file, so the object can be used again.
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(Files, OpeningAgainClosesFirst)
{
    WriteFileBytes(Path("one"), "1");
    WriteFileBytes(Path("two"), "22");
    File file;
    ASSERT_TRUE(file.Open(Path("one").c_str(), kReadPermission));
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), 1u);
    ASSERT_TRUE(file.Open(Path("two").c_str(), kReadPermission));
    // The position starts over with the new file. It does not carry on from the byte read in the
    // first one.
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(file.Read(buffer, 4), 2u);
}

TEST_F(Files, RetryWaitsForAFileThatAppears)
{
    std::string path = Path("late");
    std::thread writer(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            WriteFileBytes(path, "here");
        });
    File file;
    // The first attempts find no file, because the writer waits 50 milliseconds before making it.
    // The flag makes the open try again instead of failing at once.
    bool opened = file.Open(path.c_str(), kReadPermission, File::kRetryOnOpenFail);
    // Joined before the assertion, which returns from the test on failure: destroying a thread
    // that is still joinable ends the whole process.
    writer.join();
    ASSERT_TRUE(opened);
    char buffer[8];
    EXPECT_EQ(file.Read(buffer, 8), 4u);
}
}  // namespace
