#include <gtest/gtest.h>

#include <string>

#include "Game/Board/Effects/ClearEffects.h"
#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Board/View/BoardView.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/ParticleSystem.h"
#include "ScriptInterface/ScriptingAPI/Renderer.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
// What the effects and the sound hooks were told, in order.
std::string s_EffectNotes;
}  // namespace

#define CLEAR_EFFECT_RECORDER_MEMBERS(X)                                                           \
    X(Field, TileEffect*, effect, kScriptingFieldPublic)                                           \
    X(Field, DefaultTile*, tile, kScriptingFieldPublic)                                            \
    X(Field, TavixEngine::AudioClip*, lastClip, kScriptingFieldPublic)                             \
    X(Field, int32_t, voices, kScriptingFieldPublic)

// Writes what the effects and the sound hooks were told.
class ClearEffectRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(ClearEffectRecorder, System::Object)

    void Done(TileEffect* effect_, DefaultTile* tile_) { Note("done", effect_, tile_); }
    void Finished(TileEffect* effect_, DefaultTile* tile_) { Note("finished", effect_, tile_); }
    void Note(const char* what, TileEffect* effect_, DefaultTile* tile_)
    {
        s_EffectNotes += what;
        s_EffectNotes += effect_ == effect && tile_ == tile ? " " : "(wrong arguments) ";
    }
    void Played(TavixEngine::AudioClip* clip)
    {
        s_EffectNotes += "play ";
        lastClip = clip;
    }
    void Registered(TavixEngine::AudioClip* clip, int32_t voices_)
    {
        s_EffectNotes += "register ";
        lastClip = clip;
        voices = voices_;
    }
    TileEffectHandler* Callback()
    {
        return TileEffectHandler::Bind<&ClearEffectRecorder::Done>(this);
    }
    static int Count(const std::string& what)
    {
        int count = 0;
        for (size_t at = s_EffectNotes.find(what); at != std::string::npos;
             at = s_EffectNotes.find(what, at + 1))
            ++count;
        return count;
    }

    TAVIX_MANAGED_MEMBERS(CLEAR_EFFECT_RECORDER_MEMBERS)
};

namespace
{
class ClearEffectTest : public BoardScene
{
protected:
    void SetUp() override
    {
        BoardScene::SetUp();
        BoardSounds::Player = nullptr;
        BoardSounds::Registrar = nullptr;
        recorder = New<ClearEffectRecorder>();
        s_EffectNotes.clear();
        TagManager::SortingLayerList layers(1);
        layers[0].name = kOverlaySortingLayer;
        layers[0].uniqueID = 7;
        m_Tags->ApplyStoredNames({}, {}, layers);
    }
    void TearDown() override
    {
        BoardSounds::Player = nullptr;
        BoardSounds::Registrar = nullptr;
        BoardScene::TearDown();
    }

    GameObject& NewChildObject(GameObject& parent, const char* name, bool active = true)
    {
        GameObject& child = NewGameObject(name, active);
        child.GetTransform()->SetParent(parent.GetTransform());
        return child;
    }
    // A piece whose picture (its first child) has a sprite renderer drawn at order 3.
    TestTile* NewPiece(GameObject*& picture)
    {
        GameObject& piece = NewGameObject("Piece");
        picture = &NewChildObject(piece, "Picture");
        EngineString error;
        auto* sprite = static_cast<::SpriteRenderer*>(
            AddComponentWithoutChecks(*picture, ClassID(SpriteRenderer), &error));
        EXPECT_TRUE(error.empty()) << error;
        pieceSprite = static_cast<TavixEngine::SpriteRenderer*>(GetOrCreateScriptingObject(sprite));
        pieceSprite->set_sortingOrder(3);
        TestTile* tile = Add<TestTile>(piece);
        tile->MoveRoutineOn = false;
        return tile;
    }
    // The effect of class E on its own object, woken once the object is set up.
    template <class E>
    E* NewEffect(GameObject& object, DefaultTile* tile)
    {
        E* effect = Add<E>(object);
        Managed(object)->SetActive(true);
        recorder->effect = effect;
        recorder->tile = tile;
        effect->add_Finished(TileEffectHandler::Bind<&ClearEffectRecorder::Finished>(recorder));
        return effect;
    }
    void Frames(int count, double seconds = 0.02)
    {
        for (int i = 0; i < count; ++i)
            Frame(seconds);
    }
    // Stops the system for good: its particles are over.
    void Kill(TavixEngine::ParticleSystem* system)
    {
        system->Clear(false);
        static_cast<::ParticleSystem*>(Object::IDToPointer(system->GetInstanceID()))
            ->Deactivate(kNormalDeactivate);
    }

