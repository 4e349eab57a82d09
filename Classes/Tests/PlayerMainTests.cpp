// The player process end to end, each run in a child process: its exit status
// and what it printed (standard output is sent to the checked error stream).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "Classes/FrontEnd/PlayerMain.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
class PlayerMainTest : public ::testing::Test
{
protected:
    PlayerMainTest()
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        m_FoldersBefore = FoldersOfThisTest();
    }
    // The children's folders are gone with them.
    void TearDown() override { EXPECT_EQ(FoldersOfThisTest(), m_FoldersBefore); }

    // Runs the player in the death test's child, which ends with std::exit and
    // so never reaches the fixture's destructor: the child's folder goes first.
    [[noreturn]] void RunPlayer(std::vector<std::string> arguments)
    {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        arguments.insert(arguments.begin(), "Tavix");
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int status = PlayerMain(int(argv.size()) - 1, argv.data());
        std::error_code error;
        std::filesystem::remove_all(folder.Path(), error);
        std::exit(status);
    }

    TestTempDirectory folder;

private:
    // The temporary folders named after the running test, this process's included.
    std::set<std::string> FoldersOfThisTest() const
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string prefix = std::string(test->test_suite_name()) + "." + test->name() + "-";
        std::set<std::string> found;
        const std::filesystem::path root = std::filesystem::path(folder.Path()).parent_path();
        for (const auto& entry : std::filesystem::directory_iterator(root))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                found.insert(entry.path().filename().string());
        return found;
    }
    std::set<std::string> m_FoldersBefore;
};

TEST_F(PlayerMainTest, HelpListsTheOptionsAndExitsZero)
{
    EXPECT_EXIT(RunPlayer({"--help"}), ::testing::ExitedWithCode(0),
                "--bundle DIR(.|\n)*--frames N(.|\n)*Engine switches take one dash");
}

TEST_F(PlayerMainTest, CommandLineErrorsExitWithStatusTwo)
{
    const std::string input = folder / "input.txt";
    std::ofstream(input) << "3 resign\n4 jump\n";
    struct Case
    {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--fullscreen"}, "Tavix: unknown option --fullscreen\nTry 'Tavix --help'."},
        {{"--frames", "ten"}, "invalid value 'ten' for --frames"},
        {{"--input", folder / "missing.txt"}, "--input: cannot read"},
        {{"--input", input}, "--input: line 2: unknown event 'jump'"},
        {{"--input", folder.Path()}, "--input: cannot read '.*' \\(Is a directory\\)"},
        {{"--prefs", folder.Path()}, "--prefs: cannot use '.*' \\(Is a directory\\)"},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(RunPlayer(c.arguments), ::testing::ExitedWithCode(2), c.message);
}

TEST_F(PlayerMainTest, WithoutADataFolderTheStartFailsWithStatusOne)
{
    EXPECT_EXIT(RunPlayer({"--bundle", folder.Path(), "--frames", "10", "--prefs", folder / "prefs",
                           "--library", folder / "Library"}),
                ::testing::ExitedWithCode(1),
                "My Code is executing!\n"
                "-> applicationDidFinishLaunching\\(\\)\n"
                "No mainData file was found, quitting player!\n"
                "   engine intialization failed\n$");
}
}  // namespace
