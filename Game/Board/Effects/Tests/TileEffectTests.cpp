/*
 * Plays three kinds of tile effect on a new tile and checks what they report, in what order, and
 * what they leave behind. A helper makes the effect, its recorder and the tile, and the recorder
 * appends words to one shared string that the tests compare whole. That helper must run before a
 * test asks for the tile or the callback, since both come from the current recorder. Frames are
 * stepped by hand to moments before and after an effect is due.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/Board/Effects/AnimatorTileEffect.h"
#include "Game/Board/Effects/TextFadeEffect.h"
#include "Game/Board/Effects/TileEffect.h"
#include "Game/Board/Grid/Tests/BoardScene.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/ScriptingAPI/TextMesh.h"

namespace BoardTests
{
using namespace Game::Board;

// What the effect reported, in order.
std::string s_Notes;

#define EFFECT_RECORDER_MEMBERS(X)                                                                 \
    X(Field, TileEffect*, effect, kScriptingFieldPublic)                                           \
    X(Field, DefaultTile*, tile, kScriptingFieldPublic)

// Writes what the effect reports.
class EffectRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(EffectRecorder, System::Object)

    void Done(TileEffect* effect_, DefaultTile* tile_) { Note("done", effect_, tile_); }
    void Finished(TileEffect* effect_, DefaultTile* tile_) { Note("finished", effect_, tile_); }
    // A report with the expected effect and tile adds the bare word, as in "done "; another pair
    // adds "done(wrong arguments) ", so comparing the notes checks the arguments too.
    void Note(const char* what, TileEffect* effect_, DefaultTile* tile_)
    {
        s_Notes += what;
        s_Notes += effect_ == effect && tile_ == tile ? " " : "(wrong arguments) ";
    }

    TAVIX_MANAGED_MEMBERS(EFFECT_RECORDER_MEMBERS)
};

namespace
{
class TileEffectTest : public BoardScene
{
protected:
    DelayedEffect* NewEffect(bool destroyWhenDone)
    {
        DelayedEffect* effect = NewRecorded<DelayedEffect>();
        effect->DestroyWhenDone = destroyWhenDone;
        return effect;
    }
    // An effect of class T whose reports about a new tile are written down.
    template <class T>
    T* NewRecorded()
    {
        T* effect = AddNew<T>("Effect");
        // Emptied here so that a loop creating one effect per case starts each case without the
        // notes of the last.
        s_Notes.clear();
        recorder = New<EffectRecorder>();
        recorder->effect = effect;
        recorder->tile = NewTile();
        effect->add_Finished(TileEffectHandler::Bind<&EffectRecorder::Finished>(recorder));
        return effect;
    }
    void Frames(int count, double step = 0.05)
    {
        for (int i = 0; i < count; ++i)
            Frame(step);
    }
    // Binds to the recorder of the latest NewRecorded call; before one, the recorder is still
    // null.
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
        // Two frames of 0.1 s fall short of the 0.3 s duration. The report may come in frame 3, 4
        // or 5, which leaves room for rounding and for the frame where the wait starts; the cap of
        // 10 ends the loop if nothing comes.
        while (s_Notes.empty() && frames < 10)
        {
            Frame(0.1);
            ++frames;
        }
        EXPECT_EQ(s_Notes, "done finished ");
        EXPECT_GE(frames, 3);
        EXPECT_LE(frames, 5);
        // One more frame lets the destruction take hold before the object is tested, and would
        // show a second report.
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
    // Run is called without Play, so no coroutine drives the steps and the test advances them
    // itself. The first MoveNext stops at the wait; Dispose ends the run there, before either
    // report.
    auto* run = static_cast<DelayedEffectRun*>(effect->Run(recorder->tile, OnDone()));
    ExpectManagedException([&] { run->Reset(); },
                           System::NotSupportedException::GetScriptingClassStatic());
    EXPECT_TRUE(run->MoveNext());
    run->Dispose();
    EXPECT_FALSE(run->MoveNext());
    EXPECT_EQ(s_Notes, "");
}
// The text fade takes the tile's text to transparent over its duration, calls
// back and finishes once, and leaves its object; a tile without a text mesh
// plays nothing.
TEST_F(TileEffectTest, TheTextFadeEndsTransparentAndCompletesOnce)
{
    for (bool withCallback : {true, false})
    {
        SCOPED_TRACE(withCallback);
        auto* effect = NewRecorded<TextFadeEffect>();
        auto* text = recorder->tile->get_gameObject()->AddComponent<TavixEngine::TextMesh>();
        text->set_color({1.0f, 0.5f, 0.0f, 1.0f});
        effect->Play(recorder->tile, withCallback ? OnDone() : nullptr);
        // This reaches 0.15 s of the default 0.3 s, with the fade under way; the next five frames
        // reach 0.4 s, past its end.
        Frames(3, 0.05);
        EXPECT_EQ(s_Notes, "");
        EXPECT_GT(text->get_color().a, 0.0f);
        Frames(5, 0.05);
        // The text mesh keeps its colour in bytes.
        TavixEngine::Color colour = text->get_color();
        EXPECT_EQ(colour.r, 1.0f);
        // Half has no exact byte: 127/255 and 128/255 both miss 0.5 by about 0.002, within one
        // byte step. 0 and 1 are kept exactly.
        EXPECT_NEAR(colour.g, 0.5f, 1.0f / 255.0f);
        EXPECT_EQ(colour.b, 0.0f);
        EXPECT_EQ(colour.a, 0.0f);
        Frames(4);
        EXPECT_EQ(s_Notes, withCallback ? "done finished " : "finished ");
        // The effect stays although DestroyWhenDone is true by default, because the text fade does
        // not read it.
        EXPECT_TRUE(TavixEngine::Object::op_Implicit(effect));
    }

    auto* effect = NewRecorded<TextFadeEffect>();
    ExpectManagedException([&] { effect->Play(recorder->tile, OnDone()); },
                           System::NullReferenceException::GetScriptingClassStatic());
    Frames(10);
    EXPECT_EQ(s_Notes, "");
}

// The animator effect completes 0.2 s after it plays; it fires its own
// animator's trigger unless told to skip it, and then hides the tile's first
// renderer after its duration instead.
TEST_F(TileEffectTest, TheAnimatorEffectCompletesOnItsTimerAndHidesOnlyWhenSkippingTheAnimator)
{
    struct Case
    {
        bool skipAnimator;
        bool withAnimator;
        bool withCallback;
        const char* notes;
        bool hidden;
    };
    const Case cases[] = {
        {false, true, true, "done finished ", false},
        {false, true, false, "finished ", false},
        {true, false, true, "done finished ", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.notes);
        auto* effect = NewRecorded<AnimatorTileEffect>();
        effect->SkipAnimator = c.skipAnimator;
        // Longer than the 0.2 s timer, so that completion and hiding fall apart: 3 frames reach
        // 0.15 s, 7 reach 0.35 s with the report made and the picture still shown, and 13 reach
        // 0.65 s, when a skipped animator means a hidden picture.
        effect->Duration = 0.5f;
        if (c.withAnimator)
            effect->get_gameObject()->AddComponent<TavixEngine::Animator>();
        TavixEngine::GameObject* picture = NewChild(recorder->tile->get_transform(), "Picture");
        auto* renderer = picture->AddComponent<TavixEngine::SpriteRenderer>();
        effect->Play(recorder->tile, c.withCallback ? OnDone() : nullptr);
        EXPECT_EQ(effect->Tile, recorder->tile);
        Frames(3);
        EXPECT_EQ(s_Notes, "");
        Frames(4);
        EXPECT_EQ(s_Notes, c.notes);
        EXPECT_TRUE(renderer->get_enabled());
        Frames(6);
        EXPECT_EQ(s_Notes, c.notes);
        EXPECT_EQ(renderer->get_enabled(), !c.hidden);
    }

    // Not skipping it, the effect needs its animator.
    auto* effect = NewRecorded<AnimatorTileEffect>();
    ExpectManagedException([&] { effect->Play(recorder->tile, OnDone()); },
                           System::NullReferenceException::GetScriptingClassStatic());
}

}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::EffectRecorder, "Game.Board.Tests",
                                 "Game.Puzzle.Tests", "EffectRecorder", EFFECT_RECORDER_MEMBERS);
