#pragma once
// The kit's inner records, shared by its source files only.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "Foundation/Threads/Mutex.h"
#include "Foundation/Threads/Thread.h"
#include "Kits/Sound/Sound.h"
#include "Kits/Sound/SoundTestSeam.h"

namespace sound
{
// Memory through the hooks of Memory_Initialize.
void* KitAlloc(size_t size, uint32_t type);
void KitFree(void* ptr, uint32_t type);

template <class T, uint32_t Type = kMemoryNormal>
struct KitAllocator
{
    using value_type = T;
    KitAllocator() = default;
    template <class U>
    KitAllocator(const KitAllocator<U, Type>&)
    {
    }
    T* allocate(size_t n)
    {
        void* p = KitAlloc(n * sizeof(T), Type);
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { KitFree(p, Type); }
    template <class U>
    struct rebind
    {
        using other = KitAllocator<U, Type>;
    };
    friend bool operator==(const KitAllocator&, const KitAllocator&) { return true; }
    friend bool operator!=(const KitAllocator&, const KitAllocator&) { return false; }
};
template <class T, uint32_t Type = kMemoryNormal>
using KitVector = std::vector<T, KitAllocator<T, Type>>;
using SampleBuffer = KitVector<float, kMemorySampleData>;
using DecodeBuffer = KitVector<float, kMemoryStreamDecode>;
using UnitBuffer = KitVector<float, kMemoryDSPBuffer>;

// Objects of the kit made with new: their memory goes through the hooks too.
struct KitObject
{
    static void* operator new(size_t size)
    {
        void* p = KitAlloc(size, kMemoryNormal);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    static void operator delete(void* p) { KitFree(p, kMemoryNormal); }
};

template <class T, class... Args>
T* KitNew(Args&&... args)
{
    void* p = KitAlloc(sizeof(T), kMemoryNormal);
    return p ? new (p) T(std::forward<Args>(args)...) : nullptr;
}
template <class T>
void KitDelete(T* p)
{
    if (p)
    {
        p->~T();
        KitFree(p, kMemoryNormal);
    }
}

// A getter's answer: kErrInvalidParam without a place to put it.
template <class T, class V>
Result Answer(T* out, const V& value)
{
    if (!out)
        return kErrInvalidParam;
    *out = value;
    return kOK;
}

// Links a public object to its record.
struct KitLink
{
    template <class Handle, class Data>
    static void Bind(Handle& handle, Data* data)
    {
        handle.m_Data = data;
    }
};

// Every public call: tells the test observer, takes the system lock, and may
// answer the fault a test chose.
#define SOUND_CALL_SEAM(name)                                                                      \
    if (Result seamResult_ = testing::EnterCall(name); seamResult_ != kOK)                         \
        return seamResult_;

// The file hooks in force for one sound.
struct FileHooks
{
    FileOpenHook open = nullptr;
    FileCloseHook close = nullptr;
    FileReadHook read = nullptr;
    FileSeekHook seek = nullptr;
    bool Complete() const { return open && close && read && seek; }
};

// A byte source: a file through the hooks or the C library, or memory; a
// region [offset, offset + length) of it.
class KitFile : public KitObject
{
public:
    ~KitFile() { Close(); }
    Result OpenMemory(const void* data, uint64_t size);
    Result OpenFile(const char* name, const FileHooks& hooks, uint64_t offset, uint64_t length);
    // Reads up to `size` bytes: kOK with all of them, kErrFileEnd with fewer at the
    // end, kErrNotReady with fewer when the file is still growing.
    Result Read(void* dst, uint64_t size, uint64_t* got);
    Result Seek(uint64_t position);
    uint64_t Tell() const { return m_Position; }
    uint64_t Size() const { return m_Length; }
    // Reads the whole region into `out` (at most `limit` bytes).
    Result ReadAll(KitVector<uint8_t, kMemoryStreamFile>& out, uint64_t limit);
    void Close();

private:
    const uint8_t* m_Memory = nullptr;
    FileHooks m_Hooks;
    void* m_Handle = nullptr;
    void* m_HookUserData = nullptr;
    void* m_Stdio = nullptr;
    uint64_t m_Offset = 0;
    uint64_t m_Length = 0;
    uint64_t m_Position = 0;
    uint64_t m_FilePosition = UINT64_MAX;
};

// Frames of float samples from an encoded source.
class Decoder : public KitObject
{
public:
    virtual ~Decoder() = default;
    // Up to `frames` interleaved frames into `out`: kOK with `*got` frames (all of
    // them), kErrFileEnd at the end (fewer or none), kErrNotReady when the data has
    // not arrived yet, another code when it is damaged.
    virtual Result Read(float* out, int frames, int* got) = 0;
    virtual Result Seek(uint64_t frame) = 0;

