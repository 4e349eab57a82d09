/*
 * Checks how a dropper refills its cell at the top of the board. Emptying a cell places an order,
 * and a frame later a tile from one of the request lists stands above the cell, unless the cell is
 * full or the last tile is still in the way. Lists come from the dropper itself or from the board,
 * whose timed and pending lists are shared by the droppers. Most tests give each list its own
 * kind, so the colour of a new tile tells which list served. The last test covers the marker,
 * loaded through a resource manager that the fixture swaps in and out again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Board/Matching/BoardShuffler.h"
#include "Game/Board/Spawning/Tests/SpawnScene.h"
#include "Game/Board/Spawning/TileDropper.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Streaming/ResourceManager.h"
#include "Runtime/Testing/TestClassSetup.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
// The distance between two rows of cells; the positions expected below are multiples of it.
constexpr float kSpacing = 1.008f;

class TileDropperTest : public SpawnScene
{
protected:
    // The former manager goes back into the context before the test's own is destroyed, so the
    // slot does not point at a dead object. Without UseResources there is nothing to put back.
    void TearDown() override
    {
        if (m_Resources != nullptr)
        {
            SetManagerInContext(kResourceManagerSlot, m_Previous);
            DestroySingleObject(m_Resources);
        }
        for (::Object* object : m_Assets)
            DestroySingleObject(object);
        SpawnScene::TearDown();
    }

    // A built 3x3 level whose row 0 has droppers (red, blue and cyan tiles).
    void NewDropperLevel()
    {
        // The options are in place before Build runs, which gives row 0 its droppers because of
        // them.
        options = AddNew<BoardOptions>("Options");
        options->Droppers = true;
        options->DecorateBorders = false;
        NewLevel({{TileKind::Red}, {TileKind::Blue}, {TileKind::Cyan}}, 3, 3);
        builder->Build();
    }
    TileDropper* DropperAt(int32_t column)
    {
        return board->GetCell(0, column)->GetComponent<TileDropper>();
    }
    static TileRequestList* FixedList(TileKind kind, bool advance = true, float delay = 0.0f)
    {
        auto* list = New<TileRequestList>();
        // Cleared first, so the list holds exactly the one request, whatever it was created with.
        list->Requests->Clear();
        list->Requests->Add(New<TileRequest>(0, kind, false));
        list->Requests->get_Item(0)->Delay = delay;
        list->Advance = advance;
        return list;
    }
    void SetLists(TileDropper* dropper, std::initializer_list<TileRequestList*> lists)
    {
        dropper->Lists = New<List<TileRequestList*>>();
        for (TileRequestList* list : lists)
            dropper->Lists->Add(list);
        // Runs last, when the lists it prepares are all in place.
        dropper->PrepareLists();
    }
    // The cell lets its tile go, and the tile is gone, as when it falls on.
    static void EmptyCell(BoardCell* cell)
    {
        // The tile is read first, as the cell no longer knows it once it has let go.
        DefaultTile* tile = cell->get_Tile();
        cell->SetTile(nullptr);
        if (Live(tile))
            TavixEngine::Object::DestroyImmediate(tile->get_gameObject());
    }
    // Every tile the builder holds is active.
    void ExpectNoInactiveTiles()
    {
        // A tile that was made but never placed would stay here as an inactive child, which a look
        // at the cells alone would miss.
        TavixEngine::Transform* root = builder->get_transform();
        for (int32_t i = 0; i < root->get_childCount(); ++i)
        {
            TavixEngine::GameObject* child = root->GetChild(i)->get_gameObject();
            if (Live(child->GetComponent<DefaultTile>()))
            {
                EXPECT_TRUE(child->get_activeSelf()) << child->get_name()->ToUTF8();
            }
        }
    }
    // Resources for Load: the paths and their assets.
    void UseResources(std::initializer_list<std::pair<const char*, ::Object*>> entries)
    {
        m_Resources = static_cast<ResourceManager*>(CreateObjectFromClassID(
            ClassID(ResourceManager), 0, kMemBaseObject, kCreateObjectDefault));
        for (auto [path, object] : entries)
            m_Resources->m_Container.push_back({path, PPtr<::Object>(object->GetInstanceID())});
        // The entries are sorted once all are added, before the manager enters the context and can
        // be asked for a path.
        m_Resources->SortEntries();
        // Kept for TearDown, which puts it back.
        m_Previous = GetManagerPtrFromContext(kResourceManagerSlot);
        SetManagerInContext(kResourceManagerSlot, m_Resources);
    }
    ::Object* NewText(const char* name)
    {
        ::Object* text =
            CreateObjectFromClassID(ClassID(TextAsset), 0, kMemBaseObject, kCreateObjectDefault);
        text->SetName(name);
        m_Assets.push_back(text);
        return text;
    }
    // Text assets that the code under test cloned, destroyed with the test's own:
    // the game leaves them to the unused-asset collector.
    void AdoptTextClones()
    {
        // Texts already in the list are skipped, since TearDown destroys each entry and must not
        // meet one twice.
        for (int id : LiveObjectIDsForTests(ClassID(TextAsset)))
            if (::Object* text = ::Object::IDToPointer(id);
                std::find(m_Assets.begin(), m_Assets.end(), text) == m_Assets.end())
                m_Assets.push_back(text);
    }

    BoardOptions* options = nullptr;
    ResourceManager* m_Resources = nullptr;
    ::Object* m_Previous = nullptr;
    std::vector<::Object*> m_Assets;
};

TEST_F(TileDropperTest, AnEmptiedCellGetsANewTileShownOneRowAboveIt)
{
    NewDropperLevel();
    BoardCell* cell = board->GetCell(0, 1);
    TileDropper* dropper = DropperAt(1);
    ASSERT_TRUE(Live(dropper));
    EXPECT_TRUE(cell->get_IsSpawnPoint());
    EXPECT_FALSE(Live(board->GetCell(1, 1)->GetComponent<TileDropper>()));
    // The same list object, not a copy: a timed list added to the board later is seen by the
    // dropper too.
    EXPECT_EQ(dropper->TimedLists, board->TimedRequestLists);
    ASSERT_EQ(dropper->Lists->get_Count(), 1);
    EXPECT_EQ(dropper->Lists->get_Item(0)->Owner, dropper->Lists);

    // While disabled, the dropper leaves the emptied cell as it is.
    dropper->set_IsEnabled(false);
    EmptyCell(cell);
    Frame();
    EXPECT_FALSE(Live(cell->get_Tile()));

    // Enabling serves the empty cell at once: the tile is there without a frame in between.
    dropper->set_IsEnabled(true);
    DefaultTile* tile = cell->get_Tile();
    ASSERT_TRUE(Live(tile));
    TavixEngine::Vector3 at = tile->get_LocalPosition();
    TavixEngine::Vector3 cellAt = cell->GetLocalPosition();
    EXPECT_FLOAT_EQ(at.x, cellAt.x);
    EXPECT_FLOAT_EQ(at.y, cellAt.y + kSpacing);
    EXPECT_TRUE(tile->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(tile->SpawnPending && tile->Dropping && tile->Falling);
    EXPECT_EQ(dropper->LastTile, tile);
    Frame();
    EXPECT_FALSE(dropper->IsDropping);

    // Set up again, as when the board is built again: still one order per emptying.
    dropper->Setup();
    EmptyCell(cell);
    Frame();
    EXPECT_TRUE(Live(cell->get_Tile()));
    // A second order from the repeated Setup would still wait here, because the cell is full
    // again.
    EXPECT_EQ(dropper->Queue->get_Count(), 0);
}

TEST_F(TileDropperTest, OwnListsTakeTurnsAndAListThatDoesNotAdvanceKeepsItsTurn)
{
    struct Case
    {
        // One flag per list, in the order Red, Blue, Cyan; false means that the list keeps its
        // turn after a drop.
        std::vector<bool> advance;
        std::string kinds;
    };
    // Five drops each. Two advancing lists alternate; in the second case Cyan is reached third and
    // never gives up its turn; in the third Red holds the turn from the start and Blue is never
    // served.
    const Case cases[] = {
        {{true, true}, "RBRBR"},
        {{true, true, false}, "RBCCC"},
        {{false, true}, "RRRRR"},
    };
    const TileKind kinds[] = {TileKind::Red, TileKind::Blue, TileKind::Cyan};
    for (const Case& c : cases)
    {
        NewDropperLevel();
        TileDropper* dropper = DropperAt(0);
        dropper->Lists = New<List<TileRequestList*>>();
        for (size_t i = 0; i < c.advance.size(); ++i)
            dropper->Lists->Add(FixedList(kinds[i], c.advance[i]));
        dropper->PrepareLists();
        BoardCell* cell = board->GetCell(0, 0);
        std::string dropped;
        for (int i = 0; i < 5; ++i)
        {
            EmptyCell(cell);
            Frame();
            ASSERT_TRUE(Live(cell->get_Tile()));
            // The first letter of the kind's name stands for the drop, so the whole sequence
            // compares as one string.
            dropped += TileKindName(cell->get_Tile()->get_Kind())[0];
        }
        EXPECT_EQ(dropped, c.kinds);
    }
}

TEST_F(TileDropperTest, TimedListsWaitTheirDelayAfterTheLastTimedDropOfAnyDropper)
{
    NewDropperLevel();
    List<TileRequestList*>* timed = board->TimedRequestLists;
    TileRequestList* list = FixedList(TileKind::Blue, true, 1.0f);
    list->Owner = timed;  // kept after each use
    timed->Add(list);
    // The droppers' own lists give only Red, so a Blue tile must come from the timed list.
    for (int32_t column : {0, 1})
        SetLists(DropperAt(column), {FixedList(TileKind::Red)});

    std::vector<float> timedDrops;
    int ownDrops = 0;
    for (int frame = 0; frame < 200; ++frame)
    {
        for (int32_t column : {0, 1})
        {
            BoardCell* cell = board->GetCell(0, column);
            EmptyCell(cell);
        }
        Frame();
        for (int32_t column : {0, 1})
        {
            DefaultTile* tile = board->GetCell(0, column)->get_Tile();
            ASSERT_TRUE(Live(tile)) << frame;
            if (tile->get_Kind() == TileKind::Blue)
                timedDrops.push_back(TavixEngine::Time::get_time());
            else
                ++ownDrops;
        }
    }
    // With a wait of 1 second before each, three timed drops need at least 3 seconds of game time
    // within the 200 frames.
    ASSERT_GE(timedDrops.size(), 3u);
    EXPECT_GT(ownDrops, 0);
    // SetUp puts the last timed drop at 0, so the first one waits its full delay from there.
    EXPECT_GE(timedDrops[0], 1.0f);
    // Drops of both columns share one sequence, because the wait runs from the last timed drop of
    // either dropper. The small tolerance absorbs rounding in the frame times.
    for (size_t i = 1; i < timedDrops.size(); ++i)
        EXPECT_GE(timedDrops[i] - timedDrops[i - 1], 1.0f - 1e-4f) << i;
    ExpectNoInactiveTiles();
}

TEST_F(TileDropperTest, ATileQueuedWhileTheLastOneFallsInIsStackedOneRowAboveIt)
{
    struct Case
    {
        float lastY;  // the last tile's place, in rows from the cell
        bool stacked;
    };
    // Stacking from -0.3 puts the new tile 0.7 rows above the cell, and from -0.5 half a row
    // above. At -0.7 it would be only 0.3 rows, and the tile takes the normal start position
    // instead; the switch lies somewhere between the last two cases.
    const Case cases[] = {{0.0f, true}, {-0.3f, true}, {-0.5f, true}, {-0.7f, false}};
    for (const Case& c : cases)
    {
        NewDropperLevel();
        controller->set_GravityOn(false);  // where the tile is placed, before it falls
        BoardCell* cell = board->GetCell(0, 2);
        TileDropper* dropper = DropperAt(2);
        EmptyCell(cell);
        Frame();
        DefaultTile* first = cell->get_Tile();
        ASSERT_TRUE(Live(first));
        TavixEngine::Vector3 cellAt = cell->GetLocalPosition();
        float lastY = cellAt.y + c.lastY * kSpacing;
        // Placed by hand and then released without being destroyed: the dropper measures from its
        // last tile, which has to stay alive.
        first->set_LocalPosition({cellAt.x, lastY, cellAt.z});
        cell->SetTile(nullptr);  // falls on below
        Frame();
        DefaultTile* second = cell->get_Tile();
        ASSERT_TRUE(Live(second));
        // Rules out that the cell simply took its old tile back.
        ASSERT_NE(second, first);
        EXPECT_FLOAT_EQ(second->get_LocalPosition().y,
                        c.stacked ? lastY + kSpacing : dropper->StartPosition.y)
            << c.lastY;
    }
}

TEST_F(TileDropperTest, NoTileIsMadeWhileTheCellIsFullOrTheLastTileIsStillAboveIt)
{
    NewDropperLevel();
    BoardCell* cell = board->GetCell(0, 0);
    TileDropper* dropper = DropperAt(0);
    EmptyCell(cell);
    Frame();
    DefaultTile* first = cell->get_Tile();
    ASSERT_TRUE(Live(first));
    TavixEngine::Vector3 cellAt = cell->GetLocalPosition();

    // Queued while the cell still holds its tile.
    dropper->NextOwnList();
    // Counting the builder's children reveals a tile made too early even if it was never put in
    // the cell.
    int32_t children = builder->get_transform()->get_childCount();
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(builder->get_transform()->get_childCount(), children);
    // The order is not lost while the cell is full; the dropper keeps it and stays busy.
    EXPECT_TRUE(dropper->IsDropping);

    // Let go, but still above the cell.
    first->set_LocalPosition({cellAt.x, cellAt.y + 0.2f * kSpacing, cellAt.z});
    cell->SetTile(nullptr);
    Frame();
    // An empty cell is not enough: the last tile is still 0.2 rows above it, so the order goes on
    // waiting.
    EXPECT_FALSE(Live(cell->get_Tile()));
    EXPECT_EQ(builder->get_transform()->get_childCount(), children);
    ExpectNoInactiveTiles();

    first->set_LocalPosition({cellAt.x, cellAt.y - 0.1f * kSpacing, cellAt.z});
    Frame();
    ASSERT_TRUE(Live(cell->get_Tile()));
    // The last tile is now 0.1 rows below the cell, and one row above that is 0.9 rows above the
    // cell.
    EXPECT_FLOAT_EQ(cell->get_Tile()->get_LocalPosition().y, cellAt.y + 0.9f * kSpacing);
    ExpectNoInactiveTiles();
}

TEST_F(TileDropperTest, AListThatCanMakeNoTileLosesItsOrderAndTheNextListServes)
{
    // The only orange tile is restricted, and the dropper refuses those.
    options = AddNew<BoardOptions>("Options");
    options->Droppers = true;
    options->DecorateBorders = false;
    // NewLevelOf sets neither a board size nor cell prefabs, so both are supplied here, and the
    // size is set before BuildCells and Build use it.
    NewLevelOf({NewTilePrefab<RestrictedTile>(TileKind::Orange), NewTilePrefab(TileKind::Red)});
    spawner->CellPrefabsByType->Add(BoardCellType::Normal, NewCellPrefab());
    board->set_Height(3);
    board->set_Width(3);
    board->BuildCells();
    builder->GenerateCells = true;
    builder->Build();
    TileDropper* dropper = DropperAt(0);
    dropper->AllowRestricted = false;
    TileRequestList* barren = FixedList(TileKind::Orange);
    // The barren list stands first, so its failure comes before Red can serve.
    SetLists(dropper, {barren, FixedList(TileKind::Red)});
    BoardCell* cell = board->GetCell(0, 0);
    for (int i = 0; i < 3; ++i)
    {
        EmptyCell(cell);
        // Two frames leave room for the barren list to fail and for the next one to take over.
        Frame();
        Frame();
        ASSERT_TRUE(Live(cell->get_Tile())) << i;
        EXPECT_EQ(cell->get_Tile()->get_Kind(), TileKind::Red);
    }
    // The request that could not be met has been taken out, so the list has nothing left to order.
    EXPECT_EQ(barren->Requests->get_Count(), 0);
    ExpectNoInactiveTiles();
}

TEST_F(TileDropperTest, AOneShotTimedListTakenByAnotherDropperStopsNeither)
{
    NewDropperLevel();
    TileDropper* a = DropperAt(0);
    TileDropper* b = DropperAt(1);
    SetLists(a, {FixedList(TileKind::Red)});
    SetLists(b, {FixedList(TileKind::Red)});
    TileRequestList* once = FixedList(TileKind::Blue);
    // Unlike the list in the timed test above, this one is not given the timed lists as its owner,
    // so a single drop uses it up. Its delay of 0 makes it ready at once.
    board->TimedRequestLists->Add(once);

    // A's order waits, as its cell is full; B uses the list meanwhile.
    a->TryDrop();
    EXPECT_EQ(a->Queue->get_Count(), 1);
    BoardCell* cellB = board->GetCell(0, 1);
    EmptyCell(cellB);
    Frame();
    ASSERT_TRUE(Live(cellB->get_Tile()));
    EXPECT_EQ(cellB->get_Tile()->get_Kind(), TileKind::Blue);
    // B's drop has removed the list from the board, while A's order is still open.
    EXPECT_EQ(board->TimedRequestLists->get_Count(), 0);

    BoardCell* cellA = board->GetCell(0, 0);
    // Three rounds show that both droppers recover and go on with their own Red lists.
    for (int i = 0; i < 3; ++i)
    {
        for (BoardCell* cell : {cellA, cellB})
            EmptyCell(cell);
        Frame();
        Frame();
        for (BoardCell* cell : {cellA, cellB})
        {
            ASSERT_TRUE(Live(cell->get_Tile())) << i;
            EXPECT_EQ(cell->get_Tile()->get_Kind(), TileKind::Red);
        }
    }
    ExpectNoInactiveTiles();
}

TEST_F(TileDropperTest, AReadyPendingListJoinsTheTimedListsWhenTheCellEmpties)
{
    NewDropperLevel();
    TileDropper* dropper = DropperAt(0);
    SetLists(dropper, {FixedList(TileKind::Red)});
    // With a delay of 0 the list is ready as soon as it is looked at. Cyan instead of the
    // dropper's own Red shows that it goes first.
    TileRequestList* pending = FixedList(TileKind::Cyan);
    board->PendingRequestLists->Add(pending);
    BoardCell* cell = board->GetCell(0, 0);
    EmptyCell(cell);
    Frame();
    ASSERT_TRUE(Live(cell->get_Tile()));
    EXPECT_EQ(cell->get_Tile()->get_Kind(), TileKind::Cyan);
    // The list has left the pending ones to be served as a timed one, and its single use then
    // removed it there too.
    EXPECT_EQ(board->PendingRequestLists->get_Count(), 0);
    EXPECT_EQ(board->TimedRequestLists->get_Count(), 0);  // one-shot
}

TEST_F(TileDropperTest, AFinishedShuffleMakesTheCellsTileTheLastTile)
{
    NewDropperLevel();
    TileDropper* dropper = DropperAt(2);
    // The tile in the cell came from the build and not from the dropper, so there is no last tile
    // yet.
    EXPECT_EQ(dropper->LastTile, nullptr);
    // The event takes no argument: the dropper looks up the tile of its own cell, here column 2.
    BoardShuffler::ShuffleFinished->Invoke();
    EXPECT_EQ(dropper->LastTile, board->GetCell(0, 2)->get_Tile());
    EXPECT_TRUE(Live(dropper->LastTile));
}

TEST_F(TileDropperTest, TheMarkerShowsAboveTheDropperAndIsOptional)
{
    struct Case
    {
        bool raise;
        bool gameObject;
    };
    for (Case c : {Case{false, true}, Case{true, true}, Case{false, false}})
    {
        // No options ask for droppers here, so the test adds one by hand below and can set its
        // fields before Setup reads them.
        NewLevel({{TileKind::Red}, {TileKind::Blue}}, 3, 3);
        builder->Build();
        GameObject& markerPrefab = NewGameObject("Flag");
        // Only the first case installs the manager. A second call would remember the test's own
        // manager as the previous one, and TearDown would put that back.
        if (m_Resources == nullptr)
            UseResources(
                {{"board/droppermarker", &markerPrefab}, {"markers/text", NewText("text")}});
        BoardCell* cell = board->GetCell(0, 1);
        TileDropper* dropper = cell->get_gameObject()->AddComponent<TileDropper>();
        dropper->RaiseMarker = c.raise;
        if (!c.gameObject)
            dropper->MarkerResource = System::String::New("Markers/Text");
        dropper->Setup();
        if (!c.gameObject)
        {
            // The path leads to a text, which cannot stand in the scene, so there is no marker;
            // the dropper must still refill its cell.
            EXPECT_EQ(dropper->Marker, nullptr);
            AdoptTextClones();
            EmptyCell(cell);
            Frame();
            EXPECT_TRUE(Live(cell->get_Tile()));
            continue;
        }
        TavixEngine::Transform* marker = dropper->Marker;
        ASSERT_TRUE(Live(marker));
        EXPECT_EQ(marker->get_name()->ToUTF8(), "Marker " + cell->get_name()->ToUTF8());
        EXPECT_EQ(marker->get_parent(), builder->get_transform());
        TavixEngine::Vector3 cellAt = cell->GetLocalPosition();
        TavixEngine::Vector3 at = marker->get_localPosition();
        // A raised marker stands a tenth of a row higher, 1.1 rows above the cell instead of 1,
        // and grows to 1.2 in x and y while z stays 1.
        float lift = c.raise ? kSpacing / 10.0f : 0.0f;
        EXPECT_FLOAT_EQ(at.x, cellAt.x);
        EXPECT_FLOAT_EQ(at.y, cellAt.y + kSpacing + lift);
        EXPECT_FLOAT_EQ(at.z, cellAt.z - 1.5f * kSpacing);
        TavixEngine::Vector3 scale = marker->get_localScale();
        float grown = c.raise ? 1.2f : 1.0f;
        EXPECT_FLOAT_EQ(scale.x, grown);
        EXPECT_FLOAT_EQ(scale.y, grown);
        EXPECT_FLOAT_EQ(scale.z, 1.0f);
    }
}
}  // namespace
}  // namespace BoardTests
