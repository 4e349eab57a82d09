/*
 * Raises a layered track as the level goes on. Start registers the stages' clips as one entry with
 * GameSoundPlayer, subscribes to the goal, time and limit events and may start the music; each
 * event then leads to UpdateStage, which turns progress into a stage and steps the source up to
 * it. The source is looked up by MusicName each time and not stored, so without a player or source
 * a step does nothing. OnDestroy must unsubscribe, or the events would go on calling this object.
 */
#include "Game/Audio/LevelMusic.h"

#include <algorithm>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Audio/SoundEntry.h"
#include "Game/Audio/SoundSource.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"

namespace Game::Audio
{
using namespace Game::Board;
using System::String;
using TavixEngine::Object;

LevelMusicHandler* LevelMusic::Event = nullptr;

namespace
{
// The sound player while it lives; none is made for a stop.
GameSoundPlayer* LiveSoundPlayer()
{
    GameSoundPlayer* player = SingletonBehaviour<GameSoundPlayer>::s_Instance;
    return Object::op_Implicit(player) ? player : nullptr;
}

// 1 - left / allowance, in 32-bit floats.
float UsedShare(float left, float allowance)
{
    // With 5 left of 20 this is 1 - 0.25 = 0.75. More left than the allowance gives a negative
    // share, which passes no threshold of 0 or above.
    return 1.0f - left / allowance;
}
}  // namespace

void LevelMusic::ctor()
{
    PlayOnStart = true;
    StopOnDestroy = true;
}

void LevelMusic::Start()
{
    // Setup goes first: the event handlers and StartMusic need the goal, the limit and the
    // registered source.
    Setup();
    Subscribe();
    if (PlayOnStart)
        StartMusic();
}

void LevelMusic::OnDestroy()
{
    Unsubscribe();
    if (StopOnDestroy)
        StopLevelMusic();
}

void LevelMusic::StopLevelMusic()
{
    if (GameSoundPlayer* player = LiveSoundPlayer())
        player->Stop(MusicName);
}

void LevelMusic::Setup()
{
    SwapController* controller = SwapController::get_Instance();
    goal = controller != nullptr ? controller->get_Goal() : nullptr;
    limit = controller != nullptr ? controller->get_Limit() : nullptr;
    // Clips are added in stage order, so layer i belongs to stage i and UpdateStage can compare
    // the two numbers directly.
    auto* clips = New<AudioClipList>();
    for (int32_t i = 0; Stages != nullptr && i < Stages->get_Count(); ++i)
        clips->Add(Stages->get_Item(i).Clip);
    musicEntry = New<LayeredSoundEntry>(clips, MusicName);
    musicEntry->Loop = true;
    // If the name is already listed, the player keeps its earlier entry and source, and musicEntry
    // is not the one played.
    GameSoundPlayer::get_Instance()->AddEntry(musicEntry, true);
}

void LevelMusic::Subscribe()
{
    LevelGoal::add_Changed(GoalChangedHandler::Bind<&LevelMusic::OnGoalChanged>(this));
    TimeLimit::add_Tick(TimeLimitHandler::Bind<&LevelMusic::OnTimeTick>(this));
    LevelLimit::add_Changed(System::Action::Bind<&LevelMusic::UpdateStage>(this));
}

void LevelMusic::Unsubscribe()
{
    // Delegates compare by target and method, so a newly bound one removes the one added in
    // Subscribe.
    LevelGoal::remove_Changed(GoalChangedHandler::Bind<&LevelMusic::OnGoalChanged>(this));
    TimeLimit::remove_Tick(TimeLimitHandler::Bind<&LevelMusic::OnTimeTick>(this));
    LevelLimit::remove_Changed(System::Action::Bind<&LevelMusic::UpdateStage>(this));
}

void LevelMusic::StartMusic()
{
    // The source may have climbed in an earlier level, since the player outlives scenes.
    // UpdateStage below then lifts it to the progress already made.
    if (LayeredSoundSource* source = FindLayeredSource(MusicName))
        source->ResetLayer();
    GameSoundPlayer::get_Instance()->PlayMusic(MusicName, false, kMusicFade, kMusicFade);
    UpdateStage();
}

void LevelMusic::UpdateStage()
{
    const int32_t stage = ComputeStage(GoalProgress(), LimitProgress());
    LayeredSoundSource* source = FindLayeredSource(MusicName);
    // The stage comes from Stages but LayerCount from the source, which may belong to an earlier
    // entry of the same name, so the two need not agree.
    if (source == nullptr || stage >= source->LayerCount || source->ActiveLayer >= stage)
        return;
    // Going from layer 0 to stage 2 repeats LayerUp until ActiveLayer reaches 2. A false result
    // ends the loop, which could otherwise spin forever.
    while (source->ActiveLayer < stage && source->LayerUp())
    {
    }
}

void LevelMusic::StepUp()
{
    if (LayeredSoundSource* source = FindLayeredSource(MusicName))
        source->LayerUp();
}

void LevelMusic::StepDown()
{
    if (LayeredSoundSource* source = FindLayeredSource(MusicName))
        source->LayerDown();
}

// Returns the entry made here, even when the player already lists that name and goes on using its
// own.
SoundEntry* LevelMusic::RegisterClip(TavixEngine::AudioClip* clip)
{
    auto* entry = New<SoundEntry>(clip);
    GameSoundPlayer::get_Instance()->AddEntry(entry, true);
    return entry;
}

float LevelMusic::GoalProgress()
{
    return Object::op_Implicit(goal) ? goal->Progress() : 0.0f;
}

float LevelMusic::LimitProgress()
{
    if (auto* moves = As<MoveLimit>(limit); Object::op_Implicit(moves))
        return UsedShare(float(moves->MovesLeft), moves->Allowance);
    if (auto* steps = As<StepLimit>(limit); Object::op_Implicit(steps))
        return UsedShare(float(steps->StepsLeft), steps->Allowance);
    if (auto* time = As<TimeLimit>(limit); Object::op_Implicit(time))
        return UsedShare(time->TimeLeft, time->LimitSeconds);
    return 0.0f;
}

// Each counter ends at the number of passed stages it counts, less one. Take stages of both kinds
// with thresholds 0, 0.5 and 0.8: goal 0.6 gives 1, limit 0.3 gives 0, and the result is 1.
// Thresholds must ascend for this to be the index of the last stage passed.
int32_t LevelMusic::ComputeStage(float goalProgress, float limitProgress)
{
    int32_t byGoal = -1, byLimit = -1;
    for (int32_t i = 0; Stages != nullptr && i < Stages->get_Count(); ++i)
    {
        const MusicStage stage = Stages->get_Item(i);
        if (stage.Kind != kMusicStageLimitOnly && stage.Threshold <= goalProgress)
            ++byGoal;
        if (stage.Kind != kMusicStageGoalOnly && stage.Threshold <= limitProgress)
            ++byLimit;
    }
    return std::max(byGoal, byLimit);
}

// A plain source under the name also gives null, so callers treat it as no track.
LayeredSoundSource* LevelMusic::FindLayeredSource(String* name)
{
    GameSoundPlayer* player = LiveSoundPlayer();
    return player != nullptr ? As<LayeredSoundSource>(player->FindSource(name)) : nullptr;
}

void LevelMusic::add_Event(LevelMusicHandler* handler)
{
    Event = LevelMusicHandler::Combine(Event, handler);
}

void LevelMusic::remove_Event(LevelMusicHandler* handler)
{
    Event = LevelMusicHandler::Remove(Event, handler);
}
}  // namespace Game::Audio

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Audio::MusicStage, "Game.Data", "Game.Puzzle", "MusicStage",
                                 MUSIC_STAGE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Audio::LevelMusicHandler, "Game.Data", "Game.Puzzle",
                                 "LevelMusicHandler", LEVEL_MUSIC_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Audio::LevelMusic, "Game.Data", "Game.Puzzle", "LevelMusic",
                                 LEVEL_MUSIC_MEMBERS);
