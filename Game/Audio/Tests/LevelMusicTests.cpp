// The level music's layer follows the goal and limit progress through its
// stages and never steps down; its sources are the game sound player's own.

#include <gtest/gtest.h>

#include <vector>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Audio/LevelMusic.h"
#include "Game/Audio/SoundEntry.h"
#include "Game/Audio/SoundSource.h"
#include "Game/Audio/Tests/SoundScene.h"
#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Services/ProgressManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"

namespace DataTests
{
#define SET_PROGRESS_GOAL_MEMBERS(X) X(Field, float, progress, kScriptingFieldPublic)

// A goal whose progress the test sets.
class SetProgressGoal : public LevelGoal
{
    TAVIX_MANAGED_CLASS(SetProgressGoal, LevelGoal)

    float Progress() override { return progress; }

    TAVIX_MANAGED_MEMBERS(SET_PROGRESS_GOAL_MEMBERS)
};

namespace
{
class LevelMusicTest : public SoundScene
{
protected:
    // Music of stages (kind, threshold), set up without a swap controller.
    LevelMusic* NewMusic(std::vector<std::pair<int32_t, float>> stages)
    {
        auto* music = AddNew<LevelMusic>("Music");
        music->MusicName = Str("level music");
        music->Stages = New<MusicStageList>();
        for (auto [kind, threshold] : stages)
            music->Stages->Add(MusicStage{kind, threshold, NewClip("layer")});
        music->Setup();
        return music;
    }
    static int32_t Layer(LevelMusic* music)
    {
        LayeredSoundSource* source = LevelMusic::FindLayeredSource(music->MusicName);
        return source != nullptr ? source->ActiveLayer : -100;
    }
};

TEST_F(LevelMusicTest, StagesArePassedByTheGoalTheLimitOrBoth)
{
    // Both, the goal only, the limit only.
    LevelMusic* music =
        NewMusic({{0, 0.25f}, {kMusicStageGoalOnly, 0.5f}, {kMusicStageLimitOnly, 0.75f}});
    struct Case
    {
        float goal, limit;
        int32_t stage;
    };
    const Case cases[] = {
        {0.0f, 0.0f, -1}, {0.25f, 0.0f, 0}, {0.6f, 0.0f, 1}, {0.0f, 0.6f, 0},
        {0.0f, 0.8f, 1},  {0.6f, 0.8f, 1},  {1.0f, 1.0f, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(music->ComputeStage(c.goal, c.limit), c.stage) << c.goal << " " << c.limit;
}

TEST_F(LevelMusicTest, TheShareOfTheLimitUsedIsItsProgress)
{
    LevelMusic* music = NewMusic({{0, 0.5f}});
    auto* moves = AddNew<MoveLimit>("Moves");
    moves->Allowance = 20.0f;
    moves->MovesLeft = 10;
    auto* steps = AddNew<StepLimit>("Steps");
    steps->Allowance = 8.0f;
    steps->StepsLeft = 6;
    auto* time = AddNew<TimeLimit>("Time");
    time->LimitSeconds = 60.0f;
    time->TimeLeft = 15.0f;
    const std::pair<LevelLimit*, float> cases[] = {
        {moves, 0.5f}, {steps, 0.25f}, {time, 0.75f}, {nullptr, 0.0f}};
    for (auto [limit, progress] : cases)
    {
        music->limit = limit;
        EXPECT_EQ(music->LimitProgress(), progress);
    }
}

TEST_F(LevelMusicTest, TheLayerStepsUpWithProgressAndNeverDown)
{
    LevelMusic* music = NewMusic({{0, 0.25f}, {kMusicStageGoalOnly, 0.5f}, {0, 0.9f}});
    auto* goal = AddNew<SetProgressGoal>("Goal");
    auto* moves = AddNew<MoveLimit>("Moves");
    moves->Allowance = 20.0f;
    moves->MovesLeft = 20;
    music->goal = goal;
    music->limit = moves;
    music->Subscribe();
    music->StartMusic();
    EXPECT_EQ(Layer(music), 0);
    // No stage passed: the layer stays.
    music->UpdateStage();
    EXPECT_EQ(Layer(music), 0);
    // The goal alone passes the goal-only stage, with no move used.
    goal->progress = 0.6f;
    LevelLimit::Changed->Invoke();
    EXPECT_EQ(Layer(music), 1);
    // An extra move lowers the limit progress; the layer stays.
    goal->progress = 0.0f;
    moves->MovesLeft = 25;
    music->UpdateStage();
    EXPECT_EQ(Layer(music), 1);
    // The limit passes two stages (the goal-only one is not its own): stage 1.
    moves->MovesLeft = 1;
    music->UpdateStage();
    EXPECT_EQ(Layer(music), 1);
    goal->progress = 1.0f;
    music->UpdateStage();
    EXPECT_EQ(Layer(music), 2);
    music->Unsubscribe();
}

TEST_F(LevelMusicTest, AStageBeyondTheSourcesLayersIsIgnored)
{
    // A music of the name with two layers is registered first; the unique
    // registration of the four-stage one keeps it.
    auto* clips = New<AudioClipList>();
    clips->Add(NewClip("layer"));
    clips->Add(NewClip("layer"));
    GameSoundPlayer::get_Instance()->AddEntry(New<LayeredSoundEntry>(clips, Str("level music")),
                                              true);
    LevelMusic* music = NewMusic({{0, 0.1f}, {0, 0.2f}, {0, 0.3f}, {0, 0.4f}});
    auto* goal = AddNew<SetProgressGoal>("Goal");
    music->goal = goal;
    goal->progress = 1.0f;  // stage 3 of layers 0 and 1
    music->UpdateStage();
    EXPECT_EQ(Layer(music), 0);
    goal->progress = 0.2f;  // stage 1
    music->UpdateStage();
    EXPECT_EQ(Layer(music), 1);
}
}  // namespace
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::SetProgressGoal, "Game.Data.Tests", "DataTests",
                                 "SetProgressGoal", SET_PROGRESS_GOAL_MEMBERS);
