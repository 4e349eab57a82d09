/*
 * Gives scripts control of an engine audio source: volume, pitch, clip, looping and playback. Each
 * class method forwards through InternalCall to its namesake in AudioSourceInternalCalls, which
 * resolves the engine source anew and calls it. The work done on the way is small: bad pitch
 * values are dropped with a warning, a missing one-shot clip is ignored, and start delays are
 * converted to the engine's form, a negative number of seconds.
 */
#include "ScriptInterface/ScriptingAPI/AudioSource.h"

#include <cmath>

#include "Foundation/Utilities/Logging.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
float AudioSource::get_volume()
{
    return InternalCall(AudioSource_get_volume)(this);
}

void AudioSource::set_volume(float value)
{
    InternalCall(AudioSource_set_volume)(this, value);
}

float AudioSource::get_pitch()
{
    return InternalCall(AudioSource_get_pitch)(this);
}

void AudioSource::set_pitch(float value)
{
    InternalCall(AudioSource_set_pitch)(this, value);
}

void AudioSource::set_clip(AudioClip* value)
{
    InternalCall(AudioSource_set_clip)(this, value);
}

void AudioSource::set_loop(bool value)
{
    InternalCall(AudioSource_set_loop)(this, value);
}

void AudioSource::set_playOnAwake(bool value)
{
    InternalCall(AudioSource_set_playOnAwake)(this, value);
}

void AudioSource::set_priority(int32_t value)
{
    InternalCall(AudioSource_set_priority)(this, value);
}

bool AudioSource::get_isPlaying()
{
    return InternalCall(AudioSource_get_isPlaying)(this);
}

void AudioSource::Play(uint64_t delay)
{
    InternalCall(AudioSource_Play)(this, delay);
}

void AudioSource::PlayDelayed(float delay)
{
    InternalCall(AudioSource_PlayDelayed)(this, delay);
}

void AudioSource::Stop()
{
    InternalCall(AudioSource_Stop)(this);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    InternalCall(AudioSource_PlayOneShot)(this, clip, volumeScale);
}

namespace AudioSourceInternalCalls
{
namespace
{
::AudioSource& Source(AudioSource* self)
{
    return EngineSelf<::AudioSource>(self);
}

// For warnings: the engine source's instance ID, 0 without one.
int InstanceIDOf(AudioSource* self)
{
    ::Object* object = ScriptingObjectGetEnginePtr(self);
    // Goes around Source so that a warning can be logged even when there is no engine source to
    // name.
    return object != nullptr ? object->GetInstanceID() : 0;
}

::AudioClip* EngineClip(AudioClip* clip)
{
    // The cast is unchecked and relies on the parameter type: a managed AudioClip stands for an
    // engine AudioClip.
    return static_cast<::AudioClip*>(ScriptingObjectGetEnginePtr(clip));
}
}  // namespace

float get_volume(AudioSource* self)
{
    return Source(self).GetVolume();
}

void set_volume(AudioSource* self, float value)
{
    Source(self).SetVolume(value);
}

float get_pitch(AudioSource* self)
{
    return Source(self).GetPitch();
}

void set_pitch(AudioSource* self, float value)
{
    // Both tests come before the source is resolved, so a rejected value leaves the current pitch
    // as it was and ends in a warning, not an exception.
    if (std::isinf(value))
    {
        WarningStringObject("Attempt to set pitch to infinite value from script ignored!",
                            InstanceIDOf(self));
        return;
    }
    if (std::isnan(value))
    {
        WarningStringObject("Attempt to set pitch to NaN value from script ignored!",
                            InstanceIDOf(self));
        return;
    }
    Source(self).SetPitch(value);
}

void set_clip(AudioSource* self, AudioClip* value)
{
    // A null engine clip is handed on as null, unlike in PlayOneShot, which needs a clip to refer
    // to.
    Source(self).SetClip(EngineClip(value));
}

void Play(AudioSource* self, uint64_t delay)
{
    if (delay != 0)
        WarningStringObject(
            "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed "
            "instead!",
            InstanceIDOf(self));
    // The delay counts samples at a fixed 44100 per second, whatever the clip's own rate: 22050
    // becomes -0.5, a start half a second from now. The conversion to double comes first, so the
    // fraction is kept and the unsigned value can be negated.
    Source(self).Play(-(double(delay) / 44100.0));
}

void PlayDelayed(AudioSource* self, float delay)
{
    // Here the delay is in seconds: 1.5 becomes -1.5. A negative delay is treated as 0 and starts
    // at once; negating it would give the engine a positive number, which is not a delay.
    Source(self).Play(delay < 0.0f ? 0.0 : -double(delay));
}

void Stop(AudioSource* self)
{
    Source(self).Stop(true);
}

bool get_isPlaying(AudioSource* self)
{
    return Source(self).IsPlaying();
}

void PlayOneShot(AudioSource* self, AudioClip* clip, float volumeScale)
{
    ::AudioClip* engineClip = EngineClip(clip);
    // The engine call takes a reference, so a missing clip has to stop here. It returns silently,
    // before the source is even resolved.
    if (engineClip == nullptr)
        return;
    Source(self).PlayOneShot(*engineClip, volumeScale);
}

void set_loop(AudioSource* self, bool value)
{
    Source(self).SetLoop(value);
}

void set_playOnAwake(AudioSource* self, bool value)
{
    Source(self).SetPlayOnAwake(value);
}

void set_priority(AudioSource* self, int32_t value)
{
    Source(self).SetPriority(value);
}
}  // namespace AudioSourceInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::AudioSource, "TavixEngine", "TavixEngine",
                                 "AudioSource", AUDIO_SOURCE_MEMBERS);
