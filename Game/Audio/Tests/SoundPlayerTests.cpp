/*
 * Drives sound sources and the game's sound player frame by frame and checks what they leave
 * behind: voice volumes, the voice next in turn, request counts, registered sources and log lines.
 * The fixture builds entries and sources and reads those results, while a recording source stands
 * in where the requested delays matter. The player and the saved switches are reached through
 * their shared instances, so tests take the player's counts first and compare differences. Many
 * tests run one frame before acting, because objects do their start-up work in it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Audio/Tests/SoundScene.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Data/Tests/DataScene.h"
#include "Game/Services/ProgressManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/AudioSource.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Audio;
using namespace Game::Data;
using namespace Game::Services;
#define RECORDING_SOUND_SOURCE_MEMBERS(X)                                                          \
    X(Field, System::Collections::Generic::List<float>*, delays,                                   \
      kScriptingFieldPublic) /* -1 for Play */                                                     \
    X(Methods, Play, PlayDelayed)

// A source that records the plays it is asked for instead of playing.
class RecordingSoundSource : public SoundSource
{
    // Only the two virtual plays are replaced; PlayBatched and its routine run as in the base
    // class, so the real counting and spacing are under test.
    TAVIX_MANAGED_CLASS(RecordingSoundSource, SoundSource)

    void Play() override { Record(-1.0f); }
    void PlayDelayed(float seconds) override { Record(seconds); }
    // The list is made on the first record, so a source that was never asked to play has a null
    // list, which Delays reads as empty.
    void Record(float delay)
    {
        if (delays == nullptr)
            delays = New<System::Collections::Generic::List<float>>();
        delays->Add(delay);
    }
    // Copied into a vector so that a whole sequence can be compared and printed by one
    // expectation.
    std::vector<float> Delays() const
    {
        std::vector<float> out;
        for (int32_t i = 0; delays != nullptr && i < delays->get_Count(); ++i)
            out.push_back(delays->get_Item(i));
        return out;
    }

    TAVIX_MANAGED_MEMBERS(RECORDING_SOUND_SOURCE_MEMBERS)
};

namespace
{
// Shared helpers for the tests below. Voices are inspected through their state, so most entries
// need no clip at all.
class SoundPlayerTest : public SoundScene
{
protected:
    // Frames of 1/60 s for the seconds and a little more.
    void RunFor(double seconds)
    {
        // The cast cuts off any fraction, and the added frame makes sure the time is passed: 0.3 s
        // gives 19 frames, about 0.317 s.
        for (int frames = int(seconds * 60) + 1; frames > 0; --frames)
            Frame(1.0 / 60);
    }

    // The record that the sound and music switches are read from. Writing to it flips a switch
    // without the player's own setters, so nothing changes until the next play.
    PlayerSettingsRecord* Settings() { return ProgressManager::get_Instance()->GetSettings(); }

    // An interval of 0 turns the spacing off, so such an entry can play any number of times in one
    // frame.
    static SoundEntry* Entry(const char* name, int32_t voices, float minInterval = 0)
    {
        auto* entry = New<SoundEntry>(nullptr, Str(name), voices);
        entry->MinInterval = minInterval;
        return entry;
    }
    template <class S>
    S* NewSource(SoundEntry* entry)
    {
        S* source = AddNew<S>("Source");
        // Init copies the entry's volume, pitch and other settings into the voices once, so a
        // reset has to come before it.
        entry->Reset();
        source->Init(entry);
        return source;
    }
    // In list order, so for a layered source the position is the layer.
    static std::vector<float> Volumes(SoundSource* source)
    {
        std::vector<float> volumes;
        for (int32_t i = 0; i < source->VoiceList->get_Count(); ++i)
            volumes.push_back(source->VoiceList->get_Item(i)->get_volume());
        return volumes;
    }
    static int LinesStartingWith(const std::string& head)
    {
        std::vector<std::string> lines = LogLines();
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test. The count covers all lines captured so far, so a test compares
        // running totals.
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& line)
                                 { return line.rfind(head, 0) == 0; }));
    }
};

