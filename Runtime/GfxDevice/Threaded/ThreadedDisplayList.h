#pragma once
// A block of device commands recorded once by the threaded client and played
// many times. Values that come from properties are patched into the recorded
// bytes at play time: sent after the call command for the worker to write in,
// or written in place when the list plays at once on the caller's thread.
// Playing also brings the client's cached fog, program stages and stencil
// bits to where the recorded calls leave them.

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

class CommandStreamBuffer;
class GfxDeviceClient;
struct DisplayListContext;
namespace Shadron
{
class PropertySheet;
}

class GfxDisplayList : public ThreadSharedObject
{
public:
    // Property values for the list's patches come from props (may be null).
    virtual void Play(const Shadron::PropertySheet* props) = 0;
};

class ThreadedDisplayList : public GfxDisplayList
{
public:
    enum : uint32_t
    {
        kFogRecordSize = 32,
    };

    ThreadedDisplayList(GfxDeviceClient& client, const void* data, uint32_t size,
                        const DisplayListContext& context);
    ~ThreadedDisplayList() override;

    void Play(const Shadron::PropertySheet* props) override;
    // Reads the values that follow a call command and writes them into the
    // recorded data; with apply clear only consumes them.
    void ReadPatchValues(CommandStreamBuffer& stream, bool apply = true);

    const void* GetData() const { return m_Data.data(); }
    uint32_t GetSize() const { return uint32_t(m_Data.size()); }
    const PatchSet& GetPatches() const { return m_Patches; }
    int32_t GetFogState() const { return m_FogState; }
    const uint8_t* GetFogRecord() const
    {
        return m_FogState >= 0 ? m_FogData.data() + m_FogState : nullptr;
    }

private:
    // Each patch's value, kind by kind in the order sent, into out (a stream
    // slot or the data at the patch's offset).
    template <typename Sink>
    static void ForEachValue(const PatchSet& patches, const Shadron::PropertySheet* props,
                             Sink&& sink);
    static void ApplyInPlace(const PatchSet& patches, const Shadron::PropertySheet* props,
                             uint8_t* data);

    GfxDeviceClient& m_Client;
    dynamic_array<uint8_t> m_Data;
    PatchSet m_Patches;
    dynamic_array<uint8_t> m_FogData;
    PatchSet m_FogPatches;
    bool m_ShadersSet;
    bool m_StageActive[kShaderStageCount];
    int32_t m_FogState;
    int32_t m_StencilRefBits;
    // The lists this one calls, each held by one reference.
    dynamic_array<ThreadedDisplayList*> m_CalledLists;
};
