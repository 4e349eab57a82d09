/*
 * Checks the file system for local disk paths by comparing its answers with what std::filesystem
 * and plain POSIX calls see in a scratch folder. Path(name) gives the full name inside that
 * folder, Entry wraps it in a FileSystemEntry, and Local() is the object under test. Many tests
 * walk a table of cases over the same files, so a row can depend on what an earlier row did and
 * the rows can't be reordered freely. Some calls go straight to Local(), others through
 * FileAccessor, File or the entry.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/Files/File.h"
#include "Foundation/Files/FileAccessor.h"
#include "Foundation/Files/LocalFileSystem.h"
#include "Foundation/Files/Tests/FileTestSupport.h"

namespace
{
class LocalFileSystem : public FileSystemTest
{
protected:
    LocalFileSystemiPhone& Local() { return *GetFileSystem()->GetLocalFileSystem(); }
    // Builds a new entry on each call, so a test that opens a stream keeps one entry in a variable
    // and passes that same object to the later calls.
    FileSystemEntry Entry(const std::string& name) { return FileSystemEntry(Path(name).c_str()); }

    // f.txt, d/x, d/.h, .hidden/y, ld -> d, lf -> f.txt, dl -> missing
    void MakeTree()
    {
        // The five bytes of "hello" are the size that PathQueriesOnATree expects for both f.txt
        // and its link lf.
        WriteFileBytes(Path("f.txt"), "hello");
        std::filesystem::create_directories(Path("d"));
        WriteFileBytes(Path("d/x"), "x");
        WriteFileBytes(Path("d/.h"), "h");
        std::filesystem::create_directories(Path(".hidden"));
        WriteFileBytes(Path(".hidden/y"), "y");
        // The links store the full string that Path() returns, and the ResolveSymLink test
        // compares against that same string.
        std::filesystem::create_directory_symlink(Path("d"), Path("ld"));
        std::filesystem::create_symlink(Path("f.txt"), Path("lf"));
        // Nothing called "missing" may be added to the tree: dl has to dangle, and several tests
        // use the name for a path that does not exist.
        std::filesystem::create_symlink(Path("missing"), Path("dl"));
    }

    // Returns the paths that Enumerate finds, relative to the listed folder and sorted, so that
    // tests can compare them with a fixed list whatever order the disk yields. The success flag is
    // passed on only if the caller gives a place for it.
    std::vector<std::string> Listing(const std::string& name, bool recursive, uint32_t flags,
                                     bool* result = nullptr)
    {
        FileEntryInfoArray out(kMemFile);
        bool ok = Local().Enumerate(Entry(name), out, recursive, nullptr, flags);
        if (result != nullptr)
            *result = ok;
        // The extra 1 drops the slash after the folder: for the folder /t the prefix is 3, and
        // /t/d/x becomes d/x. A listed path shorter than the prefix would make substr throw.
        size_t prefix = (name.empty() ? m_Dir.Path() : Path(name)).size() + 1;
        std::vector<std::string> names;
        for (const FileEntryInfo& info : out)
            names.push_back(std::string(info.path).substr(prefix));
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(LocalFileSystem, OwnsEveryPathAndBindsToItself)
{
    FileSystemEntry entry("some/relative/path");
    // An entry made from a plain relative path has to be bound already, with the local file system
    // serving as both its handler and its accessor.
    EXPECT_EQ(entry.GetHandler(), &Local());
    EXPECT_EQ(entry.GetAccessor(), &Local());
    EXPECT_TRUE(Local().IsOwner("anything:at/all"));
    EXPECT_STREQ(Local().GetName(), "Local");
    EXPECT_TRUE(Local().IsAbsolute("/a"));
    EXPECT_FALSE(Local().IsAbsolute("a/b"));
}

TEST_F(LocalFileSystem, ToAbsoluteJoinsTheCurrentDirectory)
{
    EXPECT_EQ(Local().ToAbsolute("/abs/x"), "/abs/x");
    // This has to come before SetCurrentDirectory: with no current directory, the relative path is
    // expected back unchanged.
    EXPECT_EQ(Local().ToAbsolute("rel/x"), "rel/x");
    // The directory is given once with a trailing slash and once without, and both have to join
    // with exactly one slash.
    FileSystem::SetCurrentDirectory("/data/");
    EXPECT_EQ(Local().ToAbsolute("rel/x"), "/data/rel/x");
    FileSystem::SetCurrentDirectory("/data");
    EXPECT_EQ(Local().ToAbsolute("rel/x"), "/data/rel/x");
}

TEST_F(LocalFileSystem, PathQueriesOnATree)
{
    MakeTree();
    // Kind, existence and size follow a link, while isSymLink looks at the link itself. So ld is
    // both a directory and a link, lf has the 5 bytes of f.txt, and the dangling dl is a link that
    // does not exist.
    const struct
    {
        const char* name;
        bool isDirectory;
        bool isSymLink;
        bool exists;
        uint64_t size;
    } cases[] = {
        {"f.txt", false, false, true, 5}, {"d", true, false, true, 0},
        {"ld", true, true, true, 0},      {"lf", false, true, true, 5},
        {"dl", false, true, false, 0},    {"missing", false, false, false, 0},
    };
    for (const auto& c : cases)
    {
        FileSystemEntry entry = Entry(c.name);
        EXPECT_EQ(Local().IsDirectory(entry), c.isDirectory) << c.name;
        EXPECT_EQ(Local().IsSymLink(entry), c.isSymLink) << c.name;
        EXPECT_EQ(Local().Exists(entry), c.exists) << c.name;
        EXPECT_EQ(entry.IsDirectoryExisting(), c.isDirectory && c.exists) << c.name;
        // Directory sizes are not compared, so the 0 in the rows for d and ld is only a filler.
        if (!c.isDirectory)
        {
            EXPECT_EQ(entry.Size(), c.size) << c.name;
        }
    }
}

TEST_F(LocalFileSystem, GetParentDirectoryAndLastComponent)
{
    // Slash and backslash both separate components, and trailing separators are dropped first:
    // a/b// loses its two slashes and then b, which leaves a. The path /a succeeds with an empty
    // parent, while a and / have no parent and must not touch the output.
    const struct
    {
        const char* path;
        bool result;
        const char* parent;
    } cases[] = {
        {"a/b/c", true, "a/b"}, {"/a", true, ""},     {"a", false, "untouched"},
        {"a\\b\\", true, "a"},  {"a/b//", true, "a"}, {"/", false, "untouched"},
    };
    for (const auto& c : cases)
    {
        // The preset can't be an empty string, because an empty parent is the valid result for /a.
        EngineString parent = "untouched";
        EXPECT_EQ(Local().GetParentDirectory(c.path, parent), c.result) << c.path;
        EXPECT_EQ(parent, c.parent) << c.path;
    }
    // A slash wins over a backslash: a/b\c is cut at the slash and keeps b\c. The backslash
    // separates only where there is no slash, as in a\b.
    EXPECT_STREQ(Local().GetLastPathComponent("a/b\\c"), "b\\c");
    EXPECT_STREQ(Local().GetLastPathComponent("a\\b"), "b");
    EXPECT_STREQ(Local().GetLastPathComponent("ab"), "ab");
}

TEST_F(LocalFileSystem, OpenByPermission)
{
    // Crosses the four permissions with an absent and a present file. Starting from abc, writing X
    // leaves X if opening empties the file, Xbc if writing starts at the front, and abcX if it
    // appends.
    const struct
    {
        bool exists;
        FilePermission permission;
        bool opens;
        const char* contentAfterWritingX;  // nullptr: the file must not exist afterwards
    } cases[] = {
        {false, kReadPermission, false, nullptr}, {false, kWritePermission, true, "X"},
        {false, kReadWritePermission, true, "X"}, {false, kAppendPermission, true, "X"},
        {true, kReadPermission, true, "abc"},  // the write fails on a read-only stream
        {true, kWritePermission, true, "X"},      {true, kReadWritePermission, true, "Xbc"},
        {true, kAppendPermission, true, "abcX"},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        // Each row gets a file of its own, open0 to open7, so no row inherits what another one
        // wrote.
        std::string path = Path("open" + std::to_string(index++));
        if (c.exists)
            WriteFileBytes(path, "abc");
        FileAccessor file;
        EXPECT_EQ(file.Open(path.c_str(), c.permission), c.opens) << path;
        uint64_t written = 0;
        // The result is not checked, because the write is also tried where the open failed or the
        // stream is read-only. What the file holds afterwards decides.
        file.Write(1, "X", &written);
        // Closing has to succeed even in the row whose open failed and left no stream.
        EXPECT_TRUE(file.Close());
        if (c.contentAfterWritingX == nullptr)
        {
            EXPECT_FALSE(std::filesystem::exists(path)) << path;
        }
        else
            EXPECT_EQ(ReadFileBytes(path), c.contentAfterWritingX) << path;
    }
}

TEST_F(LocalFileSystem, OpenForUpdateDoesNotReplaceWhatItCannotOpen)
{
    // "r+b" on a folder fails for another reason than a missing file: no
    // fall-back to creating, and the folder stays.
    std::filesystem::create_directories(Path("dir/inner"));
    FileAccessor file;
    EXPECT_FALSE(file.Open(Path("dir").c_str(), kReadWritePermission));
    // Looking at the nested folder shows that the contents survived too, not just a folder of the
    // same name.
    EXPECT_TRUE(std::filesystem::is_directory(Path("dir/inner")));
}

TEST_F(LocalFileSystem, AFolderDoesNotOpenForReadingAnyMoreThanAMissingFile)
{
    std::filesystem::create_directories(Path("dir/inner"));
    for (const char* name : {"missing", "dir"})
    {
        FileAccessor accessor;
        // Cleared so that a leftover ENOENT from an earlier call can't satisfy the check after
        // Open.
        errno = 0;
        EXPECT_FALSE(accessor.Open(Path(name).c_str(), kReadPermission)) << name;
        // A folder has to report the same error as a missing file. Keep this check close to Open,
        // since other library calls may overwrite errno.
        EXPECT_EQ(errno, ENOENT) << name;
        char byte;
        uint64_t read = 0;
        EXPECT_FALSE(accessor.Read(1, &byte, &read)) << name;
        File file;
        EXPECT_FALSE(file.Open(Path(name).c_str(), kReadPermission, 0)) << name;
        EXPECT_FALSE(file.IsOpen()) << name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(Path("dir/inner")));
}

TEST_F(LocalFileSystem, ReadsAtAndAfterTheEnd)
{
    WriteFileBytes(Path("ten"), "0123456789");
    FileAccessor file;
    ASSERT_TRUE(file.Open(Path("ten").c_str(), kReadPermission));
    // A positioned read succeeds even when it delivers less than asked. Of the ten bytes, position
    // 8 with size 4 gives 89, while 10 and 100 give nothing and still return true.
    const struct
    {
        uint64_t position;
        uint64_t size;
        bool result;
        const char* bytes;
    } positioned[] = {
        {0, 4, true, "0123"},
        {8, 4, true, "89"},
        {10, 4, true, ""},
        {100, 4, true, ""},
    };
    for (const auto& c : positioned)
    {
        char buffer[8] = {};
        uint64_t read = 99;
        EXPECT_EQ(file.Read(c.position, c.size, buffer, &read), c.result) << c.position;
        EXPECT_EQ(std::string(buffer, read), c.bytes) << c.position;
    }
    // Sequential reads continue from the stream's position; at the end they fail.
    char buffer[16];
    uint64_t read = 0;
    // Gives the sequential reads a known start, independent of where the positioned reads left the
    // stream. From 6, four of the sixteen bytes asked for remain.
    ASSERT_TRUE(file.Seek(6, kFileOriginBegin));
    EXPECT_TRUE(file.Read(16, buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "6789");
    EXPECT_FALSE(file.Read(16, buffer, &read));
    EXPECT_EQ(read, 0u);
}

TEST_F(LocalFileSystem, WritesPositionedAndSequential)
{
    FileAccessor file;
    ASSERT_TRUE(file.Open(Path("w").c_str(), kWritePermission));
    uint64_t written = 0;
    EXPECT_TRUE(file.Write(3, "abc", &written));
    EXPECT_EQ(written, 3u);
    EXPECT_TRUE(file.Write(5, 2, "XY", &written));  // past the end: the gap reads as zeros
    EXPECT_TRUE(file.Write(1, "Z", &written));      // continues after the positioned write
    EXPECT_TRUE(file.Close());
    // The length 8 is spelled out because the text contains zeros: abc fills 0 to 2, the gap 3 and
    // 4, XY 5 and 6, and Z 7.
    EXPECT_EQ(ReadFileBytes(Path("w")), std::string("abc\0\0XYZ", 8));

    // Reading from a write-only stream fails and records the stream's error.
    ASSERT_TRUE(file.Open(Path("w").c_str(), kAppendPermission));
    char buffer[4];
    uint64_t read = 0;
    EXPECT_FALSE(file.Read(0, 4, buffer, &read));
    EXPECT_NE(file.GetEntry().GetLastError(), 0);
}

TEST_F(LocalFileSystem, SeekOriginsAndPosition)
{
    WriteFileBytes(Path("s"), "0123456789");
    FileSystemEntry entry = Entry("s");
    ASSERT_TRUE(Local().Open(entry, kReadPermission, kFileBehaviourNone));
    // The rows run on one stream, each from where the last one ended: 4, then 4 + 2 = 6, then 10 -
    // 3 = 7, then 1. An offset from the end is negative here. The refused seek to -5 leaves the
    // position at 1.
    const SeekCase cases[] = {
        {4, kFileOriginBegin, true, 4},   {2, kFileOriginCurrent, true, 6},
        {-3, kFileOriginEnd, true, 7},    {1, 7, true, 1},  // unknown origin: from the beginning
        {-5, kFileOriginBegin, false, 1},
    };
    ExpectSeeks(Local(), entry, cases);
    EXPECT_TRUE(Local().Close(entry));
    // Without a stream: nothing to seek, position 0, close succeeds.
    EXPECT_FALSE(Local().Seek(entry, 0, kFileOriginBegin));
    EXPECT_EQ(Local().Position(entry), 0u);
    EXPECT_TRUE(Local().Close(entry));
    char c;
    uint64_t count;
    EXPECT_FALSE(Local().Read(entry, 1, &c, &count));
    EXPECT_FALSE(Local().Write(entry, 1, &c, &count));
}

TEST_F(LocalFileSystem, SetLengthAndSizeWorkOnThePath)
{
    WriteFileBytes(Path("len"), "0123456789");
    FileSystemEntry entry = Entry("len");
    // The entry has no open stream, so the length changes by path alone. Cutting to 4 and growing
    // to 6 must give two zeros, not the old bytes 4 and 5.
    EXPECT_TRUE(Local().SetLength(entry, 4));
    EXPECT_EQ(ReadFileBytes(Path("len")), "0123");
    EXPECT_TRUE(Local().SetLength(entry, 6));
    EXPECT_EQ(ReadFileBytes(Path("len")), std::string("0123\0\0", 6));
    FileSystemEntry missing = Entry("missing");
    EXPECT_FALSE(Local().SetLength(missing, 1));
    EXPECT_EQ(Local().Size(Entry("missing")), 0u);

    // Bytes written through the entry's stream count at once.
    FileAccessor file;
    ASSERT_TRUE(file.Open(Path("len").c_str(), kAppendPermission));
    uint64_t written = 0;
    ASSERT_TRUE(file.Write(3, "abc", &written));
    // Six bytes were in the file before, and the three just written may still be in the stream's
    // buffer, yet the size has to be 9.
    EXPECT_EQ(file.Size(), 9u);
    ASSERT_TRUE(file.Write(2, "de", &written));
    // Two more bytes make 11, and the cut to 10 drops the e. Buffered bytes have to reach the file
    // before the cut, or closing would append them after it and the content would not end at d.
    EXPECT_TRUE(Local().SetLength(const_cast<FileSystemEntry&>(file.GetEntry()), 10));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadFileBytes(Path("len")), std::string("0123\0\0abcd", 10));
}

TEST_F(LocalFileSystem, LastModifiedIsSecondsInTheUpperHalf)
{
    WriteFileBytes(Path("t"), "x");
    // utimes takes the access time first and the modification time second. The two differ so that
    // reading the wrong one shows up.
    const timeval times[2] = {{1000000000, 0}, {1234567890, 0}};
    ASSERT_EQ(utimes(Path("t").c_str(), times), 0);
    EXPECT_EQ(Local().LastModified(Entry("t")).ToUInt64(), uint64_t(1234567890) << 32);
    EXPECT_EQ(Local().LastModified(Entry("missing")).ToUInt64(), 0u);
}

TEST_F(LocalFileSystem, IsLockedSeesExclusiveLocksAtAnyDepth)
{
    std::filesystem::create_directories(Path("tree/sub/deeper"));
    WriteFileBytes(Path("tree/a"), "a");
    WriteFileBytes(Path("tree/sub/deeper/b"), "b");
    EXPECT_FALSE(Local().IsLocked(Entry("tree/a")));
    EXPECT_FALSE(Local().IsLocked(Entry("tree")));
    EXPECT_FALSE(Local().IsLocked(Entry("missing")));

    // flock ties a lock to the open file description, so another open of the same file conflicts
    // with it even inside this process. One process can therefore play both sides.
    int fd = open(Path("tree/sub/deeper/b").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(Local().IsLocked(Entry("tree/sub/deeper/b")));
    // A folder counts as locked when a file anywhere below it is, while the unlocked sibling
    // tree/a stays unaffected.
    EXPECT_TRUE(Local().IsLocked(Entry("tree")));
    EXPECT_FALSE(Local().IsLocked(Entry("tree/a")));
    // This is the only descriptor for that lock, so closing it releases the lock.
    close(fd);
    // The test takes no lock of its own that would outlive it.
    EXPECT_FALSE(Local().IsLocked(Entry("tree")));
}

TEST_F(LocalFileSystem, SetFileFlagsMarksTheBackupAttribute)
{
    WriteFileBytes(Path("b"), "x");
    const char* name = "user.tavix.exclude-from-backup";
    unsigned char probe = 1;
    // The probe uses another attribute name, so the file still starts without the mark under test.
    // Where attributes can't be stored, the rows that expect a mark could not pass.
    if (setxattr(Path("b").c_str(), "user.tavix.probe", &probe, 1, 0) != 0)
        GTEST_SKIP() << "the scratch folder's file system keeps no user attributes";

    FileSystemEntry entry = Entry("b");
    unsigned char value = 0;
    // Bits 1 and 8 of the mask drive the same mark, and the values decide whether it is set or
    // removed. The rows build on each other: {1, 1} sets it, the first {8, 0} removes it, and the
    // second finds nothing to remove. {9, 1} keeps the mark although bit 8 is clear in the values.
    const struct
    {
        uint32_t mask;
        uint32_t values;
        bool result;
        bool marked;
    } cases[] = {
        {0, 1, true, false},  // neither bit in the mask: nothing changes
        {2, 2, true, false}, {1, 1, true, true},
        {8, 0, true, false}, {8, 0, false, false},  // removing a mark that is not there fails
        {8, 8, true, true},  {9, 1, true, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Local().SetFileFlags(entry, c.mask, c.values), c.result)
            << c.mask << "/" << c.values;
        // getxattr returns the size of the value, so 1 means that the mark is present and one byte
        // long. An absent attribute gives -1.
        bool marked = getxattr(Path("b").c_str(), name, &value, 1) == 1;
        EXPECT_EQ(marked, c.marked) << c.mask << "/" << c.values;
        if (marked)
        {
            EXPECT_EQ(value, 1);
        }
    }
    EXPECT_FALSE(Local().SetFileFlags(Entry("missing"), 1, 1));
}

TEST_F(LocalFileSystem, CreateAsFileAndDir)
{
    WriteFileBytes(Path("full"), "content");
    // The second dir row fails because the first one created the folder. Neither kind creates
    // missing parents.
    const struct
    {
        const char* name;
        bool asDirectory;
        bool result;
    } cases[] = {
        {"new", false, true},        {"full", false, true},  // emptied
        {"no/parent", false, false}, {"dir", true, true},
        {"dir", true, false},        {"deep/er/dir", true, false},
    };
    for (const auto& c : cases)
    {
        FileSystemEntry entry = Entry(c.name);
        bool result = c.asDirectory ? Local().CreateAsDir(entry) : Local().CreateAsFile(entry);
        EXPECT_EQ(result, c.result) << c.name;
    }
    EXPECT_EQ(ReadFileBytes(Path("full")), "");
    EXPECT_TRUE(std::filesystem::is_directory(Path("dir")));
    // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
    // of 077 the expected mode is 0700, with 022 it is 0755.
    mode_t mask = umask(0);
    umask(mask);
    struct stat status;
    ASSERT_EQ(stat(Path("dir").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0755 & ~mask);
}

TEST_F(LocalFileSystem, Delete)
{
    MakeTree();
    std::filesystem::create_directories(Path("empty"));
    // The row for ld has to come before the recursive one for d: only then can the check in the
    // loop show that the link went and the folder behind it stayed.
    const struct
    {
        const char* name;
        bool recursive;
        bool result;
    } cases[] = {
        {"f.txt", false, true}, {"missing", false, false}, {"d", false, false},  // not empty
        {"empty", false, true}, {"ld", true, true},                              // the link only
        {"dl", false, true},    {"d", true, true},
    };
    for (const auto& c : cases)
    {
        if (std::string(c.name) == "d" && c.recursive)
        {
            // Deleting the link left the folder and its contents alone.
            EXPECT_TRUE(std::filesystem::exists(Path("d/x")));
        }
        EXPECT_EQ(Local().Delete(Entry(c.name), c.recursive), c.result) << c.name;
    }
    std::vector<std::string> left;
    for (const auto& item : std::filesystem::directory_iterator(m_Dir.Path()))
        left.push_back(item.path().filename().string());
    std::sort(left.begin(), left.end());
    // lf dangles by now, since its target f.txt was deleted in the first row, but it is still
    // listed.
    EXPECT_EQ(left, (std::vector<std::string>{".hidden", "lf"}));

    // Unlike Delete, DeleteRecursive counts a missing path as success.
    EXPECT_TRUE(Local().DeleteRecursive(Entry("missing")));
    EXPECT_TRUE(Local().DeleteRecursive(Entry(".hidden")));
    EXPECT_FALSE(std::filesystem::exists(Path(".hidden")));
}

TEST_F(LocalFileSystem, ResolveSymLink)
{
    MakeTree();
    // Making a link does not look up its target, so a name of 1100 characters that leads nowhere
    // can be stored. Resolving it has to fail rather than return a shortened path.
    std::filesystem::create_symlink(std::string(1100, 'n'), Path("long"));
    const struct
    {
        const char* name;
        bool result;
        std::string target;
    } cases[] = {
        {"lf", true, Path("f.txt")},        {"dl", true, Path("missing")},
        {"f.txt", true, Path("f.txt")},                           // not a link: the path itself
        {"missing", true, Path("missing")}, {"long", false, ""},  // a target of 1024 bytes or more
    };
    for (const auto& c : cases)
    {
        FileSystemEntry target;
        EXPECT_EQ(Local().ResolveSymLink(Entry(c.name), target), c.result) << c.name;
        if (c.result)
        {
            EXPECT_EQ(std::string(target.GetPath()), c.target) << c.name;
            EXPECT_EQ(target.GetHandler(), &Local());
        }
    }
}

TEST_F(LocalFileSystem, CopyReplacesTheDestinationOnlyWhenComplete)
{
    std::string big(200000, '\0');
    // Steps of 7 wrap at 256 and run through all byte values, zeros included, so a copy that stops
    // at a zero byte shows up.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    WriteFileBytes(Path("big"), big);
    WriteFileBytes(Path("dest"), "old");
    WriteFileBytes(Path("empty"), "");
    std::filesystem::create_directories(Path("dirdest/inner"));

    // The rows share dest: it starts as old, becomes big, has to be big still after the failed
    // copy, and ends up empty. dirdest is a folder with contents that a file replaces.
    const struct
    {
        const char* from;
        const char* to;
        bool result;
        std::string content;
    } cases[] = {
        {"big", "dest", true, big},
        {"missing", "dest", false, big},  // a failed copy leaves the destination
        {"empty", "dest", true, ""},
        {"big", "new", true, big},
        {"big", "dirdest", true, big},  // a folder destination is replaced
        {"big", "no/parent", false, ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Local().Copy(Entry(c.from), Entry(c.to)), c.result) << c.from << "->" << c.to;
        // Skips no/parent, where the failed copy leaves nothing to read.
        if (std::filesystem::exists(Path(c.to)))
        {
            EXPECT_EQ(ReadFileBytes(Path(c.to)), c.content) << c.from << "->" << c.to;
        }
    }
    // No temporary file is left behind.
    std::vector<std::string> left;
    for (const auto& item : std::filesystem::directory_iterator(m_Dir.Path()))
        left.push_back(item.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"big", "dest", "dirdest", "empty", "new"}));
}

TEST_F(LocalFileSystem, MoveResolvesRelativePathsAgainstTheCurrentDirectory)
{
    WriteFileBytes(Path("a"), "A");
    // From here on bare names lead into the scratch folder, which the checks through Path()
    // confirm.
    FileSystem::SetCurrentDirectory(m_Dir.Path().c_str());
    EXPECT_TRUE(Local().Move(FileSystemEntry("a"), FileSystemEntry("b")));
    EXPECT_EQ(ReadFileBytes(Path("b")), "A");
    EXPECT_FALSE(std::filesystem::exists(Path("a")));
    EXPECT_FALSE(Local().Move(FileSystemEntry("a"), FileSystemEntry("c")));
    std::filesystem::create_directories(Path("full/x"));
    // A move does not replace a folder that has contents, whereas Copy does.
    EXPECT_FALSE(Local().Move(Entry("b"), Entry("full")));
}

TEST_F(LocalFileSystem, EnumerateWithFlags)
{
    MakeTree();
    using Names = std::vector<std::string>;
    // Recursion goes through links to folders, so the contents of d appear again under ld.
    // Skipping a folder also drops what lies below it: .hidden/y goes with .hidden although y is
    // not hidden itself. Links count by their target, so ld is skipped with the visible
    // directories, and lf and the dangling dl with the visible files.
    const struct
    {
        uint32_t flags;
        bool recursive;
        Names names;
    } cases[] = {
        {0, false, {".hidden", "d", "dl", "f.txt", "ld", "lf"}},
        {0,
         true,
         {".hidden", ".hidden/y", "d", "d/.h", "d/x", "dl", "f.txt", "ld", "ld/.h", "ld/x", "lf"}},
        {kEnumerateSkipDotNames, true, {"d", "d/x", "dl", "f.txt", "ld", "ld/x", "lf"}},
        {kEnumerateSkipHiddenFiles,
         true,
         {".hidden", ".hidden/y", "d", "d/x", "dl", "f.txt", "ld", "ld/x", "lf"}},
        {kEnumerateSkipHiddenDirectories,
         true,
         {"d", "d/.h", "d/x", "dl", "f.txt", "ld", "ld/.h", "ld/x", "lf"}},
        {kEnumerateSkipVisibleFiles, true, {".hidden", "d", "d/.h", "ld", "ld/.h"}},
        {kEnumerateSkipVisibleDirectories, true, {".hidden", ".hidden/y", "dl", "f.txt", "lf"}},
    };
    for (const auto& c : cases)
    {
        bool result = false;
        EXPECT_EQ(Listing("", c.recursive, c.flags, &result), c.names)
            << "flags " << c.flags << " recursive " << c.recursive;
        EXPECT_TRUE(result);
    }
    bool result = true;
    EXPECT_TRUE(Listing("missing", false, 0, &result).empty());
    EXPECT_FALSE(result);
}

TEST_F(LocalFileSystem, EnumerateReportsKindsAndNestsDepthFirst)
{
    MakeTree();
    FileEntryInfoArray out(kMemFile);
    ASSERT_TRUE(Local().Enumerate(Entry(""), out, true, nullptr, 0));
    // Kept in the order of the listing, unlike in Listing(), because the order itself is checked
    // below.
    std::vector<std::string> order;
    for (const FileEntryInfo& info : out)
    {
        std::string name = std::string(info.path).substr(m_Dir.Path().size() + 1);
        order.push_back(name);
        // The status follows links: a link reports its target's kind; only a
        // dangling one shows as a link.
        EXPECT_EQ(info.isDirectory, name == "d" || name == "ld" || name == ".hidden") << name;
        EXPECT_EQ(info.isSymLink, name == "dl") << name;
        EXPECT_EQ(info.isHidden, std::filesystem::path(name).filename().string()[0] == '.') << name;
        if (name == "f.txt")
        {
            EXPECT_NE(info.modificationTime.ToUInt64(), 0u);
        }
    }
    // Everything inside a folder directly follows the folder.
    for (const char* folder : {"d", "ld", ".hidden"})
    {
        auto at = std::find(order.begin(), order.end(), folder) - order.begin();
        std::string prefix = std::string(folder) + "/";
        // Counts the names under the folder in the entire list; rfind from 0 matches only at the
        // start. For d that gives 2, so the two entries right after d must both begin with d/. A
        // name listed elsewhere would leave one of those places to a stranger.
        size_t inside =
            std::count_if(order.begin(), order.end(),
                          [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
        for (size_t i = 1; i <= inside; ++i)
            EXPECT_EQ(order[at + i].rfind(prefix, 0), 0u) << folder;
    }
}

TEST_F(LocalFileSystem, EnumerateFailsRatherThanCutAPath)
{
    // A name whose full path would not fit in an entry ends the listing with false.
    std::string deep = m_Dir.Path();
    // Each round adds 201 characters, until the path exceeds the limit. The single names stay
    // short enough for the disk, so only the full path is too long.
    while (deep.size() <= kMaxPathLength)
        deep += "/" + std::string(200, 'd');
    std::filesystem::create_directories(deep);
    FileEntryInfoArray out(kMemFile);
    EXPECT_FALSE(Local().Enumerate(Entry(""), out, true, nullptr, 0));
    // Entries found before the failure may stay in the list, but each has to fit the limit.
    for (const FileEntryInfo& info : out)
        EXPECT_LE(std::string(info.path).size(), size_t(kMaxPathLength));
}
}  // namespace
