/*
 * Turns sound names into playing sources. A registered entry goes into the Entries list and gets a
 * source component, kept in the Sources map under the entry's name; play calls then look the
 * source up by that name. Board code gets in through the delegates that Awake sets on BoardSounds,
 * while Start makes sources for entries listed beforehand and the shared source that one-shots
 * need. CurrentMusic names the track treated as music, which SetSoundEnabled leaves alone and
 * SetMusicEnabled changes. SoundList feeds a scene's entries in through AddEntry.
 */
#include "Game/Audio/GameSoundPlayer.h"

#include "Game/Audio/SoundSwitchCalls.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"

namespace Game::Audio
{
using namespace Game::Board;

const char* const kOneShotEntryName = "OneShot";
const char* const kNoSoundNameWarning = "GameSoundPlayer: a sound without a name was asked for";
const char* const kNoClipWarning = "GameSoundPlayer: a missing clip was asked to play";
const char* const kUnknownSoundWarning = "GameSoundPlayer: no sound is registered as ";

namespace
{
// The fades of a looping clip the board starts as the music.
constexpr float kLoopFadeSeconds = 2.0f;
}  // namespace

using System::String;

// The switches are asked through this table at each call and not cached here, so Play and
// PlayMusic go by the answer given at that moment.
constinit CallTable<SoundSwitchCalls> g_SoundSwitchCalls{"SoundSwitchCalls"};

bool GameSoundPlayer::SoundOn()
{
    return TAVIX_REQUIRED_CALL(g_SoundSwitchCalls, soundEnabled)();
}

bool GameSoundPlayer::MusicOn()
{
    return TAVIX_REQUIRED_CALL(g_SoundSwitchCalls, musicEnabled)();
}

void GameSoundPlayer::Awake()
{
    // The object outlives scene loads, so the delegates set below stay usable from one scene to
    // the next.
    DontDestroyOnLoad(get_gameObject());
    BoardSounds::Player = ClipHandler::Bind<&GameSoundPlayer::PlayClip>(this);
    BoardSounds::LoopPlayer = ClipHandler::Bind<&GameSoundPlayer::PlayLoop>(this);
    BoardSounds::Registrar = ClipVoicesHandler::Bind<&GameSoundPlayer::RegisterClip>(this);
    BoardSounds::EntryRegistrar = ClipEntryHandler::Bind<&GameSoundPlayer::RegisterClips>(this);
    if (Entries == nullptr)
        Entries = New<SoundEntryList>();
}

void GameSoundPlayer::OnDestroy()
{
    // Each delegate is cleared only while it still points at this object. If another player has
    // installed its own since, clearing without the test would cut the board off from that player.
    if (BoardSounds::Player != nullptr && BoardSounds::Player->get_Target() == this)
        BoardSounds::Player = nullptr;
    if (BoardSounds::LoopPlayer != nullptr && BoardSounds::LoopPlayer->get_Target() == this)
        BoardSounds::LoopPlayer = nullptr;
    if (BoardSounds::Registrar != nullptr && BoardSounds::Registrar->get_Target() == this)
        BoardSounds::Registrar = nullptr;
    if (BoardSounds::EntryRegistrar != nullptr && BoardSounds::EntryRegistrar->get_Target() == this)
        BoardSounds::EntryRegistrar = nullptr;
    SingletonBehaviour<GameSoundPlayer>::OnDestroy();
}

void GameSoundPlayer::Start()
{
    // AddEntry may have run before Start and made the map already, so it is kept. Entries added
    // that way come round again in the loop below, and SetUpSource passes over them because their
    // names are taken.
    if (Sources == nullptr)
        Sources = New<SoundSourceMap>();
    for (int32_t i = 0; Entries != nullptr && i < Entries->get_Count(); ++i)
        SetUpSource(Entries->get_Item(i));
    // Goes straight to SetUpSource, so the one-shot entry has a source but is not in Entries. It
    // needs no clip, as PlayOneShot hands one over with each call.
    SetUpSource(New<SoundEntry>(nullptr, String::New(kOneShotEntryName)));
    DefaultSource = FindSource(String::New(kOneShotEntryName));
}

void GameSoundPlayer::SetUpSource(SoundEntry* entry)
{
    if (entry == nullptr || entry->Name == nullptr)
        return;
    if (Sources == nullptr)
        Sources = New<SoundSourceMap>();
    if (Sources->ContainsKey(entry->Name))
        return;
    // The entry's type fixes the source's type here. LevelMusic finds its track by casting to
    // LayeredSoundSource, so with a plain source it could not step the layers.
    SoundSource* source = As<LayeredSoundEntry>(entry) != nullptr
                              ? get_gameObject()->AddComponent<LayeredSoundSource>()
                              : get_gameObject()->AddComponent<SoundSource>();
    // Reset comes first so that Init receives an entry whose working values equal its base ones.
    entry->Reset();
    source->Init(entry);
    Sources->Add(entry->Name, source);
    // Entries of 3 and 2 voices plus the one-shot entry's default 1 make 6. RemoveSource takes an
    // entry's share off again.
    VoiceTotal += entry->Voices;
}

void GameSoundPlayer::AddEntry(SoundEntry* entry, bool unique)
{
    if (entry == nullptr)
        return;
    if (Entries == nullptr)
        Entries = New<SoundEntryList>();
    // Contains goes by SoundEntry::Equals, so a fresh entry with a listed name counts as present.
    // Without unique the list can hold a name twice, yet the second entry gets no source of its
    // own.
    if (unique && Entries->Contains(entry))
        return;
    Entries->Add(entry);
    SetUpSource(entry);
}

SoundSource* GameSoundPlayer::FindSource(String* name)
{
    SoundSource* source = nullptr;
    // A null name, or a call before the map exists, gives null just like an unknown name.
    // StopMusic and the switch methods rely on this when no music is set.
    if (name != nullptr && Sources != nullptr)
        Sources->TryGetValue(name, source);
    return source;
}

// Touches the list alone; the source and its voices stay until RemoveSource. Returning right after
// RemoveAt drops the first match only and keeps the loop from running on with shifted indices.
void GameSoundPlayer::RemoveEntry(String* name)
{
    for (int32_t i = 0; name != nullptr && Entries != nullptr && i < Entries->get_Count(); ++i)
        if (SoundEntry* entry = Entries->get_Item(i); entry != nullptr && name->Equals(entry->Name))
        {
            Entries->RemoveAt(i);
            return;
        }
}

void GameSoundPlayer::RemoveSource(String* name)
{
    SoundSource* source = FindSource(name);
    if (source == nullptr)
        return;
    if (source->Entry != nullptr)
        VoiceTotal -= source->Entry->Voices;
    Object::Destroy(source);
    Sources->Remove(name);
}

SoundSource* GameSoundPlayer::SourceOrWarn(String* name)
{
    SoundSource* source = FindSource(name);
    if (source == nullptr)
        GameLog::LogWarning(String::Concat(String::New(kUnknownSoundWarning), name));
    return source;
}

// The clip must exist, as its name is read at once. A name already listed keeps its first entry
// and voice count.
void GameSoundPlayer::RegisterClip(TavixEngine::AudioClip* clip, int32_t voices)
{
    AddEntry(New<SoundEntry>(clip, clip->get_name(), voices), true);
}

void GameSoundPlayer::RegisterClips(TavixEngine::AudioClip* clip,
                                    System::ArrayOf<TavixEngine::AudioClip*>* clips, int32_t voices)
{
    auto* entry = New<SoundEntry>(clip, clip->get_name(), voices);
    // Set before AddEntry, because that call may hand the entry to a new source's Init at once.
    entry->Clips = clips;
    AddEntry(entry, true);
}

void GameSoundPlayer::PlayClip(TavixEngine::AudioClip* clip)
{
    if (!Object::op_Implicit(clip))
    {
        GameLog::LogWarning(kNoClipWarning);
        return;
    }
    // On a repeated play the unique test drops this new entry and the first one's source is used.
    AddEntry(New<SoundEntry>(clip), true);
    Play(clip->get_name());
}

void GameSoundPlayer::PlayLoop(TavixEngine::AudioClip* clip)
{
    auto* entry = New<SoundEntry>(clip);
    entry->Loop = true;
    AddEntry(entry, true);
    // Restart is false, so asking again for the loop that is already the current music leaves it
    // running without a new fade.
    PlayMusic(entry->Name, false, kLoopFadeSeconds, kLoopFadeSeconds);
}

void GameSoundPlayer::Play(String* name)
{
    if (name == nullptr)
    {
        GameLog::LogWarning(kNoSoundNameWarning);
        return;
    }
    if (SoundSource* source = SourceOrWarn(name))
    {
        // With the sound off the play still happens, at volume 0, so a sound under way can become
        // audible when SetSoundEnabled(true) raises the volume.
        source->SetVolume(SoundOn() ? 1.0f : 0.0f);
        source->Play();
    }
}

void GameSoundPlayer::PlayMusic(String* name, bool restart, float fadeIn, float fadeOut)
{
    if (name != nullptr && name->Equals(CurrentMusic) && !restart)
        return;
    // Has to come before CurrentMusic is set below, since StopMusic finds the old track by that
    // field and then clears it.
    StopMusic(fadeOut);
    SoundSource* source = SourceOrWarn(name);
    if (source != nullptr)
    {
        const bool music = MusicOn();
        source->SetVolume(music ? 1.0f : 0.0f);
        if (fadeIn > 0)
            source->FadeIn(!music, fadeIn);
        else
            source->Play();
    }
    CurrentMusic = name;
}

void GameSoundPlayer::StopMusic(float fadeOut)
{
    SoundSource* source = FindSource(CurrentMusic);
    if (source == nullptr)
        return;
    if (fadeOut > 0)
        source->FadeOut(fadeOut);
    else
        source->Stop();
    CurrentMusic = nullptr;
}

void GameSoundPlayer::PlayRepeat(String* name)
{
    if (SoundSource* source = SourceOrWarn(name))
        source->PlayBatched();
}

void GameSoundPlayer::Stop(String* name)
{
    if (SoundSource* source = SourceOrWarn(name))
        source->Stop();
}

void GameSoundPlayer::PlayOneShot(String* name)
{
    if (SoundSource* source = SourceOrWarn(name))
        PlayOneShot(name, source->Entry->Volume);
}

void GameSoundPlayer::PlayOneShot(String* name, float volume)
{
    // The named source only supplies its entry's Clip; the shared DefaultSource does the playing.
    // That source is made in Start, so a one-shot asked for earlier makes no sound.
    SoundSource* source = SourceOrWarn(name);
    if (source != nullptr && DefaultSource != nullptr)
        DefaultSource->PlayOneShot(source->Entry->Clip, volume);
}

void GameSoundPlayer::EnableAll()
{
    if (Sources != nullptr)
        for (auto entry : *Sources)
            entry.value->set_enabled(true);
}

void GameSoundPlayer::DisableAll()
{
    GameLog::Log("GameSoundPlayer: every sound source disabled");
    if (Sources != nullptr)
        for (auto entry : *Sources)
            entry.value->set_enabled(false);
}

void GameSoundPlayer::SetSoundEnabled(bool on)
{
    // With no music this is null, which matches no source in the map, so all of them are switched.
    // Listeners are called last, after the volumes have changed.
    SoundSource* music = FindSource(CurrentMusic);
    if (Sources != nullptr)
        for (auto entry : *Sources)
            if (entry.value != music)
                entry.value->SetVolume(on ? 1.0f : 0.0f);
    if (FirstSwitchEvent != nullptr)
        FirstSwitchEvent->Invoke(on);
}

void GameSoundPlayer::SetMusicEnabled(bool on)
{
    if (SoundSource* music = FindSource(CurrentMusic))
        music->SetVolume(on ? 1.0f : 0.0f);
    if (SecondSwitchEvent != nullptr)
        SecondSwitchEvent->Invoke(on);
}

void GameSoundPlayer::add_FirstSwitchEvent(SoundSwitchHandler* handler)
{
    FirstSwitchEvent = SoundSwitchHandler::Combine(FirstSwitchEvent, handler);
}

void GameSoundPlayer::remove_FirstSwitchEvent(SoundSwitchHandler* handler)
{
    FirstSwitchEvent = SoundSwitchHandler::Remove(FirstSwitchEvent, handler);
}

void GameSoundPlayer::add_SecondSwitchEvent(SoundSwitchHandler* handler)
{
    SecondSwitchEvent = SoundSwitchHandler::Combine(SecondSwitchEvent, handler);
}

void GameSoundPlayer::remove_SecondSwitchEvent(SoundSwitchHandler* handler)
{
    SecondSwitchEvent = SoundSwitchHandler::Remove(SecondSwitchEvent, handler);
}

void SoundList::Start()
{
    if (RegisterOnStart)
    {
        GameSoundPlayer* player = GameSoundPlayer::get_Instance();
        for (int32_t i = 0;
             player != nullptr && SoundEntries != nullptr && i < SoundEntries->get_Count(); ++i)
            player->AddEntry(SoundEntries->get_Item(i), true);
    }
    // The player keeps the entries it was given, so this component has no further work and goes
    // even when RegisterOnStart is false.
    Object::Destroy(this);
}
}  // namespace Game::Audio

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Audio::GameSoundPlayer, "Game.Data", "Game.Puzzle",
                                 "GameSoundPlayer", GAME_SOUND_PLAYER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Audio::SoundSwitchHandler, "Game.Data", "Game.Puzzle",
                                 "SoundSwitchHandler", SOUND_SWITCH_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Audio::SoundList, "Game.Data", "Game.Puzzle", "SoundList",
                                 SOUND_LIST_MEMBERS);
