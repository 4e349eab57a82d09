#pragma once
// A level's music as a layered track whose intensity follows the level: each
// stage has a threshold of goal progress, of the share of the limit used, or
// of both, and the track moves up to the layer of the last stage passed. It
// never moves down by itself.

#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class AudioClip;
}

namespace Game::Board
{
class LevelGoal;
class LevelLimit;
class TimeLimit;
}  // namespace Game::Board

namespace Game::Audio
{
class LayeredSoundEntry;
class LayeredSoundSource;
class LevelMusic;
class SoundEntry;

// The stage's kinds: the limit progress only, the goal progress only; any
// other value counts both.
constexpr int32_t kMusicStageLimitOnly = 1;
constexpr int32_t kMusicStageGoalOnly = 2;

#define MUSIC_STAGE_MEMBERS(X)                                                                     \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, Kind, kScriptingFieldPublic)                                                 \
    X(Field, float, Threshold, kScriptingFieldPublic)                                              \
    X(Field, TavixEngine::AudioClip*, Clip, kScriptingFieldPublic)

struct MusicStage
{
    TAVIX_MANAGED_STRUCT(MusicStage)

    TAVIX_MANAGED_MEMBERS(MUSIC_STAGE_MEMBERS)
};
using MusicStageList = System::Collections::Generic::List<MusicStage>;

#define LEVEL_MUSIC_HANDLER_MEMBERS(X)                                                             \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class LevelMusicHandler final : public System::TypedDelegate<LevelMusicHandler, void(LevelMusic*)>
{
    TAVIX_MANAGED_CLASS(LevelMusicHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(LEVEL_MUSIC_HANDLER_MEMBERS)
};

#define LEVEL_MUSIC_MEMBERS(X)                                                                     \
    X(Field, System::String*, MusicName, kScriptingFieldPublic)                                    \
    X(Field, MusicStageList*, Stages, kScriptingFieldPublic)                                       \
    X(Field, bool, PlayOnStart, kScriptingFieldPublic)                                             \
    X(Field, bool, StopOnDestroy, kScriptingFieldPublic)                                           \
    X(Field, Game::Board::LevelGoal*, goal, kScriptingFieldPrivate)                                \
    X(Field, Game::Board::LevelLimit*, limit, kScriptingFieldPrivate)                              \
    X(Field, LayeredSoundEntry*, musicEntry, kScriptingFieldPrivate)                               \
    X(Static, LevelMusicHandler*, Event, kScriptingFieldPrivate)                                   \
    X(Constructor)                                                                                 \
    X(Methods, Start, OnDestroy, StopLevelMusic, Setup, Subscribe, Unsubscribe, StartMusic,        \
      UpdateStage, StepUp, StepDown, RegisterClip, GoalProgress, LimitProgress, ComputeStage,      \
      FindLayeredSource)                                                                           \
    X(Event, Event)                                                                                \
    X(Methods, OnGoalChanged, OnTimeTick)

class LevelMusic : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelMusic, TavixEngine::MonoBehaviour)

    static constexpr float kMusicFade = 2.0f;

    void ctor();
    void Start();
    void OnDestroy();
    void StopLevelMusic();
    // The swap controller's goal and limit, and the stages' clips registered
    // as one looped layered entry.
    void Setup();
    void Subscribe();
    void Unsubscribe();
    void StartMusic();
    // Up to the layer of the stage reached, never down.
    void UpdateStage();
    void StepUp();
    void StepDown();
    static SoundEntry* RegisterClip(TavixEngine::AudioClip* clip);
    float GoalProgress();
    // The share of the move, step or time limit used; 0 for another or none.
    float LimitProgress();
    // The last stage index passed by either progress; -1 for none.
    int32_t ComputeStage(float goalProgress, float limitProgress);
    static LayeredSoundSource* FindLayeredSource(System::String* name);
    static void add_Event(LevelMusicHandler* handler);
    static void remove_Event(LevelMusicHandler* handler);

    TAVIX_MANAGED_MEMBERS(LEVEL_MUSIC_MEMBERS)

private:
    void OnGoalChanged(Game::Board::LevelGoal*, bool) { UpdateStage(); }
    void OnTimeTick(Game::Board::TimeLimit*) { UpdateStage(); }
};
}  // namespace Game::Audio
