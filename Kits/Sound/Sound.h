#pragma once
// The sound kit: one System mixes Channels (playing Sounds or DSP units) through
// ChannelGroups and chains of DSP units into 32-bit float stereo blocks, on its
// own mixer thread, counted by a 64-bit clock of mixed frames. Every call answers
// a Result, kOK on success. Objects are made by the System and given back with
// release(); a Channel stays valid until it ends (its calls then answer
// kErrInvalidHandle), and its object is reused by a later playSound.
//
// Threads: calls come from one thread (the engine's main thread). Channel-end,
// device-change and rolloff callbacks run on that thread, inside update() or
// inside the call that causes them; unit read callbacks and user sounds' PCM
// callbacks run on the mixer and loader threads.

#include <atomic>
#include <cstdint>
#include <memory>

#include "Kits/Sound/SoundTypes.h"

namespace sound
{
struct SystemCore;
struct SoundData;
struct ChannelData;
struct GroupData;
struct UnitData;
struct ReverbData;

// Process-wide memory hooks for every block the kit allocates (before System_Create).
Result Memory_Initialize(void* pool, int poolLength, MemoryAllocHook alloc,
                         MemoryReallocHook realloc, MemoryFreeHook free,
                         uint32_t typeMask = kMemoryAll);
Result Debug_SetLevel(unsigned int level);
Result System_Create(System** system);
// Writes interleaved float frames (a memory output's mix) as a 32-bit float WAV
// file, for a person to listen to.
Result WriteWavFile(const char* path, const float* samples, unsigned int frames, int channels,
                    int rate);

class System
{
public:
    Result release();

    Result setOutput(int output);
    Result getOutput(int* output);
    Result getNumDrivers(int* count);
    Result getDriver(int* driver);
    Result setDriver(int driver);
    Result getDriverInfo(int driver, char* name, int nameLength);
    // Capabilities (none of ours), the rate and speaker mode the driver mixes.
    Result getDriverCaps(int driver, unsigned int* caps, int* controlPanelOutputRate,
                         int* speakerMode);
    Result setSpeakerMode(int mode);
    Result getSpeakerMode(int* mode);
    Result setDSPBufferSize(unsigned int length, int count);
    Result getDSPBufferSize(unsigned int* length, int* count);
    Result setSoftwareFormat(int sampleRate, int format, int outputChannels, int maxInputChannels,
                             int resampler);
    Result getSoftwareFormat(int* sampleRate, int* format, int* outputChannels,
                             int* maxInputChannels, int* resampler, int* bits);
    Result setSoftwareChannels(int count);
    Result getSoftwareChannels(int* count);
    Result setFileSystem(FileOpenHook open, FileCloseHook close, FileReadHook read,
                         FileSeekHook seek, int blockAlign);
    Result setStreamBufferSize(unsigned int size, uint32_t timeUnit);
    // `maxChannels` is the number of virtual voices; `extraDriverData` is not read.
    Result init(int maxChannels, uint32_t flags, void* extraDriverData);
    Result close();
    // Runs the queued channel-end callbacks, recomputes 3D levels and reports a
    // changed device list.
    Result update();

    Result setCallback(SystemCallback callback);
    Result set3DRolloffCallback(RolloffCallback callback);
    Result set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale);
    Result set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                   const Vector* forward, const Vector* up);
    Result get3DListenerAttributes(int listener, Vector* position, Vector* velocity,
                                   Vector* forward, Vector* up);

    Result getMasterChannelGroup(ChannelGroup** group);
    Result createChannelGroup(const char* name, ChannelGroup** group);
    Result createSound(const char* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound);
    Result createStream(const char* nameOrData, uint32_t mode, CreateSoundInfo* info,
                        Sound** sound);
    Result createDSP(const DSPDescription* description, DSP** dsp);
    Result createDSPByType(int type, DSP** dsp);
    Result createReverb(Reverb** reverb);
    Result playSound(int channelIndex, Sound* sound, bool paused, Channel** channel);
    Result playDSP(int channelIndex, DSP* dsp, bool paused, Channel** channel);
    Result getChannelsPlaying(int* count);
    Result getDSPHead(DSP** dsp);
    // The 64-bit count of frames mixed since init, in two halves.
    Result getDSPClock(unsigned int* high, unsigned int* low);

    Result setUserData(void* userData);
    Result getUserData(void** userData);

    // Memory output only: mixes exactly `frames` frames on the mixer thread into
    // `out` (interleaved stereo) and returns when they are there.
    Result mixToMemory(float* out, unsigned int frames);

    SystemCore* core() { return m_Core; }

private:
    friend Result System_Create(System**);
    friend struct KitLink;
    SystemCore* m_Core = nullptr;
};

class Sound
{
public:
    Result release();
    Result getSystemObject(System** system);
    Result getOpenState(int* state, unsigned int* percentBuffered = nullptr,
                        bool* starving = nullptr);
    Result getNumSubSounds(int* count);
    Result getSubSound(int index, Sound** subSound);
    Result getMode(uint32_t* mode);
    Result setMode(uint32_t mode);
    Result getLength(unsigned int* length, uint32_t timeUnit);
    Result getFormat(int* type, int* format, int* channels, int* bits);
    Result getDefaults(float* frequency, float* volume, float* pan, int* priority);
    Result setDefaults(float frequency, float volume, float pan, int priority);
    // Inclusive loop points.
    Result setLoopPoints(unsigned int start, uint32_t startUnit, unsigned int end,
                         uint32_t endUnit);
    Result getLoopPoints(unsigned int* start, uint32_t startUnit, unsigned int* end,
                         uint32_t endUnit);
    Result setUserData(void* userData);
    Result getUserData(void** userData);

