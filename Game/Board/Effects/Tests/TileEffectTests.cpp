#include <gtest/gtest.h>

#include <string>

#include "Game/Board/Effects/TileEffect.h"
#include "Game/Board/Grid/Tests/BoardScene.h"

namespace BoardTests
{
// What the effect reported, in order.
std::string s_Notes;

// Writes what the effect reports.
class EffectRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(EffectRecorder, System::Object)

    void Done(TileEffect* effect_, DefaultTile* tile_) { Note("done", effect_, tile_); }
    void Finished(TileEffect* effect_, DefaultTile* tile_) { Note("finished", effect_, tile_); }
    void Note(const char* what, TileEffect* effect_, DefaultTile* tile_)
    {
        s_Notes += what;
        s_Notes += effect_ == effect && tile_ == tile ? " " : "(wrong arguments) ";
    }

    TileEffect* effect;
    DefaultTile* tile;
};

namespace
{
class TileEffectTest : public BoardScene
{
protected:
    DelayedEffect* NewEffect(bool destroyWhenDone)
    {
        DelayedEffect* effect = AddNew<DelayedEffect>("Effect");
        effect->DestroyWhenDone = destroyWhenDone;
        s_Notes.clear();
        recorder = New<EffectRecorder>();
        recorder->effect = effect;
        recorder->tile = NewTile();
        effect->add_Finished(TileEffectHandler::Bind<&EffectRecorder::Finished>(recorder));
        return effect;
    }
    TileEffectHandler* OnDone() { return TileEffectHandler::Bind<&EffectRecorder::Done>(recorder); }

    EffectRecorder* recorder = nullptr;
};

TEST_F(TileEffectTest, DefaultsAreAShortEffectThatRemovesItself)
{
    DelayedEffect* effect = AddNew<DelayedEffect>("Effect");
    EXPECT_FLOAT_EQ(effect->Duration, 0.3f);
    EXPECT_TRUE(effect->DestroyWhenDone);
    EXPECT_FALSE(effect->UseAsTemplate);
}

TEST_F(TileEffectTest, DelayedEffectCallsBackAfterItsDurationThenFinishesAndGoes)
{
    for (bool destroyWhenDone : {true, false})
    {
        DelayedEffect* effect = NewEffect(destroyWhenDone);
        effect->Play(recorder->tile, OnDone());
        Frame(0.1);
        Frame(0.1);
        EXPECT_EQ(s_Notes, "");
        int frames = 2;
        while (s_Notes.empty() && frames < 10)
        {
            Frame(0.1);
            ++frames;
        }
        EXPECT_EQ(s_Notes, "done finished ");
        EXPECT_GE(frames, 3);
        EXPECT_LE(frames, 5);
        Frame(0.1);
        EXPECT_EQ(TavixEngine::Object::op_Implicit(effect), !destroyWhenDone);
        EXPECT_EQ(s_Notes, "done finished ");
    }
}

TEST_F(TileEffectTest, WithoutACallbackTheEffectStillFinishes)
{
    DelayedEffect* effect = NewEffect(true);
    effect->Play(recorder->tile, nullptr);
    for (int i = 0; i < 5; ++i)
        Frame(0.1);
    EXPECT_EQ(s_Notes, "finished ");
}

TEST_F(TileEffectTest, TheRunCannotBeResetAndEndsWhenDisposed)
{
    DelayedEffect* effect = NewEffect(true);
    auto* run = static_cast<DelayedEffectRun*>(effect->Run(recorder->tile, OnDone()));
    ExpectManagedException([&] { run->Reset(); },
                           System::NotSupportedException::GetScriptingClassStatic());
    EXPECT_TRUE(run->MoveNext());
    run->Dispose();
    EXPECT_FALSE(run->MoveNext());
    EXPECT_EQ(s_Notes, "");
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_METADATA(BoardTests::EffectRecorder, "Game.Board.Tests", "Game.Puzzle.Tests",
                             "EffectRecorder")
{
    b.Field("effect", &BoardTests::EffectRecorder::effect);
    b.Field("tile", &BoardTests::EffectRecorder::tile);
}
