/*
 * Keeps a private copy of recorded command bytes and refreshes the patched values in it for each
 * play. The constructor takes the bytes, the patches and the recording's end state from the
 * context. Play resolves every patch, then either sends the values behind a call command or writes
 * them into m_Data and runs the list at once. For a sent call, ReadPatchValues must take the slots
 * back in the same kSlots order. Play finishes by moving the client's cached state to where the
 * list leaves it.
 */
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"

#include <cstring>

#include "Runtime/GfxDevice/ShaderPropertyCalls.h"
#include "Runtime/GfxDevice/Threaded/DisplayListContext.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedCommandWriter.h"

namespace
{
// A patch kind's value: its size in the data and its slot in the stream.
struct PatchSlot
{
    PatchSet::Kind kind;
    // Can be less than slotSize: a texture takes 16 bytes in the stream but only 13 go into the
    // data, so the 3 recorded bytes after it keep their contents.
    uint32_t size;       // copied into the data
    uint32_t slotSize;   // taken in the stream
    // With 1 a slot follows the previous one directly; with 8, a texture after a float that ended
    // at offset 12 starts at 16.
    uint32_t alignment;  // of the slot in the stream
};
// In the order values are sent and applied.
constexpr PatchSlot kSlots[] = {
    {PatchSet::kFloat, 4, 4, 1},     {PatchSet::kVector, 16, 16, 1}, {PatchSet::kMatrix, 64, 64, 1},
    {PatchSet::kTexture, 13, 16, 8}, {PatchSet::kBuffer, 8, 8, 8},
};

// The value of one patch into out (slotSize bytes): the direct value, the
// property's, or the kind's default.
void PatchValue(PatchSet::Kind kind, const GpuValuePatch& patch,
                const Shadron::PropertySheet* props, uint8_t* out)
{
    // A direct source wins over the property sheet. Its pointer is read again on each play, so
    // what it points to must still exist then.
    const ShaderPropertyCalls& properties = g_ShaderPropertyCalls.Filled();
    switch (kind)
    {
        case PatchSet::kFloat:
        {
            const float* value = static_cast<const float*>(patch.source);
            if (value == nullptr && props != nullptr)
                value = properties.sheetFloat(*props, patch.nameID);
            const float result = value != nullptr ? *value : 0.0f;
            std::memcpy(out, &result, 4);
            break;
        }
        case PatchSet::kVector:
        {
            const void* value = patch.source;
            if (value == nullptr && props != nullptr)
                value = properties.sheetVector(*props, patch.nameID);
            if (value != nullptr)
                std::memcpy(out, value, 16);
            else
                std::memset(out, 0, 16);
            break;
        }
        case PatchSet::kMatrix:
        {
            const void* value = patch.source;
            if (value == nullptr && props != nullptr)
                value = properties.sheetMatrix(*props, patch.nameID);
            // A missing matrix becomes the identity, not zeros as for a vector: a zero matrix
            // would collapse whatever it transforms.
            Matrix4x4f identity;
            identity.SetIdentity();
            std::memcpy(out, value != nullptr ? value : identity.GetPtr(), 64);
            break;
        }
        // The sheet is not asked for textures; without a direct source the default-constructed
        // binding is used.
        case PatchSet::kTexture:
        {
            TextureBinding binding;
            if (patch.source != nullptr)
                GpuProgramParameters::GetTextureBinding(
                    *static_cast<Shadron::TexEnv*>(const_cast<void*>(patch.source)), binding);
            std::memcpy(out, &binding, sizeof(binding));
            break;
        }
        case PatchSet::kBuffer:
        {
            const void* value = patch.source;
            if (value == nullptr && props != nullptr)
                value = properties.sheetBuffer(*props, patch.nameID);
            const uint64_t buffer =
                value != nullptr ? *static_cast<const ComputeBufferID*>(value) : 0;
            std::memcpy(out, &buffer, 8);
            break;
        }
        default:
            break;
    }
}
}  // namespace

// m_FogState first holds the fog record's offset in the recording. A negative value is kept as it
// is; any other is replaced below by an offset into m_FogData.
ThreadedDisplayList::ThreadedDisplayList(GfxDeviceClient& client, const void* data, uint32_t size,
                                         const DisplayListContext& context)
    : m_Client(client), m_Data(kMemDynamicArray), m_Patches(context.patches),
      m_FogData(kMemDynamicArray), m_ShadersSet(context.shadersSet),
      m_FogState(context.fogParamsOffset), m_StencilRefBits(context.stencilRefBits),
      m_CalledLists(context.calledLists)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_Data.assign(bytes, bytes + size);
    std::memcpy(m_StageActive, context.stageActive, sizeof(m_StageActive));
    if (context.fogParamsOffset < 0)
        return;
    // The fog record and the patches inside it, rebased onto the copy.
    const uint32_t fogOffset = uint32_t(context.fogParamsOffset);
    // m_FogData is still empty, so this gives 0. With its own copy of the record the client can
    // read fog without touching m_Data, which ReadPatchValues writes while commands are being
    // read.
    m_FogState = int32_t(m_FogData.size());
    m_FogData.assign(bytes + fogOffset, bytes + fogOffset + kFogRecordSize);
    for (PatchSet::Kind kind :
         {PatchSet::kFloat, PatchSet::kVector, PatchSet::kMatrix, PatchSet::kBuffer})
        for (const GpuValuePatch& patch : m_Patches.Get(kind))
            if (patch.offset >= fogOffset && patch.offset < fogOffset + kFogRecordSize)
            {
                // With the record at 200, a patch at 212 moves to 12, while one at 232 is already
                // past the 32 bytes and is skipped above.
                GpuValuePatch moved = patch;
                moved.offset = patch.offset - fogOffset + uint32_t(m_FogState);
                m_FogPatches.Add(kind, moved);
            }
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    // Gives back the reference Play took for each recorded call; a list called twice is stored
    // twice and released twice.
    for (ThreadedDisplayList* list : m_CalledLists)
        list->Release(kMemGfxThread);
}