    ScopedManager<TagManager> m_Tags{kTagManagerSlot};  // the sorting layers
    ClearEffectRecorder* recorder = nullptr;
    TavixEngine::SpriteRenderer* pieceSprite = nullptr;
};

// The overlay draws its particles above the piece's picture and the piece
// above them; the picture is hidden while it plays, and even with no delay
// the callback comes a frame later, then the order is put back and the effect goes.
TEST_F(ClearEffectTest, TheOverlayDrawsThePieceAboveItsParticlesUntilItCallsBack)
{
    GameObject* picture = nullptr;
    TestTile* tile = NewPiece(picture);
    GameObject& piece = *picture->GetTransform()->GetParent()->GetGameObjectPtr();
    GameObject& effectObject = NewChildObject(piece, "Overlay", false);
    TavixEngine::ParticleSystem* particles =
        NewParticleSystem(NewChildObject(effectObject, "Particles"));
    auto* effect = NewEffect<OverlayTileEffect>(effectObject, tile);
    auto* particleRenderer = particles->GetComponent<TavixEngine::Renderer>();
    ASSERT_TRUE(Live(particleRenderer));
    EXPECT_EQ(effect->TargetTile, tile);
    EXPECT_EQ(effect->SavedSortingOrder, 3);
    EXPECT_EQ(particleRenderer->get_sortingLayerName()->ToUTF8(), kOverlaySortingLayer);
    EXPECT_EQ(particleRenderer->get_sortingOrder(), 4);
    EXPECT_EQ(pieceSprite->get_sortingOrder(), 5);

    effect->Duration = 0.0f;
    effect->Sound = NewClip("sweep");
    BoardSounds::Player = ClipHandler::Bind<&ClearEffectRecorder::Played>(recorder);
    effect->Play(tile, recorder->Callback());
    EXPECT_FALSE(pieceSprite->get_enabled());
    EXPECT_EQ(s_EffectNotes, "play ");
    EXPECT_EQ(recorder->lastClip, effect->Sound);
    Frame();
    EXPECT_EQ(s_EffectNotes, "play done finished ");
    EXPECT_TRUE(effect->Done);
    EXPECT_EQ(pieceSprite->get_sortingOrder(), 3);
    Frame();
    EXPECT_FALSE(Live(effect));
    EXPECT_EQ(s_EffectNotes, "play done finished ");
}

TEST_F(ClearEffectTest, TheOverlayNeedsAPiece)
{
    auto* effect = NewEffect<OverlayTileEffect>(NewGameObject("Overlay", false), nullptr);
    ExpectManagedException([&] { effect->Play(nullptr, recorder->Callback()); },
                           System::NullReferenceException::GetScriptingClassStatic());
    EXPECT_EQ(s_EffectNotes, "");
}

// A particle effect that finishes on a state exit waits for the played
// piece's animator (another piece's does nothing); the exit hides the piece
// when asked and calls back in the same notification; one that does not
// finish there calls back after its delay. Either calls back once.
TEST_F(ClearEffectTest, AParticleEffectCanFinishWhenThePiecesAnimatorLeavesAState)
{
    struct Case
    {
        bool finishOnExit;
        bool hideOnExit;
    };
    for (Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}})
    {
        s_EffectNotes.clear();
        GameObject* picture = nullptr;
        TestTile* tile = NewPiece(picture);
        TestTile* other = NewTile();
        auto* effect = NewEffect<ParticleTileEffect>(NewGameObject("Effect", false), tile);
        effect->HideTileVisual = false;
        effect->FinishOnStateExit = c.finishOnExit;
        effect->HideOnStateExit = c.hideOnExit;
        effect->Duration = 0.05f;
        effect->Play(tile, recorder->Callback());
        Frames(10);
        EXPECT_EQ(recorder->Count("done"), c.finishOnExit ? 0 : 1) << c.finishOnExit;

        other->OnAnimatorStateExit(nullptr, {}, 0);
        EXPECT_TRUE(picture->IsActive());
        tile->OnAnimatorStateExit(nullptr, {}, 0);
        bool listening = c.finishOnExit;  // a finished effect hears no more
        EXPECT_EQ(picture->IsActive(), !(listening && c.hideOnExit)) << c.finishOnExit;
        EXPECT_EQ(s_EffectNotes, "done finished ") << c.finishOnExit << c.hideOnExit;
        tile->OnAnimatorStateExit(nullptr, {}, 0);
        EXPECT_EQ(s_EffectNotes, "done finished ");
    }
}

