// Result texts, memory hooks and the test seam.

#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

#include "Kits/Sound/SoundInternal.h"

namespace sound
{
namespace
{
// Texts by code; codes without a meaning of ours say so.
const char* const kErrorTexts[kLastResult + 1] = {
    "No errors.",                                                 // 0
    "A tag of the file could not be read.",                       // 1
    "A sound kit call failed.",                                   // 2
    "The channel was given a format it does not support.",        // 3
    "The disc device is not available.",                          // 4
    "The disc device failed.",                                    // 5
    "The disc format is not supported.",                          // 6
    "A track of the disc could not be read.",                     // 7
    "The disc has no tracks.",                                    // 8
    "A recursive channel group was refused.",                     // 9
    "No free channel is left to play on.",                        // 10
    "The codec could not be set up.",                             // 11
    "The DSP unit is already connected there.",                   // 12
    "The DSP connection would make a loop.",                      // 13
    "The DSP unit was not found.",                                // 14
    "The DSP unit is running and cannot be changed now.",         // 15
    "The DSP unit has too many connections.",                     // 16
    "The file is damaged.",                                       // 17
    "A file buffer is too small.",                                // 18
    "The file could not be read.",                                // 19
    "The file could not be positioned.",                          // 20
    "The file is on a disc that was ejected.",                    // 21
    "The end of the file was reached.",                           // 22
    "The file was not found.",                                    // 23
    "The file could not be opened.",                              // 24
    "The data is in a format the kit does not play.",             // 25
    "The audio device is already in use.",                        // 26
    "The audio device hardware could not be created.",            // 27
    "The audio device cannot take the requested format.",         // 28
    "The audio device has too few voices.",                       // 29
    "The audio device is not available.",                         // 30
    "The audio device failed.",                                   // 31
    "The audio device refused the call.",                         // 32
    "The file handle is not valid.",                              // 33
    "A hardware voice was asked for on an output without them.",  // 34
    "The operation is not valid in 3D.",                          // 35
    "The handle is not valid.",                                   // 36
    "A parameter is not valid.",                                  // 37
    "The operation is not valid now.",                            // 38
    "The speaker is not valid for this mode.",                    // 39
    "The sync point is not valid.",                               // 40
    "The sound is not a stream.",                                 // 41
    "No more sounds may be loaded this way.",                     // 42
    "Not enough memory.",                                         // 43
    "The memory is not accessible to the hardware.",              // 44
    "Not enough sound memory.",                                   // 45
    "The operation is for 3D sounds only.",                       // 46
    "The operation needs hardware voices.",                       // 47
    "The operation needs software voices.",                       // 48
    "The connection to the network failed.",                      // 49
    "The network address could not be resolved.",                 // 50
    "A socket could not be opened.",                              // 51
    "The network operation timed out.",                           // 52
    "The output device could not be set up.",                     // 53
    "The resource is not ready yet.",                             // 54
    "The output is already in use.",                              // 55
    "The output could not be created.",                           // 56
    "The output failed.",                                         // 57
    "The output could not start.",                                // 58
    "The output driver is not supported.",                        // 59
    "The plug-in could not be loaded.",                           // 60
    "The plug-in failed.",                                        // 61
    "A plug-in resource is missing.",                             // 62
    "The plug-in is not the right version.",                      // 63
    "The recording device failed.",                               // 64
    "The reverb instance is not valid.",                          // 65
    "The operation needs a sub-sound.",                           // 66
    "The sub-sound is already in use.",                           // 67
    "The sub-sound cannot be shared.",                            // 68
    "The sub-sound is not in the list.",                          // 69
    "A tag was not found.",                                       // 70
    "Too many channels for the format.",                          // 71
    "A feature is not built in.",                                 // 72
    "The format is not supported by the output.",                 // 73
    "The kit was given an unknown parameter.",                    // 74
    "The music file has no tracks to play.",                      // 75
    "The sound bank is damaged.",                                 // 76
    "The object version does not match.",                         // 77
    "The sound's data was lost.",                                 // 78
    "The operation was not expected now.",                        // 79
    "The operation is not supported.",                            // 80
    "The event could not be found.",                              // 81
    "The event failed.",                                          // 82
    "The event has no more instances.",                           // 83
    "The event data is damaged.",                                 // 84
    "The event is not loaded.",                                   // 85
    "The event project could not be found.",                      // 86
    "The event name is not unique.",                              // 87
    "The music bank is not loaded.",                              // 88
    "The music cue could not be found.",                          // 89
    "The music parameter could not be found.",                    // 90
    "The music data is damaged.",                                 // 91
    "The music segment could not be found.",                      // 92
    "The music theme could not be found.",                        // 93
    "The music system failed.",                                   // 94
    "The script object is not valid.",                            // 95
};

// These hooks and the mask are set together by Memory_Initialize and read by Hooked, KitAlloc and
// KitFree. While they are null the kit's memory comes from malloc and free.
MemoryAllocHook s_Alloc = nullptr;
MemoryReallocHook s_Realloc = nullptr;
MemoryFreeHook s_Free = nullptr;
uint32_t s_TypeMask = kMemoryAll;

// Decides per block whether the caller's hooks or the C heap serve it. Both hooks must be set,
// because memory taken from one allocator has to go back to the same one. kMemoryNormal blocks use
// the hooks whatever the mask says; other types need at least one bit in common with it. KitAlloc
// and KitFree both ask here, so the answer for a block must not change between its allocation and
// its release.
bool Hooked(uint32_t type)
{
    return s_Alloc && s_Free && (type == kMemoryNormal || (type & s_TypeMask) != 0);
}
}  // namespace

// Looks the text up by the code itself, so the order of kErrorTexts must follow the result codes.
// The returned strings are literals and need no freeing.
const char* ErrorText(Result result)
{
    // The range test keeps the index inside the table, whose last entry is kLastResult.
    if (result < 0 || result > kLastResult)
        return "Unknown error.";
    return kErrorTexts[result];
}

// Gives the packed size of one sample of one channel, and 0 for a format without a fixed size.
// OpenDecoders uses the 0 to refuse raw data, since frame sizes computed from it are later
// divisors.
int BytesPerSample(int format)
{
    switch (format)
    {
        case kFormatPCM8:
            return 1;
        case kFormatPCM16:
            return 2;
        // Packed 24-bit samples take three bytes with no padding, which is the step ConvertPCM
        // walks by.
        case kFormatPCM24:
            return 3;
        case kFormatPCM32:
            return 4;
        case kFormatPCMFloat:
            return 4;
        default:
            return 0;
    }
}

// Turns a level in hundredths of a decibel into a linear factor: 0 gives 1.0, -600 gives about
// 0.5, -2000 gives 0.1, and a positive 2000 gives 10.
float LevelToGain(float level)
{
    // At -100 dB and below the result is exactly zero rather than the 0.00001 the formula would
    // give, so such a level is true silence.
    if (level <= -10000.0f)
        return 0.0f;
    return std::pow(10.0f, level / 2000.0f);
}

// Installs the memory hooks, or goes back to malloc and free when both are null. All checks run
// before the first assignment, so a refused call leaves the earlier hooks in force. Call it while
// no kit memory is held: a block allocated under the old setting would otherwise be released
// through the new one.
Result Memory_Initialize(void* pool, int poolLength, MemoryAllocHook alloc,
                         MemoryReallocHook realloc, MemoryFreeHook free, uint32_t typeMask)
{
    SOUND_CALL_SEAM("Memory_Initialize");
    // A fixed memory pool is not offered, so a pool pointer or a length alone is enough to refuse
    // the call.
    if (pool || poolLength != 0)
        return kErrUnsupported;
    // Both or neither: an allocation hook without its free hook, or the reverse, is refused.
    if ((alloc == nullptr) != (free == nullptr))
        return kErrInvalidParam;
    s_Alloc = alloc;
    s_Realloc = realloc;
    s_Free = free;
    s_TypeMask = typeMask;
    return kOK;
}

Result Debug_SetLevel(unsigned int)
{
    // Passes through the test seam like the other calls, so tests can watch it or make it fail;
    // the level itself has no effect.
    SOUND_CALL_SEAM("Debug_SetLevel");
    return kOK;
}

// Allocates from the hooks or the heap and returns null on failure. The block must go back through
// KitFree with the same type, since the type picks the allocator.
void* KitAlloc(size_t size, uint32_t type)
{
    // malloc may answer a zero size with null; asking for one byte keeps null as a sign of
    // failure.
    if (size == 0)
        size = 1;
    // The hook takes an unsigned int. A larger size fails here instead of being cut by the cast,
    // which would turn 4294967297 bytes into 1.
    if (Hooked(type))
        return size > UINT32_MAX ? nullptr
                                 : s_Alloc(static_cast<unsigned int>(size), type, "sound");
    return std::malloc(size);
}

void KitFree(void* ptr, uint32_t type)
{
    // Null is dropped before the hook is reached, so the caller's free hook does not have to cope
    // with it.
    if (!ptr)
        return;
    if (Hooked(type))
        s_Free(ptr, type, "sound");
    else
        std::free(ptr);
}

namespace testing
{
namespace
{
// Guards the observer with its data, and the failing call's name with its result, so that
// EnterCall reads matching pairs.
std::mutex s_SeamMutex;
CallObserver s_Observer = nullptr;
void* s_ObserverData = nullptr;
std::string s_FailCall;
Result s_FailResult = kOK;
// True while an observer or a failure is set. It lets EnterCall return without the mutex when no
// test uses the seam.
std::atomic<bool> s_SeamSet{false};
// Stays at -1 until a test sets a count. It is atomic by itself and takes no part in the mutex.
std::atomic<int> s_DriverCount{-1};
}  // namespace

void OverrideDriverCount(int count)
{
    s_DriverCount = count;
}

int DriverCountOverride()
{
    return s_DriverCount.load();
}

// Replaces the observer and its data as one step; a null observer removes it. A call that copied
// the old pair just before may still run it, so the old data has to stay valid until such calls
// are done.
void SetCallObserver(CallObserver observer, void* userData)
{
    std::lock_guard<std::mutex> lock(s_SeamMutex);
    s_Observer = observer;
    s_ObserverData = userData;
    // The flag is worked out from both settings, so removing the observer does not switch off a
    // failure that is still set.
    s_SeamSet = s_Observer || s_FailResult != kOK;
}

// Makes every later call with this name return the given result until it is changed. There is one
// slot: a second FailCall replaces the first. A null name, or a result of kOK, clears it.
void FailCall(const char* call, Result result)
{
    std::lock_guard<std::mutex> lock(s_SeamMutex);
    s_FailCall = call ? call : "";
    s_FailResult = call ? result : kOK;
    s_SeamSet = s_Observer || s_FailResult != kOK;
}

void ClearFailures()
{
    FailCall(nullptr, kOK);
}

// Reports a kit call to the observer and returns the result it should fail with, or kOK to let it
// go on.
Result EnterCall(const char* call)
{
    // The relaxed read is enough because the settings themselves are read under the mutex. A call
    // running at the same time as a change may still miss it.
    if (!s_SeamSet.load(std::memory_order_relaxed))
        return kOK;
    CallObserver observer;
    void* data;
    Result result = kOK;
    {
        // The pair is copied under the lock and the observer called after it is released, so an
        // observer can call the kit or change the seam without locking the mutex twice.
        std::lock_guard<std::mutex> lock(s_SeamMutex);
        observer = s_Observer;
        data = s_ObserverData;
        // The name is compared as text, so the caller's string need not be the same pointer.
        if (s_FailResult != kOK && s_FailCall == call)
            result = s_FailResult;
    }
    // The observer is told of the call even when it is about to fail.
    if (observer)
        observer(call, data);
    return result;
}
}  // namespace testing
}  // namespace sound
