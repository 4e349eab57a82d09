// The social manager's scores over the kit: the players' scores, the
// leaderboard and the own position in it, the window around the player, the
// own score, and posting a score behind the publish permission.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Online/Social/Tests/SocialScene.h"
#include "Runtime/Testing/LogCapture.h"

namespace OnlineTests
{
using namespace Game::Board;

namespace
{
using Lines = std::vector<std::string>;
using namespace SocialTexts;

class ScoreTest : public SocialScene
{
protected:
    // Logged in as 10, with friends 20, 21 and 22 who play, and the scores given.
    SocialManager* WithScores(const std::string& scores, const std::string& more = "")
    {
        // The scores are members of an inner object, such as "10": 700, while the second argument
        // adds members beside it. The ids must be those of the player or the friends to count in
        // most tests; an unknown one is used to show that it is ignored.
        UseState(R"({"appId": "app", "token": "t", "loggedIn": true, "player": {"id": "10",)"
                 R"( "name": "Ann"}, "friends": [{"id": "20", "name": "Bo"}, {"id": "21",)"
                 R"( "name": "Cy"}, {"id": "22", "name": "Di"}], "scores": {)" +
                 scores + "}" + (more.empty() ? "" : ", " + more) + "}");
        return Initialised();
    }
    // Reads the file back from disk, so a match proves that a score was written and not merely
    // kept in memory.
    std::string StateText()
    {
        std::ifstream file(m_Folder / "social.json");
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

// Each record's id is its index in the list given, so a result such as "1 3" reads directly as the
// places taken.
RecordList* Board(std::initializer_list<int64_t> scores)
{
    auto* list = New<RecordList>();
    int id = 0;
    for (int64_t score : scores)
    {
        auto* record = New<CloudRecord>();
        record->set_Id(System::String::New(std::to_string(id++).c_str()));
        record->set_Score(score);
        list->Add(record);
    }
    return list;
}

// Joins the ids in list order without sorting, so the order of selection is checked too. An empty
// list gives an empty string.
std::string IdsOf(RecordList* list)
{
    std::string ids;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        ids += (i > 0 ? " " : "") + list->get_Item(i)->get_Id()->ToUTF8();
    return ids;
}

TEST_F(ScoreTest, TheLeaderboardGivesTheOwnPositionOneBelowTheOwnIndex)
{
    struct Case
    {
        const char* what;
        const char* scores;
        int64_t newScore;
        const char* expected;
    };
    // With -1 for no new score, the position is the own index less one: 10 is at index 2 and gives
    // 1, and at index 0 gives -1. With a new score the expected position is the own index after
    // the re-sort: 850 lands at 1 and 950 at 0. Without an own entry it is -1 as well, so -1 alone
    // does not mean that the player leads.
    const Case cases[] = {
        {"own entry third, no new score", R"("10": 700, "20": 900, "21": 800, "22": 600)", -1,
         "board true at 1: 20 21 10 22"},
        {"own entry first", R"("10": 990, "20": 900)", -1, "board true at -1: 10 20"},
        {"a new score re-sorts", R"("10": 700, "20": 900, "21": 800, "22": 600)", 850,
         "board true at 1: 20 10 21 22"},
        {"a new top score", R"("10": 700, "20": 900, "21": 800)", 950, "board true at 0: 10 20 21"},
        // Without an own entry nothing moves (reply order kept).
        {"no own entry", R"("20": 800, "21": 900)", 950, "board true at -1: 21 20"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        SocialManager* manager = WithScores(c.scores);
        EXPECT_TRUE(manager->FetchLeaderboard(
            c.newScore, LeaderboardHandler::Bind<&SocialRecorder::OnBoard>(m_Recorder)));
        TestLog::ExpectWarning(kScoresBusy);
        // Refused while the first fetch is out. The first one still completes and is the only one
        // to record a line.
        EXPECT_FALSE(manager->FetchLeaderboard(-1, nullptr));
        TestLog::ExpectWarning(kScoresBusy);
        EXPECT_FALSE(manager->FetchPlayerScores(nullptr));  // the flag is shared
        Frame();
        EXPECT_EQ(m_Recorder->Take(), (Lines{c.expected}));
    }
}

TEST(LeaderboardWindowTest, TakesNeighboursAlternatelySkippingRepeatsAndNegatives)
{
    struct Case
    {
        const char* what;
        std::initializer_list<int64_t> scores;
        int32_t position;
        int32_t count;
        const char* expected;  // ids (indices) in the order taken
    };
    // The entry at the position is never taken itself. Each round takes one above, then one below,
    // and the count is checked between rounds: with 3 wanted, 4 and 6 make two, so another round
    // adds 3 and 7 and four come back. The own score does not count as a repeat: at position 2
    // with 800, the 800 at index 1 is still taken.
    const Case cases[] = {
        {"repeats skipped", {900, 800, 800, 700, 600}, 2, 2, "1 3"},
        {"count + 1 can come back", {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, 5, 3, "4 6 3 7"},
        {"near the top only below", {100, 90, 80, 70}, 0, 2, "1 2"},
        {"negatives never enter", {900, -5, 800, -1}, 0, 5, "2"},
        // The last score is kept per direction: 800 above, then 700 twice below.
        {"a repeat below is skipped", {800, 800, 700, 700}, 1, 4, "0 2"},
        {"no count", {900, 800}, 0, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordList* board = Board(c.scores);
        // The result is in the order taken, nearest first, and not by score; a caller that shows
        // it as a ranking has to sort it.
        EXPECT_EQ(IdsOf(SocialManager::SelectLeaderboardWindow(board, c.position, c.count)),
                  c.expected);
        EXPECT_EQ(board->get_Count(), int32_t(c.scores.size()));  // the list is left as it was
    }
}

TEST_F(ScoreTest, PlayersScoresFillTheKnownRecordsAndAnEmptyFriendListEnds)
{
    SocialManager* manager = WithScores(R"("10": 700, "20": 900, "22": 600, "99": 5)");
    // No players yet: they are fetched first, then the scores.
    EXPECT_FALSE(manager->FetchPlayerScores(m_Recorder->Bool()));
    Frame();
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"bool true"}));
    RecordList* players = manager->get_Players();
    // Only the three friends are players. The own score and that of the unknown 99 add no record.
    ASSERT_EQ(players->get_Count(), 3);
    EXPECT_EQ(players->get_Item(0)->get_Score(), 900);
    // 21 has no entry in the reply and stays at 0.
    EXPECT_EQ(players->get_Item(1)->get_Score(), 0);
    EXPECT_EQ(players->get_Item(2)->get_Score(), 600);

    // A player without playing friends: the players are fetched once, and
    // there is nothing to score.
    Restart();
    UseState(R"({"appId": "app", "token": "t", "loggedIn": true, "player": {"id": "10"}})");
    manager = Initialised();
    EXPECT_FALSE(manager->FetchPlayerScores(m_Recorder->Bool()));
    TestLog::ExpectWarning(kNoFriends);
    // The empty list must end the chain. Were the players fetched again each time none are found,
    // the spare frames would show it as more warnings or as a flag still set.
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"bool true"}));
    EXPECT_FALSE(manager->fetchingPlayers);
    EXPECT_FALSE(manager->fetchingScores);
}

TEST_F(ScoreTest, TheOwnScoreIsDeliveredThenAnnounced)
{
    SocialManager* manager = WithScores(R"("10": 700, "20": 900)");
    manager->add_OwnScoreFetched(ScoreHandler::Bind<&SocialRecorder::OnScore>(m_Recorder));
    // The same recorder method is bound to the event and to the call, so one fetch gives two equal
    // lines.
    EXPECT_TRUE(manager->FetchOwnScore(ScoreHandler::Bind<&SocialRecorder::OnScore>(m_Recorder)));
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"score true 700", "score true 700"}));

    Restart();
    manager = WithScores(R"("20": 900)");
    // After the restart only the call's delegate is bound, which leaves one line. A missing entry
    // is a failure with -1, so it can't be mistaken for a real score of 0.
    EXPECT_TRUE(manager->FetchOwnScore(ScoreHandler::Bind<&SocialRecorder::OnScore>(m_Recorder)));
    TestLog::ExpectWarning("The player's score could not be read: no entry");
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"score false -1"}));
}

