// The user-defaults file as the player meets it on disk: damaged, unreadable,
// a folder or a symbolic link, the entries it holds are never lost by a save.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Host/HostUserDefaults.h"

namespace
{
namespace fs = std::filesystem;

std::vector<std::string> s_Warnings;

void KeepWarning(const char* message)
{
    s_Warnings.emplace_back(message);
}

std::string DefaultsFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class HostUserDefaultsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A folder of its own under the system's temporary folder, which the
        // ordinary user that some cases switch to can enter wherever the build
        // lies (a build folder under the superuser's home is closed to it).
        std::string root = (fs::temp_directory_path() / "HostUserDefaultsFile.XXXXXX").string();
        ASSERT_NE(mkdtemp(root.data()), nullptr) << root;
        m_Root = root;
        ASSERT_EQ(chmod(m_Root.c_str(), 0755), 0);
        m_Folder = m_Root + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(m_Folder);
        m_File = m_Folder + "/UserDefaults";
        s_Warnings.clear();
        HostDefaultsSetWarningHandler(&KeepWarning);
        HostDefaultsSetFile(m_File.c_str());
    }
    void TearDown() override
    {
        HostDefaultsSetFile(nullptr);
        HostDefaultsSetWarningHandler(nullptr);
        if (!m_Root.empty())
            fs::remove_all(m_Root);
    }
    void Write(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    std::string m_Root;
    std::string m_Folder;
    std::string m_File;
};

TEST_F(HostUserDefaultsFile, DamagedLineEndsKeepEveryWholeEntryThroughASave)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool warned;
    };
    // Each file holds level 12 and the name Ada whole; the truncated one also
    // has a record cut in the middle of its value.
    const Case cases[] = {
        {"clean", "i\tlevel\t12\ns\tname\tAda\n", false},
        {"crlf", "i\tlevel\t12\r\ns\tname\tAda\r\n", false},
        {"truncated", "i\tlevel\t12\ns\tname\tAda\ns\tsave\t{\"level\": 12, \"stars", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_Warnings.clear();
        Write(m_File, c.text);
        HostDefaultsReload();
        int64_t level = 0;
        std::string name;
        EXPECT_TRUE(HostDefaultsGetInteger("level", &level));
        EXPECT_EQ(level, 12);
        EXPECT_TRUE(HostDefaultsGetString("name", &name));
        EXPECT_EQ(name, "Ada");
        EXPECT_FALSE(HostDefaultsHasKey("save"));
        EXPECT_EQ(s_Warnings.size(), c.warned ? 1u : 0u);
        ASSERT_TRUE(HostDefaultsSynchronize());
        EXPECT_EQ(DefaultsFileText(m_File), "i\tlevel\t12\ns\tname\tAda\n");
    }
}

TEST_F(HostUserDefaultsFile,
       TabsLineBreaksCarriageReturnsAndBackslashesInKeysAndTextsComeBackAfterAReload)
{
    // Each text has the separators at its ends, side by side and between
    // plain runs, so a lost or doubled character shows.
    const std::string texts[] = {
        "",
        "plain",
        "\\",
        "\t\n\\",
        "a\tb\nc\\d",
        "\r",
        "ends in a carriage return\r",
        "\r\n\r",
        "\\n is not a line break\\",
        "{\"name\": \"Ada\\tLovelace\"}\n",
    };
    for (size_t i = 0; i < std::size(texts); ++i)
        HostDefaultsSetString("key" + texts[i] + std::to_string(i), texts[i]);
    ASSERT_TRUE(HostDefaultsSynchronize());
    HostDefaultsReload();
    for (size_t i = 0; i < std::size(texts); ++i)
    {
        SCOPED_TRACE(i);
        std::string value = "unread";
        EXPECT_TRUE(HostDefaultsGetString("key" + texts[i] + std::to_string(i), &value));
        EXPECT_EQ(value, texts[i]);
    }
    EXPECT_TRUE(s_Warnings.empty());
}

TEST_F(HostUserDefaultsFile, ATextEndingInACarriageReturnBeforeACrlfLineEndSurvivesSavesAndReloads)
{
    // The line end's carriage return goes; the text's own stays, then is
    // written escaped so the next reload does not take it for a line end.
    Write(m_File, "s\tk\ta\r\r\n");
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        HostDefaultsReload();
        std::string value;
        EXPECT_TRUE(HostDefaultsGetString("k", &value));
        EXPECT_EQ(value, "a\r");
        HostDefaultsSetString("other", "x");
        ASSERT_TRUE(HostDefaultsSynchronize());
        EXPECT_EQ(DefaultsFileText(m_File), "s\tk\ta\\r\ns\tother\tx\n");
    }
    EXPECT_TRUE(s_Warnings.empty());
}

