// The score manager: points by group size, stars by the level's thresholds,
// the order of its three events on each award path, the bonus piece that
// leaves the stars behind, the collected pieces, and a real match on a board.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Board/Matching/MatchSearches.h"
#include "Game/Board/Pieces/AnimatedTiles.h"
#include "Game/Board/Pieces/SpecialTiles.h"
#include "Game/Data/Records/AnalyticsRecords.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Testing/LogCapture.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;
// The list is expanded twice, in the class body and in the registration at the end of the file, so
// both see the same members. The three handlers are in it; Listen, Text, Heard and Lines are plain
// C++ helpers and stay out.
#define SCORE_RECORDER_MEMBERS(X)                                                                  \
    X(Field, ScoreEntryList*, entries, kScriptingFieldPublic)                                      \
    X(Methods, Score, Stars, Points)

// Hears the score manager's three events, in order.
class ScoreRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(ScoreRecorder, System::Object)

    void Score(float value) { Heard("score " + Text(value)); }
    void Stars(float value) { Heard("stars " + Text(value)); }
    void Points(float value, ScoreEntryList* entries_)
    {
        // The list is kept so that a test can look into it after the award, when the manager's own
        // Entries is null again.
        entries = entries_;
        // A missing list is written as "null", which keeps an award of nothing ("points 0 null")
        // apart from one with an empty list ("points 0 0").
        Heard("points " + Text(value) + " " +
              (entries_ != nullptr ? std::to_string(entries_->get_Count()) : std::string("null")));
    }
    // The three events are static on the score manager, so each call adds one more set of
    // handlers: a second recorder in the same test would write each line twice. The fixture's
    // reset empties the events between tests.
    void Listen()
    {
        ScoreManager::add_ScoreChanged(ValueHandler::Bind<&ScoreRecorder::Score>(this));
        ScoreManager::add_StarsChanged(ValueHandler::Bind<&ScoreRecorder::Stars>(this));
        ScoreManager::add_PointsAwarded(PointsHandler::Bind<&ScoreRecorder::Points>(this));
    }

    // Whole floats come out without a decimal part, which is why the expected lines read "score
    // 6800".
    static std::string Text(float value) { return Utf8(System::SingleToText(value)); }
    static void Heard(const std::string& line) { Lines().push_back(line); }
    static std::vector<std::string>& Lines()
    {
        // One log shared by every recorder. It outlives the single test, so SetUp has to clear it.
        static std::vector<std::string> s_Lines;
        return s_Lines;
    }

    TAVIX_MANAGED_MEMBERS(SCORE_RECORDER_MEMBERS)
};

namespace
{
class ScoreManagerTest : public ServicesScene
{
protected:
    void SetUp() override
    {
        ServicesScene::SetUp();
        ScoreRecorder::Lines().clear();
    }
    // A manager with thresholds 7000, 10000 and 15000, heard by a recorder.
    ScoreManager* Manager()
    {
        ScoreManager* score = ScoreManager::get_Instance();
        (*score->StarThresholds)[0] = 7000.0f;
        (*score->StarThresholds)[1] = 10000.0f;
        (*score->StarThresholds)[2] = 15000.0f;
        m_Recorder = New<ScoreRecorder>();
        m_Recorder->Listen();
        return score;
    }
    static std::vector<std::string> Heard()
    {
        std::vector<std::string> lines;
        // The swap hands over the lines and leaves the log empty, so each call returns just what
        // was heard since the call before. Calling it and dropping the result discards the lines
        // so far.
        lines.swap(ScoreRecorder::Lines());
        return lines;
    }
    using Lines = std::vector<std::string>;