TEST_F(ScoreTest, PostingAScoreAsksForThePublishPermissionOnce)
{
    // Granted: one post, written back to the state file, announced.
    SocialManager* manager =
        WithScores(R"("20": 900)", R"("permissions": {"publish_actions": "granted"})");
    manager->add_ScorePosted(ScoreHandler::Bind<&SocialRecorder::OnScore>(m_Recorder));
    manager->PostScore(1234);
    TestLog::ExpectWarning("A score is already being posted.");
    // Refused while 1234 is on its way. The score 5 is dropped and not queued, so only 1234 is
    // announced.
    manager->PostScore(5);
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"score true 1234"}));
    // The starting state has a score for 20 only, so this entry can only have come from the post.
    EXPECT_NE(StateText().find(R"("10": 1234)"), std::string::npos) << StateText();

    // Missing and then granted by a login: posted after it.
    Restart();
    // No "login" outcome is scripted, so the login that asks for the permission succeeds and the
    // post goes on after it.
    manager = WithScores(R"("20": 900)", R"("permissions": {"publish_actions": "declined"})");
    manager->add_ScorePosted(ScoreHandler::Bind<&SocialRecorder::OnScore>(m_Recorder));
    manager->PostScore(77);
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"score true 77"}));

    // Refused: no event, the flag cleared.
    Restart();
    manager = WithScores(R"("20": 900)", R"("login": "Permission denied")");
    manager->add_ScorePosted(ScoreHandler::Bind<&SocialRecorder::OnScore>(m_Recorder));
    manager->PostScore(77);
    TestLog::ExpectError("Publish permissions refused: Permission denied");
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    // A refused post is reported in the log only; a listener to the event hears nothing.
    EXPECT_EQ(m_Recorder->Take(), Lines{});
    EXPECT_FALSE(manager->postingScore);
}

