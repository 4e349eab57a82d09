/*
 * Drives the samples through the game's own controllers and services. Three scripts wait in Update
 * for one exact frame number and act in that frame, while the others react to a mouse press, to
 * Start or to events. The popup script joins three events while enabled: score changes feed the
 * goal, and a win or a failure opens a pair of screens. The services are looked up at the moment
 * of use, and a script that finds one it needs absent does nothing.
 */
#include "Game/Samples/BoardScripts.h"

#include <cstdio>
#include <string>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Board/Controller/SceneControllerBase.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/CountingGoals.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Map/LevelMapController.h"
#include "Game/Map/LevelMapNode.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/ScoreManager.h"
#include "Game/Services/ScreenBase.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace Game::Samples
{
void TileSwapper::Update()
{
    const int32_t frame = TavixEngine::Time::get_frameCount();
    // Equality, not "at least", makes this happen once: after frame atFrame the test fails for
    // good, so a tile missing in that frame is not swapped later.
    if (frame != atFrame || tile == nullptr)
        return;
    tile->set_sprite(sprite);
    char text[48];
    std::snprintf(text, sizeof text, "Tile swapped at frame %d", frame);
    TavixEngine::Debug::Log(System::String::New(text));
}

void TileTap::OnMouseDown()
{
    // The longest text, with two 11-character numbers such as -2147483648, takes 46 characters and
    // the terminator, so 48 is enough; a longer wording needs a larger buffer.
    char text[48];
    std::snprintf(text, sizeof text, "Tile tapped at cell (%d, %d)", column, row);
    TavixEngine::Debug::Log(System::String::New(text));
}

void SoundCue::Update()
{
    const int32_t frame = TavixEngine::Time::get_frameCount();
    if (frame != atFrame || soundName == nullptr)
        return;
    Game::Audio::GameSoundPlayer* player = Game::Audio::GameSoundPlayer::get_Instance();
    // The cue is not retried, since the next frame no longer equals atFrame; nothing is logged
    // either, so a log line means the player was called.
    if (player == nullptr)
        return;
    if (music)
        player->PlayMusic(soundName, false, 0, 0);
    else
        player->Play(soundName);
    // A sound name has no fixed length, so the text is built in a string rather than in a fixed
    // buffer as for the tiles.
    const std::string text =
        "Sound cue " + soundName->ToUTF8() + " at frame " + std::to_string(frame);
    TavixEngine::Debug::Log(System::String::New(text.c_str(), text.size()));
}

void MapOpener::Update()
{
    if (TavixEngine::Time::get_frameCount() != atFrame)
        return;
    Game::Data::LevelCatalog* catalog = Game::Data::LevelCatalog::get_Instance();
    Game::Map::LevelMapController* map = Game::Map::LevelMapController::get_Instance();
    Game::Services::ProgressManager* progress = Game::Services::ProgressManager::get_Instance();
    if (catalog == nullptr || map == nullptr || progress == nullptr)
        return;
    // The order matters: the current group is read from the catalogue after the level is selected,
    // and the map controller has it before the scene load is requested.
    catalog->SelectLevel(progress->GetNextLevelNumber());
    map->set_CurrentGroupId(catalog->get_CurrentGroup());
    TavixEngine::Application::LoadLevel(level);
}
}  // namespace Game::Samples

namespace Game::Samples
{
void LevelStarter::Start()
{
    Game::Board::SwapController* controller = Game::Board::SwapController::get_Instance();
    // SetUpBoard runs only when the controller passes the engine's object test, and its false
    // result keeps play from starting on a board that was not set up.
    if (!TavixEngine::Object::op_Implicit(controller) || !controller->SetUpBoard())
        return;
    controller->StartPlay();
    TavixEngine::Debug::Log(System::String::New("Level started"));
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::TileSwapper, "Game.Samples", "Game.Samples",
                                 "TileSwapper", TILE_SWAPPER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::TileTap, "Game.Samples", "Game.Samples", "TileTap",
                                 TILE_TAP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::SoundCue, "Game.Samples", "Game.Samples",
                                 "SoundCue", SOUND_CUE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::MapOpener, "Game.Samples", "Game.Samples",
                                 "MapOpener", MAP_OPENER_MEMBERS);

namespace Game::Samples
{
namespace
{
// Takes the first number of a pair and derives the second by adding one, so the two screen kinds
// must stay adjacent. The log gives the first number whichever screen is shown.
void ShowPair(int32_t portrait)
{
    Game::Services::ScreenBase::ShowForOrientation(Game::Services::ScreenKind(portrait),
                                                   Game::Services::ScreenKind(portrait + 1), false);
    TavixEngine::Debug::Log(
        System::String::New(("Level end popup " + std::to_string(portrait)).c_str()));
}
}  // namespace

// Each subscription here needs its counterpart in OnDisable, with the same event and method; one
// left out there would still call this object after it is disabled, and add a second call on the
// next enable.
void LevelEndPopups::OnEnable()
{
    Game::Board::SceneControllerBase::add_Signalled(
        System::Action::Bind<&LevelEndPopups::OnWon>(this));
    Game::Board::SwapController::add_LevelFailed(
        System::Action::Bind<&LevelEndPopups::OnFailed>(this));
    Game::Services::ScoreManager::add_ScoreChanged(
        Game::Board::ValueHandler::Bind<&LevelEndPopups::OnScoreChanged>(this));
}

void LevelEndPopups::OnScoreChanged(float score)
{
    // The goal is optional; without one, score changes are ignored while the popups still work.
    if (!TavixEngine::Object::op_Implicit(ScoreGoal))
        return;
    // The value goes in before Evaluate so that the goal is judged on the new score.
    ScoreGoal->set_Value(score);
    ScoreGoal->Evaluate();
}

void LevelEndPopups::OnDisable()
{
    Game::Board::SceneControllerBase::remove_Signalled(
        System::Action::Bind<&LevelEndPopups::OnWon>(this));
    Game::Board::SwapController::remove_LevelFailed(
        System::Action::Bind<&LevelEndPopups::OnFailed>(this));
    Game::Services::ScoreManager::remove_ScoreChanged(
        Game::Board::ValueHandler::Bind<&LevelEndPopups::OnScoreChanged>(this));
}

void LevelEndPopups::OnWon()
{
    // Gives ShowPair 13 and therefore 14 as the other orientation's screen.
    ShowPair(13);
}

void LevelEndPopups::OnFailed()
{
    ShowPair(5);
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::LevelStarter, "Game.Samples", "Game.Samples",
                                 "LevelStarter", LEVEL_STARTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::LevelEndPopups, "Game.Samples", "Game.Samples",
                                 "LevelEndPopups", LEVEL_END_POPUPS_MEMBERS);
