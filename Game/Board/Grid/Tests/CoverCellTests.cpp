#include <gtest/gtest.h>

#include <string>

#include "Game/Board/Effects/ParticleWatchers.h"
#include "Game/Board/Grid/CoverCells.h"
#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
// The names of the clips played, in order.
std::string s_CoverSounds;
}  // namespace

#define COVER_RECORDER_MEMBERS(X) X(Field, int32_t, breaks, kScriptingFieldPublic)

// Notes the clips played and the overlays' breaks.
class CoverRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(CoverRecorder, System::Object)

    void Played(TavixEngine::AudioClip* clip) { s_CoverSounds += clip->get_name()->ToUTF8() + " "; }
    void Broke(CellOverlay*) { ++breaks; }

    TAVIX_MANAGED_MEMBERS(COVER_RECORDER_MEMBERS)
};

#define COVER_TILE_MEMBERS(X)                                                                      \
    X(Field, bool, affected, kScriptingFieldPublic)                                                \
    X(Method, CanBeAffected)

// A piece whose answer to a hit of state 4 is set by the test.
class CoverTile : public TestTile
{
    TAVIX_MANAGED_CLASS(CoverTile, TestTile)

    bool CanBeAffected(int32_t, int32_t) override { return affected; }

    TAVIX_MANAGED_MEMBERS(COVER_TILE_MEMBERS)
};

namespace
{
using TileList = System::Collections::Generic::List<DefaultTile*>;

class CoverCellTest : public BoardScene
{
protected:
    void SetUp() override
    {
        BoardScene::SetUp();
        NewController();
        s_CoverSounds.clear();
        recorder = New<CoverRecorder>();
        BoardSounds::Player = ClipHandler::Bind<&CoverRecorder::Played>(recorder);
        CellOverlay::add_Broken(OverlayHandler::Bind<&CoverRecorder::Broke>(recorder));
    }
    void TearDown() override
    {
        BoardSounds::Player = nullptr;
        BoardScene::TearDown();
    }

    // A leveled cover with that many layers left over a piece, hit by
    // neighbouring groups, with its three level sounds.
    LeveledCoverCell* NewLeveled(int32_t layersLeft, bool withPiece = true)
    {
        auto* cell = NewLayeredCell<LeveledCoverCell>(layersLeft + 1, true, "Overlay");
        cell->HitByNeighbourGroups = true;
        cell->LevelSound1 = NewClip("level1");
        cell->LevelSound2 = NewClip("level2");
        cell->LevelSound3 = NewClip("level3");
        if (withPiece)
            cell->SetTile(NewTile());
        return cell;
    }
    // A group of n pieces of the kind.
    TileList* Group(int32_t n, TileKind kind = TileKind::Red)
    {
        auto* group = New<TileList>();
        for (int32_t i = 0; i < n; ++i)
            group->Add(NewTile(kind));
        return group;
    }
    bool OverlayShown(LeveledCoverCell* cell)
    {
        return cell->Overlay->get_gameObject()->get_activeSelf();
    }
    void FinishBreaks(int frames = 8)
    {
        for (int frame = 0; frame < frames; ++frame)
            Frame();
    }

