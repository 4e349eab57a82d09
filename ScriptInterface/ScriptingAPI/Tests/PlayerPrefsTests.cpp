// The player preferences as scripts use them, over a preferences file made by
// each test.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Host/HostUserDefaults.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestChildProcess.h"
#include "Runtime/Testing/TestTempDirectory.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

namespace
{
using ScriptingAPITests::Text;
using TavixEngine::PlayerPrefs;

System::String* Str(const char* text)
{
    return System::String::New(text);
}

// Reads in binary mode so that the bytes can be compared unchanged. A file that cannot be opened
// gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test a preferences file in a temporary folder of its own, so values cannot leak from
// one test to another. TearDown runs before the members are destroyed, so the path is still valid
// while it is in use.
class PlayerPrefsTest : public ::testing::Test
{
protected:
    void SetUp() override { HostDefaultsSetFile(m_File.c_str()); }
    void TearDown() override { HostDefaultsSetFile(nullptr); }

    TestTempDirectory m_Folder;
    // Built from m_Folder, so it has to be declared after it.
    std::string m_File = m_Folder / "UserDefaults";
};

TEST_F(PlayerPrefsTest, MissingKeysAndKeysOfTheOtherKindAnswerTheDefault)
{
    EXPECT_EQ(PlayerPrefs::GetInt(Str("missing")), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(Str("missing"), 7), 7);
    System::String* text = PlayerPrefs::GetString(Str("missing"));
    // Without a default, a missing string is an empty string object and not null, so scripts can
    // use it directly.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Text(text), "");
    EXPECT_EQ(Text(PlayerPrefs::GetString(Str("missing"), Str("fallback"))), "fallback");

    PlayerPrefs::SetString(Str("name"), Str("Ada"));
    PlayerPrefs::SetInt(Str("level"), -12);
    // The stored text is not converted to a number. The default of -1 tells this apart from a
    // plain 0.
    EXPECT_EQ(PlayerPrefs::GetInt(Str("name"), -1), -1);
    EXPECT_EQ(Text(PlayerPrefs::GetString(Str("level"), Str("d"))), "d");
    EXPECT_EQ(Text(PlayerPrefs::GetString(Str("name"))), "Ada");
    EXPECT_EQ(PlayerPrefs::GetInt(Str("level")), -12);
}

TEST_F(PlayerPrefsTest, KeysWithAtSignsNameTheKeyWithUnderscores)
{
    struct Case
    {
        const char* written;
        const char* read;
    };
    for (Case c : {Case{"a@b", "a_b"}, Case{"a_b", "a@b"}, Case{"@@", "__"}})
    {
        SCOPED_TRACE(c.written);
        // Both spellings name one entry, so a value left by the previous case would make this one
        // pass by itself.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt(Str(c.written), 4);
        EXPECT_TRUE(PlayerPrefs::HasKey(Str(c.read)));
        EXPECT_EQ(PlayerPrefs::GetInt(Str(c.read)), 4);
    }
}

TEST_F(PlayerPrefsTest, KeysExistBeforeSavingAndGoWithDeleteKeyAndDeleteAll)
{
    // Nothing in this test calls Save: the lookups see values that have only been set.
    PlayerPrefs::SetInt(Str("a"), 1);
    PlayerPrefs::SetString(Str("b"), Str("two"));
    EXPECT_TRUE(PlayerPrefs::HasKey(Str("a")));
    EXPECT_TRUE(PlayerPrefs::HasKey(Str("b")));
    PlayerPrefs::DeleteKey(Str("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey(Str("a")));
    EXPECT_TRUE(PlayerPrefs::HasKey(Str("b")));
    // Added after the single delete so that DeleteAll has more than one key to remove.
    PlayerPrefs::SetInt(Str("c"), 3);
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey(Str("b")));
    EXPECT_FALSE(PlayerPrefs::HasKey(Str("c")));
}

// Run in a process of its own by the restart test.
TEST(PlayerPrefsRestart, DISABLED_WriterProcess)
{
    // The parent test passes the path through the environment, so running this test without that
    // variable fails here.
    const char* file = std::getenv("TAVIX_PREFS_WRITER_FILE");
    ASSERT_NE(file, nullptr);
    HostDefaultsSetFile(file);
    PlayerPrefs::SetInt(Str("best@score"), 4200);
    // Quotes, a line break, a tab and a non-ASCII letter must all come back unchanged from the
    // file format.
    PlayerPrefs::SetString(Str("save"), Str("{\"level\":7,\"name\":\"Zoë\"}\n\tend"));
    PlayerPrefs::Save();
    HostDefaultsSetFile(nullptr);
}

TEST_F(PlayerPrefsTest, ValuesSurviveARestartOfThePlayer)
{
    // A second process writes and saves; this one reads the file afterwards.
    ASSERT_EQ(RunTestInChildProcess("PlayerPrefsRestart.DISABLED_WriterProcess",
                                    {"TAVIX_PREFS_WRITER_FILE=" + m_File}),
              0);

    // SetUp chose this file before the other process had written it, so it is set again to read
    // what is there now.
    HostDefaultsSetFile(m_File.c_str());
    EXPECT_EQ(PlayerPrefs::GetInt(Str("best_score")), 4200);
    EXPECT_EQ(Text(PlayerPrefs::GetString(Str("save"))), "{\"level\":7,\"name\":\"Zoë\"}\n\tend");
}

TEST_F(PlayerPrefsTest, ASaveIntoAReadOnlyFolderIsReportedAndKeepsTheOldFile)
{
    PlayerPrefs::SetInt(Str("coins"), 10);
    PlayerPrefs::Save();
    const std::string saved = ReadFile(m_File);
    // Makes sure the comparison further down is against real contents and not against two empty
    // strings.
    ASSERT_NE(saved.find("coins"), std::string::npos);

    PlayerPrefs::SetInt(Str("coins"), 99);
    // Without write permission on the folder, no new file can be created in it, although the
    // existing file itself stays writable.
    ASSERT_EQ(chmod(m_Folder.Path().c_str(), 0555), 0);
    // The superuser writes into read-only folders: block the new file's name too.
    const std::string blocker = m_File + ".new";
    // With the write bits just removed, access succeeds only for a user whom the permissions do
    // not bind.
    const bool privileged = access(m_Folder.Path().c_str(), W_OK) == 0;
    if (privileged)
    {
        // A directory holding that name makes opening a file there fail even for the superuser.
        ASSERT_EQ(mkdir(blocker.c_str(), 0755), 0);
    }

    // The expectation has to be set before the call that logs the error.
    TestLog::ExpectError(
        "PlayerPrefs could not be saved: the preferences file was left as it was.");
    PlayerPrefs::Save();
    EXPECT_EQ(ReadFile(m_File), saved);
    // The value is kept in memory, and the next save that can write stores it.
    EXPECT_EQ(PlayerPrefs::GetInt(Str("coins")), 99);
    if (privileged)
        rmdir(blocker.c_str());
    // Writing must be possible again for the next save, and for removing the temporary folder
    // afterwards.
    ASSERT_EQ(chmod(m_Folder.Path().c_str(), 0755), 0);
    PlayerPrefs::Save();
    // Selecting the file again makes the last check depend on what was stored, not on the value
    // still in memory.
    HostDefaultsSetFile(m_File.c_str());
    EXPECT_EQ(PlayerPrefs::GetInt(Str("coins")), 99);
}
}  // namespace
