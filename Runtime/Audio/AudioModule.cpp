// The audio module's start and stop: the engine's audio interface and the
// player loop's audio hooks.

#include "Kits/Sound/Sound.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/BaseVideoTexture.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/ObjectModel/IAudio.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"

namespace
{
// Holds no state of its own. The calls that need the audio manager look it up each time, so a
// pause or update that arrives while there is none is dropped, not kept for later.
class AudioModule : public IAudio
{
public:
    void SetListenerPause(bool pause) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetListenerPause(pause);
    }
    void SetPlayerPause(bool pause) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetPlayerPause(pause);
    }
    void FixedUpdate() override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->FixedUpdate();
    }
    void Update() override
    {
        AudioManager* manager = GetAudioManagerPtr();
        if (manager == nullptr)
            return;
        manager->Update();
        // Asked for only after the manager's own update, so the sounds step second in the frame; a
        // manager without a sound manager skips this step.
        if (SoundManager* sounds = manager->GetSoundManager())
            sounds->Update();
    }
    void StopVideoTextures() override { BaseVideoTexture::StopAll(); }
    void UpdateVideoTextures() override { BaseVideoTexture::UpdateAll(); }
    void PauseVideoTextures() override { BaseVideoTexture::PauseAll(); }
    void NotifyVideoTexturesA() override {}
    void NotifyVideoTexturesB() override {}
    // Gives back either a clip whose stream was accepted or null, so the caller never has a
    // half-made clip to clean up.
    AudioClip* CreateAudioClipFromStream(WWW* stream, bool streamed, bool compressed,
                                         int soundType) override
    {
        auto* clip = static_cast<AudioClip*>(
            CreateObjectFromClassID(ClassID(AudioClip), 0, kMemBaseObject, kCreateObjectDefault));
        clip->CreateLegacyData();
        clip->Reset();
        if (clip->InitStream(stream, nullptr, streamed, compressed, soundType))
            return clip;
        // The caller gets only null and could not destroy the rejected clip itself.
        DestroySingleObject(clip);
        return nullptr;
    }
    bool IsSupportedAudioType(const char* extension) override
    {
        return AudioClip::IsExtensionTypeSupported(extension);
    }
    sound::DSP* GetOrCreateFilterDSP(AudioCustomFilter* filter) override
    {
        return filter != nullptr ? filter->GetOrCreateDSP() : nullptr;
    }
    AudioCustomFilter* CreateCustomFilter(MonoBehaviour* behaviour) override
    {
        // Allocated under kMemAudio, the label DestroyCustomFilter deletes with, so a filter made
        // here should end there.
        return TAVIX_NEW(AudioCustomFilter, kMemAudio)(behaviour);
    }
    void DestroyCustomFilter(AudioCustomFilter* filter) override
    {
        if (filter != nullptr)
            TAVIX_DELETE(filter, kMemAudio);
    }
    sound::DSP* GetFilterDSP(AudioCustomFilter* filter) override
    {
        return filter != nullptr ? filter->GetDSP() : nullptr;
    }
    // The kit's result goes back as a plain int; dsp must not be null.
    int SetDSPBypass(sound::DSP* dsp, bool bypass) override { return dsp->setBypass(bypass); }
    void ApplyAudioSettings(int loadMode) override
    {
        // The load mode crosses the interface as an int and becomes an AwakeMode again only here.
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->OnAfterLoad(AwakeMode(loadMode));
    }
};

// Doubles as the started flag: start and stop both test it, which makes a repeated call of either
// do nothing.
AudioModule* s_Module = nullptr;

// The hooks are free functions that go through the published interface, not s_Module, so they do
// nothing once it is cleared.
void AudioFixedUpdateHook()
{
    if (IAudio* audio = GetIAudio())
        audio->FixedUpdate();
}

void AudioUpdateHook()
{
    if (IAudio* audio = GetIAudio())
        audio->Update();
}

void VideoTexturesUpdateHook()
{
    if (IAudio* audio = GetIAudio())
        audio->UpdateVideoTextures();
}

void StartAudioModule()
{
    if (s_Module != nullptr)
        return;
    s_Module = TAVIX_NEW(AudioModule, kMemAudio)();
    // Published before the hooks go in, so the first hook to run already finds it.
    SetIAudio(s_Module);
    InstallFrameStep(FrameStep::AudioFixedUpdate, "TavixAudio", &AudioFixedUpdateHook);
    InstallFrameStep(FrameStep::AudioUpdate, "TavixAudio", &AudioUpdateHook);
    InstallFrameStep(FrameStep::VideoTexturesUpdate, "TavixAudio", &VideoTexturesUpdateHook);
}

void StopAudioModule()
{
    if (s_Module == nullptr)
        return;
    // Undoes the start in reverse: hooks first, then the interface, then the object, so neither a
    // frame step nor GetIAudio can lead to a deleted module. The step and name pairs match those
    // used at install.
    RemoveFrameStep(FrameStep::AudioFixedUpdate, "TavixAudio");
    RemoveFrameStep(FrameStep::AudioUpdate, "TavixAudio");
    RemoveFrameStep(FrameStep::VideoTexturesUpdate, "TavixAudio");
    SetIAudio(nullptr);
    TAVIX_DELETE(s_Module, kMemAudio);
    s_Module = nullptr;
}

// Constructing this static only hands over the two functions; the module itself is made when
// StartAudioModule runs.
ModuleRegistration s_AudioModule(kModuleAudio, &StartAudioModule, &StopAudioModule);
}  // namespace
