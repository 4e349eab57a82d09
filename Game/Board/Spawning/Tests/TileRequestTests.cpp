/*
 * Checks how a TileRequest describes a wanted tile and how a TileRequestList turns its requests
 * into tiles. The tests follow a request from its defaults and equality, through ResolveTile,
 * which finds a prefab, to CreateTile, which makes the tile and updates the builder's counts, the
 * spawner's fixed candidates and the list's remaining uses. Later tests cover the queue of pending
 * lists on the board, which the controller, the board and cell markers take entries from, and the
 * veto of a dropper. Tests that resolve or create tiles set up a level first, since the prefabs
 * come from it.
 */
#include <gtest/gtest.h>

#include "Game/Board/Goals/Tests/GoalScene.h"
#include "Game/Board/Grid/CellMarker.h"
#include "Game/Board/Spawning/Tests/SpawnScene.h"
#include "Game/Board/Spawning/TileDropper.h"
#include "Runtime/Testing/LogCapture.h"

namespace BoardTests
{
namespace
{
class TileRequestTest : public SpawnScene
{
protected:
    // Passes false for AnyKind, so the kind is binding; a request built with only a state and kind
    // would still accept any kind.
    static TileRequest* Fixed(TileKind kind, int32_t fixedIndex = -1)
    {
        return New<TileRequest>(0, kind, false, fixedIndex);
    }
    static TileRequestList* ListOf(std::initializer_list<TileRequest*> requests)
    {
        auto* list = New<TileRequestList>();
        // A new list already holds one default request, which would otherwise be mixed with the
        // given ones.
        list->Requests->Clear();
        for (TileRequest* request : requests)
            list->Requests->Add(request);
        return list;
    }
    static System::ArrayOf<int32_t>* Ids(std::initializer_list<int32_t> ids)
    {
        auto* array = System::ArrayOf<int32_t>::New(static_cast<int32_t>(ids.size()));
        int32_t i = 0;
        for (int32_t id : ids)
            (*array)[i++] = id;
        return array;
    }
};

TEST_F(TileRequestTest, ConstructorsApplyTheDefaultsFirst)
{
    struct Case
    {
        TileRequest* request;
        int32_t state;
        TileKind kind;
        bool anyKind;
        int32_t fixedIndex;
    };
    // Each row adds one constructor argument. Naming a kind alone does not restrict the request:
    // AnyKind stays true until the third argument turns it off.
    for (const Case& c : {
             Case{New<TileRequest>(), 0, TileKind::None, true, -1},
             Case{New<TileRequest>(2), 2, TileKind::None, true, -1},
             Case{New<TileRequest>(2, TileKind::Blue), 2, TileKind::Blue, true, -1},
             Case{New<TileRequest>(2, TileKind::Blue, false), 2, TileKind::Blue, false, -1},
             Case{New<TileRequest>(2, TileKind::Blue, false, 5), 2, TileKind::Blue, false, 5},
         })
    {
        EXPECT_EQ(c.request->get_State(), c.state);
        EXPECT_EQ(c.request->get_Kind(), c.kind);
        EXPECT_EQ(c.request->AnyKind, c.anyKind);
        EXPECT_TRUE(c.request->AnyState);
        EXPECT_EQ(c.request->FixedIndex, c.fixedIndex);
        EXPECT_EQ(c.request->ExcludedIds->get_Length(), 0);
        EXPECT_FLOAT_EQ(c.request->Delay, 1.0f);
    }
    auto* list = New<TileRequestList>();
    EXPECT_EQ(list->Requests->get_Count(), 1);
    EXPECT_TRUE(list->Advance);
    EXPECT_EQ(list->UsesLeft, -1);
    // The one default request accepts any kind, so a fresh list does not count as a single fixed
    // kind.
    EXPECT_FALSE(list->IsSingleFixedKind());
    EXPECT_TRUE(ListOf({Fixed(TileKind::Red)})->IsSingleFixedKind());
    EXPECT_EQ(ListOf({Fixed(TileKind::Red, 4)})->FirstFixedIndex(), 4);
    EXPECT_EQ(ListOf({})->FirstFixedIndex(), -1);
}

TEST_F(TileRequestTest, EqualityIgnoresAFreeKindAndIsNotTransitive)
{
    TileRequest* red = Fixed(TileKind::Red);
    TileRequest* anyKind = New<TileRequest>(0, TileKind::Blue);
    TileRequest* blue = Fixed(TileKind::Blue);
    // Kinds are compared only when both requests fix theirs. The free request carries Blue but
    // equals fixed red and fixed blue alike, while those two differ, so equality cannot be used to
    // sort requests into groups.
    EXPECT_TRUE(red->Equals(anyKind));
    EXPECT_TRUE(anyKind->Equals(blue));
    EXPECT_FALSE(red->Equals(blue));
    // The state is still compared: red of state 0 differs from red of state 1.
    EXPECT_FALSE(red->Equals(New<TileRequest>(1, TileKind::Red, false)));
    EXPECT_FALSE(red->Equals(New<EventCounter>()));

    TileRequestList* list = ListOf({red, New<TileRequest>(1, TileKind::Cyan)});
    auto* others = New<List<TileRequest*>>();
    for (TileRequest* other :
         {blue, Fixed(TileKind::Red), New<TileRequest>(0), Fixed(TileKind::Red, 3),
          New<TileRequest>(1, TileKind::Orange, false)})
        others->Add(other);
    // The result holds the list's own requests, once for each match and in list order. Red of
    // state 0 matches the fixed red, the free request and the red with index 3, so the fixed index
    // plays no part. The free kind of state 1 matches only the orange one, which makes 3 + 1 = 4.
    List<TileRequest*>* matching = list->MatchingRequests(others);
    ASSERT_NE(matching, nullptr);
    ASSERT_EQ(matching->get_Count(), 4);  // red three times, the free kind of state 1 once
    EXPECT_EQ(matching->get_Item(2), red);
    EXPECT_EQ(matching->get_Item(3), list->Requests->get_Item(1));
    // Nothing to match gives null rather than an empty list, so callers must check before they
    // count.
    EXPECT_EQ(list->MatchingRequests(New<List<TileRequest*>>()), nullptr);
    ExpectManagedException([&] { list->MatchingRequests(nullptr); },
                           System::NullReferenceException::GetScriptingClassStatic());
}

TEST_F(TileRequestTest, ResolvingDrawsThroughTheBalancerUnlessTheIndexIsKnown)
{
    NewLevel({{TileKind::Red}, {TileKind::Blue}, {TileKind::Cyan}});
    TileRequest* any = New<TileRequest>();
    for (uint32_t seed = 1; seed <= 10; ++seed)
    {
        // Seeding again before the second call makes both start from the same point of the random
        // stream, so equal prefabs show that the request draws as the picker does.
        Seed(seed);
        DefaultTile* expected = Prefab(picker->PickAny(nullptr));
        Seed(seed);
        EXPECT_EQ(TileRequest::ResolveTile(any, true, true), expected) << seed;
    }
    // A fixed kind among its own excluded kinds gives nothing.
    spawner->FixedCandidates->Add(3, Prefab(0));
    TileRequest* red = Fixed(TileKind::Red);
    // Index 3 stands for the red prefab, so this request excludes the very kind it asks for. It
    // resolves only when the second argument is false, which leaves the exclusions out.
    red->ExcludedIds = Ids({3});
    EXPECT_EQ(TileRequest::ResolveTile(red, true, true), nullptr);
    EXPECT_EQ(TileRequest::ResolveTile(red, false, true), Prefab(0));
    // A known fixed index answers its prefab whatever else the request says.
    TileRequest* known = New<TileRequest>(7, TileKind::Blue, false, 3);
    // State 7 and Blue both disagree with the red prefab of state 0, yet index 3 decides alone.
    known->AnyState = false;
    EXPECT_EQ(TileRequest::ResolveTile(known, true, true), Prefab(0));
}

TEST_F(TileRequestTest, TheFirstTileOfAnUnknownFixedIndexTeachesTheSpawner)
{
    NewLevel({{TileKind::Red}, {TileKind::Blue}});
    // Index 9 is not among the fixed candidates yet, so the request is resolved by its kind and
    // the prefab it finds is stored under 9.
    DefaultTile* tile = ListOf({Fixed(TileKind::Blue, 9)})->CreateTile(true, nullptr, nullptr);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->get_Kind(), TileKind::Blue);
    EXPECT_EQ(tile->Container, builder);
    EXPECT_EQ(tile->get_transform()->get_parent(), builder->get_transform());
    EXPECT_EQ(builder->StateCounts->get_Item(0), 1);
    EXPECT_EQ(spawner->FixedCandidates->get_Item(9), Prefab(1));
    // From now on the learnt prefab outranks the kind: requests for red with index 9 still give
    // blue.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ListOf({Fixed(TileKind::Red, 9)})->CreateTile(true, nullptr, nullptr)->get_Kind(),
                  TileKind::Blue);

