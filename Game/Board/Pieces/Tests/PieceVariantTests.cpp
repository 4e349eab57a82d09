#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Board/Controller/SceneControllerBase.h"
#include "Game/Board/Effects/TileEffect.h"
#include "Game/Board/Goals/CountingGoals.h"
#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Board/Pieces/PieceVariants.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Board/View/BoardView.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
// The entries registered, as "name:voices[alternatives]".
std::string s_Entries;
}  // namespace

#define EXIT_CONTROLLER_MEMBERS(X)                                                                 \
    X(Field, int32_t, exited, kScriptingFieldPublic)                                               \
    X(Method, OnPieceExited)

// A scene controller that counts the pieces it is told have exited.
class ExitController : public SceneControllerBase
{
    TAVIX_MANAGED_CLASS(ExitController, SceneControllerBase)

    void OnPieceExited(DefaultTile*) override { ++exited; }

    TAVIX_MANAGED_MEMBERS(EXIT_CONTROLLER_MEMBERS)
};

class EntryRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(EntryRecorder, System::Object)

    void Registered(TavixEngine::AudioClip* clip, System::ArrayOf<TavixEngine::AudioClip*>* clips,
                    int32_t voices)
    {
        s_Entries += clip->get_name()->ToUTF8() + ":" + std::to_string(voices) + "[";
        for (int32_t i = 0; clips != nullptr && i < clips->get_Length(); ++i)
            s_Entries += clips->Data()[i]->get_name()->ToUTF8();
        s_Entries += "] ";
    }
    void RegisteredPlain(TavixEngine::AudioClip* clip, int32_t voices)
    {
        s_Entries += clip->get_name()->ToUTF8() + ":" + std::to_string(voices) + " ";
    }
};

namespace
{
class PieceVariantTest : public BoardScene
{
protected:
    void SetUp() override
    {
        BoardScene::SetUp();
        s_Entries.clear();
        auto* recorder = New<EntryRecorder>();
        BoardSounds::EntryRegistrar = ClipEntryHandler::Bind<&EntryRecorder::Registered>(recorder);
        BoardSounds::Registrar = ClipVoicesHandler::Bind<&EntryRecorder::RegisteredPlain>(recorder);
    }
    void TearDown() override
    {
        BoardSounds::EntryRegistrar = nullptr;
        BoardSounds::Registrar = nullptr;
        BoardFrame::Instance = nullptr;
        BoardScene::TearDown();
    }

    // A piece of class T with a picture child, woken once set up.
    template <class T>
    T* NewPiece(TileKind kind)
    {
        GameObject& object = NewGameObject("Piece", false);
        NewChild(Managed(object)->get_transform(), "Picture");
        T* piece = Add<T>(object);
        piece->set_Kind(kind);
        piece->MoveRoutineOn = false;
        Managed(object)->SetActive(true);
        return piece;
    }
    // A collectible at rest in a cell of a one-cell board, an exit or not.
    template <class T>
    T* InCell(bool exit)
    {
        AddNew<BoardFrame>("Frame");
        Board* board = NewBoard({"#"});
        BoardCell* cell = board->GetCell(0, 0);
        cell->IsExit = exit;
        T* piece = NewPiece<T>(TileKind::Red);
        cell->SetTile(piece);
        return piece;
    }
};

// A piece with a kind leans its picture by at most 5 degrees about z; a
// piece of kind 0 stands upright.
TEST_F(PieceVariantTest, AnIdlePieceLeansOnlyWhenItHasAKind)
{
    for (TileKind kind : {TileKind::None, TileKind::Red, TileKind::Blue})
    {
        auto* piece = NewPiece<IdleAnimatedTile>(kind);
        TavixEngine::Vector3 angles = piece->get_transform()->GetChild(0)->get_localEulerAngles();
        float lean = angles.z > 180.0f ? angles.z - 360.0f : angles.z;
        EXPECT_EQ(angles.x, 0.0f);
        EXPECT_EQ(angles.y, 0.0f);
        if (kind == TileKind::None)
        {
            EXPECT_EQ(lean, 0.0f);
        }
        else
        {
            EXPECT_LE(std::fabs(lean), 5.0f + 1e-4f);
        }
    }
}

// The idle piece registers its clear sound with one voice and its touch sound
// with two, each drawing only itself, and never its third sound.
TEST_F(PieceVariantTest, AnIdlePieceRegistersTwoOfItsSounds)
{
    auto* piece = NewPiece<IdleAnimatedTile>(TileKind::Red);
    piece->ClearSound = NewClip("pop");
    piece->TouchSound = NewClip("tap");
    piece->ExtraSound = NewClip("extra");
    s_Entries.clear();
    piece->RegisterSounds();
    EXPECT_EQ(s_Entries, "pop:1[pop] tap:2[tap] ");
}

// Locked at rest in an exit cell the collectible is collected and marked as
// exited, without a word to the scene's controller, and the collect goal
// counts it (the cell reports it as cleared there); outside an exit cell it
// simply arrives.
TEST_F(PieceVariantTest, ACollectibleLockedInAnExitCellIsCollectedSilently)
{
    auto* controller = AddNew<ExitController>("Controller");
    auto* goal = AddNew<CollectGoal>("Collect");
    for (bool exit : {true, false})
    {
        SCOPED_TRACE(exit);
        auto* piece = InCell<AnimatedCollectibleTile>(exit);
        BoardCell* cell = piece->get_Cell();
        piece->SetLocked(true);
        EXPECT_EQ(piece->get_Exited(), exit);
        EXPECT_EQ(Live(cell->get_Tile()), !exit);
        EXPECT_EQ(controller->exited, 0);
        EXPECT_EQ(goal->get_Count(), 1.0f);
        if (!exit)
        {
            piece->SetLocked(false);
            EXPECT_TRUE(piece->get_HasArrived());
        }
        for (int i = 0; i < 10; ++i)
            Frame(0.05);
        EXPECT_EQ(Counter()->get_Count(), 0);
    }
}

// Unlocked in an exit cell, the animated collectible tells the controller and
// plays its clear effect with the effect's sound registered over its own.
TEST_F(PieceVariantTest, AnAnimatedCollectibleUnlockedInAnExitCellTellsTheController)
{
    auto* controller = AddNew<ExitController>("Controller");
    auto* piece = InCell<AnimatedCollectibleTile>(true);
    auto* effect = AddNew<DelayedEffect>("Effect");
    effect->Sound = NewClip("cheer");
    piece->ClearEffect = effect;
    piece->ClearSound = NewClip("pop");
    s_Entries.clear();
    piece->RegisterSounds();
    EXPECT_EQ(s_Entries, "pop:9 cheer:0[pop] ");

    piece->OnLockChanged();
    EXPECT_EQ(controller->exited, 1);
    EXPECT_EQ(Counter()->get_Count(), 1);  // the clear effect plays
    for (int i = 0; i < 20; ++i)
        Frame(0.05);
    EXPECT_FALSE(Live(piece));
    EXPECT_EQ(Counter()->get_Count(), 0);
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::ExitController, "Game.Board.Tests",
                                 "Game.Puzzle.Tests", "ExitController", EXIT_CONTROLLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::EntryRecorder, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "EntryRecorder", TAVIX_NO_MEMBERS);