TEST_F(SoundPlayerTest, BatchedRequestsOfAFramePlayAsARipple)
{
    struct Row
    {
        int requests;
        std::vector<float> delays;
    };
    // Five requests on two voices keep only two plays, one spacing apart. A single request goes
    // through Play, recorded as -1, and not through a delay of 0.
    for (const Row& row : {Row{5, {0.0f, 0.05f}}, Row{1, {-1.0f}}})
    {
        auto* source = NewSource<RecordingSoundSource>(Entry("pop", 2));
        Frame();  // started: its end-of-frame wait exists
        for (int i = 0; i < row.requests; ++i)
            source->PlayBatched();
        EXPECT_TRUE(source->Delays().empty());  // nothing before the end of the frame
        Frame();
        EXPECT_EQ(source->Delays(), row.delays) << row.requests;
        // A count left over here would add to the next frame's batch, and a raised BatchRunning
        // would keep that batch from starting.
        EXPECT_EQ(source->PendingCount, 0);
        EXPECT_FALSE(source->BatchRunning);
    }
}

TEST_F(SoundPlayerTest, TheLeastIntervalSpacesPlays)
{
    // Two voices and half a second, so NextVoice shows whether a play was accepted: it moves only
    // then.
    SoundSource* source = NewSource<SoundSource>(Entry("hit", 2, 0.5f));
    Frame();
    source->Play();
    EXPECT_EQ(source->NextVoice, 1);
    // About 0.317 s have passed, less than the interval.
    RunFor(0.3);
    source->Play();  // too soon
    EXPECT_EQ(source->NextVoice, 1);
    RunFor(0.3);
    // Now about 0.633 s after the first play. The refused play must not have restarted the
    // interval, or this one would be refused as well. The turn wraps from 1 to 0.
    source->Play();
    EXPECT_EQ(source->NextVoice, 0);

    // Without an interval all four plays of the same instant count, and the turn runs 1, 2, 0, 1.
    SoundSource* free = NewSource<SoundSource>(Entry("free", 3));
    for (int i = 0; i < 4; ++i)
        free->Play();
    EXPECT_EQ(free->NextVoice, 1);

    // A disabled source, or one on an inactive object, plays and counts nothing.
    free->set_enabled(false);
    free->Play();
    // PlayBatched asks CanPlay before it counts, so PendingCount stays at 0.
    free->PlayBatched();
    EXPECT_EQ(free->NextVoice, 1);
    EXPECT_EQ(free->PendingCount, 0);
    // Enabled again, so that the inactive object alone is the reason for the next refusals.
    free->set_enabled(true);
    free->get_gameObject()->SetActive(false);
    free->Play();
    free->PlayBatched();
    EXPECT_EQ(free->NextVoice, 1);
    EXPECT_EQ(free->PendingCount, 0);
}

TEST_F(SoundPlayerTest, FadesRampAVoiceAndRestoreIt)
{
    SoundSource* quiet = NewSource<SoundSource>(Entry("quiet", 1));
    TavixEngine::AudioSource* voice = quiet->FirstVoice();
    // Below the 0.2 limit, so the fade ends within the call, without a frame.
    voice->set_volume(0.1f);
    quiet->FadeOut(0.5f);
    EXPECT_FALSE(voice->get_enabled());
    EXPECT_EQ(voice->get_volume(), 1.0f);

    SoundSource* loud = NewSource<SoundSource>(Entry("loud", 1));
    voice = loud->FirstVoice();
    loud->FadeOut(0.5f);
    int frames = 0;
    // The limit of 40 keeps a fade that never reaches 0 from hanging the test.
    while (voice->get_volume() > 0 && frames < 40)
    {
        Frame(1.0 / 60);
        ++frames;
    }
    // Half a second at 60 frames a second takes about 30 steps; one more is allowed.
    EXPECT_LE(frames, 31);
    // The step that reaches 0 still yields. Disabling the voice and restoring its volume happen
    // when the routine runs again, a frame later.
    Frame(1.0 / 60);
    EXPECT_FALSE(voice->get_enabled());
    EXPECT_EQ(voice->get_volume(), 1.0f);
    EXPECT_EQ(loud->NextVoice, 0);

    for (bool muted : {false, true})
    {
        SoundSource* music = NewSource<SoundSource>(Entry("in", 1));
        voice = music->FirstVoice();
        // Below 1, so FadeIn chooses the target itself: 1, or 0 when muted.
        voice->set_volume(0.5f);
        music->FadeIn(muted, 0.5f);
        for (int i = 0; i < 40; ++i)
            Frame(1.0 / 60);
        // Forty frames outlast the half second. The exact comparison holds because the ramp is
        // clamped to its target.
        EXPECT_EQ(voice->get_volume(), muted ? 0.0f : 1.0f) << muted;
        // The voice is enabled before the ramp, so a muted fade-in leaves it running too, only
        // silent.
        EXPECT_TRUE(voice->get_enabled());
    }
}