template <typename Sink>
void ThreadedDisplayList::ForEachValue(const PatchSet& patches, const Shadron::PropertySheet* props,
                                       Sink&& sink)
{
    // Holds the largest slot, a matrix of 64 bytes; a kind with a larger slot needs more room
    // here.
    uint8_t value[64];
    for (const PatchSlot& slot : kSlots)
        for (const GpuValuePatch& patch : patches.Get(slot.kind))
        {
            PatchValue(slot.kind, patch, props, value);
            sink(slot, patch, value);
        }
}

// Offsets count from data, so m_Patches belongs with m_Data and m_FogPatches with m_FogData;
// mixing them would write at the wrong place.
void ThreadedDisplayList::ApplyInPlace(const PatchSet& patches, const Shadron::PropertySheet* props,
                                       uint8_t* data)
{
    ForEachValue(patches, props,
                 [data](const PatchSlot& slot, const GpuValuePatch& patch, const uint8_t* value)
                 { std::memcpy(data + patch.offset, value, slot.size); });
}

// When serialising, the values travel in the stream instead of going into m_Data, because earlier
// plays of this list may still be waiting there and each needs its own values.
void ThreadedDisplayList::Play(const Shadron::PropertySheet* props)
{
    GfxDeviceClient& client = m_Client;
    if (client.IsSerializing())
    {
        AddRef();  // released by the worker at the list's end
        // Recorded into another list, the call is replayed with every play of
        // that list: the worker takes a reference per replay, and this one
        // stays with the recording list.
        if (client.IsRecording())
            client.GetCurrentContext().calledLists.push_back(this);
        // The reference is already held here, so a caller that drops the list right after Play
        // cannot destroy it before its call is read.
        ThreadedCommandWriter writer(client.GetCurrentQueue(), kGfxCmdDisplayListCall);
        writer.Pointer(this);
        writer.Skip();
        CommandStreamBuffer& stream = client.GetCurrentQueue();
        ForEachValue(m_Patches, props,
                     [&stream](const PatchSlot& slot, const GpuValuePatch&, const uint8_t* value)
                     {
                         void* out = stream.GetWriteDataPointer(slot.slotSize, slot.alignment);
                         std::memcpy(out, value, slot.slotSize);
                     });
        writer.End();
    }
    else
    {
        // Writing in place is possible here because the list runs before Play returns. Without a
        // worker or a real device nothing runs, but the cached state below is still updated.
        ApplyInPlace(m_Patches, props, m_Data.data());
        GfxDeviceWorker* worker = client.GetWorker();
        if (worker != nullptr && worker->GetRealDevice() != nullptr)
            worker->CallDisplayListImmediate(this);
    }

    // The fog patches are resolved separately into the client's copy, so the cached fog carries
    // the values of this play.
    if (!m_FogData.empty())
        ApplyInPlace(m_FogPatches, props, m_FogData.data());
    // Three cases: the list turned fog off, it left a record at m_FogState, or another negative
    // value, where the cached fog stays as it was.
    if (m_FogState == DisplayListContext::kFogDisabled)
        client.SetCachedFogDisabled();
    else if (m_FogState >= 0)
    {
        GfxFogParams fog;
        std::memcpy(&fog, m_FogData.data() + m_FogState, sizeof(fog));
        client.SetCachedFog(fog);
    }
    if (m_ShadersSet)
        std::memcpy(client.GetCurrentContext().stageActive, m_StageActive, sizeof(m_StageActive));
    client.SetStencilRefBits(m_StencilRefBits);
}

// Call this once per call command, even if the values are not wanted: a list with one float and
// one matrix has 68 bytes to pass before the next command can be read.
void ThreadedDisplayList::ReadPatchValues(CommandStreamBuffer& stream, bool apply)
{
    for (const PatchSlot& slot : kSlots)
        for (const GpuValuePatch& patch : m_Patches.Get(slot.kind))
        {
            const void* value = stream.GetReadDataPointer(slot.slotSize, slot.alignment);
            if (apply)
                std::memcpy(m_Data.data() + patch.offset, value, slot.size);
        }
}
