/*
 * Checks the path from a search to an applied match. FindMatches fills the rules' Matches with
 * groups of tiles, giving a group to the first action that accepts it, and ApplyMatches then lets
 * the actions raise their event and clear the tiles. Selectors search again through the swap
 * controller's rules and pick one of the matches found. Some tests run a real search on a lettered
 * board, others put groups or matches together by hand to reach cases that a search would not
 * produce.
 */
#include <gtest/gtest.h>

#include "Game/Board/Matching/MatchSearches.h"
#include "Game/Board/Matching/Tests/MatchScene.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ClassLibrary/SystemNotImplementedException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace BoardTests
{
namespace
{
class MatchRulesTest : public MatchScene
{
};

// Used twice, inside the class and in the registration at the end of the file, so both see the
// same members.
#define CURRENT_MATCH_SELECTOR_MEMBERS(X) X(Method, GetCandidates)

// Picks among the board's current matches.
class CurrentMatchSelector : public MatchSelector
{
    TAVIX_MANAGED_CLASS(CurrentMatchSelector, MatchSelector)

    MatchList* GetCandidates() override { return GetCurrentMatches(); }

    TAVIX_MANAGED_MEMBERS(CURRENT_MATCH_SELECTOR_MEMBERS)
};

// Rules asked before they have a board find nothing.
TEST_F(MatchRulesTest, RulesWithoutABoardFindNothing)
{
    for (MatchRules* rules : {static_cast<MatchRules*>(AddNew<GroupMatchRules>("Groups")),
                              static_cast<MatchRules*>(AddNew<LineMatchRules>("Lines"))})
    {
        EXPECT_FALSE(rules->FindMatches());
        EXPECT_EQ(rules->Matches->get_Count(), 0);
    }
}

TEST_F(MatchRulesTest, TheFirstAcceptingActionOwnsTheMatch)
{
    NewMatchBoard({"RRR", "WBW"});
    TileGroupAction* first = NewAction("First");
    TileGroupAction* second = NewAction("Second");
    auto* rules = NewRules<GroupMatchRules>({first, second});
    EXPECT_FALSE(rules->HasMatches());  // before any search

    ASSERT_TRUE(rules->FindMatches());
    ASSERT_EQ(rules->Matches->get_Count(), 1);
    EXPECT_EQ(rules->Matches->get_Item(0)->Action, first);

    // Row 0 is now red, white, red. The three white tiles touch only at their corners, which does
    // not link them, so the repeated search finds nothing and the earlier match is gone too.
    TileAt(0, 1)->set_Kind(TileKind::White);
    EXPECT_FALSE(rules->FindMatches());
    EXPECT_FALSE(rules->HasMatches());
}

TEST_F(MatchRulesTest, TheBaseActionTakesGroupsOfItsMinimumSize)
{
    NewMatchBoard({"RRRR"});
    TileGroupAction* action = NewAction();
    EXPECT_EQ(action->MinimumSize, 3);
    // The minimum itself is enough, as 3 of 3 shows. An empty group passes when the minimum is 0,
    // so emptiness alone is no reason to refuse.
    struct Case
    {
        int32_t size;
        int32_t minimum;
        bool accepted;
    } cases[] = {{2, 3, false}, {3, 3, true}, {4, 3, true}, {3, 4, false}, {0, 0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        action->MinimumSize = c.minimum;
        auto* group = New<TileList>();
        for (int32_t i = 0; i < c.size; ++i)
            group->Add(TileAt(0, i));
        EXPECT_EQ(action->Accepts(group), c.accepted);
    }
}

TEST_F(MatchRulesTest, LinkingAsksBothTilesAndNeedsBothMatchable)
{
    NewMatchBoard({"RRW"});
    TileGroupAction* action = NewAction();
    EXPECT_TRUE(action->CanLink(TileAt(0, 0), TileAt(0, 1)));
    EXPECT_FALSE(action->CanLink(TileAt(0, 0), TileAt(0, 2)));
    EXPECT_FALSE(action->CanLink(TileAt(0, 0), nullptr));
    EXPECT_FALSE(TileAt(0, 0)->CanMatchWith(nullptr));
    TileAt(0, 1)->SetLocked(true);  // a locked tile is not matchable
    // Asked in both orders, because the locked tile must block the link as either argument.
    EXPECT_FALSE(action->CanLink(TileAt(0, 0), TileAt(0, 1)));
    EXPECT_FALSE(action->CanLink(TileAt(0, 1), TileAt(0, 0)));
}

TEST_F(MatchRulesTest, ApplyingRaisesGroupAppliedThenClearsEveryTileOnce)
{
    NewMatchBoard({"RRR", "BRB"});
    TileGroupAction* action = NewAction();
    auto* rules = NewRules<GroupMatchRules>({action});
    auto* recorder = New<GroupRecorder>();
    TileGroupAction::add_GroupApplied(TileGroupHandler::Bind<&GroupRecorder::Applied>(recorder));

    ASSERT_TRUE(rules->FindMatches());
    rules->ApplyMatches();
    EXPECT_EQ(recorder->count, 1);
    EXPECT_EQ(recorder->action, action);
    // The event carries the match's own list, not a copy, so a handler that changes the list
    // changes the match.
    EXPECT_EQ(recorder->tiles, rules->Matches->get_Item(0)->Tiles);
    for (auto [row, column] : std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 1}})
        EXPECT_EQ(TileAt(row, column)->cleared, 1) << row << "," << column;
    EXPECT_EQ(TileAt(1, 0)->cleared, 0);

    action->Apply(nullptr);  // a missing group does nothing
    EXPECT_EQ(recorder->count, 1);
}

TEST_F(MatchRulesTest, ApplyMatchesSkipsMatchesWithoutActionOrTiles)
{
    NewMatchBoard({"RRR"});
    TileGroupAction* action = NewAction();
    auto* rules = NewRules<GroupMatchRules>({action});
    auto* recorder = New<GroupRecorder>();
    TileGroupAction::add_GroupApplied(TileGroupHandler::Bind<&GroupRecorder::Applied>(recorder));
    // One tile is below the action's default minimum of 3, yet its match is applied below:
    // ApplyMatches takes a recorded match as it is and does not ask Accepts again.
    auto* row = New<TileList>();
    row->Add(TileAt(0, 0));
    // The three incomplete matches stand before the complete one to show that the loop skips them
    // and goes on. The first shares its tile with the last, so a cleared count of 1 also proves
    // that the match without an action cleared nothing.
    rules->Matches->Add(New<TileMatch>(row, nullptr));
    rules->Matches->Add(New<TileMatch>(New<TileList>(), action));
    rules->Matches->Add(New<TileMatch>(nullptr, action));
    rules->Matches->Add(New<TileMatch>(row, action));

    rules->ApplyMatches();
    EXPECT_EQ(recorder->count, 1);
    EXPECT_EQ(TileAt(0, 0)->cleared, 1);
}

TEST_F(MatchRulesTest, AddMatchStoresANewListOfTheSameTiles)
{
    NewMatchBoard({"RRR"});
    TileGroupAction* action = NewAction();
    auto* rules = NewRules<GroupMatchRules>({action});
    auto* group = New<TileList>();
    group->Add(TileAt(0, 0));
    group->Add(TileAt(0, 2));

    TileMatch* match = rules->AddMatch(group, action);
    // The caller may go on using or emptying its own list without touching the recorded match.
    EXPECT_NE(match->Tiles, group);
    ASSERT_EQ(match->Tiles->get_Count(), 2);
    EXPECT_EQ(match->Tiles->get_Item(1), TileAt(0, 2));
    EXPECT_EQ(match->Action, action);
    EXPECT_EQ(rules->Matches->get_Item(0), match);
    // The line search records its runs itself and has no per-match hook.
    ExpectManagedException([&] { NewRules<LineMatchRules>({})->AddMatch(group, action); },
                           System::NotImplementedException::GetScriptingClassStatic());
}

TEST_F(MatchRulesTest, PlaySoundDrawsANewClipWheneverThereAreClips)
{
    TileGroupAction* action = NewAction();
    action->PlaySound(New<TileList>());  // no clips: nothing to play
    EXPECT_EQ(action->Clip, nullptr);

    action->Clips = New<System::Collections::Generic::List<TavixEngine::AudioClip*>>();
    action->PlaySound(nullptr);
    EXPECT_EQ(action->Clip, nullptr);
    auto* only = New<TavixEngine::AudioClip>();
    action->Clips->Add(only);
    action->PlaySound(nullptr);  // a missing group still draws
    EXPECT_EQ(action->Clip, only);

    // A list with a single clip makes the draw predictable, and the new clip must replace the one
    // already held.
    auto* other = New<TavixEngine::AudioClip>();
    action->Clips = New<System::Collections::Generic::List<TavixEngine::AudioClip*>>();
    action->Clips->Add(other);
    action->PlaySound(New<TileList>());
    EXPECT_EQ(action->Clip, other);
    action->Clips = nullptr;  // a missing list keeps the clip
    action->PlaySound(New<TileList>());
    EXPECT_EQ(action->Clip, other);
}

TEST_F(MatchRulesTest, CopiesShareTheSourcesListsAndCopyItsChildren)
{
    NewMatchBoard({"RRR"});
    TileGroupAction* action = NewAction();
    action->MinimumSize = 4;
    // The source points at itself to show that the reference is copied as it is: the copy's Extra
    // is the source, not the copy.
    action->Extra = action;
    action->Clips = New<System::Collections::Generic::List<TavixEngine::AudioClip*>>();
    NewChild(action->get_transform(), "Spark");
    auto* source = NewRules<GroupMatchRules>({action});
    source->AdjacentOnly = false;
    source->set_Tag(action);
    NewChild(source->get_transform(), "Marker");

    auto* copy = AddNew<GroupMatchRules>("Copy");
    NewChild(copy->get_transform(), "Old");
    copy->CopyFrom(source);
    // These compare pointers, not contents: a change made to either list through one of the rules
    // shows in the other.
    EXPECT_EQ(copy->Actions, source->Actions);
    EXPECT_EQ(copy->Matches, source->Matches);
    EXPECT_EQ(copy->get_Board(), m_Board);
    EXPECT_EQ(copy->get_Tag(), action);
    EXPECT_FALSE(copy->AdjacentOnly);
    ASSERT_EQ(copy->get_transform()->get_childCount(), 1);
    EXPECT_EQ(copy->get_transform()->GetChild(0)->get_name()->ToUTF8(), "Marker");
    copy->CopyFrom(nullptr);
    EXPECT_EQ(copy->Actions, source->Actions);

    TileGroupAction* copied = NewAction("Copied");
    copied->CopyFrom(action);
    EXPECT_EQ(copied->MinimumSize, 4);
    EXPECT_EQ(copied->Extra, action);
    // The clip list stays behind although the source has one.
    EXPECT_EQ(copied->Clips, nullptr);
    ASSERT_EQ(copied->get_transform()->get_childCount(), 1);
    EXPECT_EQ(copied->get_transform()->GetChild(0)->get_name()->ToUTF8(), "Spark");
}

TEST_F(MatchRulesTest, EnabledRulesTakeTheControllersBoardWhenTheBoardIsReady)
{
    NewLevel({{TileKind::Red}, {TileKind::White}, {TileKind::Blue}}, 3, 3);
    auto* rules = AddNew<GroupMatchRules>("Rules");
    EXPECT_EQ(rules->get_Board(), nullptr);
    builder->RaiseBoardReady();
    EXPECT_EQ(rules->get_Board(), board);

    // Cleared first, or the board from the first signal would hide whether the disabled rules
    // still listen.
    rules->set_Board(nullptr);
    rules->set_enabled(false);
    builder->RaiseBoardReady();
    EXPECT_EQ(rules->get_Board(), nullptr);
}

TEST_F(MatchRulesTest, SelectorsSearchAgainAndPickFromTheCurrentMatches)
{
    // Two matches, the reds of row 0 and the blues of row 1; the two whites are too few.
    NewMatchBoard({"RRRW", "BBBW"});
    TileGroupAction* action = NewAction();
    auto* rules = NewRules<GroupMatchRules>({action});
    EXPECT_EQ(MatchSelector::GetCurrentMatches()->get_Count(), 0);  // no controller
    NewController()->set_Rules(rules);

    MatchList* matches = MatchSelector::GetCurrentMatches();
    EXPECT_EQ(matches, rules->Matches);
    ASSERT_EQ(matches->get_Count(), 2);
    TileMatch* first = matches->get_Item(0);
    EXPECT_EQ(New<FirstMatchPicker>()->Pick(matches), first);
    EXPECT_EQ(New<FirstMatchPicker>()->Pick(New<MatchList>()), nullptr);
    EXPECT_EQ(New<RandomMatchPicker>()->Pick(New<MatchList>()), nullptr);
    // If both matches are equally likely, 64 draws miss one of them with a chance of 2 in 2 to the
    // power of 64, so bad luck will not fail the test in practice.
    bool seen[2] = {false, false};
    for (int draw = 0; draw < 64; ++draw)
        seen[New<RandomMatchPicker>()->Pick(matches) == first ? 0 : 1] = true;
    EXPECT_TRUE(seen[0] && seen[1]);

    auto* selector = AddNew<CurrentMatchSelector>("Selector");
    // Every selection searches again, so it answers with matches of a new search.
    const Places top{{0, 0}, {0, 1}, {0, 2}};
    // Compared by places, since the new search makes new match objects and the pointer in first is
    // out of date.
    EXPECT_EQ(PlacesOf(Deref(selector->SelectFirst())), top);
    EXPECT_EQ(PlacesOf(Deref(selector->SelectDefault())), top);  // no picker: the first
    EXPECT_EQ(PlacesOf(Deref(selector->Pick(nullptr, New<MatchList>()))), top);
    TileMatch* random = selector->SelectRandom();
    EXPECT_TRUE(rules->Matches->Contains(random));

    // Exchanging the two middle tiles leaves red, blue, red over blue, red, blue, where tiles of
    // one colour meet only at corners.
    TileAt(0, 1)->set_Kind(TileKind::Blue);
    TileAt(1, 1)->set_Kind(TileKind::Red);
    EXPECT_EQ(selector->SelectFirst(), nullptr);
    MatchList* none = MatchSelector::GetCurrentMatches();
    // With nothing found the answer is a separate empty list, so a caller gets neither null nor
    // the rules' own list.
    EXPECT_NE(none, rules->Matches);
    EXPECT_EQ(none->get_Count(), 0);
}
}  // namespace
}  // namespace BoardTests

// Members of an unnamed namespace can be named through the enclosing one within the same source
// file, so this qualified name works out here.
TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::CurrentMatchSelector, "Game.Board.Tests",
                                 "Game.Puzzle.Tests", "CurrentMatchSelector",
                                 CURRENT_MATCH_SELECTOR_MEMBERS);