    // The blue prefab is already stored under 9. Learning it again for 10 logs an error but still
    // adds the entry, so both indices lead to the same prefab.
    TestLog::ExpectError(
        "TileRequestList: the prefab is already learnt for another fixed index; learning index 10");
    ListOf({Fixed(TileKind::Blue, 10)})->CreateTile(true, nullptr, nullptr);
    EXPECT_EQ(spawner->FixedCandidates->get_Item(10), Prefab(1));
}

TEST_F(TileRequestTest, AFailingRequestLeavesThePoolAndAnEmptyPoolDrawsWithoutExclusions)
{
    NewLevel({{TileKind::Red}, {TileKind::Blue}});
    spawner->FixedCandidates->Add(3, Prefab(0));
    TileRequest* red = Fixed(TileKind::Red);
    red->ExcludedIds = Ids({3});
    TileRequestList* list = ListOf({red});
    auto* pool = New<List<TileRequest*>>();
    pool->Add(red);
    // The only request excludes its own kind, so it fails and is taken out of the pool passed in.
    // With the pool empty the list falls back to its own request without exclusions and gives red.
    // The caller's pool is changed by the call.
    DefaultTile* tile = list->CreateTile(true, pool, nullptr);
    EXPECT_EQ(pool->get_Count(), 0);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->get_Kind(), TileKind::Red);
    EXPECT_EQ(list->Current, red);
    EXPECT_EQ(list->LastKind, TileKind::Red);
}

