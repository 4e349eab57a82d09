#pragma once
// The sound player's source components. A SoundSource plays one SoundEntry
// through a small pool of engine voices in turn, so a sound can overlap itself
// up to its voice count; it spaces the batched requests of one frame into a
// short ripple, keeps the entry's least interval between plays and fades its
// voices in and out. A LayeredSoundSource plays the layers of a
// LayeredSoundEntry together, only those up to the active layer audible.

#include "Game/Audio/SoundEntry.h"
#include "Platform/ClassLibrary/SystemCollections.h"
#include "Platform/ScriptRuntime/ManagedRoutine.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class AudioSource;
class WaitForEndOfFrame;
}  // namespace TavixEngine

namespace Game::Puzzle
{
using AudioSourceList = System::Collections::Generic::List<TavixEngine::AudioSource*>;

// The error of a play without a voice at its index (followed by the index and the count).
extern const char* const kNoVoiceError;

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

    int32_t PendingCount;
    SoundEntry* Entry;
    AudioSourceList* VoiceList;
    int32_t NextVoice;
    float LastPlayTime;
    TavixEngine::WaitForEndOfFrame* FrameWait;
    bool BatchRunning;

protected:
    int32_t VoiceCount() const;
    bool HasVoice(int32_t index) const;
    void LogNoVoice(int32_t index) const;
};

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

    int32_t ActiveLayer;
    int32_t LayerCount;

private:
    LayeredSoundEntry* Layered() const;
};

// The routines' steps, each MoveNext one frame.
class BatchedPlay : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(BatchedPlay, System::Object)

    void ctor(SoundSource* source_) { source = source_; }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override;
    ManagedRoutine Steps();

    SoundSource* source;
    int32_t state;
    System::Object* current;
    ManagedRoutine routine;
};

class VoiceFade : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(VoiceFade, System::Object)

    void ctor(TavixEngine::AudioSource* voice_, float seconds, bool fadeIn_);
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return nullptr; }
    void Reset() override;
    ManagedRoutine Steps();

    TavixEngine::AudioSource* voice;
    bool fadeIn;
    bool started;
    float Duration;
    float StartVolume;  // the fade-out's start, the fade-in's target
    float Elapsed;
    ManagedRoutine routine;
};
}  // namespace Game::Puzzle
