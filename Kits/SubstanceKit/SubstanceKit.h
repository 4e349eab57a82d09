#pragma once
// The procedural-texture kit: a small kit of our own with the operations the
// engine's procedural materials call. A package (SubstancePackageFormat.h)
// holds prototypes, each with inputs and outputs; an output is a generator
// over the inputs (flat colour, checker, linear gradient, value noise, an
// image input). The linker takes a package's assembly, builds shuffled
// outputs (each channel from a channel of an output, with levels) and links
// the selected ones into one block of linked data; the kit makes a handle
// from linked data, takes input values and the outputs wanted, and computes
// them on the calling thread, reporting through the context's callbacks.
// Every operation answers 0 on success and a SubstanceError otherwise.
// A context and its handles are used by one thread at a time.

#include <cstddef>
#include <cstdint>

#include "Kits/SubstanceKit/SubstanceOutputRecord.h"

struct SubstanceContext;
struct SubstanceHandle;
struct SubstanceLinkerContext;
struct SubstanceLinkerHandle;

enum SubstanceError : uint32_t
{
    kSubstanceOK = 0,
    kSubstanceErrorInvalidArgument = 1,
    kSubstanceErrorBadVersion = 2,
    kSubstanceErrorBadPackage = 3,
    kSubstanceErrorBadLinkedData = 4,
    kSubstanceErrorUnknownIndex = 5,
    kSubstanceErrorUnknownUID = 6,
    kSubstanceErrorBadType = 7,
    kSubstanceErrorBadFormat = 8,
    kSubstanceErrorNothingSelected = 9,
    kSubstanceErrorOutOfMemory = 10,
    kSubstanceErrorNoImage = 11,
    kSubstanceErrorNotComputed = 12,
    kSubstanceErrorUnknownCallback = 13,
};

constexpr uint32_t kSubstanceContextVersion = 0x10004;
constexpr uint32_t kSubstanceLinkerVersion = 0x10001;
constexpr uint32_t kSubstanceLinkerTarget = 19;

// Kit value types of inputs.
enum SubstanceInputType : uint32_t
{
    kSubstanceInputFloat = 0,  // 0..3: one to four floats
    kSubstanceInputFloat2 = 1,
    kSubstanceInputFloat3 = 2,
    kSubstanceInputFloat4 = 3,
    kSubstanceInputInteger = 4,
    kSubstanceInputImage = 5,
    kSubstanceInputInteger2 = 8,  // 8..10: two to four integers
    kSubstanceInputInteger3 = 9,
    kSubstanceInputInteger4 = 10,
};

// Pixel formats of outputs.
enum SubstanceOutputFormat : uint32_t
{
    kSubstanceFormatRGBA8 = 0,
    kSubstanceFormatPVRTC4 = 7,  // PVRTC 4 bits a pixel, one colour a block
};

// Callback kinds of a context, and the linker's.
enum SubstanceCallbackKind : uint32_t
{
    kSubstanceCallbackOutputComputed = 2,
    kSubstanceCallbackNeedMoreMemory = 3,
    kSubstanceCallbackLinkerUIDChanged = 4,
    kSubstanceCallbackMalloc = 5,
    kSubstanceCallbackFree = 6,
    kSubstanceCallbackTextureInput = 9,
    kSubstanceCallbackPassThrough = 10,
};

// An image input's 32 bytes. The pushed value of an image input points at one
// of these, which the texture-input callback fills: pixels, their size and
// format. The request handed to that callback says what the kit wants.
struct SubstanceTextureInputDesc
{
    void* pixels;      // 0..7
    uint16_t width;    // 8
    uint16_t height;   // 10
    uint8_t format;    // 12: 0 RGBA8, 8 RGB8, 12 L8; +16 for 16-bit channels
    uint8_t reserved;  // 13
    uint8_t mipCount;  // 14
    uint8_t unused15;
    int32_t requestWidth;     // 16
    int32_t requestHeight;    // 20
    uint8_t requestFormat;    // 24
    uint8_t requestMipCount;  // 25
    uint8_t unused26[6];
};
static_assert(sizeof(SubstanceTextureInputDesc) == 32, "the descriptor is 32 bytes");

// The 112-byte hardware-resource record: one byte a core (9 usable, 1 not) at
// 4..35, the memory budget (0: none) at 72.
struct SubstanceHardwareResources
{
    uint8_t bytes[112];
};
constexpr size_t kSubstanceCoreBytesOffset = 4;
constexpr size_t kSubstanceBudgetOffset = 72;

// The 68-byte channel mapping of a shuffled output.
struct SubstanceChannelSource
{
    uint32_t uid;      // the output read
    uint32_t channel;  // 0..3
    float low;         // the channel maps 0..1 to low..high when levels are on
    float high;
};
struct SubstanceChannelMapping
{
    SubstanceChannelSource channels[4];  // red, green, blue, alpha
    uint32_t useLevels;
};
static_assert(sizeof(SubstanceChannelMapping) == 68, "the mapping is 68 bytes");

struct SubstanceOutputDesc
{
    uint32_t uid;
    uint32_t format;
    int32_t mipCount;  // requested; 0 a full chain
};
struct SubstanceInputDesc
{
    uint32_t identifier;
    uint32_t type;
    const char* name;  // valid while the handle lives
};

