/*
 * Checks the free file functions (queries, in-use tests, listing, creating, deleting, whole-file
 * reads and writes) through the boolean, length or text they hand back. The fixture base gives
 * each test a scratch folder and resets the shared file system state before and after it. Input
 * files are mostly written with plain streams and results read back the same way, so a fault in
 * the engine's own I/O can't hide itself. Table-driven tests run their rows in order and print the
 * row's name or position when a check fails.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/Files/File.h"
#include "Foundation/Files/FileOperations.h"
#include "Foundation/Files/Tests/FileTestSupport.h"

namespace
{
class FileOperations : public FileSystemTest
{
protected:
    // Keeps the full path alive in the fixture, so the pointer may be stored or used after the
    // statement that asked for it. Each call adds an entry, even for a name asked for before.
    const char* P(const std::string& name)
    {
        m_Paths.push_back(Path(name));
        return m_Paths.back().c_str();
    }

    // A vector would not do here: growing it relocates the strings, and a short string keeps its
    // characters inside the object, so earlier pointers would dangle. push_back on a deque leaves
    // existing elements in place.
    std::deque<std::string> m_Paths;  // stable addresses for the returned texts
};

TEST_F(FileOperations, Queries)
{
    WriteFileBytes(Path("file"), "12345");
    std::filesystem::create_directories(Path("dir"));
    const struct
    {
        const char* name;
        bool isDirectory;
        bool isFile;
        uint64_t length;
    } cases[] = {
        {"file", false, true, 5},
        {"dir", true, false, 0},
        {"missing", false, false, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(IsDirectoryCreated(P(c.name)), c.isDirectory) << c.name;
        EXPECT_EQ(IsFileCreated(P(c.name)), c.isFile) << c.name;
        // The length of a directory depends on the disk's file system, so the table's 0 for "dir"
        // is not compared.
        if (!c.isDirectory)
        {
            EXPECT_EQ(GetFileLength(P(c.name)), c.length) << c.name;
        }
    }
    EXPECT_TRUE(IsAbsoluteFilePath("/x"));
    EXPECT_FALSE(IsAbsoluteFilePath("x"));
}

TEST_F(FileOperations, RelativeQueriesResolveAgainstTheCurrentDirectory)
{
    WriteFileBytes(Path("file"), "x");
    std::filesystem::create_directories(Path("dir"));
    // The fixture has cleared the current directory, so the bare name does not reach the scratch
    // folder. The same call answers true once the directory is set below.
    EXPECT_FALSE(IsFileCreated("file"));
    FileSystem::SetCurrentDirectory(m_Dir.Path().c_str());
    EXPECT_EQ(PathToAbsolutePath("file"), Path("file").c_str());
    EXPECT_TRUE(IsFileCreated("file"));
    EXPECT_TRUE(IsDirectoryCreated("dir"));
    EXPECT_FALSE(IsDirectoryCreated("file"));
}

TEST_F(FileOperations, InUse)
{
    WriteFileBytes(Path("file"), "x");
    EXPECT_FALSE(IsFileOrDirectoryInUse(P("file")));
    int fd = open(Path("file").c_str(), O_RDONLY);
    // A flock lock belongs to the open file description, not to the process, so another open of
    // the file within this same test still meets the lock.
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(IsFileOrDirectoryInUse(P("file")));
    // A folder counts as in use when a file inside it is locked.
    EXPECT_TRUE(IsFileOrDirectoryInUse(m_Dir.Path().c_str()));
    close(fd);
}

TEST_F(FileOperations, ExclusivelyLockedFileIsInUseWhileOpen)
{
    {
        // The inner scope ends the life of all three files, which releases the lock before the
        // last check.
        File lock;
        ASSERT_TRUE(lock.Open(P("lock"), kWritePermission, File::kExclusiveLock));
        EXPECT_TRUE(IsFileOrDirectoryInUse(P("lock")));
        // A second lock on the same file is refused.
        File second;
        EXPECT_FALSE(second.Open(P("lock"), kWritePermission, File::kExclusiveLock));
        File plain;
        // The lock is advisory: an open that asks for no lock succeeds while the exclusive one is
        // held.
        EXPECT_TRUE(plain.Open(P("lock"), kReadPermission));
    }
    EXPECT_FALSE(IsFileOrDirectoryInUse(P("lock")));
}

TEST_F(FileOperations, GetFolderContentsAtPath)
{
    std::filesystem::create_directories(Path("dir/sub"));
    WriteFileBytes(Path("dir/a"), "");
    WriteFileBytes(Path("dir/sub/deep"), "");
    // The entry put in beforehand shows that results are added to the set rather than replacing
    // it.
    PathSet paths{"kept"};
    EXPECT_TRUE(GetFolderContentsAtPath(P("dir"), paths));
    // The listing goes one level down: "dir/sub" itself appears, "dir/sub/deep" does not, and the
    // paths are full ones.
    EXPECT_EQ(paths, (PathSet{"kept", P("dir/a"), P("dir/sub")}));

    // A folder that can't be listed answers false and leaves the set alone.
    EXPECT_FALSE(GetFolderContentsAtPath(P("missing"), paths));
    EXPECT_EQ(paths.size(), 3u);
}

TEST_F(FileOperations, CreateDirectory)
{
    WriteFileBytes(Path("file"), "x");
    std::filesystem::create_directories(Path("existing/inner"));
    ConsoleCapture console;
    const struct
    {
        const char* name;
        bool result;
        bool printed;
    } cases[] = {
        {"file", false, false},
        {"existing", true, false},
        {"new", true, false},
        {"no/parent", false, true},
    };
    for (const auto& c : cases)
    {
        ConsoleCapture::Lines().clear();
        EXPECT_EQ(CreateDirectory(P(c.name)), c.result) << c.name;
        EXPECT_EQ(ConsoleCapture::Lines().size(), c.printed ? 1u : 0u) << c.name;
    }
    // Lines are cleared before each row, so what remains comes from the last one. "no/parent" must
    // stay last in the table, or index 0 would refer to another row's output or to nothing.
    EXPECT_EQ(ConsoleCapture::Lines()[0].text,
              "CreateDirectory '" + Path("no/parent") + "' failed: \n");
    EXPECT_TRUE(std::filesystem::is_directory(Path("new")));
    // Creating a folder that exists succeeds without touching its contents.
    EXPECT_TRUE(std::filesystem::is_directory(Path("existing/inner")));
}

TEST_F(FileOperations, DeleteAndFlags)
{
    std::filesystem::create_directories(Path("dir/sub"));
    WriteFileBytes(Path("dir/sub/x"), "x");
    // Deletion is recursive: the folder still holds "sub" and a file.
    EXPECT_TRUE(DeleteFileOrDirectory(P("dir")));
    EXPECT_FALSE(std::filesystem::exists(Path("dir")));
    EXPECT_FALSE(DeleteFileOrDirectory(P("dir")));

    WriteFileBytes(Path("f"), "x");
    EXPECT_TRUE(SetFileFlags(P("f"), 0, 0));
    EXPECT_FALSE(SetFileFlags(P("missing"), 1, 1));
}

TEST_F(FileOperations, ReadStringFromFile)
{
    // The explicit length keeps the embedded zero byte. Built from the literal alone, the string
    // would end at "ab".
    WriteFileBytes(Path("text"), std::string("ab\0cd", 5));
    WriteFileBytes(Path("empty"), "");
    const struct
    {
        const char* name;
        bool result;
        std::string text;
    } cases[] = {
        {"text", true, std::string("ab\0cd", 5)},
        {"empty", true, ""},
        {"missing", false, "before"},  // untouched
    };
    for (const auto& c : cases)
    {
        // Starts with text in it, so the rows show both that a good read replaces it, even with
        // nothing for the empty file, and that a failed one does not.
        EngineString text = "before";
        EXPECT_EQ(ReadStringFromFile(&text, P(c.name)), c.result) << c.name;
        EXPECT_EQ(std::string(text.data(), text.size()), c.text) << c.name;
    }
    // The same function also reads from the memory handler, which has to be mounted before a
    // "mem:" path leads to it.
    GetFileSystem()->MountMemoryFileSystem();
    ASSERT_TRUE(WriteBytesToFile("memory", 6, "mem:/t"));
    EngineString text;
    EXPECT_TRUE(ReadStringFromFile(&text, "mem:/t"));
    EXPECT_EQ(text, "memory");
}

TEST_F(FileOperations, WriteBytesToFileAnswersWhetherEverythingArrived)
{
    EXPECT_TRUE(WriteBytesToFile("abc", 3, P("w")));
    EXPECT_EQ(ReadFileBytes(Path("w")), "abc");
    EXPECT_TRUE(WriteBytesToFile("x", 1, P("w")));  // truncates
    EXPECT_EQ(ReadFileBytes(Path("w")), "x");
    // Writing zero bytes is a success and still creates the file.
    EXPECT_TRUE(WriteBytesToFile("", 0, P("zero")));
    EXPECT_TRUE(std::filesystem::exists(Path("zero")));
    EXPECT_FALSE(WriteBytesToFile("x", 1, P("no/parent")));
    // The device takes the bytes into the stream's buffer but cannot store them.
    EXPECT_FALSE(WriteBytesToFile("lost", 4, "/dev/full"));
}

TEST_F(FileOperations, ReadFromFileAnswersWhetherEveryByteWasRead)
{
    WriteFileBytes(Path("r"), "0123456789");
    const struct
    {
        uint64_t position;
        uint64_t size;
        bool result;
        const char* bytes;
    } cases[] = {
        {2, 3, true, "234"},
        {0, 10, true, "0123456789"},
        {8, 4, false, "89"},  // short read at the end
        {20, 1, false, ""},
    };
    for (const auto& c : cases)
    {
        // Zero-filled so that the bytes read form a terminated text. The longest row reads 10 of
        // 16 bytes; the row at position 8 gets "89" and the zeros after it end the comparison.
        char buffer[16] = {};
        EXPECT_EQ(ReadFromFile(P("r"), buffer, c.position, c.size), c.result) << c.position;
        EXPECT_STREQ(buffer, c.bytes) << c.position;
    }
    char buffer[1];
    EXPECT_FALSE(ReadFromFile(P("missing"), buffer, 0, 1));
}
}  // namespace