TEST_F(SoundPlayerTest, LayeredMusicStartsEveryLayerWithTheLowerOnesAudible)
{
    auto* clips = New<AudioClipList>();
    for (const char* name : {"drums", "bass", "lead"})
        clips->Add(NewClip(name));
    auto* entry = New<LayeredSoundEntry>(clips, Str("music"));
    // The number of voices follows from the three clips.
    EXPECT_EQ(entry->Voices, 3);
    auto* source = NewSource<LayeredSoundSource>(entry);
    ASSERT_EQ(source->VoiceList->get_Count(), 3);
    EXPECT_EQ(source->LayerCount, 3);
    source->ActiveLayer = 1;
    // Layers 0 and 1 are audible, and layer 2 runs at volume 0.
    source->Play();
    EXPECT_EQ(Volumes(source), (std::vector<float>{1, 1, 0}));
    EXPECT_TRUE(source->LayerUp());
    // The first call reaches the top layer, 2. This one cannot go higher but still returns true,
    // as the entry is layered.
    EXPECT_TRUE(source->LayerUp());
    EXPECT_EQ(source->ActiveLayer, 2);
    EXPECT_EQ(Volumes(source), (std::vector<float>{1, 1, 1}));
    EXPECT_TRUE(source->LayerDown());
    EXPECT_EQ(Volumes(source), (std::vector<float>{1, 1, 0}));

    Settings()->MusicEnabled = false;
    // The layered Play reads the switch on each call, so even the layers up to the active one
    // start at 0.
    source->Play();
    EXPECT_EQ(Volumes(source), (std::vector<float>{0, 0, 0}));

    SoundSource* plain = NewSource<SoundSource>(Entry("plain", 1));
    // The plain source has no layers to move and answers false, even about an entry that is
    // layered.
    EXPECT_FALSE(plain->LayerUp());
    EXPECT_FALSE(plain->IsLayeredEntry(entry));
    EXPECT_TRUE(source->IsLayeredEntry(entry));
}

TEST_F(SoundPlayerTest, ThePlayerKeepsTheFirstEntryOfAName)
{
    GameSoundPlayer* player = GameSoundPlayer::get_Instance();
    Frame();  // started: the one-shot source exists
    ASSERT_NE(player->DefaultSource, nullptr);
    // Taken before the entries are added, because the player may already hold voices of its own.
    const int32_t voices = player->VoiceTotal;
    SoundEntry* first = Entry("swap", 2);
    player->AddEntry(first, false);
    player->AddEntry(Entry("swap", 4), false);
    EXPECT_EQ(player->FindSource(Str("swap"))->Entry, first);
    // The second entry of the name is ignored: the total grows by 2, not by 4 or 6.
    EXPECT_EQ(player->VoiceTotal, voices + 2);
    player->RemoveSource(Str("swap"));
    EXPECT_EQ(player->FindSource(Str("swap")), nullptr);
    EXPECT_EQ(player->VoiceTotal, voices);

    TavixEngine::AudioClip* clip = NewClip("clear");
    const int32_t sources = player->Sources->get_Count();
    // However often one clip is played, it gets a single source, so the count below rises by one
    // and not by 64.
    for (int i = 0; i < 64; ++i)
        player->PlayClip(clip);
    Frame();  // the removed source is gone
    EXPECT_EQ(player->Sources->get_Count(), sources + 1);
    // Counts the components themselves, so it would show a source that left the list but not the
    // scene.
    EXPECT_EQ(player->get_gameObject()->GetComponentsInChildren<SoundSource>()->get_Length(),
              sources + 1);

    // The warning has to be announced before the play that logs it.
    TestLog::ExpectWarning(std::string(kUnknownSoundWarning) + "nothing");
    player->Play(Str("nothing"));
}

