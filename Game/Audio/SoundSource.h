#pragma once
// The sound player's source components. A SoundSource plays one SoundEntry
// through a small pool of engine voices in turn, so a sound can overlap itself
// up to its voice count; it spaces the batched requests of one frame into a
// short ripple, keeps the entry's least interval between plays and fades its
// voices in and out. A LayeredSoundSource plays the layers of a
// LayeredSoundEntry together, only those up to the active layer audible.

#include "Game/Audio/SoundEntry.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class AudioSource;
class WaitForEndOfFrame;
}  // namespace TavixEngine

namespace Game::Audio
{
using AudioSourceList = System::Collections::Generic::List<TavixEngine::AudioSource*>;

// The error of a play without a voice at its index (followed by the index and the count).
extern const char* const kNoVoiceError;

#define SOUND_SOURCE_MEMBERS(X)                                                                    \
    X(Field, int32_t, PendingCount, kScriptingFieldPublic)                                         \
    X(Field, SoundEntry*, Entry, kScriptingFieldPublic)                                            \
    X(Field, AudioSourceList*, VoiceList, kScriptingFieldPublic)                                   \
    X(Field, int32_t, NextVoice, kScriptingFieldPublic)                                            \
    X(Field, float, LastPlayTime, kScriptingFieldPublic)                                           \
    X(Field, TavixEngine::WaitForEndOfFrame*, FrameWait, kScriptingFieldPrivate)                   \
    X(Field, bool, BatchRunning, kScriptingFieldPrivate)                                           \
    X(Constructor)                                                                                 \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, OnDestroy, kScriptingMethodPrivate)                                                  \
    X(Methods, Init, SetVolume, Play, PlayDelayed, FadeOut, FadeIn, ResetLayer, LayerUp,           \
      LayerDown, ApplyLayerVolumes, IsLayeredEntry, Stop, CreateVoice, CanPlay, PickClip,          \
      AdvanceVoice, PlayOneShot, PlayBatched, StopNow, StopAll, FirstVoice, IsPlaying, SetClipAll, \
      get_Name, set_Name, get_Clip)

class SoundSource : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SoundSource, TavixEngine::MonoBehaviour)

    void ctor() { LastPlayTime = -99999.0f; }
    void Start();
    void OnDestroy();

    // Virtual operations, in their slot order.
    // The entry and one voice per entry voice.
    virtual void Init(SoundEntry* entry);
    // Every live voice at that absolute volume.
    virtual void SetVolume(float volume);
    virtual void Play();
    virtual void PlayDelayed(float seconds);
    virtual void FadeOut(float seconds);
    virtual void FadeIn(bool muted, float seconds);
    virtual void ResetLayer() {}
    virtual bool LayerUp() { return false; }
    virtual bool LayerDown() { return false; }
    virtual void ApplyLayerVolumes() {}
    virtual bool IsLayeredEntry(SoundEntry*) { return false; }
    virtual void Stop() { StopAll(); }

    TavixEngine::AudioSource* CreateVoice(SoundEntry* entry);
    // Enabled, active in the hierarchy, and past the least interval.
    bool CanPlay();
    void PickClip();
    void AdvanceVoice();
    void PlayOneShot(TavixEngine::AudioClip* clip, float volumeScale = 1.0f);
    // Counts the request and plays the frame's requests at its end.
    void PlayBatched();
    void StopNow();
    void StopAll();
    TavixEngine::AudioSource* FirstVoice();
    bool IsPlaying();
    void SetClipAll(TavixEngine::AudioClip* clip);
    System::String* get_Name();
    void set_Name(System::String* name);
    TavixEngine::AudioClip* get_Clip();

    // The routines: the end-of-frame batch, and one fade of one voice.
    System::Collections::IEnumerator* BatchedPlayRoutine();
    System::Collections::IEnumerator* FadeOutRoutine(TavixEngine::AudioSource* voice,
                                                     float seconds);
    System::Collections::IEnumerator* FadeInRoutine(TavixEngine::AudioSource* voice, float seconds);

    TAVIX_MANAGED_MEMBERS(SOUND_SOURCE_MEMBERS)

protected:
    int32_t VoiceCount() const;
    bool HasVoice(int32_t index) const;
    void LogNoVoice(int32_t index) const;
};

#define LAYERED_SOUND_SOURCE_MEMBERS(X)                                                            \
    X(Field, int32_t, ActiveLayer, kScriptingFieldPublic)                                          \
    X(Field, int32_t, LayerCount, kScriptingFieldPublic)                                           \
    X(Methods, Init, SetVolume, Play, PlayDelayed, FadeOut, FadeIn, ResetLayer, LayerUp,           \
      LayerDown, ApplyLayerVolumes, IsLayeredEntry)

class LayeredSoundSource : public SoundSource
{
    TAVIX_MANAGED_CLASS(LayeredSoundSource, SoundSource)

    void Init(SoundEntry* entry) override;
    void SetVolume(float volume) override;
    void Play() override;
    void PlayDelayed(float seconds) override;
    void FadeOut(float seconds) override;
    void FadeIn(bool muted, float seconds) override;
    void ResetLayer() override;
    bool LayerUp() override;
    bool LayerDown() override;
    void ApplyLayerVolumes() override;
    bool IsLayeredEntry(SoundEntry* entry) override;

    TAVIX_MANAGED_MEMBERS(LAYERED_SOUND_SOURCE_MEMBERS)

private:
    LayeredSoundEntry* Layered() const;
};

#define BATCHED_PLAY_MEMBERS(X)                                                                    \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, SoundSource*, source, kScriptingFieldPrivate)                                         \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// The routines' steps, each MoveNext one frame.
class BatchedPlay : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(BatchedPlay, System::Object)

    void ctor(SoundSource* source_) { source = source_; }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override;
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(BATCHED_PLAY_MEMBERS)
};

#define VOICE_FADE_MEMBERS(X)                                                                      \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, TavixEngine::AudioSource*, voice, kScriptingFieldPrivate)                             \
    X(Field, bool, fadeIn, kScriptingFieldPrivate)                                                 \
    X(Field, bool, started, kScriptingFieldPrivate)                                                \
    X(Field, float, Duration, kScriptingFieldPrivate)                                              \
    X(Field, float, StartVolume,                                                                   \
      kScriptingFieldPrivate) /* the fade-out's start, the fade-in's target */                     \
    X(Field, float, Elapsed, kScriptingFieldPrivate)                                               \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

class VoiceFade : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(VoiceFade, System::Object)

    void ctor(TavixEngine::AudioSource* voice_, float seconds, bool fadeIn_);
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return nullptr; }
    void Reset() override;
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(VOICE_FADE_MEMBERS)
};
}  // namespace Game::Audio