    SoundData* data() { return m_Data; }

private:
    friend struct SystemCore;
    friend struct KitLink;
    SoundData* m_Data = nullptr;
};

class Channel
{
public:
    Result stop();
    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setFrequency(float frequency);
    Result getFrequency(float* frequency);
    Result setPan(float pan);
    Result getPan(float* pan);
    Result setDelay(int type, unsigned int high, unsigned int low);
    Result getDelay(int type, unsigned int* high, unsigned int* low);
    Result setMute(bool mute);
    Result getMute(bool* mute);
    Result setPriority(int priority);
    Result getPriority(int* priority);
    Result setPosition(unsigned int position, uint32_t timeUnit);
    Result getPosition(unsigned int* position, uint32_t timeUnit);
    Result setReverbProperties(const ReverbChannelProperties* properties);
    Result getReverbProperties(ReverbChannelProperties* properties);
    Result setChannelGroup(ChannelGroup* group);
    Result getChannelGroup(ChannelGroup** group);
    Result setCallback(ChannelCallback callback);
    Result set3DAttributes(const Vector* position, const Vector* velocity);
    Result get3DAttributes(Vector* position, Vector* velocity);
    Result set3DMinMaxDistance(float minDistance, float maxDistance);
    Result get3DMinMaxDistance(float* minDistance, float* maxDistance);
    Result set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    Result set3DConeOrientation(const Vector* orientation);
    Result set3DSpread(float angle);
    Result set3DPanLevel(float level);
    Result set3DDopplerLevel(float level);
    Result isPlaying(bool* playing);
    Result isVirtual(bool* isVirtual);
    Result setMode(uint32_t mode);
    Result getMode(uint32_t* mode);
    Result getCurrentSound(Sound** sound);
    Result getIndex(int* index);
    Result setUserData(void* userData);
    Result getUserData(void** userData);

    ChannelData* data() { return m_Data; }

private:
    friend struct SystemCore;
    friend struct KitLink;
    ChannelData* m_Data = nullptr;
};

class ChannelGroup
{
public:
    Result release();
    Result getSystemObject(System** system);
    Result setVolume(float volume);
    Result getVolume(float* volume);
    // A second factor multiplied with the volume.
    Result overrideVolumeFactor(float factor);
    Result getVolumeFactor(float* factor);
    Result setPitch(float pitch);
    Result getPitch(float* pitch);
    Result setMute(bool mute);
    Result getMute(bool* mute);
    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    Result stop();
    // Moves `group` under this one.
    Result addGroup(ChannelGroup* group);
    Result getParentGroup(ChannelGroup** group);
    Result getNumGroups(int* count);
    Result getGroup(int index, ChannelGroup** group);
    Result getNumChannels(int* count);
    Result getChannel(int index, Channel** channel);
    // Whether a channel of this group or of a group anywhere under it plays,
    // as Channel::isPlaying answers, in one call.
    Result isPlaying(bool* playing);
    Result getDSPHead(DSP** dsp);
    // Puts the unit at the output end of the group's chain, under the head.
    Result addDSP(DSP* dsp, DSPConnection** connection);
    Result getName(char* name, int length);
    Result setUserData(void* userData);
    Result getUserData(void** userData);

    GroupData* data() { return m_Data; }

private:
    friend struct SystemCore;
    friend struct KitLink;
    GroupData* m_Data = nullptr;
};

class DSP
{
public:
    // Waits until the mixer is out of the unit; the release callback runs here.
    Result release();
    Result getSystemObject(System** system);
    Result addInput(DSP* input, DSPConnection** connection);
    Result disconnectFrom(DSP* target);
    Result disconnectAll(bool inputs, bool outputs);
    // Takes the unit out of its chain, joining its inputs to its outputs.
    Result remove();
    Result getNumInputs(int* count);
    Result getNumOutputs(int* count);
    Result getInput(int index, DSP** input, DSPConnection** connection);
    Result getOutput(int index, DSP** output, DSPConnection** connection);
    Result setActive(bool active);
    Result getActive(bool* active);
    Result setBypass(bool bypass);
    Result getBypass(bool* bypass);
    Result setParameter(int index, float value);
    Result getParameter(int index, float* value, char* valueText, int valueTextLength);
    Result getNumParameters(int* count);
    Result reset();
    Result getInfo(char* name, unsigned int* version, int* channels, int* configWidth,
                   int* configHeight);
    Result getType(int* type);
    Result setUserData(void* userData);
    Result getUserData(void** userData);

    UnitData* data() { return m_Data; }

private:
    friend struct SystemCore;
    friend struct KitLink;
    UnitData* m_Data = nullptr;
};

class DSPConnection
{
public:
    Result setMix(float volume);
    Result getMix(float* volume);
    Result getInput(DSP** input);
    Result getOutput(DSP** output);

    // The kit's own record of the connection (read by the mixer).
    SystemCore* m_Core = nullptr;
    DSP* m_Input = nullptr;
    DSP* m_Output = nullptr;
    float m_Mix = 1.0f;
};

// A reverb placed in space: the mixer blends the properties of every active one
// that reaches the listener into the global reverb unit.
class Reverb
{
public:
    Result release();
    Result setActive(bool active);
    Result getActive(bool* active);
    Result setProperties(const ReverbProperties* properties);
    Result getProperties(ReverbProperties* properties);
    Result set3DAttributes(const Vector* position, float minDistance, float maxDistance);
    Result get3DAttributes(Vector* position, float* minDistance, float* maxDistance);

    ReverbData* data() { return m_Data; }

private:
    friend struct SystemCore;
    friend struct KitLink;
    ReverbData* m_Data = nullptr;
};

}  // namespace sound