    int channels = 0;
    int rate = 0;
    int64_t length = -1;  // frames, -1 unknown
    int type = kSoundTypeUnknown;
    int format = kFormatPCMFloat;
};

struct OpenRequest;
// Opens the decoder(s) of a sound, answering kErrFormat for data that no
// decoder reads or that does not match the suggested type.
Result OpenDecoders(OpenRequest& request);

struct SoundData
{
    Sound handle;
    SystemCore* core = nullptr;
    std::atomic<int> openState{kOpenStateLoading};
    Result openResult = kOK;
    uint32_t mode = 0;
    int type = kSoundTypeUnknown;
    int format = kFormatPCMFloat;
    int channels = 0;
    int rate = 0;
    int64_t length = -1;  // frames
    float defaultFrequency = 0;
    float defaultVolume = 1;
    float defaultPan = 0;
    int defaultPriority = 128;
    uint64_t loopStart = 0;
    uint64_t loopEnd = 0;  // inclusive
    void* userData = nullptr;
    bool stream = false;
    SampleBuffer samples;                              // sample sounds
    KitVector<uint8_t, kMemoryStreamFile> memoryCopy;  // a stream's data opened from memory
    std::unique_ptr<Decoder> decoder;                  // streams
    SoundData* parent = nullptr;
    KitVector<SoundData*> subSounds;
    ChannelData* streamChannel = nullptr;  // the one channel playing a stream
    CreateSoundInfo info{};
    bool hasInfo = false;
};

struct ChannelData
{
    Channel handle;
    SystemCore* core = nullptr;
    int index = 0;
    bool inUse = false;
    bool ended = false;    // finished on the mixer thread; freed by update
    bool freeing = false;  // its end callback is running
    uint64_t sequence = 0;
    SoundData* sound = nullptr;
    DSP* sourceUnit = nullptr;  // playDSP
    DSP* head = nullptr;
    DSPConnection* reverbSend = nullptr;
    GroupData* group = nullptr;
    GroupData* countedIn = nullptr;  // the group whose tree counts it as playing
    ChannelCallback callback = nullptr;
    void* userData = nullptr;
    uint32_t mode = 0;
    // Playback.
    double position = 0;
    float frequency = 0;
    float volume = 1;
    float pan = 0;
    bool paused = false;
    bool mute = false;
    int priority = 128;
    bool real = false;
    uint64_t delayStart = 0, delayEnd = 0, delayPause = 0;
    bool hasStart = false, hasEnd = false, hasPause = false;
    ReverbChannelProperties reverb{0, 0, 0, nullptr};
    // 3D.
    Vector position3D{0, 0, 0}, velocity3D{0, 0, 0}, coneOrientation{0, 0, 1};
    float minDistance = 1, maxDistance = 10000;
    float coneInside = 360, coneOutside = 360, coneOutsideVolume = 1;
    float spread = 0, panLevel = 1, dopplerLevel = 1;
    float gain3D = 1, pan3D = 0, doppler = 1;  // cached for the mixer
    // Stream window: frames [windowStart, windowStart + windowFrames) of the sound.
    DecodeBuffer window;
    uint64_t windowStart = 0;
    int windowFrames = 0;
    uint64_t decoderPosition = 0;
    bool decoderEnded = false;
};

struct GroupData
{
    ChannelGroup handle;
    SystemCore* core = nullptr;
    char name[64] = {};
    GroupData* parent = nullptr;
    KitVector<GroupData*> children;
    KitVector<ChannelData*> channels;
    // Playing channels in this group and the groups below it: changed under
    // the system lock, read without it.
    std::atomic<int> playingInTree{0};
    DSP* head = nullptr;
    DSP* fader = nullptr;
    DSP* mixer = nullptr;  // channels and child groups feed it
    float volume = 1, volumeFactor = 1, pitch = 1;
    bool mute = false, paused = false;
    void* userData = nullptr;
};

class Effect;
struct UnitData
{
    enum Kind
    {
        kPlain,  // sums its inputs
        kUser,   // createDSP
        kBuiltIn,
        kChannelHead,
        kOutput,
    };
    DSP handle;
    SystemCore* core = nullptr;
    Kind kind = kPlain;
    int type = kDSPTypeUnknown;
    DSPDescription description{};
    DSPState state{};
    void* userData = nullptr;
    std::unique_ptr<Effect> effect;
    KitVector<DSPConnection*> inputs;
    KitVector<DSPConnection*> outputs;
    bool active = true;
    bool bypass = false;
    KitVector<float> parameters;
    UnitBuffer in, out;
    uint64_t renderedBlock = UINT64_MAX;
    float* result = nullptr;  // what the last render gave
    ChannelData* channel = nullptr;
    bool sourceOfChannel = false;
};

struct ReverbData
{
    Reverb handle;
    SystemCore* core = nullptr;
    bool active = true;
    ReverbProperties properties{};
    Vector position{0, 0, 0};
    float minDistance = 0, maxDistance = 0;
};

// A built-in unit's processing.
class Effect : public KitObject
{
public:
    virtual ~Effect() = default;
    virtual int ParameterCount() const = 0;
    virtual float DefaultParameter(int index) const = 0;
    // Called with the unit's parameters after any change and a rate change.
    virtual void Configure(const float* parameters, int rate) = 0;
    virtual void Process(const float* in, float* out, int frames, int channels) = 0;
    virtual void Reset() {}
    // True while the unit outputs silence whatever comes in (its inputs are not mixed).
    virtual bool Silent() const { return false; }
};
std::unique_ptr<Effect> MakeEffect(int type);
// The global reverb's unit takes the blended properties of the 3D reverbs.
void SetReverbUnitProperties(Effect& effect, const ReverbProperties* properties, int rate);

struct OpenRequest
{
    SoundData* sound = nullptr;
    std::string name;
    const void* memory = nullptr;
    FileHooks hooks;
    int outputRate = 48000;
};

struct SystemCore
{
    System handle;
    Mutex lock;
    int outputType = kOutputAutoDetect;
    int speakerMode = kSpeakerModeStereo;
    int sampleRate = 48000;
    unsigned int blockLength = 1024;
    int blockCount = 4;
    int softwareChannels = 64;
    int maxChannels = 0;
    bool initialized = false;
    FileHooks fileHooks;
    SystemCallback callback = nullptr;
    RolloffCallback rolloff = nullptr;
    float dopplerScale = 1, distanceFactor = 1, rolloffScale = 1;
    Vector listenerPosition{0, 0, 0}, listenerVelocity{0, 0, 0}, listenerForward{0, 0, 1},
        listenerUp{0, 1, 0};
    void* userData = nullptr;
    int lastDriverCount = -1;
    bool sdlAudioStarted = false;  // this system started SDL's audio