TEST_F(TileRequestTest, AListInAnOwnerLeavesItWhenItsUsesRunOut)
{
    NewLevel({{TileKind::Red}});
    auto* owner = New<List<TileRequestList*>>();
    // The constructor records the owner but does not add the list to it, so the test adds both
    // lists itself.
    auto* limited = New<TileRequestList>(owner);
    limited->UsesLeft = 2;
    auto* unlimited = New<TileRequestList>(owner);
    owner->Add(limited);
    owner->Add(unlimited);
    limited->CreateTile(true, nullptr, nullptr);
    EXPECT_TRUE(owner->Contains(limited));
    // The second tile brings UsesLeft from 2 to 0 and the list removes itself from its owner. Code
    // that walks the owner must expect it to shrink during CreateTile.
    limited->CreateTile(true, nullptr, nullptr);
    EXPECT_FALSE(owner->Contains(limited));
    // The default of -1 uses is not a budget, so this list stays however many tiles it makes here.
    for (int i = 0; i < 3; ++i)
        unlimited->CreateTile(true, nullptr, nullptr);
    EXPECT_TRUE(owner->Contains(unlimited));
}

TEST_F(TileRequestTest, RequestsWaitingForIncompleteGoalsMakeNoTile)
{
    NewLevel({{TileKind::Red}});
    auto* goal = AddNew<TestGoal>("Goal");
    TileRequest* gated = New<TileRequest>();
    gated->Goal = goal;
    TileRequestList* waiting = ListOf({gated, gated});
    EXPECT_FALSE(waiting->IsReady());
    EXPECT_EQ(waiting->CreateTile(true, nullptr, nullptr), nullptr);

    TileRequestList* ready = New<TileRequestList>();
    board->PendingRequestLists->Add(waiting);
    board->PendingRequestLists->Add(ready);
    // The waiting list stands first but is skipped, not removed, so the ready one behind it is
    // taken and one entry remains.
    EXPECT_EQ(controller->TakeQueuedEntry(), ready);
    EXPECT_EQ(controller->TakeQueuedEntry(), nullptr);
    EXPECT_EQ(board->PendingRequestLists->get_Count(), 1);

    goal->IsCompleted = true;
    EXPECT_TRUE(waiting->IsReady());
    EXPECT_NE(waiting->CreateTile(true, nullptr, nullptr), nullptr);
    // Making a tile did not take the list off the queue; only TakeQueuedEntry does, and it now
    // returns the list because its goal is complete.
    EXPECT_EQ(board->TakeQueuedEntry(), waiting);
    EXPECT_EQ(controller->TakeQueuedEntry(), nullptr);
    // A missing queue is answered like an empty one, with null.
    board->PendingRequestLists = nullptr;
    EXPECT_EQ(controller->TakeQueuedEntry(), nullptr);
}

