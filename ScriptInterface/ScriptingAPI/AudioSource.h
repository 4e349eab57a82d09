/*
 * Declares the managed audio component twice over: as a class whose methods scripts call, and as a
 * namespace of free functions that take the component as an explicit self. The two sets match one
 * for one, so a changed signature has to be carried over to both. The member list names the
 * methods for registration and is expanded inside the class.
 */
#pragma once
// TavixEngine.AudioSource: the component that plays clips, as scripts drive it.

#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
// MethodAs takes the script name and a pointer cast to one exact signature. Changing the
// parameters of Play or PlayOneShot without changing its cast here no longer compiles.
#define AUDIO_SOURCE_MEMBERS(X)                                                                    \
    X(Methods, get_volume, set_volume, get_pitch, set_pitch, set_clip, set_loop, set_playOnAwake,  \
      set_priority, get_isPlaying)                                                                 \
    X(MethodAs, "Play", static_cast<void (AudioSource::*)(uint64_t)>(&AudioSource::Play))          \
    X(Methods, PlayDelayed, Stop)                                                                  \
    X(MethodAs, "PlayOneShot",                                                                     \
      static_cast<void (AudioSource::*)(TavixEngine::AudioClip*, float)>(                          \
          &AudioSource::PlayOneShot))

class AudioSource : public Behaviour
{
    TAVIX_MANAGED_CLASS(AudioSource, Behaviour)

    float get_volume();
    void set_volume(float value);
    float get_pitch();
    void set_pitch(float value);
    void set_clip(AudioClip* value);
    void set_loop(bool value);
    void set_playOnAwake(bool value);
    void set_priority(int32_t value);
    bool get_isPlaying();

    // A delay in samples at 44100 per second (deprecated: PlayDelayed).
    void Play(uint64_t delay = 0);
    void PlayDelayed(float delay);
    // Stops the main sound and every one-shot.
    void Stop();
    // Default arguments are no part of a C++ function's type, so a call through the pointer in the
    // member list still has to supply volumeScale.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);

    TAVIX_MANAGED_MEMBERS(AUDIO_SOURCE_MEMBERS)
};

namespace AudioSourceInternalCalls
{
// These have no defaults: delay and volumeScale must be passed each time.
float get_volume(AudioSource* self);
void set_volume(AudioSource* self, float value);
float get_pitch(AudioSource* self);
void set_pitch(AudioSource* self, float value);
void set_clip(AudioSource* self, AudioClip* value);
void Play(AudioSource* self, uint64_t delay);
void PlayDelayed(AudioSource* self, float delay);
void Stop(AudioSource* self);
bool get_isPlaying(AudioSource* self);
void PlayOneShot(AudioSource* self, AudioClip* clip, float volumeScale);
void set_loop(AudioSource* self, bool value);
void set_playOnAwake(AudioSource* self, bool value);
void set_priority(AudioSource* self, int32_t value);
}  // namespace AudioSourceInternalCalls
}  // namespace TavixEngine
