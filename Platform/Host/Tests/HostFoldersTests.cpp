/*
 * Checks the host's folders, user defaults, player preferences, device facts and UUIDs against
 * real files and environment variables. The code under test keeps its state for the whole process,
 * so a test changes it through guards that put it back, or resets it by hand before ending.
 * ScratchRoot gives a test an empty folder root and reloads the defaults from there;
 * EnvironmentVariable replaces one variable for a scope. Paths are worked out once, so a test that
 * changes the environment calls HostSetFolderRoot afterwards and only then reads a path.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostFolders.h"
#include "Platform/Host/HostUUID.h"
#include "Platform/Host/HostUserDefaults.h"
#include "Platform/Host/PlayerPrefs.h"

namespace
{
namespace fs = std::filesystem;

// A fresh folder under the test scratch root, named after the running test.
std::string ScratchFolder()
{
    // The folder's name comes from the running test, so this may be called only while a test runs.
    const char* base = std::getenv("TAVIX_TEST_TMP");
    // The temporary behind c_str() lives until the end of this statement, by which time fs::path
    // has copied its text.
    fs::path root = fs::path(base != nullptr ? base : fs::temp_directory_path().c_str()) / "Host" /
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Files left by an earlier run would otherwise be read back as stored values; removing a
    // folder that does not exist does nothing.
    fs::remove_all(root);
    fs::create_directories(root);
    return root.string();
}

// Points the folders at a scratch root for the scope of a test.
struct ScratchRoot
{
    // Initialised before the constructor's body runs, so the folder exists when it becomes the
    // root.
    std::string path = ScratchFolder();
    ScratchRoot()
    {
        HostSetFolderRoot(path.c_str());
        // Must follow the change of root: the reload reads the file under the new root and drops
        // the values held from the old one.
        HostDefaultsReload();
    }
    ~ScratchRoot()
    {
        // Same order as in the constructor, so the next test does not start with this test's
        // values.
        HostSetFolderRoot(nullptr);
        HostDefaultsReload();
    }
};

// Sets a variable, or removes it when the value is null, until the end of the scope. Guards on one
// name may be stacked: they are destroyed in reverse order, so the inner one puts back the outer
// one's value and the outer one the original.
struct EnvironmentVariable
{
    std::string name;
    std::string old;
    // Tells a variable that was absent from one that was set but empty; both leave `old` empty.
    bool had;
    EnvironmentVariable(const char* n, const char* value) : name(n)
    {
        const char* current = std::getenv(n);
        had = current != nullptr;
        // Copied before the change below, since setenv and unsetenv may invalidate the pointer
        // getenv returned.
        old = had ? current : "";
        if (value != nullptr)
            setenv(n, value, 1);
        else
            unsetenv(n);
    }
    ~EnvironmentVariable()
    {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

TEST(HostFolders, RootHoldsEveryFolderAndCreatesTheWritableOnes)
{
    ScratchRoot root;
    EXPECT_EQ(std::string(GetPlatformBundlePath()), root.path + "/Bundle");
    EXPECT_EQ(std::string(GetPlatformDocumentsPath()), root.path + "/Documents");
    EXPECT_EQ(std::string(GetPlatformCachesPath()), root.path + "/Caches");
    EXPECT_TRUE(fs::is_directory(root.path + "/Documents"));
    EXPECT_TRUE(fs::is_directory(root.path + "/Caches"));
    struct stat status;
    ASSERT_EQ(stat((root.path + "/Documents").c_str(), &status), 0);
    // The mask drops the file type bits from st_mode; what is left must give access to the owner
    // alone.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // Worked out once: the same text every time.
    EXPECT_EQ(GetPlatformCachesPath(), GetPlatformCachesPath());
}

TEST(HostFolders, DefaultsFollowXdgAndHome)
{
    std::string scratch = ScratchFolder();
    // A root set in the environment of the test run would take precedence over the XDG variables
    // and HOME.
    EnvironmentVariable noRoot("TAVIX_HOST_ROOT", nullptr);
    EnvironmentVariable home("HOME", (scratch + "/home").c_str());
    EnvironmentVariable data("XDG_DATA_HOME", (scratch + "/data").c_str());
    // A relative path is not accepted here, so the caches fall back to .cache under HOME, while
    // the absolute XDG_DATA_HOME above is used.
    EnvironmentVariable cache("XDG_CACHE_HOME", "relative/ignored");
    HostSetFolderRoot(nullptr);
    EXPECT_EQ(std::string(GetPlatformDocumentsPath()), scratch + "/data/tavix");
    EXPECT_EQ(std::string(GetPlatformCachesPath()), scratch + "/home/.cache/tavix");
    fs::path bundle = GetPlatformBundlePath();
    EXPECT_TRUE(fs::exists(bundle / "TavixHostTests"));

    // With neither variable set there is nothing to build a caches path from, and the result is
    // null rather than a guess.
    EnvironmentVariable noHome("HOME", nullptr);
    EnvironmentVariable noCache("XDG_CACHE_HOME", nullptr);
    HostSetFolderRoot(nullptr);
    EXPECT_EQ(GetPlatformCachesPath(), nullptr);
    HostSetFolderRoot(nullptr);
}

TEST(HostFolders, RootFromTheEnvironment)
{
    std::string scratch = ScratchFolder();
    EnvironmentVariable root("TAVIX_HOST_ROOT", scratch.c_str());
    HostSetFolderRoot(nullptr);
    EXPECT_EQ(std::string(GetPlatformDocumentsPath()), scratch + "/Documents");
    // Removed before the reset below, so that the reset does not pick the scratch folder up again.
    EnvironmentVariable noRoot("TAVIX_HOST_ROOT", nullptr);
    HostSetFolderRoot(nullptr);
}

TEST(HostUserDefaults, ValuesSurviveSynchroniseAndReload)
{
    ScratchRoot root;
    // Holds the three characters the file format itself uses: the tab between fields, the newline
    // after an entry and the backslash of an escape. It serves as key and as value, so both must
    // be escaped.
    const std::string awkward = "tab\there\nline\\slash";
    HostDefaultsSetString("name", "value");
    HostDefaultsSetString(awkward, awkward);
    HostDefaultsSetInteger("level", -42);
    HostDefaultsSetString("empty", "");
    ASSERT_TRUE(HostDefaultsSynchronize());
    // Set after the synchronise, so it exists in memory only and the reload must lose it.
    HostDefaultsSetString("unsaved", "x");

    HostDefaultsReload();
    std::string text;
    int64_t number = 0;
    EXPECT_TRUE(HostDefaultsGetString("name", &text));
    EXPECT_EQ(text, "value");
    EXPECT_TRUE(HostDefaultsGetString(awkward, &text));
    EXPECT_EQ(text, awkward);
    EXPECT_TRUE(HostDefaultsGetString("empty", &text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(HostDefaultsGetInteger("level", &number));
    EXPECT_EQ(number, -42);
    EXPECT_FALSE(HostDefaultsGetString("unsaved", &text));
    // A getter of the other type sees nothing.
    EXPECT_FALSE(HostDefaultsGetString("level", &text));
    EXPECT_FALSE(HostDefaultsGetInteger("name", &number));
    // The temporary file a save writes first must be gone once the save has succeeded.
    EXPECT_FALSE(fs::exists(root.path + "/Preferences/UserDefaults.new"));
}

TEST(HostUserDefaults, MalformedLinesAreSkipped)
{
    ScratchRoot root;
    // A good line is a type (s or i), a key and a value, parted by tabs. Bad lines stand before,
    // between and after one another, with the two good ones first and last, so a parser that
    // stopped at the first bad line would miss "count". In "trailing\\\tv" the key ends in a lone
    // backslash, an escape with nothing to complete it.
    HostDefaultsParse("s\tgood\tyes\n"
                      "s\tbad escape\t\\q\n"
                      "i\tnotanumber\t12x\n"
                      "x\tunknown\t1\n"
                      "s\tno second tab\n"
                      "\n"
                      "s\ttrailing\\\tv\n"
                      "i\tcount\t7\n");
    std::string text;
    int64_t number = 0;
    EXPECT_TRUE(HostDefaultsGetString("good", &text));
    EXPECT_EQ(text, "yes");
    EXPECT_TRUE(HostDefaultsGetInteger("count", &number));
    EXPECT_EQ(number, 7);
    for (const char* key : {"bad escape", "unknown", "no second tab", "trailing\\"})
        EXPECT_FALSE(HostDefaultsGetString(key, &text)) << key;
    // Asked as an integer because its line has type i; the text getter would find nothing even if
    // 12x had been taken as 12.
    EXPECT_FALSE(HostDefaultsGetInteger("notanumber", &number));
}

TEST(PlayerPrefs, KeysMapAtToUnderscoreAndOnlyTextReads)
{
    ScratchRoot root;
    EXPECT_TRUE(PlayerPrefs::SetString("user@example", "a"));
    EXPECT_EQ(PlayerPrefs::GetString("user_example", "d"), "a");
    EXPECT_EQ(PlayerPrefs::GetString("user@example", "d"), "a");
    EXPECT_EQ(PlayerPrefs::GetString("missing", "d"), "d");
    // Stored past PlayerPrefs as an integer, so the text getter must give its default and not "5".
    HostDefaultsSetInteger("number", 5);
    EXPECT_EQ(PlayerPrefs::GetString("number", "d"), "d");

    PlayerPrefs::Save();
    HostDefaultsReload();
    EXPECT_EQ(PlayerPrefs::GetString("user_example"), "a");
}

TEST(HostFolders, AFolderSetByItselfWinsOverTheRootAndIsCreated)
{
    ScratchRoot root;
    EXPECT_EQ(std::string(GetPlatformLibraryPath()), root.path + "/Library");
    // Neither "elsewhere" nor "docs" exists yet, so the whole chain has to be created.
    const std::string documents = root.path + "/elsewhere/docs";
    HostSetFolder(kHostDocumentsFolder, documents.c_str());
    EXPECT_EQ(std::string(GetPlatformDocumentsPath()), documents);
    EXPECT_TRUE(fs::is_directory(documents));
    EXPECT_EQ(std::string(GetPlatformCachesPath()), root.path + "/Caches");
    // Null withdraws the single setting, and the folder follows the root again.
    HostSetFolder(kHostDocumentsFolder, nullptr);
    EXPECT_EQ(std::string(GetPlatformDocumentsPath()), root.path + "/Documents");
}

// Returns the file's bytes unchanged. A file that cannot be opened gives an empty string, so a
// missing file and an empty one look alike here.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(PlayerPrefs, IntegersAndTextsAreKeptApart)
{
    ScratchRoot root;
    EXPECT_TRUE(PlayerPrefs::SetInt("a_b", 1));
    EXPECT_TRUE(PlayerPrefs::HasKey("a@b"));
    EXPECT_EQ(PlayerPrefs::GetInt("a@b", 9), 1);
    // Digits stored as text are not converted: GetInt gives its default 9, not 12.
    EXPECT_TRUE(PlayerPrefs::SetString("text", "12"));
    EXPECT_EQ(PlayerPrefs::GetInt("text", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetString("a_b", "d"), "d");
    EXPECT_TRUE(PlayerPrefs::HasKey("text"));
    // An empty key is a key like any other, and a stored 0 or empty text still counts as present.
    EXPECT_TRUE(PlayerPrefs::SetInt("", 0));
    EXPECT_TRUE(PlayerPrefs::SetString("empty value", ""));
    EXPECT_TRUE(PlayerPrefs::HasKey(""));
    // The low 32 bits of a wider stored integer.
    HostDefaultsSetInteger("wide", (int64_t(1) << 32) + 5);
    EXPECT_EQ(PlayerPrefs::GetInt("wide"), 5);
    // A number that is not whole reads as absent.
    HostDefaultsParse("i\tfraction\t1.5\n");
    EXPECT_FALSE(PlayerPrefs::HasKey("fraction"));
    EXPECT_EQ(PlayerPrefs::GetInt("fraction", 3), 3);

    PlayerPrefs::DeleteKey("text");
    // Deleting an absent key is allowed and changes nothing.
    PlayerPrefs::DeleteKey("never there");
    EXPECT_FALSE(PlayerPrefs::HasKey("text"));
    PlayerPrefs::DeleteAll();
    for (const char* key : {"a_b", "", "empty value", "wide"})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

// A save writes UserDefaults.new and then renames it over the old file, so a reader finds either
// the old contents or the new.
TEST(PlayerPrefs, ASaveReplacesTheFileWholeOrNotAtAll)
{
    ScratchRoot root;
    const std::string file = root.path + "/Preferences/UserDefaults";
    PlayerPrefs::SetInt("score", 10);
    PlayerPrefs::Save();
    const std::string saved = ReadFile(file);
    EXPECT_EQ(saved, "i\tscore\t10\n");

    // A crash between writing and renaming leaves a partial temporary file: the
    // values read back are the old ones, and the next save replaces both.
    {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the reload.
        std::ofstream(file + ".new") << "i\tscore\t9";
    }
    HostDefaultsReload();
    EXPECT_EQ(PlayerPrefs::GetInt("score"), 10);
    PlayerPrefs::SetInt("score", 11);
    PlayerPrefs::Save();
    EXPECT_EQ(ReadFile(file), "i\tscore\t11\n");
    EXPECT_FALSE(fs::exists(file + ".new"));

    // When the temporary file cannot be made the save fails and the file stays.
    fs::create_directory(file + ".new");
    PlayerPrefs::SetInt("score", 12);
    EXPECT_FALSE(HostDefaultsSynchronize());
    // The 12 was set in memory only; the file still holds the 11 of the last good save.
    EXPECT_EQ(ReadFile(file), "i\tscore\t11\n");
    fs::remove(file + ".new");
}

TEST(PlayerPrefs, AFileOfItsOwn)
{
    ScratchRoot root;
    const std::string file = root.path + "/prefs.txt";
    HostDefaultsSetFile(file.c_str());
    PlayerPrefs::SetString("k", "v");
    PlayerPrefs::Save();
    EXPECT_EQ(ReadFile(file), "s\tk\tv\n");
    // Changing the file also changes the values in memory: "k" vanishes with null, which selects
    // the usual file again, and returns when prefs.txt is chosen a second time.
    HostDefaultsSetFile(nullptr);
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    HostDefaultsSetFile(file.c_str());
    EXPECT_EQ(PlayerPrefs::GetString("k"), "v");
    // ScratchRoot does not put this setting back, so the test does.
    HostDefaultsSetFile(nullptr);
}

TEST(HostDevice, LanguageTagsFromLocaleNames)
{
    // The encoding after '.' and the modifier after '@' are cut off and '_' becomes '-'. C and
    // POSIX name no language and give an empty tag, as does a null name.
    const char* const cases[][2] = {{"pt_BR.UTF-8", "pt-BR"},
                                    {"de_DE@euro", "de-DE"},
                                    {"fr", "fr"},
                                    {"en_US", "en-US"},
                                    {"C", ""},
                                    {"C.UTF-8", ""},
                                    {"POSIX", ""},
                                    {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(HostLanguageFromLocale(c[0]), c[1]) << c[0];
    EXPECT_EQ(HostLanguageFromLocale(nullptr), "");
}

TEST(HostDevice, ThePreferredLanguageComesFromTheFirstLocaleVariableSet)
{
    // Set but empty counts as not set, so the search goes on past LC_ALL to LC_MESSAGES and then
    // LANG.
    EnvironmentVariable all("LC_ALL", "");
    EnvironmentVariable messages("LC_MESSAGES", nullptr);
    EnvironmentVariable lang("LANG", "pt_BR.UTF-8");
    EXPECT_EQ(HostGetPreferredLanguage(), "pt-BR");
    // LANG is still set to Portuguese; LC_MESSAGES is looked at before it and wins.
    EnvironmentVariable messages2("LC_MESSAGES", "ja_JP.UTF-8");
    EXPECT_EQ(HostGetPreferredLanguage(), "ja-JP");
}

TEST(HostDevice, TheVendorIdentifierIsMadeOnceAndKeptInTheLibrary)
{
    ScratchRoot root;
    const std::string first = HostGetVendorIdentifier();
    // The length of a UUID as text: 32 hexadecimal digits and 4 hyphens.
    ASSERT_EQ(first.size(), 36u);
    EXPECT_EQ(HostGetVendorIdentifier(), first);
    EXPECT_EQ(ReadFile(root.path + "/Library/VendorIdentifier"), first + "\n");
    // A damaged file is replaced by a new identifier.
    {
        // Too short to be an identifier, so it must not be returned as one.
        std::ofstream(root.path + "/Library/VendorIdentifier") << "garbage";
    }
    const std::string second = HostGetVendorIdentifier();
    EXPECT_EQ(second.size(), 36u);
    EXPECT_NE(second, first);
}

TEST(HostDevice, UnameFacts)
{
    EXPECT_EQ(HostGetSystemName(), "Linux");
    EXPECT_FALSE(HostGetSystemVersion().empty());
    EXPECT_EQ(HostGetDeviceModel(), "Linux");
    int reachability = HostGetInternetReachability();
    EXPECT_TRUE(reachability == 0 || reachability == 2);
    // A fixed value replaces the measured one until -1 releases it. Trying both values ensures
    // that at least one differs from what was measured.
    for (int fixed : {0, 2})
    {
        HostSetInternetReachability(fixed);
        EXPECT_EQ(HostGetInternetReachability(), fixed);
    }
    HostSetInternetReachability(-1);
    EXPECT_EQ(HostGetInternetReachability(), reachability);
}

TEST(HostUUID, RandomVersion4)
{
    uint8_t a[16];
    uint8_t b[16];
    HostGenerateUUID(a);
    HostGenerateUUID(b);
    EXPECT_NE(std::string(a, a + 16), std::string(b, b + 16));
    // The version is the high half of byte 6 and the variant the top two bits of byte 8, binary
    // 10. For example 0x4A >> 4 is 4 and 0xB3 >> 6 is 2.
    EXPECT_EQ(a[6] >> 4, 4);
    EXPECT_EQ(a[8] >> 6, 2);
}
}  // namespace
