/*
 * Exercises the local game service end to end: the tests write a state file into a temporary
 * folder, open a service over it, send requests and compare the answers, in some cases with the
 * rewritten file too. The fixture pins the wall clock and supplies the shared state and photos.
 * Completions run on the service's worker thread and fill the test's own variables through
 * reference captures. WaitUntilIdle therefore has to come between a request and the first look at
 * its results; without it the test would race the worker.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Foundation/Utilities/JSONReader.h"
#include "Kits/GameCenterService/HostGameCenter.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
// The first 24 bytes of a PNG file of that size: all the service reads.
std::string PNGHeader(uint32_t width, uint32_t height)
{
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // The length 4 is passed explicitly because the text starts with NUL bytes, which would
    // otherwise end it at once. Signature, chunk length and chunk name make 16 bytes, and the two
    // sides below bring it to 24.
    bytes += std::string("\0\0\0\x0d", 4) + "IHDR";
    // Each side goes out as four bytes, highest first, as PNG stores integers: 96 becomes 00 00 00
    // 60 in hex.
    for (const uint32_t side : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((side >> shift) & 0xff);
    return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The values are picked for the cases below. 4294967301 is 2^32 + 5, so a score cut to 32 bits
// would show up as 5. G:1 and G:3 tie on it and differ only in date, which tests the tie-break.
// Against a clock of 1000000, the dates 999000 and 999990 count as today while 500 and 1000 do
// not. G:4 is a known player but neither a friend nor the owner of a photo.
const char* const kState = R"({
  "localPlayer": {"alias": "Ada", "playerID": "G:1", "underage": true, "photo": "ada.png",
                  "friends": ["G:2", "G:3"]},
  "players": [{"alias": "Bo", "playerID": "G:2", "photo": "bo.png"},
              {"alias": "Cy", "playerID": "G:3", "photo": "faces/cy.png"},
              {"alias": "Di", "playerID": "G:4"}],
  "achievementDescriptions": [{"identifier": "first", "title": "First", "hidden": true,
                               "maximumPoints": 10, "image": "first.png"}],
  "achievements": [{"identifier": "first", "percentComplete": 50, "lastReportedDate": 7}],
  "leaderboards": [{"category": "main", "title": "High Scores", "scores": [
      {"playerID": "G:1", "value": 4294967301, "date": 1000},
      {"playerID": "G:2", "value": 900, "date": 999000, "formattedValue": "900 pts"},
      {"playerID": "G:3", "value": 4294967301, "date": 500},
      {"playerID": "G:4", "value": 10, "date": 999990}]}]
})";

class HostGameCenterTest : public ::testing::Test
{
protected:
    HostGameCenterTest()
    {
        // Report dates and the "today" scope depend on the current time, so it is fixed before a
        // service is opened.
        HostSetWallClock(1000000.0);
        WriteFile(folder / "state.json", kState);
        WriteFile(folder / "ada.png", PNGHeader(96, 64) + "rest of the file");
        // Exists but has no PNG signature, which separates the "is no PNG" error from "cannot
        // open". The photo of G:3, faces/cy.png, is deliberately never written.
        WriteFile(folder / "bo.png", "no image");
        WriteFile(folder / "first.png", PNGHeader(8, 8));
    }
    ~HostGameCenterTest() override { HostSetWallClock(NAN); }

    // Reads state.json as it is at the moment of the call, so a test that wants other contents
    // overwrites the file first. A failed open is reported here with the parser's text, and null
    // is returned.
    std::unique_ptr<HostGameCenter> Open()
    {
        std::string error;
        std::unique_ptr<HostGameCenter> service =
            HostGameCenter::Open(folder / "state.json", error);
        EXPECT_NE(service, nullptr) << error;
        return service;
    }

    // Signs in and waits for the answer.
    std::unique_ptr<HostGameCenter> SignedIn()
    {
        std::unique_ptr<HostGameCenter> service = Open();
        service->Authenticate([](const std::string&) {});
        service->WaitUntilIdle();
        EXPECT_TRUE(service->Authenticated());
        return service;
    }

    TestTempDirectory folder;
};

TEST_F(HostGameCenterTest, BadStateFilesAreErrors)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // Each error is only a part of the expected message. The cases go from broken JSON through
    // wrong types to values out of bounds: 9223372036854775808 is 2^63, one more than int64_t
    // holds. The image names cover an absolute path, a climb out of the folder, a "." part and an
    // empty part; all are refused while opening, before any image is requested.
    const Case cases[] = {
        {"{", "expected"},
        {"[]", "the file: is no object"},
        {R"({"players": {}})", "'players' has the wrong type"},
        {R"({"players": [3]})", "players[0]: is no object"},
        {R"({"localPlayer": {"friends": ["G:2", 3]}})", "holds something other than texts"},
        {R"({"leaderboards": [{"scores": [{"value": 1.5}]}]})", "'value' is no whole number"},
        {R"({"leaderboards": [{"scores": [{"value": 9223372036854775808}]}]})", "in range"},
        {R"({"localPlayer": {"photo": "/etc/passwd"}})", "inside the state file's folder"},
        {R"({"players": [{"photo": "../outside.png"}]})", "inside the state file's folder"},
        {R"({"achievementDescriptions": [{"image": "a/./b.png"}]})", "inside the state file's"},
        {R"({"achievementDescriptions": [{"image": "a//b.png"}]})", "inside the state file's"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        WriteFile(folder / "bad.json", c.text);
        std::string error;
        EXPECT_EQ(HostGameCenter::Open(folder / "bad.json", error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    EXPECT_EQ(HostGameCenter::Open(folder / "missing.json", error), nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST_F(HostGameCenterTest, SignInAnswersOnTheWorkerThreadInRequestOrder)
{
    std::unique_ptr<HostGameCenter> service = Open();
    EXPECT_FALSE(service->Authenticated());
    EXPECT_EQ(service->Alias(), "");
    std::vector<std::string> answers;
    std::vector<bool> onWorker;
    service->Authenticate(
        [&](const std::string& error)
        {
            answers.push_back("sign-in:" + error);
            onWorker.push_back(service->OnWorkerThread());
        });
    // Queued without waiting for the sign-in. It still finds the friends because the worker
    // handles the sign-in first; the order of the answers below proves that.
    service->LoadFriends(
        [&](const std::vector<std::string>* friends, const std::string&)
        {
            // 99 stands for a null list, so a failed load cannot be mistaken for an empty one.
            answers.push_back("friends:" + std::to_string(friends ? friends->size() : 99));
            onWorker.push_back(service->OnWorkerThread());
        });
    service->WaitUntilIdle();
    EXPECT_EQ(answers, (std::vector<std::string>{"sign-in:", "friends:2"}));
    EXPECT_EQ(onWorker, (std::vector<bool>{true, true}));
    // The same question asked from the test's thread must give the opposite answer, or the two
    // true values above would prove nothing.
    EXPECT_FALSE(service->OnWorkerThread());
    EXPECT_EQ(service->Alias(), "Ada");
    EXPECT_EQ(service->PlayerID(), "G:1");
    EXPECT_TRUE(service->Underage());
}

TEST_F(HostGameCenterTest, RefusedSignInAndInjectedFailuresAreErrors)
{
    WriteFile(folder / "state.json", R"({"localPlayer": {"alias": "A", "signIn": false}})");
    std::unique_ptr<HostGameCenter> service = Open();
    std::string error;
    service->Authenticate([&](const std::string& e) { error = e; });
    service->WaitUntilIdle();
    EXPECT_EQ(error, "The player did not sign in.");
    EXPECT_FALSE(service->Authenticated());

    // The first service has already read its state, so replacing the file only affects the one
    // opened next.
    WriteFile(folder / "state.json", kState);
    std::unique_ptr<HostGameCenter> signedIn = SignedIn();
    signedIn->SetFailure(HostGameCenterOperation::kLoadAchievements, "offline");
    // Starts as true so that the check below passes only if the completion ran and received a null
    // list.
    bool gotList = true;
    signedIn->LoadAchievements(
        [&](const std::vector<HostGameCenterAchievement>* achievements, const std::string& e)
        {
            gotList = achievements != nullptr;
            error = e;
        });
    signedIn->WaitUntilIdle();
    EXPECT_FALSE(gotList);
    EXPECT_EQ(error, "offline");
}

TEST_F(HostGameCenterTest, PhotosArePNGFilesBesideTheStateFile)
{
    std::unique_ptr<HostGameCenter> service = SignedIn();
    struct Case
    {
        const char* playerID;
        int width;  // 0: an error
        const char* error;
    };
    // One case per outcome: a good file, a file with other contents, a missing file, a player
    // without a photo and an unknown player.
    const Case cases[] = {
        {"G:1", 96, ""},         {"G:2", 0, "'bo.png' is no PNG image."}, {"G:3", 0, "cannot open"},
        {"G:4", 0, "No image."}, {"G:9", 0, "No such player."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.playerID);
        int width = 0;
        size_t bytes = 0;
        std::string error;
        service->LoadPhoto(c.playerID,
                           [&](const HostGameCenterImage* image, const std::string& e)
                           {
                               width = image ? image->width : 0;
                               bytes = image ? image->png.size() : 0;
                               error = e;
                           });
        service->WaitUntilIdle();
        EXPECT_EQ(width, c.width);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The whole file must be delivered, not just the header that gives the size: 24 header
        // bytes plus the 16 characters of "rest of the file".
        EXPECT_EQ(bytes, c.width != 0 ? 24u + 16u : 0u);
    }
}

TEST_F(HostGameCenterTest, ReportedProgressIsWrittenBackAndNeverGoesDown)
{
    std::unique_ptr<HostGameCenter> service = SignedIn();
    // Below the stored 50, so the report must leave the percentage alone. The other achievement is
    // not in the file yet and has to be added.
    HostGameCenterAchievement lower{"first", 20.0};
    HostGameCenterAchievement fresh{"second", 100.0};
    fresh.showsCompletionBanner = true;
    // Any text but the empty one, since empty means success and would hide a completion that never
    // ran.
    std::string error = "unset";
    service->ReportAchievements({lower, fresh}, [&](const std::string& e) { error = e; });
    service->WaitUntilIdle();
    EXPECT_EQ(error, "");
    // Only "second" both reached 100 and asked for a banner.
    EXPECT_EQ(service->Banners(), std::vector<std::string>{"second"});

    // The file holds the new state; nothing temporary is left.
    JSONValue root;
    ASSERT_TRUE(ParseJSON(ReadFile(folder / "state.json"), root));
    const JSONValue::Elements& stored = root.Find("achievements")->GetElements();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].Find("percentComplete")->AsNumber(), 50.0);
    EXPECT_EQ(stored[1].Find("identifier")->AsString(), "second");
    EXPECT_EQ(stored[1].Find("lastReportedDate")->AsNumber(), 1000000.0);
    // The state is written to this name and then renamed over the real file, so after a successful
    // save it must be gone.
    EXPECT_FALSE(std::ifstream(folder / "state.json.tmp").good());
    // The written file opens again with the same data.
    std::unique_ptr<HostGameCenter> again = SignedIn();
    std::vector<HostGameCenterAchievement> loaded;
    again->LoadAchievements([&](const std::vector<HostGameCenterAchievement>* a, const std::string&)
                            { loaded = *a; });
    again->WaitUntilIdle();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_TRUE(loaded[1].Completed());
    // The date moves from 7 to the pinned clock even though the lower percentage was ignored.
    EXPECT_EQ(loaded[0].lastReportedDate, 1000000);
}

TEST_F(HostGameCenterTest, StoredProgressIsReadWithinZeroToAHundred)
{
    struct Case
    {
        const char* stored;
        double read;
    };
    // Values outside the range are pulled to the nearer end instead of making the open fail. 1e400
    // is beyond what a double can hold and must still read as 100.
    const Case cases[] = {
        {"50", 50.0}, {"12345", 100.0}, {"1e308", 100.0}, {"1e400", 100.0},
        {"-7", 0.0},  {"-1e308", 0.0},  {"100", 100.0},   {"0", 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        WriteFile(folder / "state.json",
                  std::string(R"({"localPlayer": {"alias": "Ada", "playerID": "G:1"},)") +
                      R"( "achievements": [{"identifier": "first", "percentComplete": )" +
                      c.stored + "}]}");
        std::unique_ptr<HostGameCenter> service = SignedIn();
        std::vector<HostGameCenterAchievement> loaded;
        service->LoadAchievements(
            [&](const std::vector<HostGameCenterAchievement>* a, const std::string&)
            {
                if (a != nullptr)
                    loaded = *a;
            });
        service->WaitUntilIdle();
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_EQ(loaded[0].percentComplete, c.read);
        EXPECT_EQ(loaded[0].Completed(), c.read == 100.0);
    }
}

TEST_F(HostGameCenterTest, AFailedWriteLeavesTheStateAsItWas)
{
    std::unique_ptr<HostGameCenter> service = SignedIn();
    // A folder where the temporary file must go makes the write fail.
    std::filesystem::create_directory(folder / "state.json.tmp");
    std::string error;
    // 5000000000 beats the stored 4294967301, so the report would replace the best score if the
    // save went through. That makes the unchanged value below a real sign that the change was
    // dropped from memory as well.
    service->ReportScore("main", 5000000000, [&](const std::string& e) { error = e; });
    service->WaitUntilIdle();
    EXPECT_EQ(error, "Could not save the game service's state.");
    auto board = std::make_shared<HostGameCenterLeaderboard>();
    board->category = "main";
    board->playerIDs = {"G:1"};
    int64_t value = 0;
    service->LoadScores(board, [&](const HostGameCenterScores* s, const std::string&)
                        { value = s->scores.at(0).value; });
    service->WaitUntilIdle();
    EXPECT_EQ(value, 4294967301);
    // The original file is byte for byte the same, as the failure came before the rename.
    EXPECT_EQ(ReadFile(folder / "state.json"), kState);
}

TEST_F(HostGameCenterTest, ScoresAreRankedAndCutToTheQuery)
{
    std::unique_ptr<HostGameCenter> service = SignedIn();
    struct Case
    {
        const char* name;
        std::vector<std::string> playerIDs;
        int timeScope, playerScope, start, length;
        std::vector<std::string> expected;  // player:rank
        int maxRange;
    };
    // Equal scores rank by date, earlier first, so G:3 (500) comes before G:1 (1000). "range" cuts
    // the list to places 2 and 3 but keeps the ranks and the total of 4. "friends" includes the
    // local player beside G:2 and G:3. In "users" the range of length 1 is not applied: both named
    // players come back, ranked among themselves.
    const Case cases[] = {
        {"all time", {}, 2, 0, 1, 10, {"G:3:1", "G:1:2", "G:2:3", "G:4:4"}, 4},
        {"range", {}, 2, 0, 2, 2, {"G:1:2", "G:2:3"}, 4},
        {"today", {}, 0, 0, 1, 10, {"G:2:1", "G:4:2"}, 2},
        {"friends", {}, 2, 1, 1, 10, {"G:3:1", "G:1:2", "G:2:3"}, 3},
        {"users", {"G:4", "G:2"}, 2, 0, 1, 1, {"G:2:1", "G:4:2"}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto board = std::make_shared<HostGameCenterLeaderboard>();
        board->category = "main";
        board->playerIDs = c.playerIDs;
        board->timeScope = c.timeScope;
        board->playerScope = c.playerScope;
        board->rangeStart = c.start;
        board->rangeLength = c.length;
        HostGameCenterScores result;
        service->LoadScores(board,
                            [&](const HostGameCenterScores* s, const std::string& e)
                            {
                                // A failed ASSERT leaves only this lambda, not the test; result
                                // then stays empty and the comparisons below fail too.
                                ASSERT_NE(s, nullptr) << e;
                                result = *s;
                            });
        service->WaitUntilIdle();
        EXPECT_FALSE(board->loading);
        std::vector<std::string> seen;
        for (const HostGameCenterScore& score : result.scores)
            seen.push_back(score.playerID + ":" + std::to_string(score.rank));
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(result.maxRange, c.maxRange);
        EXPECT_EQ(result.title, "High Scores");
    }
    auto board = std::make_shared<HostGameCenterLeaderboard>();
    board->category = "main";
    HostGameCenterScores result;
    service->LoadScores(board,
                        [&](const HostGameCenterScores* s, const std::string&) { result = *s; });
    service->WaitUntilIdle();
    ASSERT_TRUE(result.localPlayerScore.has_value());
    EXPECT_EQ(result.localPlayerScore->value, 4294967301);
    // The file gives no formatted text for this score, so its digits are used; G:2 has one, and it
    // is kept as written.
    EXPECT_EQ(result.localPlayerScore->formattedValue, "4294967301");
    EXPECT_EQ(result.scores.at(2).formattedValue, "900 pts");

    // The service shares this object with the test, so it is changed only after the previous
    // request has answered.
    board->category = "nothing";
    std::string error;
    service->LoadScores(board,
                        [&](const HostGameCenterScores*, const std::string& e) { error = e; });
    service->WaitUntilIdle();
    EXPECT_EQ(error, "No leaderboard 'nothing'.");
}

TEST_F(HostGameCenterTest, ScreensStayUntilThePlayerClosesThem)
{
    std::unique_ptr<HostGameCenter> service = Open();
    EXPECT_FALSE(service->PressDone());
    // Only its address matters: it identifies who shows the screen.
    int presenter = 0;
    int finished = 0;
    HostGameCenterScreen screen;
    screen.kind = HostGameCenterScreen::kLeaderboard;
    screen.category = "main";
    screen.presenter = &presenter;
    // Closing happens in two steps: PressDone calls this handler, and the handler's Dismiss
    // removes the screen. Dismiss therefore runs while PressDone is still on the stack, and the
    // screen list must cope with that.
    screen.onFinish = [&]
    {
        ++finished;
        service->Dismiss(&presenter);
    };
    service->Present(screen);
    ASSERT_EQ(service->Screens().size(), 1u);
    EXPECT_TRUE(service->PressDone());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(service->Screens().empty());
}
}  // namespace