    ScoreRecorder* m_Recorder = nullptr;
};

TEST_F(ScoreManagerTest, GroupPointsGrowByTheTermRecurrence)
{
    const std::pair<float, float> cases[] = {{-2, 0},  {0, 0},   {1, 0},   {2, 80},   {3, 200},
                                             {4, 360}, {5, 560}, {6, 800}, {7, 1080}, {2.5f, 200}};
    // From two pieces on, the step to the next size grows by 40: 80, then +120 = 200, +160 = 360,
    // +200 = 560. Below two there are no points, and a fractional count is worth as much as the
    // next whole one: 2.5 gives the 200 of three.
    for (auto [count, points] : cases)
        EXPECT_EQ(ScoreManager::PointsForGroup(count), points) << count;
}

// A threshold counts as reached when the value equals it, and the stars can fall as well as rise.
TEST_F(ScoreManagerTest, StarsCountFromTheHighestThresholdReachedAndAreHeardOnlyOnAChange)
{
    ScoreManager* score = Manager();
    const std::pair<float, int32_t> cases[] = {
        {10000.0f, 2}, {14999.9f, 2}, {15000.0f, 3}, {6999.0f, 0}, {7000.0f, 1}};
    for (auto [value, stars] : cases)
        EXPECT_EQ(score->UpdateStars(value), stars) << value;
    // Five updates give four events: 14999.9 keeps the two stars of 10000 and so is silent.
    EXPECT_EQ(Heard(), (Lines{"stars 2", "stars 3", "stars 0", "stars 1"}));
}

TEST_F(ScoreManagerTest, AwardsRaiseScoreStarsAndPointsInOrderAndTheBonusLeavesTheStarsBehind)
{
    CatalogWith(NewTable({{1, {3}}}));
    ScoreManager* score = Manager();
    // The thresholds set in Manager still hold here, since no frame has run. 6800 lies under the
    // first one, and the 250 points that follow lift the score to 7050, over it, without a star
    // event.
    score->set_Score(6800.0f);
    score->AddPoints(250);  // no star update
    EXPECT_EQ(Heard(), (Lines{"score 6800", "score 7050"}));

    auto* bonus = AddNew<BonusTile>("Bonus");
    // The piece is worth 1000: 7050 becomes 8050. The points event carries one entry, yet
    // LastPoints and Entries on the manager stay as they were, so the list can be read only from
    // the event.
    score->OnTileRemoved(bonus);  // crosses 7000 and 8000, stars stay behind
    EXPECT_EQ(score->Score, 8050.0f);
    EXPECT_EQ(score->Stars, 0);
    EXPECT_EQ(score->LastPoints, 0.0f);
    EXPECT_EQ(score->Entries, nullptr);
    ASSERT_NE(m_Recorder->entries, nullptr);
    EXPECT_EQ(m_Recorder->entries->get_Count(), 1);
    EXPECT_EQ(Heard(), (Lines{"score 8050", "points 1000 1"}));
    score->OnTileRemoved(NewTile());  // not a bonus piece
    score->OnTileRemoved(nullptr);
    EXPECT_TRUE(Heard().empty());

    score->CollectTile(NewTile(TileKind::Blue));
    // A null piece is not counted: the award below is for two pieces, not three.
    score->CollectTile(nullptr);
    score->CollectTile(NewTile(TileKind::Red));
    // 8050 + 80 = 8130. This path does update the stars, and 8130 lies between 7000 and 10000,
    // hence one star, heard between the score and the points.
    score->AwardCollectedTiles();  // two pieces: 80, and the stars catch up
    EXPECT_EQ(Heard(), (Lines{"score 8130", "stars 1", "points 80 2"}));
    EXPECT_EQ(score->Entries, nullptr);
    EXPECT_EQ(score->CollectedCount, 0);
    // An award with nothing collected still raises the score and points events, with the score
    // unchanged, no points and a null list.
    score->AwardCollectedTiles();  // nothing collected since
    EXPECT_EQ(Heard(), (Lines{"score 8130", "points 0 null"}));

    // Set by hand so that the reset has stars to take away; their return to 0 must be silent.
    score->Stars = 3;
    score->ResetForLevel();  // the current level's thresholds, no star event
    EXPECT_EQ(Heard(), (Lines{"score 0"}));
    EXPECT_EQ(score->Stars, 0);
    LevelDefinition* level = LevelCatalog::get_Instance()->GetCurrentLevel();
    EXPECT_EQ((*score->StarThresholds)[0], level->oneStarScore);
    EXPECT_EQ((*score->StarThresholds)[2], level->threeStarScore);
}

TEST_F(ScoreManagerTest, ASpecialPieceScoresWhatItsClearCoversAndEveryScoreReachesTheLevelFigures)
{
    CatalogWith(NewTable({{1, {3}}}));
    ScoreManager* score = Manager();
    Frame();  // started: the special pieces' events heard
    // Drops whatever the start itself raised, so that the next check sees the explosion alone.
    Heard();
    ServiceRegistry* registry = ServiceRegistry::get_Instance();
    Board* board = NewBoard({"###", "###", "###"});
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column)
            board->GetCell(row, column)->SetTile(NewTile());
    board->CurrentRow = 2;
    NewController()->Board = board;
    auto* bomb = AddNew<BombTile>("Bomb");
    board->GetCell(0, 0)->SetTile(bomb);
    // The bomb sits in the corner, so the square around it is cut to four cells of the board. Four
    // pieces are worth 360 by the group rule.
    BombTile::Exploded->Invoke(bomb);  // its 2 x 2 corner: 360
    EXPECT_EQ(Heard(), (Lines{"score 360", "points 360 4"}));
    // The same bomb is scored again through the second event: 360 + 360 = 720. The running score
    // goes to the registry's attempt figures, while LastPoints holds only the latest award.
    PlainAnimatedTile::RaiseSpecialFired(bomb);  // the animated special pieces' event
    EXPECT_EQ(Heard(), (Lines{"score 720", "points 360 4"}));
    EXPECT_EQ(registry->Context->attempt->extraValue, 720.0f);
    EXPECT_EQ(score->LastPoints, 360.0f);
    bool logged = false;
    // Other lines may be in the log too, so the search asks for one exact match anywhere in it.
    for (const std::string& line : LogLines())
        logged = logged || line == std::string(kScoreLogText) + "360";
    EXPECT_TRUE(logged);
}