TEST_F(ScoreTest, AWindowWhoseLeaderboardIsRefusedEndsAtOnceWithNull)
{
    SocialManager* manager = WithScores(R"("10": 700, "20": 900, "21": 800, "22": 600)");
    // Takes the shared scores flag, so the window's own leaderboard fetch is turned down.
    manager->FetchLeaderboard(-1, nullptr);
    TestLog::ExpectWarning(kScoresBusy);
    manager->FetchLeaderboardWindow(2, -1, 3, 64, 64,
                                    RecordListHandler::Bind<&SocialRecorder::OnWindow>(m_Recorder));
    // Null arrives inside the call, before a frame has run, and the window's flag is not left set.
    EXPECT_EQ(m_Recorder->Take(), (Lines{"window null"}));
    EXPECT_FALSE(manager->loadingLeaderboardWindow);
    // Lets the first fetch finish and give the flag back; without this the next window would be
    // refused too.
    Frame();

    // Fetched: the window around the position (one above the player's own
    // entry, 20 900, 21 800, 10 700, 22 600), its flag held until its
    // pictures are in.
    manager->FetchLeaderboardWindow(2, -1, 3, 64, 64,
                                    RecordListHandler::Bind<&SocialRecorder::OnWindow>(m_Recorder));
    Frame();
    // The own index 2 gives position 1, which is 21 and is left out. With a count of 2, the one
    // above (20) and the one below (10) are taken.
    EXPECT_EQ(m_Recorder->Take(), (Lines{"window 20 10"}));
    EXPECT_TRUE(manager->loadingLeaderboardWindow);
    // The state has no pictures, so each record in the window logs one error and one warning. A
    // failed picture still counts as settled, otherwise the flag would stay set.
    for (const char* id : {"20", "10"})
    {
        TestLog::ExpectError(std::string("No picture for ") + id);
        TestLog::ExpectWarning(std::string("The graph request ") + id +
                               "/picture failed: The graph has no picture for " + id);
    }
    for (int frame = 0; frame < 20; ++frame)
        Frame(0.05);
    EXPECT_FALSE(manager->loadingLeaderboardWindow);
}
}  // namespace
}  // namespace OnlineTests
