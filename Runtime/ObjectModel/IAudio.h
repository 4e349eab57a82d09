#pragma once
// The audio module as the engine reaches it (slot GetIAudio, null before the
// module's start and after its shutdown).

class AudioClip;
class AudioCustomFilter;
class MonoBehaviour;
class WWW;
namespace sound
{
class DSP;
}

class IAudio
{
public:
    virtual ~IAudio() = default;

    virtual void SetListenerPause(bool pause) = 0;
    // The player's pause handling: true when the player pauses, false on resume.
    virtual void SetPlayerPause(bool pause) = 0;
    // The player loop: once per fixed step, and once per frame after the late updates.
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    // Broadcasts to the registered video textures.
    virtual void StopVideoTextures() = 0;
    virtual void UpdateVideoTextures() = 0;
    virtual void PauseVideoTextures() = 0;
    virtual void NotifyVideoTexturesA() = 0;
    virtual void NotifyVideoTexturesB() = 0;
    // A new clip fed by the download (sound type 0: from the URL's extension);
    // null when it cannot be set up.
    virtual AudioClip* CreateAudioClipFromStream(WWW* stream, bool streamed, bool compressed,
                                                 int soundType) = 0;
    // Whether clips can be made from files with the extension (any letter case).
    virtual bool IsSupportedAudioType(const char* extension) = 0;
    // Script filters of script components that handle OnAudioFilterRead.
    virtual sound::DSP* GetOrCreateFilterDSP(AudioCustomFilter* filter) = 0;
    virtual AudioCustomFilter* CreateCustomFilter(MonoBehaviour* behaviour) = 0;
    virtual void DestroyCustomFilter(AudioCustomFilter* filter) = 0;
    // The filter's unit without making one.
    virtual sound::DSP* GetFilterDSP(AudioCustomFilter* filter) = 0;
    // The kit's result.
    virtual int SetDSPBypass(sound::DSP* dsp, bool bypass) = 0;
    // Applies the audio manager's settings again.
    virtual void ApplyAudioSettings(int loadMode) = 0;
};