// A cell marker shown over an empty cell takes one ready entry of the board's
// queue; hidden, or over a piece, it takes none.
TEST_F(TileRequestTest, AMarkerShownOverAnEmptyCellTakesTheNextReadyEntry)
{
    NewLevel({{TileKind::Red}}, 1, 2, false);
    Board* grid = NewBoard({"##"});
    BoardCell* empty = grid->GetCell(0, 0);
    BoardCell* filled = grid->GetCell(0, 1);
    filled->SetTile(NewTile());
    TileRequestList* entries[] = {ListOf({New<TileRequest>()}), ListOf({New<TileRequest>()})};
    for (TileRequestList* entry : entries)
        grid->PendingRequestLists->Add(entry);
    auto* onFilled = filled->get_gameObject()->AddComponent<CellMarker>();
    auto* onEmpty = empty->get_gameObject()->AddComponent<CellMarker>();
    // Neither call may touch the queue: one marker sits over a piece and the other is hidden. The
    // first entry is therefore still there for the marker shown next.
    onFilled->SetShown(true);
    onEmpty->SetShown(false);
    EXPECT_EQ(onFilled->Entries, nullptr);
    EXPECT_EQ(onEmpty->Entries, nullptr);
    EXPECT_FALSE(onEmpty->get_Shown());
    onEmpty->SetShown(true);
    ASSERT_NE(onEmpty->Entries, nullptr);
    ASSERT_EQ(onEmpty->Entries->get_Count(), 1);
    EXPECT_EQ(onEmpty->Entries->get_Item(0), entries[0]);
    EXPECT_EQ(grid->PendingRequestLists->get_Count(), 1);
    EXPECT_TRUE(onEmpty->get_Shown());
}

TEST_F(TileRequestTest, ADropperMayRefuseRestrictedTilesByTheirExactClass)
{
    // The level's only prefab is restricted, so a refusal leaves no other candidate and the list
    // returns null.
    NewLevelOf({NewTilePrefab<RestrictedTile>(TileKind::Red)});
    TileDropper* dropper = AddNew<TileDropper>("Dropper");
    dropper->AllowRestricted = false;
    TileRequestList* list = New<TileRequestList>();
    EXPECT_EQ(list->CreateTile(true, nullptr, dropper), nullptr);
    dropper->AllowRestricted = true;
    DefaultTile* tile = list->CreateTile(true, nullptr, dropper);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->GetScriptingClass(), RestrictedTile::GetScriptingClassStatic());
    // Without a dropper there is no one to refuse, so the restricted tile is made.
    EXPECT_NE(list->CreateTile(true, nullptr, nullptr), nullptr);
}
}  // namespace
}  // namespace BoardTests