TEST_F(HostUserDefaultsFile, SavingChangesWritesOnlyWhenTheValuesDifferFromTheFile)
{
    // A second name for the file shows whether a save replaced it.
    const std::string link = m_Folder + "/UserDefaults.link";
    auto replaced = [&] { return !fs::equivalent(m_File, link); };
    auto relink = [&]
    {
        fs::remove(link);
        fs::create_hard_link(m_File, link);
    };
    Write(m_File, "i\tlevel\t7\ns\tname\tAda\n");
    relink();
    HostDefaultsReload();
    EXPECT_TRUE(HostDefaultsSynchronizeChanges());  // as read: nothing written
    EXPECT_FALSE(replaced());
    HostDefaultsSetString("name", "Ada");  // the same value again
    EXPECT_TRUE(HostDefaultsSynchronizeChanges());
    EXPECT_FALSE(replaced());

    HostDefaultsSetInteger("level", 8);
    EXPECT_TRUE(HostDefaultsSynchronizeChanges());
    EXPECT_TRUE(replaced());
    EXPECT_EQ(DefaultsFileText(m_File), "i\tlevel\t8\ns\tname\tAda\n");
    relink();
    EXPECT_TRUE(HostDefaultsSynchronizeChanges());  // as written: nothing written
    EXPECT_FALSE(replaced());
    EXPECT_TRUE(HostDefaultsSynchronize());  // a plain save always writes
    EXPECT_TRUE(replaced());

    // A file in another form (line ends, order) is written in the plain form.
    Write(m_File, "s\tname\tAda\r\ni\tlevel\t8\r\n");
    relink();
    HostDefaultsReload();
    EXPECT_TRUE(HostDefaultsSynchronizeChanges());
    EXPECT_TRUE(replaced());
    EXPECT_EQ(DefaultsFileText(m_File), "i\tlevel\t8\ns\tname\tAda\n");
    EXPECT_TRUE(s_Warnings.empty());
}

// Runs check as a user who is not the superuser (who reads any file): in a
// child process that gives up its rights when the test runs as root.
bool PassesAsOrdinaryUser(const std::function<bool()>& check)
{
    if (geteuid() != 0)
        return check();
    pid_t child = fork();
    if (child == 0)
    {
        const uid_t nobody = 65534;
        bool ok = setgid(nobody) == 0 && setuid(nobody) == 0 && check();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST_F(HostUserDefaultsFile, AFileThatCannotBeReadIsNeverSavedOver)
{
    const std::string saved = "i\tcoins\t10\ns\tname\tAda\n";
    struct Case
    {
        const char* name;
        std::function<void()> damage;
        const char* reason;
    };
    const Case cases[] = {
        {"mode 000",
         [&]
         {
             Write(m_File, saved);
             ASSERT_EQ(chmod(m_File.c_str(), 0), 0);
         },
         "Permission denied"},
        {"a folder", [&] { fs::create_directory(m_File); }, "Is a directory"},
    };
    // The ordinary user may write into the folder: only the read is refused.
    ASSERT_EQ(chmod(m_Folder.c_str(), 0777), 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.damage();
        EXPECT_TRUE(PassesAsOrdinaryUser(
            [&]
            {
                s_Warnings.clear();
                HostDefaultsReload();
                HostDefaultsSetInteger("coins", 99);
                return !HostDefaultsSynchronize() && s_Warnings.size() == 1 &&
                       s_Warnings[0] == "The user defaults could not be read from " + m_File +
                                            " (" + c.reason +
                                            "): the file is left as it is and not saved over.";
            }));
        EXPECT_FALSE(fs::exists(m_File + ".new"));
        if (fs::is_regular_file(m_File))
        {
            ASSERT_EQ(chmod(m_File.c_str(), 0600), 0);
            EXPECT_EQ(DefaultsFileText(m_File), saved);
        }
        fs::remove_all(m_File);
    }
}

TEST_F(HostUserDefaultsFile, ASaveThroughASymbolicLinkReplacesItsTarget)
{
    fs::create_directory(m_Folder + "/real");
    const std::string target = m_Folder + "/real/prefs";
    Write(target, "i\tcoins\t10\n");
    fs::create_symlink("real/prefs", m_File);
    HostDefaultsReload();
    HostDefaultsSetString("name", "Ada");
    ASSERT_TRUE(HostDefaultsSynchronize());
    EXPECT_TRUE(fs::is_symlink(m_File));
    EXPECT_EQ(DefaultsFileText(target), "i\tcoins\t10\ns\tname\tAda\n");
    EXPECT_FALSE(fs::exists(m_Folder + "/real/prefs.new"));
    EXPECT_FALSE(fs::exists(m_File + ".new"));
}
}  // namespace