// The piece's picture hides as the effect starts, and the piece gives up its
// clear effect; the effect stays while its particles play and goes in the
// update after they are over, or at once when they are missing.
TEST_F(ClearEffectTest, AParticleEffectOutlivesItsCallbackUntilItsParticlesAreOver)
{
    for (bool withParticles : {true, false})
    {
        s_EffectNotes.clear();
        GameObject* picture = nullptr;
        TestTile* tile = NewPiece(picture);
        GameObject& effectObject = NewGameObject("Effect", false);
        TavixEngine::ParticleSystem* particles =
            withParticles ? NewParticleSystem(NewChildObject(effectObject, "Particles")) : nullptr;
        auto* effect = NewEffect<ParticleTileEffect>(effectObject, tile);
        EXPECT_EQ(effect->Particles, particles);
        tile->ClearEffect = effect;
        effect->Play(tile, recorder->Callback());
        EXPECT_FALSE(picture->IsActive());
        EXPECT_EQ(tile->ClearEffect, nullptr);
        EXPECT_EQ(withParticles && particles->IsAlive(), withParticles);
        Frames(20);
        EXPECT_EQ(s_EffectNotes, "done finished ");
        EXPECT_EQ(Live(effect), withParticles);
        if (!withParticles)
            continue;
        Kill(particles);
        Frame();
        Frame();
        EXPECT_FALSE(Live(effect));
    }
}

// Without a piece the effect finishes at once when given a callback, and
// does nothing without one.
TEST_F(ClearEffectTest, AParticleEffectWithoutAPieceFinishesAtOnceOnlyWithACallback)
{
    for (bool withCallback : {true, false})
    {
        s_EffectNotes.clear();
        auto* effect = NewEffect<ParticleTileEffect>(NewGameObject("Effect", false), nullptr);
        effect->Play(nullptr, withCallback ? recorder->Callback() : nullptr);
        EXPECT_EQ(s_EffectNotes, withCallback ? "done finished " : "");
        EXPECT_EQ(effect->Done, withCallback);
        Frame();
        EXPECT_EQ(Live(effect), !withCallback);
    }
}

// The effect's sound is registered as it wakes, with its voices (never
// fewer than 0), and played as it starts.
TEST_F(ClearEffectTest, AParticleEffectRegistersItsSoundWithItsVoices)
{
    BoardSounds::Registrar = ClipVoicesHandler::Bind<&ClearEffectRecorder::Registered>(recorder);
    BoardSounds::Player = ClipHandler::Bind<&ClearEffectRecorder::Played>(recorder);
    for (auto [voices, registered] : {std::pair{-3, 0}, std::pair{0, 0}, std::pair{4, 4}})
    {
        s_EffectNotes.clear();
        GameObject& object = NewGameObject("Effect", false);
        auto* effect = Add<ParticleTileEffect>(object);
        effect->Sound = NewClip("burst");
        effect->SoundVoices = voices;
        Managed(object)->SetActive(true);
        EXPECT_EQ(s_EffectNotes, "register ");
        EXPECT_EQ(recorder->lastClip, effect->Sound);
        EXPECT_EQ(recorder->voices, registered);
        EXPECT_EQ(effect->SoundVoices, registered);
        effect->Play(NewTile(), nullptr);
        EXPECT_EQ(s_EffectNotes, "register play ");
    }
    s_EffectNotes.clear();
    NewEffect<ParticleTileEffect>(NewGameObject("Silent", false), nullptr);
    EXPECT_EQ(s_EffectNotes, "");
}