    std::atomic<uint64_t> clock{0};
    uint64_t blockId = 0;
    uint64_t channelSequence = 0;
    KitVector<ChannelData*> channels;  // maxChannels of them, reused
    KitVector<GroupData*> groups;
    KitVector<UnitData*> units;
    KitVector<ReverbData*> reverbs;
    KitVector<SoundData*> sounds;
    GroupData* master = nullptr;
    DSP* outputUnit = nullptr;
    DSP* reverbUnit = nullptr;
    KitVector<ChannelData*> realVoices;  // scratch of the mixer

    // Mixer thread.
    Thread mixerThread;
    std::mutex requestMutex;
    std::condition_variable requestCondition;
    float* requestOut = nullptr;
    unsigned int requestFrames = 0;
    bool requestPending = false;
    bool quit = false;
    void* sdlDevice = nullptr;  // SDL's device id, as an integer

    // Loader thread for non-blocking sounds.
    Thread loaderThread;
    std::mutex loaderMutex;
    std::condition_variable loaderCondition;
    std::deque<OpenRequest> loaderQueue;
    SoundData* loading = nullptr;
    bool loaderQuit = false;
    bool loaderRunning = false;

    // Mixing (SoundMixer.cpp), with the lock held.
    void MixBlock(float* out, unsigned int frames);
    float* Render(UnitData* unit, unsigned int frames);
    // Mixes the channel's next frames into `out` (zeroed first unless
    // accumulating) times `scale`; with no `out` or not audible it only advances.
    void ProduceChannel(ChannelData* channel, float* out, unsigned int frames, bool audible,
                        bool accumulate = false, float scale = 1.0f);
    float GroupGain(const GroupData* group) const;
    float GroupPitch(const GroupData* group) const;
    void Compute3D(ChannelData* channel, bool askRolloff);
    void BlendReverbs();

    // Graph helpers (SoundObjects.cpp).
    UnitData* NewUnit(UnitData::Kind kind, const char* name);
    GroupData* NewGroup(const char* name);
    DSPConnection* Connect(DSP* input, DSP* output, float mix = 1.0f);
    void Disconnect(DSPConnection* connection);
    void DisconnectUnit(UnitData* unit, bool inputs, bool outputs);
    void AttachChannel(ChannelData* channel, GroupData* group);
    void DetachChannel(ChannelData* channel);
    // A channel in use and not ended counts as playing in its group and every
    // group above; call after a change to either, or once after the channel
    // moved to another group (so a group above both never reads 0 between).
    void RecountChannel(ChannelData* channel);
    void EndChannel(ChannelData* channel)
    {
        channel->ended = true;
        RecountChannel(channel);
    }
    // Moves the playing count of `group`'s tree from under `from` to under `to`.
    static void MoveGroupCount(const GroupData* group, GroupData* from, GroupData* to);
    void FreeChannel(ChannelData* channel, bool runCallback);
    void ReleaseUnit(UnitData* unit);
    void ReleaseGroup(GroupData* group);
    void ReleaseSound(SoundData* sound);
    void ResizeUnitBuffers(UnitData* unit);
    // The channels, the master group, the output and reverb units; and back.
    void BuildGraph(int voices);
    void FreeGraph();
    Result StartThreads();
    void StopThreads();
    void QueueLoad(OpenRequest request);
    void WaitForLoad(SoundData* sound);
};

Result CheckCore(SystemCore* core);

}  // namespace sound