// A piece registers each of its clips under the clip's name with its own
// number of voices, once however often it asks; a missing clip is skipped.
TEST_F(SoundPlayerTest, APieceRegistersItsClipsWithTheirVoicesOnce)
{
    GameSoundPlayer* player = GameSoundPlayer::get_Instance();
    Frame();
    auto* piece = AddNew<Game::Board::DefaultTile>("Piece");
    piece->ClearSound = NewClip("pop");
    piece->TouchSound = NewClip("tap");
    // Read just before registering, so the two new sources show as a difference: one for each
    // clip, although the piece registers twice.
    const int32_t sources = player->Sources->get_Count();
    piece->RegisterSounds();
    piece->RegisterSounds();
    EXPECT_EQ(player->Sources->get_Count(), sources + 2);
    EXPECT_EQ(player->FindSource(Str("pop"))->Entry->Voices, 9);
    EXPECT_EQ(player->FindSource(Str("tap"))->Entry->Voices, 2);

    // An entry may draw another clip than the one it is named after.
    auto* alternatives = System::ArrayOf<TavixEngine::AudioClip*>::New(1);
    alternatives->Data()[0] = piece->ClearSound;
    BoardSounds::Register(NewClip("cheer"), alternatives, 0);
    SoundEntry* cheer = player->FindSource(Str("cheer"))->Entry;
    // The requested number of voices is kept as it is, even 0.
    EXPECT_EQ(cheer->Voices, 0);
    EXPECT_EQ(cheer->Clips, alternatives);

    // A looping clip the board starts becomes the music.
    BoardSounds::PlayLoop(NewClip("bonus"));
    EXPECT_TRUE(player->FindSource(Str("bonus"))->Entry->Loop);
    EXPECT_TRUE(player->CurrentMusic->Equals(Str("bonus")));
    // Destroys the player within the call, so the hooks can be checked at once. They are static,
    // and if left set they would lead the board to a player that is gone.
    TavixEngine::Object::DestroyImmediate(player->get_gameObject());
    EXPECT_EQ(BoardSounds::EntryRegistrar, nullptr);
    EXPECT_EQ(BoardSounds::LoopPlayer, nullptr);
}

TEST_F(SoundPlayerTest, TheSwitchesSetTheVolumeOfEveryPlay)
{
    GameSoundPlayer* player = GameSoundPlayer::get_Instance();
    Frame();
    player->AddEntry(Entry("ding", 2), true);
    SoundSource* source = player->FindSource(Str("ding"));
    Settings()->SoundEnabled = false;
    player->Play(Str("ding"));
    // Both voices are silenced, not just the one whose turn it is.
    EXPECT_EQ(Volumes(source), (std::vector<float>{0, 0}));
    Settings()->SoundEnabled = true;
    player->Play(Str("ding"));
    EXPECT_EQ(Volumes(source), (std::vector<float>{1, 1}));

    player->AddEntry(Entry("theme", 1), true);
    player->PlayMusic(Str("theme"), false, 0.5f, 0.5f);
    // The source writes this line each time it starts a fade, so the count tells how often the
    // music was started.
    EXPECT_EQ(LinesStartingWith("SoundSource: fading in"), 1);
    player->PlayMusic(Str("theme"), false, 0.5f, 0.5f);  // playing: nothing changes
    EXPECT_EQ(LinesStartingWith("SoundSource: fading in"), 1);
    EXPECT_EQ(LinesStartingWith("SoundSource: fading out"), 0);
    // Lets the fade-in finish. At a volume of 0.2 or less FadeOut would disable the voice without
    // writing its line, and the count below would stay at 0.
    for (int i = 0; i < 40; ++i)
        Frame(1.0 / 60);
    // With the flag set, music that is already playing is faded out and in again.
    player->PlayMusic(Str("theme"), true, 0.5f, 0.5f);
    EXPECT_EQ(LinesStartingWith("SoundSource: fading out"), 1);
    EXPECT_EQ(LinesStartingWith("SoundSource: fading in"), 2);
}