// The piece's own particles join the effect where the piece stands, at its
// scale, and play.
TEST_F(ClearEffectTest, AParticleEffectCanAdoptThePiecesOwnParticles)
{
    GameObject* picture = nullptr;
    TestTile* tile = NewPiece(picture);
    tile->get_transform()->set_position({2.0f, -1.0f, 0.0f});
    tile->get_transform()->set_localScale({0.5f, 0.5f, 1.0f});
    GameObject& own = NewGameObject("PieceParticles");
    TavixEngine::ParticleSystem* system = NewParticleSystem(own);
    Managed(own)->SetActive(false);
    tile->ExtraRef = system;
    auto* effect = NewEffect<ParticleTileEffect>(NewGameObject("Effect", false), tile);
    effect->AdoptTileParticles = true;
    effect->Play(tile, recorder->Callback());
    EXPECT_EQ(effect->Particles, system);
    TavixEngine::Transform* moved = system->get_transform();
    EXPECT_EQ(moved->get_parent(), effect->get_transform());
    EXPECT_EQ(moved->get_position().x, 2.0f);
    EXPECT_EQ(moved->get_position().y, -1.0f);
    EXPECT_EQ(moved->get_localScale().x, 0.5f);
    EXPECT_TRUE(Managed(own)->get_activeSelf());
    EXPECT_TRUE(system->IsAlive());
}

// A piece cleared with a detaching particle effect leaves its cell as the
// effect starts; the cell is let go as the effect finishes, the piece is
// destroyed and every unit comes back.
TEST_F(ClearEffectTest, ADetachingEffectLetsTheCellGoAsItFinishes)
{
    AddNew<BoardFrame>("Frame");  // a raised piece stands in front of it
    Board* board = NewBoard({"#"});
    BoardCell* cell = board->GetCell(0, 0);
    GameObject* picture = nullptr;
    TestTile* tile = NewPiece(picture);
    cell->SetTile(tile);
    GameObject& effectObject = NewGameObject("Effect", false);
    effectObject.GetTransform()->SetParent(picture->GetTransform()->GetParent());
    auto* effect = NewEffect<ParticleTileEffect>(effectObject, tile);
    effect->DetachTile = true;
    effect->Duration = 0.1f;
    tile->ClearEffect = effect;

    tile->DefaultTile::Clear(false, 0.0f);
    EXPECT_EQ(tile->get_HeldCell(), cell);
    EXPECT_EQ(tile->get_Cell(), nullptr);
    EXPECT_EQ(Counter()->get_Count(), 2);  // the clear's unit and the detach's
    Frames(8, 0.05);
    EXPECT_EQ(recorder->Count("finished"), 1);
    EXPECT_FALSE(Live(tile));
    EXPECT_FALSE(Live(cell->GetTile()));
    EXPECT_EQ(Counter()->get_Count(), 0);
    BoardFrame::Instance = nullptr;
}

// The simple effect plays its particles, calls back after its delay and
// goes once the particles are over.
TEST_F(ClearEffectTest, TheSimpleEffectCallsBackAfterItsDelayAndGoesWithItsParticles)
{
    TestTile* tile = NewTile();
    GameObject& effectObject = NewGameObject("Effect", false);
    TavixEngine::ParticleSystem* particles =
        NewParticleSystem(NewChildObject(effectObject, "Particles"));
    auto* effect = NewEffect<SimpleParticleEffect>(effectObject, tile);
    EXPECT_EQ(effect->Particles, particles);
    effect->Duration = 0.1f;
    effect->Play(tile, recorder->Callback());
    EXPECT_TRUE(particles->IsAlive());
    Frames(3, 0.02);
    EXPECT_EQ(s_EffectNotes, "");
    Frames(5, 0.02);
    EXPECT_EQ(s_EffectNotes, "done finished ");
    Frame();
    EXPECT_TRUE(Live(effect));
    Kill(particles);
    Frame();
    Frame();
    EXPECT_FALSE(Live(effect));
    EXPECT_EQ(s_EffectNotes, "done finished ");
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::ClearEffectRecorder, "Game.Board.Tests",
                                 "Game.Puzzle.Tests", "ClearEffectRecorder",
                                 CLEAR_EFFECT_RECORDER_MEMBERS);