using SubstanceMallocCallback = void* (*)(size_t size, size_t alignment);
using SubstanceFreeCallback = void (*)(void* pointer);
using SubstanceOutputComputedCallback = void (*)(SubstanceHandle* handle, uint32_t outputIndex,
                                                 size_t userData);
// Called when a computation needs more memory than the budget; the callback
// may set a larger one on the handle before it returns.
using SubstanceNeedMoreMemoryCallback = void (*)(SubstanceHandle* handle, size_t neededBytes);
using SubstanceTextureInputCallback = void (*)(SubstanceHandle* handle, size_t userData,
                                               uint32_t inputIndex, size_t inputUserData,
                                               SubstanceTextureInputDesc* request);
using SubstancePassThroughCallback = size_t (*)(size_t value);
// kind 0: an output UID became new; kind 1: an input identifier did.
using SubstanceLinkerUIDChangedCallback = void (*)(SubstanceLinkerHandle* linker, uint32_t kind,
                                                   uint32_t oldValue, uint32_t newValue);

// Contexts.
uint32_t substanceContextInit(SubstanceContext** context, void* userData, uint32_t version,
                              uint32_t flags);
uint32_t substanceContextSetCallback(SubstanceContext* context, uint32_t kind, void* function);
void* substanceContextGetUserData(const SubstanceContext* context);
uint32_t substanceContextRelease(SubstanceContext* context);

// Handles. The linked data must stay alive while the handle lives.
uint32_t substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context,
                             const void* linkedData, size_t size, void* reserved);
uint32_t substanceHandleRelease(SubstanceHandle* handle);
SubstanceContext* substanceHandleGetContext(const SubstanceHandle* handle);
uint32_t substanceHandleSetHardwareResources(SubstanceHandle* handle, uint32_t flags,
                                             const SubstanceHardwareResources* resources,
                                             const void* second, uint32_t reserved);
uint32_t substanceHandleGetInputDesc(SubstanceHandle* handle, uint32_t index,
                                     SubstanceInputDesc* description);
uint32_t substanceHandleGetOutputDesc(SubstanceHandle* handle, uint32_t index,
                                      SubstanceOutputDesc* description);
uint32_t substanceHandleGetInputCount(const SubstanceHandle* handle);
uint32_t substanceHandleGetOutputCount(const SubstanceHandle* handle);
// flags 0: a value (floats, or int32 for integer types, or a pointer to a
// SubstanceTextureInputDesc for images); 0x800: a hint, value null.
constexpr uint32_t kSubstancePushHint = 0x800;
uint32_t substanceHandlePushSetInput(SubstanceHandle* handle, uint32_t flags, uint32_t index,
                                     uint32_t type, const void* value, size_t userData);
// flags 2: by UID (0x802 as a hint). Value pushes queue the outputs for the
// next computation.
constexpr uint32_t kSubstanceByUID = 0x2;
uint32_t substanceHandlePushOutputs(SubstanceHandle* handle, uint32_t flags, const uint32_t* uids,
                                    uint32_t count, size_t userData);
// Computes the queued outputs on the calling thread; a budget below what one
// output needs asks the need-more-memory callback first.
uint32_t substanceHandleStart(SubstanceHandle* handle, uint32_t flags);
// Hands over a computed output: pixels allocated through the malloc
// callback (the caller frees them), size and mip count in the record.
uint32_t substanceHandleGetOutputs(SubstanceHandle* handle, uint32_t flags, uint32_t uid,
                                   uint32_t count, SubstanceOutputRecord* record);
// Drops whatever was queued and not handed over.
uint32_t substanceHandleFlush(SubstanceHandle* handle);
// The budget set last (0: none).
uint64_t substanceHandleGetMemoryBudget(const SubstanceHandle* handle);
// Outputs the kit computed in this process, on every thread.
uint64_t substanceGetComputedOutputCount();
// Tests: each computation first sleeps this long (0: not at all).
void substanceSetComputationDelay(double seconds);

// The linker.
uint32_t substanceLinkerContextInit(SubstanceLinkerContext** context, uint32_t version,
                                    uint32_t target);
uint32_t substanceLinkerContextSetCallback(SubstanceLinkerContext* context, uint32_t kind,
                                           void* function);
uint32_t substanceLinkerContextRelease(SubstanceLinkerContext* context);
uint32_t substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context);
uint32_t substanceLinkerHandleRelease(SubstanceLinkerHandle* handle);
// Adds every prototype of the package. Output UIDs and input identifiers that
// an earlier push took are renamed, each rename reported to the callback.
uint32_t substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* data,
                                                 size_t size);
uint32_t substanceLinkerHandleCreateOutputShuffle(SubstanceLinkerHandle* handle, uint32_t* newUID,
                                                  uint32_t format, int32_t mipCount,
                                                  uint32_t reserved,
                                                  const SubstanceChannelMapping* mapping);
// Fixes an input (its linked identifier) to four integers: it is no input of
// the linked data any more.
uint32_t substanceLinkerHandleSetConstantInput(SubstanceLinkerHandle* handle, uint32_t identifier,
                                               const int32_t values[4]);
// Mode 2 with UID 0 clears the selection; mode 1 selects the output of a UID.
constexpr uint32_t Substance_Linker_Select_Select = 1;
constexpr uint32_t Substance_Linker_Select_UnselectAll = 2;
uint32_t substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, uint32_t mode,
                                            uint32_t uid);
// Links the shuffled outputs whose every source is selected; the data lives
// until the handle is released.
uint32_t substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const void** data, size_t* size);