TEST_F(ScoreManagerTest, AMatchOnTheBoardAwardsItsGroupWithTheGroupsEntries)
{
    CatalogWith(NewTable({{1, {3}}}));
    ScoreManager* score = Manager();
    Frame();  // started: reset, and the board's events heard
    Heard();
    Board* board = NewBoard({"####"});
    // The neighbours are linked before the pieces are placed and before the rules search for a
    // group.
    for (int32_t column = 0; column < 4; ++column)
        board->GetCell(0, column)->LinkNeighbours();
    const TileKind kinds[] = {TileKind::Red, TileKind::Red, TileKind::Red, TileKind::Blue};
    for (int32_t column = 0; column < 4; ++column)
        board->GetCell(0, column)->SetTile(NewTile(kinds[column]));
    auto* rules = AddNew<GroupMatchRules>("Rules");
    rules->set_Board(board);
    rules->Actions->Add(AddNew<TileGroupAction>("Action"));
    ASSERT_TRUE(rules->FindMatches());
    rules->ApplyMatches();
    // Three reds make the group and the blue piece at the end stays out of it: 200 points and
    // three entries.
    EXPECT_EQ(Heard(), (Lines{"score 200", "points 200 3"}));
    ASSERT_NE(m_Recorder->entries, nullptr);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(m_Recorder->entries->get_Item(i)->Variant, TileKind::Red);
        EXPECT_EQ(m_Recorder->entries->get_Item(i)->State, 0);
    }
    EXPECT_EQ(score->LastPoints, 200.0f);
    BoardReports::AddPoints(100);  // the board's loose points, as the level-end bonus gives them
    // Loose points raise the score event alone: 200 + 100 = 300, with no points event.
    EXPECT_EQ(Heard(), (Lines{"score 300"}));

    TavixEngine::Object::DestroyImmediate(score->get_gameObject());  // every handler removed
    // The match is found a second time, which shows that the silence checked below comes from the
    // removed handlers and not from a board without a group.
    ASSERT_TRUE(rules->FindMatches());
    rules->ApplyMatches();
    BoardReports::AddPoints(100);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(BoardReports::PointsAdder, nullptr);
    // Once the manager is destroyed, asking for the instance makes no new one: it warns and
    // returns null. The fixture's reset clears the quitting flag behind this, or the next test
    // would get no manager.
    TestLog::ExpectWarning(std::string(kSingletonQuitWarningHead) + "Game.Puzzle.ScoreManager" +
                           kSingletonQuitWarningTail);
    EXPECT_EQ(ScoreManager::get_Instance(), nullptr);
}
}  // namespace
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::ScoreRecorder, "Game.Data.Tests", "DataTests",
                                 "ScoreRecorder", SCORE_RECORDER_MEMBERS);