    CoverRecorder* recorder = nullptr;
};

// A group next to a covered piece takes a layer at once: the sound of the
// level left, then the level shown (the overlay goes at level 1); without a
// piece or with an empty group nothing happens; at the last layer the piece
// is freed.
TEST_F(CoverCellTest, ALeveledCoverLosesALevelToEachGroupWithItsSound)
{
    struct Case
    {
        int32_t layers;
        bool piece;
        int32_t groupSize;
        const char* sounds;
        int32_t layersAfter;
        bool overlayShown;
    };
    const Case cases[] = {
        {2, true, 1, "level2 ", 1, false}, {3, true, 2, "level3 ", 2, true},
        {1, true, 1, "level1 ", 0, false}, {2, false, 1, "", 2, true},
        {2, true, 0, "", 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layers * 100 + c.piece * 10 + c.groupSize);
        s_CoverSounds.clear();
        LeveledCoverCell* cell = NewLeveled(c.layers, c.piece);
        ASSERT_TRUE(Live(cell->Overlay));
        EXPECT_EQ(cell->get_CurrentLayer(), c.layers);
        cell->OnNeighbourGroup(nullptr, Group(c.groupSize));
        EXPECT_EQ(s_CoverSounds, c.sounds);
        EXPECT_EQ(cell->get_CurrentLayer(), c.layersAfter);
        EXPECT_EQ(OverlayShown(cell), c.overlayShown);
        if (c.piece)
        {
            EXPECT_EQ(cell->GetTile()->get_IsInteractive(), c.layersAfter == 0);
        }
    }
}

// With layers left the states 1-3 and 11-14 pass, 4 asks the covered piece
// and every other state answers the cell's RemovalAllowed; a bare cell
// always answers RemovalAllowed.
TEST_F(CoverCellTest, ALeveledCoverLetsHitsThroughByState)
{
    struct Case
    {
        int32_t layers;
        int32_t state;
        bool pieceAffected;
        bool removalAllowed;
        bool expected;
    };
    const Case cases[] = {
        {2, 1, false, false, true},  {2, 3, false, false, true},   {2, 11, false, false, true},
        {2, 14, false, false, true}, {2, 4, true, false, true},    {2, 4, false, true, false},
        {2, 5, false, true, true},   {2, 5, true, false, false},   {2, 0, false, false, false},
        {2, 15, false, true, true},  {2, 15, false, false, false}, {2, 10, false, false, false},
        {0, 1, false, false, false}, {0, 4, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layers * 1000 + c.state * 10 + c.pieceAffected);
        LeveledCoverCell* cell = NewLeveled(c.layers, false);
        auto* piece = AddNew<CoverTile>("Covered");
        piece->affected = c.pieceAffected;
        cell->SetTile(piece);
        cell->RemovalAllowed = c.removalAllowed;
        EXPECT_EQ(cell->CanAffectTile(c.state, 1), c.expected);
    }
    LeveledCoverCell* empty = NewLeveled(2, false);
    EXPECT_FALSE(empty->CanAffectTile(4, 1));  // no piece to ask
}

// With layers left the recolour and kind-clear items are refused and every
// other key accepted, whatever the cell allows; a bare cell answers RemovalAllowed.
TEST_F(CoverCellTest, ALeveledCoverRefusesTheRecolourAndKindClearItemsWhileCovered)
{
    struct Case
    {
        int32_t layers;
        const char* key;
        bool expected;
    };
    const Case cases[] = {
        {1, "Recolor", false}, {1, "KindClear", false}, {1, "LineClear", true},
        {1, "Other", true},    {0, "LineClear", false}, {0, "Recolor", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        LeveledCoverCell* cell = NewLeveled(c.layers);
        cell->RemovalAllowed = false;
        EXPECT_EQ(cell->AcceptsEffect(System::String::New(c.key)), c.expected) << c.layers;
    }
}

// The animator leaving a state that is not the next level up shows that
// level again; leaving the state named after it does nothing.
TEST_F(CoverCellTest, ALeveledCoverShowsItsLevelAgainAfterAnotherState)
{
    for (bool named : {true, false})
    {
        LeveledCoverCell* cell = NewLeveled(0);
        TavixEngine::AnimatorStateInfo state{};
        state.nameHash =
            TavixEngine::Animator::StringToHash(System::String::New(named ? "1" : "5"));
        cell->OnAnimatorStateExit(nullptr, state, 0);
        EXPECT_EQ(OverlayShown(cell), named);  // level 1 hides the overlay
    }
}

// A colour cover loses a layer only to a group of its piece's kind.
TEST_F(CoverCellTest, AColourCoverKeepsItsLayerForAGroupOfAnotherKind)
{
    for (TileKind groupKind : {TileKind::Blue, TileKind::Red})
    {
        auto* cell = NewLayeredCell<ColourCoverCell>(2);
        cell->HitByNeighbourGroups = true;
        EXPECT_TRUE(cell->MatchKindRequired);
        cell->SetTile(NewTile(TileKind::Red));
        cell->OnNeighbourGroup(nullptr, Group(3, groupKind));
        EXPECT_EQ(cell->get_CurrentLayer(), groupKind == TileKind::Red ? 0 : 1);
    }
}

// A guarded cover loses layers only for pieces of states 0-4 and 36: a
// refused piece still raises the cell's events but breaks no layer, and the
// flag is back afterwards.
TEST_F(CoverCellTest, AGuardedCoverWearsOffOnlyForPlainAndFirstRankPieces)
{
    auto* heard = New<CellTileRecorder>();
    BoardCell::add_TileEvent1(heard->Handler());
    for (int32_t state : {36, 12, 0, 4, 5})
    {
        SCOPED_TRACE(state);
        bool wears = state == 36 || state <= 4;
        auto* cell = NewLayeredCell<GuardedCoverCell>(3);
        cell->HitByNeighbourGroups = true;
        cell->RefreshSpawnPoint();
        TestTile* piece = NewTile();
        piece->set_State(state);
        cell->SetTile(piece);
        EXPECT_EQ(cell->HasNoLayer(nullptr), wears);

        recorder->breaks = heard->count = 0;
        cell->RaiseTileEvent1(piece);
        EXPECT_EQ(heard->count, 1);
        EXPECT_TRUE(cell->HitOnTileEvent1);
        FinishBreaks();
        cell->OnNeighbourGroup(nullptr, Group(3));
        FinishBreaks();
        EXPECT_EQ(recorder->breaks, wears ? 2 : 0);
        EXPECT_EQ(cell->get_CurrentLayer(), wears ? 0 : 2);
    }
}

// The animated layer stays shown while its break plays: it holds a unit,
// shows its break object with detached particles, plays its sound, and half
// a second later the layer comes off and the unit returns.
TEST_F(CoverCellTest, AnAnimatedLayerStaysShownForItsHalfSecondBreak)
{
    GameObject& cellObject = NewGameObject("Cell", false);
    NewChild(Managed(cellObject)->get_transform(), "Visual");
    auto* cell = Add<LayeredCell>(cellObject);
    cell->LayerPrefabs = New<System::Collections::Generic::List<CellOverlay*>>();
    cell->LayerPrefabs->Add(NewOverlayPrefab());
    GameObject& layerObject = NewGameObject("AnimatedLayer");
    auto* prefab = AddScripted<AnimatedCoverLayer>(layerObject);
    TavixEngine::GameObject* breakObject = NewChild(prefab->get_transform(), "Break");
    breakObject->SetActive(false);
    prefab->BreakObject = breakObject;
    prefab->BreakSound = NewClip("crack");
    cell->LayerPrefabs->Add(prefab);
    Managed(cellObject)->SetActive(true);
    cell->RefreshSpawnPoint();
    Frame();
    auto* visual = static_cast<AnimatedCoverLayer*>(cell->GetLayerVisual(1));
    ASSERT_TRUE(Live(visual));

    TestLog::ExpectWarning(kCoverLayerNoAnimatorWarning);
    cell->HitLayer();
    EXPECT_EQ(recorder->breaks, 1);
    EXPECT_EQ(Counter()->get_Count(), 1);
    EXPECT_TRUE(visual->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(Live(visual->BreakObject));
    EXPECT_TRUE(visual->BreakObject->get_activeSelf());
    EXPECT_TRUE(Live(visual->BreakObject->GetComponent<DetachedParticles>()));
    EXPECT_EQ(s_CoverSounds, "crack ");
    for (int i = 0; i < 4; ++i)
        Frame(0.1);
    EXPECT_EQ(cell->get_CurrentLayer(), 1);
    EXPECT_TRUE(Live(visual));
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(cell->get_CurrentLayer(), 0);
    EXPECT_FALSE(Live(visual));
    EXPECT_EQ(Counter()->get_Count(), 0);
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::CoverRecorder, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "CoverRecorder", COVER_RECORDER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::CoverTile, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "CoverTile", COVER_TILE_MEMBERS);
