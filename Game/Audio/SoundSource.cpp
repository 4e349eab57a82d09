/*
 * Plays one entry through voices that are components on the source's own game object. Play and
 * PlayDelayed share one path: CanPlay may refuse, PickClip settles the clip and the index, the
 * voice at NextVoice sounds, and AdvanceVoice moves the turn. PlayBatched only counts requests,
 * and the BatchedPlay routine turns that count into plays at the end of the frame; fades run as
 * VoiceFade routines over later frames. The layered source starts all its voices at once instead
 * and picks the audible ones by volume. Init has to come before any play, since CanPlay refuses
 * while Entry is null.
 */
#include "Game/Audio/SoundSource.h"

#include <string>

#include "Game/Audio/SoundSwitchCalls.h"
#include "Game/Board/Shared/GameLog.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/AudioSource.h"
#include "ScriptInterface/ScriptingAPI/Random.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace Game::Audio
{
using namespace Game::Board;

const char* const kNoVoiceError = "SoundSource: no voice to play at index ";

using System::String;
using TavixEngine::AudioSource;
using TavixEngine::Object;

namespace
{
// A voice destroyed by the engine can stay in VoiceList as a non-null pointer, so the engine's own
// conversion is asked instead of a comparison with nullptr.
bool Alive(AudioSource* voice)
{
    return Object::op_Implicit(voice);
}

void LogVoice(const char* what, int32_t index)
{
    GameLog::Log(String::New((std::string(what) + std::to_string(index)).c_str()));
}

bool MusicOn()
{
    return TAVIX_REQUIRED_CALL(g_SoundSwitchCalls, musicEnabled)();
}
}  // namespace

// SoundSource

void SoundSource::Start()
{
    // One wait object is reused by every batch of this source. Until Start has run, BatchedPlay
    // yields null in its place.
    FrameWait = New<TavixEngine::WaitForEndOfFrame>();
}

void SoundSource::OnDestroy()
{
    // The voices sit on the game object, not inside this component, so removing the source alone
    // would leave them behind.
    for (int32_t i = 0; i < VoiceCount(); ++i)
        if (AudioSource* voice = VoiceList->get_Item(i); Alive(voice))
            Object::Destroy(voice);
}

int32_t SoundSource::VoiceCount() const
{
    // Counts 0 before Init, which turns the loops over the voices into no-ops.
    return VoiceList != nullptr ? VoiceList->get_Count() : 0;
}

bool SoundSource::HasVoice(int32_t index) const
{
    // Checks the range only; whether the voice still lives is for Alive to tell.
    return index >= 0 && index < VoiceCount();
}

void SoundSource::LogNoVoice(int32_t index) const
{
    const std::string text =
        kNoVoiceError + std::to_string(index) + " of " + std::to_string(VoiceCount());
    GameLog::LogError(String::New(text.c_str(), text.size()));
}

AudioSource* SoundSource::CreateVoice(SoundEntry* entry)
{
    auto* voice = get_gameObject()->AddComponent<AudioSource>();
    voice->set_loop(entry->Loop);
    voice->set_priority(entry->Priority);
    voice->set_volume(entry->Volume);
    voice->set_pitch(entry->Pitch);
    // Otherwise the voice would start by itself when its object becomes active.
    voice->set_playOnAwake(false);
    voice->set_clip(entry->Clip);
    return voice;
}

void SoundSource::Init(SoundEntry* entry)
{
    Entry = entry;
    VoiceList = New<AudioSourceList>();
    for (int32_t i = 0; i < entry->Voices; ++i)
        VoiceList->Add(CreateVoice(entry));
}

void SoundSource::SetVolume(float volume)
{
    for (int32_t i = 0; i < VoiceCount(); ++i)
        if (AudioSource* voice = VoiceList->get_Item(i); Alive(voice))
            voice->set_volume(volume);
}

bool SoundSource::CanPlay()
{
    if (!get_enabled() || !get_gameObject()->get_activeInHierarchy() || Entry == nullptr)
        return false;
    // An interval of 0 or less switches the spacing off. With 0.5 and a last play at 10.0, a play
    // at 10.3 is refused and one at 10.5 passes. The constructor's far negative LastPlayTime lets
    // the first play through.
    return Entry->MinInterval <= 0 ||
           TavixEngine::Time::get_time() - LastPlayTime >= Entry->MinInterval;
}

void SoundSource::AdvanceVoice()
{
    // Time stands still within a frame, so this stamp also turns away further plays in the same
    // frame. Without an interval CanPlay never reads it.
    if (Entry->MinInterval > 0)
        LastPlayTime = TavixEngine::Time::get_time();
    // With two voices the turn goes 0, 1, 0. With no voices it stays at 0.
    if (++NextVoice >= Entry->Voices)
        NextVoice = 0;
}

void SoundSource::PickClip()
{
    // AdvanceVoice wraps at the entry's count, but the list keeps the size it had at Init. If
    // Voices went from 2 to 4 since then, NextVoice can reach 2, and this brings it back to 0.
    if (NextVoice >= VoiceCount())
        NextVoice = 0;
    System::ArrayOf<TavixEngine::AudioClip*>* clips = Entry->Clips;
    // Without alternatives the voice keeps the clip it already has.
    if (clips == nullptr || clips->get_Length() == 0)
        return;
    // Presentation draws come from the engine's random stream, never the board's.
    const int32_t index = TavixEngine::Random::Range(int32_t{0}, clips->get_Length());
    // The integer Range leaves out its upper bound, so three clips give index 0, 1 or 2.
    if (HasVoice(NextVoice))
        VoiceList->get_Item(NextVoice)->set_clip(clips->Data()[index]);
    else
        LogNoVoice(NextVoice);
}

void SoundSource::Play()
{
    if (!CanPlay())
        return;
    // Must come before HasVoice, because it may move NextVoice back into range.
    PickClip();
    if (HasVoice(NextVoice))
    {
        AudioSource* voice = VoiceList->get_Item(NextVoice);
        // The voice next in turn is the one started longest ago, so when all are busy the oldest
        // sound is cut: with two voices, a third overlapping play ends the first.
        if (voice->get_isPlaying())
            voice->Stop();
        // At pitch 0 the clip would not move forward.
        if (voice->get_pitch() == 0)
            voice->set_pitch(1);
        voice->Play();
    }
    else
        LogNoVoice(NextVoice);
    AdvanceVoice();
}

void SoundSource::PlayDelayed(float seconds)
{
    if (!CanPlay())
        return;
    PickClip();
    if (HasVoice(NextVoice))
    {
        AudioSource* voice = VoiceList->get_Item(NextVoice);
        if (voice->get_isPlaying())
            voice->Stop();
        voice->PlayDelayed(seconds);
    }
    else
        LogNoVoice(NextVoice);
    // The interval counts from the request, not from the moment the delayed sound is heard.
    AdvanceVoice();
}

void SoundSource::PlayOneShot(TavixEngine::AudioClip* clip, float volumeScale)
{
    if (!CanPlay())
        return;
    // Stamps the time itself instead of calling AdvanceVoice, so a one-shot leaves the turn alone.
    // One-shots mix on the first voice without stopping what it plays.
    if (Entry->MinInterval > 0)
        LastPlayTime = TavixEngine::Time::get_time();
    if (AudioSource* voice = FirstVoice())
        voice->PlayOneShot(clip, volumeScale);
}

void SoundSource::PlayBatched()
{
    if (!CanPlay())
        return;
    ++PendingCount;
    // StartCoroutine runs the routine up to its first yield at once, so BatchRunning is already
    // true for the next request. Five requests in a frame give a count of 5 and one routine.
    if (!BatchRunning)
        StartCoroutine(BatchedPlayRoutine());
}

void SoundSource::FadeOut(float seconds)
{
    if (!HasVoice(NextVoice))
        return;
    AudioSource* voice = VoiceList->get_Item(NextVoice);
    if (!Alive(voice))
        return;
    // A voice this quiet gets no ramp. At 0.1, for example, it is disabled at once and its volume
    // goes back to 1 for its next use.
    if (voice->get_volume() <= 0.2f)
    {
        voice->set_enabled(false);
        voice->set_volume(1.0f);
        return;
    }
    LogVoice("SoundSource: fading out voice ", NextVoice);
    StartCoroutine(FadeOutRoutine(voice, seconds));
}

void SoundSource::FadeIn(bool muted, float seconds)
{
    if (!HasVoice(NextVoice))
        return;
    AudioSource* voice = VoiceList->get_Item(NextVoice);
    LogVoice("SoundSource: fading in voice ", NextVoice);
    if (!Alive(voice))
        return;
    // The volume left here is the target of the ramp, because VoiceFade reads it before it starts
    // from 0. From 0.5 the target becomes 1, or 0 when muted, and then the voice plays silently.
    if (voice->get_volume() < 1)
        voice->set_volume(muted ? 0.0f : 1.0f);
    StartCoroutine(FadeInRoutine(voice, seconds));
}

void SoundSource::StopNow()
{
    for (int32_t i = 0; i < VoiceCount(); ++i)
        VoiceList->get_Item(i)->Stop();
}

void SoundSource::StopAll()
{
    for (int32_t i = 0; i < VoiceCount(); ++i)
        if (AudioSource* voice = VoiceList->get_Item(i); Alive(voice))
            voice->Stop();
}

AudioSource* SoundSource::FirstVoice()
{
    return VoiceCount() > 0 ? VoiceList->get_Item(0) : nullptr;
}

bool SoundSource::IsPlaying()
{
    // Only the first voice is asked; a sound on a later voice does not count.
    AudioSource* voice = FirstVoice();
    return Alive(voice) && voice->get_isPlaying();
}

void SoundSource::SetClipAll(TavixEngine::AudioClip* clip)
{
    // Changes the voices only; get_Clip still answers with the entry's clip.
    for (int32_t i = 0; i < VoiceCount(); ++i)
        VoiceList->get_Item(i)->set_clip(clip);
}

String* SoundSource::get_Name()
{
    return Entry != nullptr ? Entry->Name : nullptr;
}

void SoundSource::set_Name(String* name)
{
    if (Entry != nullptr)
        Entry->Name = name;
}

TavixEngine::AudioClip* SoundSource::get_Clip()
{
    return Entry != nullptr ? Entry->Clip : nullptr;
}

System::Collections::IEnumerator* SoundSource::BatchedPlayRoutine()
{
    return New<BatchedPlay>(this);
}

System::Collections::IEnumerator* SoundSource::FadeOutRoutine(AudioSource* voice, float seconds)
{
    return New<VoiceFade>(voice, seconds, false);
}

System::Collections::IEnumerator* SoundSource::FadeInRoutine(AudioSource* voice, float seconds)
{
    return New<VoiceFade>(voice, seconds, true);
}

// BatchedPlay: waits for the end of the frame, then plays the frame's requests.

ManagedRoutine BatchedPlay::Steps()
{
    // Raised before the wait, so later requests of the frame only add to the count.
    source->BatchRunning = true;
    co_yield source->FrameWait;
    current = nullptr;
    source->BatchRunning = false;
    if (source->PendingCount > 1)
    {
        // With two voices, a spacing of 0.05 and five requests, the delays are 0 and 0.05 and the
        // other three requests are dropped. A delay for every request would make the voices cut
        // each other off.
        for (int32_t k = 0; k < source->Entry->Voices && k < source->PendingCount; ++k)
            source->PlayDelayed(static_cast<float>(k) * source->Entry->Spacing);
    }
    else
        source->Play();
    // Cleared last, because the loop above is bounded by it.
    source->PendingCount = 0;
}

void BatchedPlay::Reset()
{
    System::ThrowNotSupportedException();
}

// VoiceFade: one voice's volume ramp, a step per frame.

void VoiceFade::ctor(AudioSource* voice_, float seconds, bool fadeIn_)
{
    voice = voice_;
    fadeIn = fadeIn_;
    Duration = seconds;
}

ManagedRoutine VoiceFade::Steps()
{
    if (!Alive(voice))
        co_return;
    started = true;
    // Has to be read before the fade-in sets the volume to 0, or the target would be lost.
    StartVolume = voice->get_volume();
    if (fadeIn)
    {
        // A fade-out leaves its voice disabled, and a disabled voice cannot play.
        voice->set_enabled(true);
        voice->set_volume(0);
        voice->Play();
    }
    for (;;)
    {
        const float volume = voice->get_volume();
        // From volume 1 over 0.5 s at 60 frames a second, a step is 1/30, so the ramp takes about
        // 30 frames. With a Duration of 0 a fade-in jumps to its target in its first step, and a
        // fade-out ends before any step.
        const float step = TavixEngine::Time::get_deltaTime() * StartVolume / Duration;
        if (!(fadeIn ? (volume < StartVolume && Elapsed <= Duration)
                     : (volume > 0 && Elapsed < Duration)))
            break;
        const float next = fadeIn ? volume + step : volume - step;
        // The clamp makes the ramp end exactly on the target or on 0, never past it.
        voice->set_volume(fadeIn ? (next >= StartVolume ? StartVolume : next)
                                 : (next <= 0 ? 0.0f : next));
        Elapsed += TavixEngine::Time::get_deltaTime();
        co_yield nullptr;
        // The voice may have been destroyed while the routine waited for the frame.
        if (!Alive(voice))
            co_return;
    }
    if (!fadeIn)
    {
        // Disabled before the volume returns, so the restored volume is not heard.
        voice->set_enabled(false);
        voice->set_volume(StartVolume);
        voice->Stop();
    }
}

void VoiceFade::Reset()
{
    System::ThrowNotSupportedException();
}

// LayeredSoundSource

LayeredSoundEntry* LayeredSoundSource::Layered() const
{
    // Null for a plain entry; Play, PlayDelayed and the fades then fall back to the base source.
    return As<LayeredSoundEntry>(Entry);
}

bool LayeredSoundSource::IsLayeredEntry(SoundEntry* entry)
{
    return As<LayeredSoundEntry>(entry) != nullptr;
}

void LayeredSoundSource::Init(SoundEntry* entry)
{
    auto* layered = As<LayeredSoundEntry>(entry);
    if (layered == nullptr)
    {
        SoundSource::Init(entry);
        return;
    }
    Entry = entry;
    VoiceList = New<AudioSourceList>();
    // CreateVoice reads one entry with one clip, so each layer gets an entry of its own carrying
    // the shared settings. A null clip list leaves the source without voices.
    for (int32_t i = 0; layered->LayerClips != nullptr && i < layered->LayerClips->get_Count(); ++i)
    {
        auto* layer = New<SoundEntry>(layered->LayerClips->get_Item(i));
        layer->Loop = layered->Loop;
        layer->Spacing = layered->Spacing;
        layer->MinInterval = layered->MinInterval;
        layer->CurrentVolume = layered->CurrentVolume;
        layer->CurrentPitch = layered->CurrentPitch;
        layer->CurrentExtra = layered->CurrentExtra;
        VoiceList->Add(CreateVoice(layer));
    }
    ActiveLayer = 0;
    LayerCount = entry->Voices;
}

void LayeredSoundSource::SetVolume(float volume)
{
    // The base call gives every voice the volume, silent layers included, so the layers above the
    // active one must be muted again after it.
    SoundSource::SetVolume(volume);
    ApplyLayerVolumes();
}

void LayeredSoundSource::Play()
{
    if (Layered() == nullptr)
    {
        SoundSource::Play();
        return;
    }
    if (!CanPlay())
        return;
    const float audible = MusicOn() ? 1.0f : 0.0f;
    for (int32_t i = 0; i < VoiceCount(); ++i)
    {
        AudioSource* voice = VoiceList->get_Item(i);
        if (voice->get_isPlaying())
            voice->Stop();
        if (voice->get_pitch() == 0)
            voice->set_pitch(1);
        // Silent layers run too, which keeps them in time, so raising a layer later is only a
        // change of volume. With ActiveLayer 1 of three voices the volumes are 1, 1, 0, or all 0
        // with the music off.
        voice->set_volume(i > ActiveLayer ? 0.0f : audible);
        voice->Play();
    }
}

void LayeredSoundSource::PlayDelayed(float seconds)
{
    if (Layered() == nullptr)
    {
        SoundSource::PlayDelayed(seconds);
        return;
    }
    if (!CanPlay())
        return;
    for (int32_t i = 0; i < VoiceCount(); ++i)
    {
        AudioSource* voice = VoiceList->get_Item(i);
        if (voice->get_isPlaying())
            voice->Stop();
        voice->set_volume(i > ActiveLayer ? 0.0f : 1.0f);
        voice->PlayDelayed(seconds);
    }
}

void LayeredSoundSource::FadeIn(bool muted, float seconds)
{
    if (Layered() == nullptr)
    {
        SoundSource::FadeIn(muted, seconds);
        return;
    }
    // Play reads ActiveLayer, so it is 0 during that call to start only the first layer audible.
    // It is put back before the loop, which is bounded by it.
    const int32_t active = ActiveLayer;
    ActiveLayer = 0;
    Play();
    ActiveLayer = active;
    for (int32_t i = 0; i <= ActiveLayer && i < VoiceCount(); ++i)
        StartCoroutine(FadeInRoutine(VoiceList->get_Item(i), seconds));
}

void LayeredSoundSource::FadeOut(float seconds)
{
    if (Layered() == nullptr)
    {
        SoundSource::FadeOut(seconds);
        return;
    }
    // ActiveLayer is a public field and may lie beyond the voices, hence the second bound.
    for (int32_t i = 0; i <= ActiveLayer && i < VoiceCount(); ++i)
        StartCoroutine(FadeOutRoutine(VoiceList->get_Item(i), seconds));
}

void LayeredSoundSource::ResetLayer()
{
    if (Layered() != nullptr)
        ActiveLayer = 0;
}

bool LayeredSoundSource::LayerUp()
{
    if (Layered() == nullptr)
        return false;
    // With three voices the layer stops at 2. The result stays true there: it tells that the entry
    // is layered, not that the layer moved.
    if (ActiveLayer + 1 <= Entry->Voices - 1)
        ++ActiveLayer;
    ApplyLayerVolumes();
    return true;
}

bool LayeredSoundSource::LayerDown()
{
    if (Layered() == nullptr)
        return false;
    if (ActiveLayer > 0)
        --ActiveLayer;
    ApplyLayerVolumes();
    return true;
}

void LayeredSoundSource::ApplyLayerVolumes()
{
    AudioSource* first = FirstVoice();
    if (Layered() == nullptr || !Alive(first))
        return;
    // The first layer is never above the active one, so its volume stands for the whole source. At
    // 0.6 with ActiveLayer 1, three voices get 0.6, 0.6 and 0.
    const float volume = first->get_volume();
    for (int32_t i = 0; i < VoiceCount(); ++i)
        if (AudioSource* voice = VoiceList->get_Item(i); Alive(voice))
            voice->set_volume(i <= ActiveLayer ? volume : 0.0f);
}
}  // namespace Game::Audio

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Audio::SoundSource, "Game.Data", "Game.Puzzle",
                                 "SoundSource", SOUND_SOURCE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Audio::LayeredSoundSource, "Game.Data", "Game.Puzzle",
                                 "LayeredSoundSource", LAYERED_SOUND_SOURCE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Audio::BatchedPlay, "Game.Data", "Game.Puzzle",
                                 "BatchedPlay", BATCHED_PLAY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Audio::VoiceFade, "Game.Data", "Game.Puzzle", "VoiceFade",
                                 VOICE_FADE_MEMBERS);
