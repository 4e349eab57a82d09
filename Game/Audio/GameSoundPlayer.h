#pragma once
// GameSoundPlayer: plays every sound and the music of the game by name. Each
// registered SoundEntry gets a source component on the player's game object
// (a LayeredSoundSource for a LayeredSoundEntry); plays obey the sound and
// music switches of the saved settings. An entry whose name is registered
// already is kept as the first. SoundList registers a scene's entries.

#include "Game/Audio/SoundSource.h"
#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ClassLibrary/GenericDictionary.h"

namespace Game::Audio
{
class SoundSwitchHandler;
using SoundEntryList = System::Collections::Generic::List<SoundEntry*>;
using SoundSourceMap = System::Collections::Generic::Dictionary<System::String*, SoundSource*>;

// The built-in entry without a clip whose source plays the one-shots, and the warnings.
extern const char* const kOneShotEntryName;
extern const char* const kNoSoundNameWarning;
extern const char* const kNoClipWarning;
extern const char* const kUnknownSoundWarning;  // followed by the name

#define GAME_SOUND_PLAYER_MEMBERS(X)                                                               \
    X(Field, SoundSourceMap*, Sources, kScriptingFieldPrivate)                                     \
    X(Field, SoundEntryList*, Entries, kScriptingFieldPublic)                                      \
    X(Field, int32_t, VoiceTotal, kScriptingFieldPrivate)                                          \
    X(Field, SoundSource*, DefaultSource, kScriptingFieldPrivate)                                  \
    X(Field, System::String*, CurrentMusic, kScriptingFieldPrivate)                                \
    X(Field, SoundSwitchHandler*, FirstSwitchEvent, kScriptingFieldPrivate)                        \
    X(Field, SoundSwitchHandler*, SecondSwitchEvent, kScriptingFieldPrivate)                       \
    X(Method, Awake, kScriptingMethodPrivate)                                                      \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, OnDestroy, kScriptingMethodPrivate)                                                  \
    X(Methods, AddEntry, FindSource, RemoveEntry, RemoveSource, RegisterClip, RegisterClips,       \
      PlayClip, PlayLoop, Play, PlayMusic, StopMusic, PlayRepeat, Stop)                            \
    X(MethodAs, "PlayOneShot",                                                                     \
      static_cast<void (GameSoundPlayer::*)(System::String*)>(&GameSoundPlayer::PlayOneShot))      \
    X(MethodAs, "PlayOneShot",                                                                     \
      static_cast<void (GameSoundPlayer::*)(System::String*, float)>(                              \
          &GameSoundPlayer::PlayOneShot))                                                          \
    X(Methods, EnableAll, DisableAll, SetSoundEnabled, SetMusicEnabled)                            \
    X(Events, FirstSwitchEvent, SecondSwitchEvent)

class GameSoundPlayer : public Game::Board::SingletonBehaviour<GameSoundPlayer>
{
    TAVIX_MANAGED_CLASS(GameSoundPlayer, Game::Board::SingletonBehaviour<GameSoundPlayer>)

    // Installs its clip play for the board's code (BoardSounds) and takes it away.
    void Awake();
    void OnDestroy();
    void Start();

    // With unique, an entry already listed (by name) is ignored.
    void AddEntry(SoundEntry* entry, bool unique);
    SoundSource* FindSource(System::String* name);
    void RemoveEntry(System::String* name);
    void RemoveSource(System::String* name);
    // An entry made from the clip, registered once, played by the clip's name.
    void PlayClip(TavixEngine::AudioClip* clip);
    // A looping entry of the clip, registered once, played as the music with
    // 2 s fades.
    void PlayLoop(TavixEngine::AudioClip* clip);
    // An entry of the clip alone under its name, with that many voices, unless one exists.
    void RegisterClip(TavixEngine::AudioClip* clip, int32_t voices);
    // The same entry drawing its clip from the clips each time it plays.
    void RegisterClips(TavixEngine::AudioClip* clip,
                       System::ArrayOf<TavixEngine::AudioClip*>* clips, int32_t voices);
    void Play(System::String* name);
    void PlayMusic(System::String* name, bool restart, float fadeIn, float fadeOut);
    void StopMusic(float fadeOut);
    void PlayRepeat(System::String* name);
    void Stop(System::String* name);
    void PlayOneShot(System::String* name);
    void PlayOneShot(System::String* name, float volume);
    void EnableAll();
    void DisableAll();

    static bool SoundOn();
    static bool MusicOn();
    // The music's source, or every other source, at volume 1 or 0; then the
    // sound switch event (FirstSwitchEvent) or the music's (SecondSwitchEvent).
    void SetSoundEnabled(bool on);
    void SetMusicEnabled(bool on);

    TAVIX_MANAGED_MEMBERS(GAME_SOUND_PLAYER_MEMBERS)

    void add_FirstSwitchEvent(SoundSwitchHandler* handler);
    void remove_FirstSwitchEvent(SoundSwitchHandler* handler);
    void add_SecondSwitchEvent(SoundSwitchHandler* handler);
    void remove_SecondSwitchEvent(SoundSwitchHandler* handler);

private:
    void SetUpSource(SoundEntry* entry);
    SoundSource* SourceOrWarn(System::String* name);
};

#define SOUND_SWITCH_HANDLER_MEMBERS(X)                                                            \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A callback with a boolean argument.
class SoundSwitchHandler final : public System::TypedDelegate<SoundSwitchHandler, void(bool)>
{
    TAVIX_MANAGED_CLASS(SoundSwitchHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(SOUND_SWITCH_HANDLER_MEMBERS)
};

#define SOUND_LIST_MEMBERS(X)                                                                      \
    X(Field, SoundEntryList*, SoundEntries, kScriptingFieldPublic)                                 \
    X(Field, bool, RegisterOnStart, kScriptingFieldPublic)                                         \
    X(Method, Start, kScriptingMethodPrivate)

// Registers its entries with the sound player when its scene starts (when
// asked to), then removes itself.
class SoundList : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SoundList, TavixEngine::MonoBehaviour)

    void Start();

    TAVIX_MANAGED_MEMBERS(SOUND_LIST_MEMBERS)
};
}  // namespace Game::Audio
