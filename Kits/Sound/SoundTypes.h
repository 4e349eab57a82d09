#pragma once
// The sound kit's values: result codes, mode bits, sound types, sample formats,
// callback signatures and the records passed in and out of its calls.

#include <cstddef>
#include <cstdint>

namespace sound
{
class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class DSPConnection;
class Reverb;

using Result = int;
constexpr Result kOK = 0;
constexpr Result kErrNoFreeChannel = 10;
constexpr Result kErrFileBad = 19;
constexpr Result kErrFileCouldNotSeek = 20;
constexpr Result kErrFileEnd = 22;
constexpr Result kErrFileNotFound = 23;
constexpr Result kErrFormat = 25;
constexpr Result kErrFileHandle = 33;
constexpr Result kErrInvalidHandle = 36;
constexpr Result kErrInvalidParam = 37;
constexpr Result kErrMemory = 43;
constexpr Result kErrSocket = 51;
constexpr Result kErrNotReady = 54;
constexpr Result kErrUnsupported = 80;
constexpr Result kLastResult = 95;

// The text of a result code; "Unknown error." beyond the table.
const char* ErrorText(Result result);

// Mode bits of createSound, Sound::setMode and Channel::setMode.
enum Mode : uint32_t
{
    kModeDefault = 0,
    kModeLoopOff = 0x1,
    kModeLoopNormal = 0x2,
    kModeLoopBidi = 0x4,
    kMode2D = 0x8,
    kMode3D = 0x10,
    kModeHardware = 0x20,
    kModeSoftware = 0x40,
    kModeCreateStream = 0x80,
    kModeCreateSample = 0x100,
    kModeCreateCompressedSample = 0x200,
    kModeOpenUser = 0x400,
    kModeOpenMemory = 0x800,
    kModeOpenRaw = 0x1000,
    kModeOpenOnly = 0x2000,
    kModeAccurateTime = 0x4000,
    kModeMPEGSearch = 0x8000,
    kModeNonBlocking = 0x10000,
    kModeIgnoreTags = 0x2000000,
};
constexpr uint32_t kModeLoopMask = kModeLoopOff | kModeLoopNormal | kModeLoopBidi;

enum SoundType : int
{
    kSoundTypeUnknown = 0,
    kSoundTypeSoundBank = 8,  // our container: see SoundBank.h
    kSoundTypeIT = 10,
    kSoundTypeMOD = 12,
    kSoundTypeMPEG = 13,
    kSoundTypeOggVorbis = 14,  // always refused
    kSoundTypeRaw = 16,
    kSoundTypeS3M = 17,
    kSoundTypeWAV = 20,
    kSoundTypeXM = 21,
};

enum SampleFormat : int
{
    kFormatNone = 0,
    kFormatPCM8 = 1,
    kFormatPCM16 = 2,
    kFormatPCM24 = 3,
    kFormatPCM32 = 4,
    kFormatPCMFloat = 5,
};
// Bytes of one sample of a PCM format, 0 for another.
int BytesPerSample(int format);

enum OpenState : int
{
    kOpenStateReady = 0,
    kOpenStateLoading = 1,
    kOpenStateError = 2,
};

enum TimeUnit : uint32_t
{
    kTimeUnitMS = 1,
    kTimeUnitPCM = 2,
    kTimeUnitPCMBytes = 4,
};

enum DelayType : int
{
    kDelayEndMS = 0,
    kDelayDSPClockStart = 1,
    kDelayDSPClockEnd = 2,
    kDelayDSPClockPause = 3,
};

enum OutputType : int
{
    kOutputAutoDetect = 0,
    kOutputUnknown = 1,
    kOutputNoSound = 2,
    kOutputMemory = 100,  // tests: System::mixToMemory mixes on request
    kOutputSDL = 101,
};

enum SpeakerMode : int
{
    kSpeakerModeRaw = 0,
    kSpeakerModeMono = 1,
    kSpeakerModeStereo = 2,
    kSpeakerModeMax = 7,
};

enum InitFlags : uint32_t
{
    kInitNormal = 0,
    kInitProfiler = 32,
};

enum ChannelIndex : int
{
    kChannelFree = -1,
    kChannelReuse = -2,
};

enum DSPType : int
{
    kDSPTypeUnknown = 0,
    kDSPTypeMixer = 1,
    kDSPTypeLowPass = 3,
    kDSPTypeHighPass = 5,
    kDSPTypeEcho = 6,
    kDSPTypeDistortion = 8,
    kDSPTypeChorus = 12,
    kDSPTypeSFXReverb = 17,
};

// Memory types that the allocation hooks receive (low bits).
enum MemoryType : uint32_t
{
    kMemoryNormal = 0,
    kMemoryStreamFile = 1,
    kMemoryStreamDecode = 2,
    kMemorySampleData = 4,
    kMemoryDSPBuffer = 8,
    kMemoryAll = 0xffffffff,
};

enum SystemCallbackType : int
{
    kSystemCallbackDeviceListChanged = 0,
};
enum ChannelCallbackType : int
{
    kChannelCallbackEnd = 0,
};

struct Vector
{
    float x, y, z;
};

using MemoryAllocHook = void* (*)(unsigned int size, uint32_t type, const char* source);
using MemoryReallocHook = void* (*)(void* ptr, unsigned int size, uint32_t type,
                                    const char* source);
using MemoryFreeHook = void (*)(void* ptr, uint32_t type, const char* source);

using FileOpenHook = Result (*)(const char* name, int unicode, unsigned int* fileSize,
                                void** handle, void** userData);
using FileCloseHook = Result (*)(void* handle, void* userData);
using FileReadHook = Result (*)(void* handle, void* buffer, unsigned int sizeBytes,
                                unsigned int* bytesRead, void* userData);
using FileSeekHook = Result (*)(void* handle, unsigned int position, void* userData);

using SystemCallback = Result (*)(System* system, int type, void* data1, void* data2);
using ChannelCallback = Result (*)(Channel* channel, int type, void* data1, void* data2);
// The distance gain of a 3D channel.
using RolloffCallback = float (*)(Channel* channel, float distance);

// User sounds: fill `data` with `lengthBytes` bytes of the sound's format; seek.
using SoundPCMReadCallback = Result (*)(Sound* sound, void* data, unsigned int lengthBytes);
using SoundPCMSetPositionCallback = Result (*)(Sound* sound, int subSound, unsigned int position,
                                               uint32_t timeUnit);

// Creation info of createSound; `size` must be sizeof(CreateSoundInfo).
struct CreateSoundInfo
{
    int size;
    unsigned int length;            // bytes of the data (memory, region of a file, user sounds)
    unsigned int fileOffset;        // where the data starts in the file
    int numChannels;                // raw and user sounds
    int defaultFrequency;           // raw and user sounds
    int format;                     // SampleFormat of raw and user sounds
    unsigned int decodeBufferSize;  // frames a stream decodes at a time
    int initialSubSound;
    int numSubSounds;
    const int* includeList;
    int includeListCount;
    SoundPCMReadCallback pcmReadCallback;
    SoundPCMSetPositionCallback pcmSetPositionCallback;
    void* nonBlockCallback;  // not called
    const char* dlsName;
    const char* encryptionKey;
    int maxPolyphony;
    void* userData;  // the sound's user data
    int suggestedSoundType;
    FileOpenHook userOpen;  // this sound's own file hooks, when all four are given
    FileCloseHook userClose;
    FileReadHook userRead;
    FileSeekHook userSeek;
    int speakerMap;
    ChannelGroup* initialChannelGroup;
    unsigned int initialSeekPosition;
    uint32_t initialSeekPosType;
    int ignoreSetFileSystem;
    int cddaForceASPI;
    unsigned int audioQueuePolicy;
    unsigned int minMidiGranularity;
    int nonBlockThreadID;
    int reserved[5];
};
static_assert(sizeof(CreateSoundInfo) == 216, "creation info is 216 bytes");

// The reverb property record; levels are hundredths of a decibel.
struct ReverbProperties
{
    int instance;
    int environment;
    float envDiffusion;
    int room;
    int roomHF;
    int roomLF;
    float decayTime;
    float decayHFRatio;
    float decayLFRatio;
    int reflections;
    float reflectionsDelay;
    int reverb;
    float reverbDelay;
    float modulationTime;
    float modulationDepth;
    float hfReference;
    float lfReference;
    float diffusion;
    float density;
    unsigned int flags;
};

// A channel's send into the global reverb.
struct ReverbChannelProperties
{
    int direct;  // hundredths of a decibel
    int room;    // send level, hundredths of a decibel; -10000 sends nothing
    unsigned int flags;
    DSP* connectionPoint;
};

// The gain of a level in hundredths of a decibel: 10^(level / 2000).
float LevelToGain(float level);

// Effect units of our own (System::createDSP).
struct DSPState
{
    DSP* instance;
    void* pluginData;  // the unit's own data; the create callback may set it
};
struct DSPParameterDesc
{
    float min;
    float max;
    float defaultValue;
    char name[16];
    char label[16];
    const char* description;
};
using DSPCreateCallback = Result (*)(DSPState* state);
using DSPReleaseCallback = Result (*)(DSPState* state);
using DSPResetCallback = Result (*)(DSPState* state);
// `out` holds `in` when the callback starts, so writing nothing passes it through.
using DSPReadCallback = Result (*)(DSPState* state, float* in, float* out, unsigned int length,
                                   int inChannels, int outChannels);
using DSPSetPositionCallback = Result (*)(DSPState* state, unsigned int position);
using DSPSetParamCallback = Result (*)(DSPState* state, int index, float value);
using DSPGetParamCallback = Result (*)(DSPState* state, int index, float* value, char* valueText);
struct DSPDescription
{
    char name[32];
    unsigned int version;
    int channels;
    DSPCreateCallback create;
    DSPReleaseCallback release;
    DSPResetCallback reset;
    DSPReadCallback read;
    DSPSetPositionCallback setPosition;
    int numParameters;
    DSPParameterDesc* paramDesc;
    DSPSetParamCallback setParameter;
    DSPGetParamCallback getParameter;
    void* userData;  // becomes the unit's user data
};

}  // namespace sound