TEST_F(SoundPlayerTest, TheBoardsClipsReachThePlayerWhileItLives)
{
    GameSoundPlayer* player = GameSoundPlayer::get_Instance();
    Frame();
    auto* action = AddNew<TileGroupAction>("Action");
    action->Clips = New<System::Collections::Generic::List<TavixEngine::AudioClip*>>();
    action->Clips->Add(NewClip("match"));
    action->PlaySound(nullptr);
    EXPECT_NE(player->FindSource(Str("match")), nullptr);
    BoardSounds::Play(NewClip("shuffle"));
    EXPECT_NE(player->FindSource(Str("shuffle")), nullptr);
    // Destroyed at once, so the board's pointer to the player must be cleared without a frame
    // passing.
    TavixEngine::Object::DestroyImmediate(player->get_gameObject());
    EXPECT_EQ(BoardSounds::Player, nullptr);
    BoardSounds::Play(NewClip("after"));  // no player: nothing
}

TEST_F(SoundPlayerTest, ASoundListRegistersItsEntriesAndGoes)
{
    GameSoundPlayer* player = GameSoundPlayer::get_Instance();
    auto* list = AddNew<SoundList>("Sounds");
    list->RegisterOnStart = true;
    list->SoundEntries = New<SoundEntryList>();
    list->SoundEntries->Add(Entry("a", 1));
    // A second entry of the same name: three are listed, but only two may reach the player.
    list->SoundEntries->Add(Entry("a", 1));
    list->SoundEntries->Add(Entry("b", 1));
    // The list registers its entries when it starts, in this frame.
    Frame();
    EXPECT_NE(player->FindSource(Str("a")), nullptr);
    EXPECT_NE(player->FindSource(Str("b")), nullptr);
    EXPECT_EQ(player->Entries->get_Count(), 2);
    // The pointer itself is still set, so the engine is asked whether the object lives.
    EXPECT_FALSE(TavixEngine::Object::op_Implicit(list));
}
}  // namespace
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::RecordingSoundSource, "Game.Data.Tests", "DataTests",
                                 "RecordingSoundSource", RECORDING_SOUND_SOURCE_MEMBERS);

namespace DataTests
{
namespace
{
TEST_F(SoundPlayerTest, TheMusicSwitchSetsTheMusicAloneAndTheSoundSwitchEveryOtherSource)
{
    GameSoundPlayer* player = GameSoundPlayer::get_Instance();
    Frame();
    player->AddEntry(Entry("song", 1), false);
    player->AddEntry(Entry("chime", 2), false);
    // Makes this source the current music. With fade times of 0 no ramp is left running to disturb
    // the volumes checked below.
    player->PlayMusic(Str("song"), false, 0.0f, 0.0f);
    SoundSource* song = player->FindSource(Str("song"));
    SoundSource* chime = player->FindSource(Str("chime"));
    player->SetMusicEnabled(false);
    EXPECT_EQ(Volumes(song), (std::vector<float>{0.0f}));
    // The music switch must leave the other source at full volume.
    EXPECT_EQ(Volumes(chime), (std::vector<float>{1.0f, 1.0f}));
    player->SetSoundEnabled(false);
    EXPECT_EQ(Volumes(song), (std::vector<float>{0.0f}));
    // The sound switch reaches both voices of the other source.
    EXPECT_EQ(Volumes(chime), (std::vector<float>{0.0f, 0.0f}));
    player->SetMusicEnabled(true);
    player->SetSoundEnabled(true);
    // With both switches on again, each source is back at 1 without a new play.
    EXPECT_EQ(Volumes(song), (std::vector<float>{1.0f}));
    EXPECT_EQ(Volumes(chime), (std::vector<float>{1.0f, 1.0f}));
}
}  // namespace
}  // namespace DataTests
