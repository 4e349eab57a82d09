/*
 * Checks the helpers that make sure files and folders exist, delete, move and create them
 * recursively, and the platform folders reported by the local handler. Folder lookups are steered
 * into the scratch folder, by a host root override or by changing HOME, so no real user folder is
 * touched. Both settings belong to the process and have to be put back, or later tests would see
 * them. Console output is captured for every test, since several helpers are judged by what they
 * print as well as by their answer.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/Files/FileUtilities.h"
#include "Foundation/Files/LocalFileSystem.h"
#include "Foundation/Files/Tests/FileTestSupport.h"
#include "Platform/Host/HostFolders.h"

namespace
{
class FileUtilities : public FileSystemTest
{
protected:
    // Removes the root override after every test, including one that an assertion ended early, and
    // then hands over to the base class, whose reset this override would otherwise replace.
    void TearDown() override
    {
        HostSetFolderRoot(nullptr);
        FileSystemTest::TearDown();
    }

    ConsoleCapture m_Console;
};

TEST_F(FileUtilities, EnsureExists)
{
    WriteFileBytes(Path("file"), "x");
    std::filesystem::create_directories(Path("dir"));
    const struct
    {
        const char* name;
        bool directory;
        bool file;
    } cases[] = {
        {"file", false, true},
        {"dir", true, false},
        {"no/parent", false, false},
    };
    // Both helpers run on each name: something of the other kind at the path gives false and is
    // not replaced. For "no/parent" neither helper creates the absent parent.
    for (const auto& c : cases)
    {
        EXPECT_EQ(EnsureDirectoryExists(Path(c.name).c_str()), c.directory) << c.name;
        EXPECT_EQ(EnsureFileExists(Path(c.name).c_str()), c.file) << c.name;
    }
    EXPECT_TRUE(EnsureDirectoryExists(Path("newdir").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(Path("newdir")));
    EXPECT_TRUE(EnsureFileExists(Path("newfile").c_str()));
    EXPECT_TRUE(std::filesystem::is_regular_file(Path("newfile")));
    EXPECT_EQ(ReadFileBytes(Path("file")), "x");  // an existing file is left as it is
}

TEST_F(FileUtilities, DeleteIfExists)
{
    std::filesystem::create_directories(Path("dir/sub"));
    WriteFileBytes(Path("f"), "x");
    EXPECT_FALSE(DeleteIfExists(Path("missing").c_str(), true));
    // Without the recursive flag a folder that has contents is refused and stays for the next call
    // to delete.
    EXPECT_FALSE(DeleteIfExists(Path("dir").c_str(), false));
    EXPECT_TRUE(DeleteIfExists(Path("dir").c_str(), true));
    EXPECT_TRUE(DeleteIfExists(Path("f").c_str(), false));
    EXPECT_TRUE(std::filesystem::is_empty(m_Dir.Path()));
}

TEST_F(FileUtilities, MoveFileOrDirectory)
{
    WriteFileBytes(Path("a"), "A");
    std::filesystem::create_directories(Path("folder"));
    std::filesystem::create_directories(Path("Case"));
    // The order matters: the two failed moves must leave "a" in place, because the third row still
    // moves it.
    const struct
    {
        const char* from;
        const char* to;
        bool result;
    } cases[] = {
        {"a", "missing/b", false},  // the destination's parent must exist
        {"a", "folder", false},     // a folder is in the way
        {"a", "folder/b", true},   {"missing", "x", false},
        {"Case", "case", true},  // only the letter case differs: moved over
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(MoveFileOrDirectory(Path(c.from).c_str(), Path(c.to).c_str()), c.result)
            << c.from << " -> " << c.to;
    }
    EXPECT_EQ(ReadFileBytes(Path("folder/b")), "A");
    EXPECT_TRUE(std::filesystem::is_directory(Path("case")));
    // The old spelling must be gone, which shows only on a file system that tells letter cases
    // apart.
    EXPECT_FALSE(std::filesystem::exists(Path("Case")));
}

TEST_F(FileUtilities, CreateDirectoryRecursive)
{
    WriteFileBytes(Path("file"), "x");
    // The last column counts console lines, one for each level that could not be created. After
    // "file/x" fails, "file/x/y" is still tried, which makes two.
    const struct
    {
        const char* name;
        bool result;
        size_t printed;
    } cases[] = {
        {"a/b/c", true, 0},     {"a/b/c", true, 0},
        {"a/b/d", true, 0},     {"file", false, 0},  // a file of that name: no attempt
        {"file/x/y", false, 2},                      // "file/x", then "file/x/y"
    };
    for (const auto& c : cases)
    {
        // Captured lines pile up, so each row starts from an empty list to get its own count.
        ConsoleCapture::Lines().clear();
        EXPECT_EQ(CreateDirectoryRecursive(Path(c.name).c_str()), c.result) << c.name;
        EXPECT_EQ(ConsoleCapture::Lines().size(), c.printed) << c.name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(Path("a/b/c")));
    EXPECT_TRUE(std::filesystem::is_directory(Path("a/b/d")));
    // Without a current directory, a relative path without '/' counts as done.
    EXPECT_TRUE(CreateDirectoryRecursive("just-a-name"));
    EXPECT_FALSE(std::filesystem::exists("just-a-name"));
}

TEST_F(FileUtilities, PlatformFolders)
{
    HostSetFolderRoot(m_Dir.Path().c_str());
    EXPECT_EQ(GetPersistentDataFolder(), Path("Documents").c_str());
    EXPECT_EQ(GetCachesFolder(), Path("Caches").c_str());
    // The test makes neither folder itself; both must exist as a result of the calls above.
    EXPECT_TRUE(std::filesystem::is_directory(Path("Documents")));
    EXPECT_TRUE(std::filesystem::is_directory(Path("Caches")));

    LocalFileSystemiPhone& local = *GetFileSystem()->GetLocalFileSystem();
    EXPECT_EQ(local.GetApplicationPath(), Path("Bundle").c_str());
    EXPECT_EQ(local.GetApplicationContentsPath(), Path("Bundle").c_str());
    EXPECT_EQ(local.GetApplicationDataPath(), Path("Bundle/Data").c_str());
    EXPECT_EQ(local.GetApplicationManagedPath(), Path("Bundle/Data/Managed").c_str());
    EXPECT_EQ(local.GetCachesPath(), Path("Caches").c_str());
    EXPECT_EQ(local.GetLastErrorText(), "");
}

TEST_F(FileUtilities, UserConfigurationFolder)
{
    // Copied into a string, because the pointer from getenv may become invalid when setenv changes
    // the variable. An unset variable is read as empty, since a string can't be built from null.
    std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    // The parent is there beforehand, so a single folder is left to create and a single line to
    // print.
    std::filesystem::create_directories(Path(".config"));
    setenv("HOME", m_Dir.Path().c_str(), 1);
    LocalFileSystemiPhone& local = *GetFileSystem()->GetLocalFileSystem();
    std::string folder = Path(".config/tavix3d");
    EXPECT_EQ(local.GetUserAppDataFolder(), folder.c_str());
    EXPECT_EQ(ConsoleCapture::Texts(),
              (std::vector<std::string>{"Creating user config folder: " + folder + "\n"}));
    struct stat status;
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    // The mask drops the file type bits. 0700 gives access to the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    ConsoleCapture::Lines().clear();
    // The folder exists now, so the second call returns the same path and prints nothing.
    EXPECT_EQ(local.GetUserAppDataFolder(), folder.c_str());
    EXPECT_TRUE(ConsoleCapture::Lines().empty());

    setenv("HOME", "", 1);
    // With an empty HOME there is no base to build on, and the answer is empty rather than a path
    // at the root.
    EXPECT_EQ(local.GetUserAppDataFolder(), "");
    setenv("HOME", home.c_str(), 1);
}
}  // namespace
