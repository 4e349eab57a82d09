/*
 * Gives the kit places to write inside shared atlas textures and reports which textures changed.
 * AllocateOutput takes a place and a user count from the runtime manager, SetOutputUpdated flags
 * written outputs, and CommitOutputs turns those flags into the atlas's modified marks, which the
 * manager's Update uploads and clears. The destructor gives the counts back.
 */
#include "Runtime/GI/Enlighten/AtlasedSystem.h"

#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

AtlasedSystem::~AtlasedSystem()
{
    // Only outputs that were counted are given back; the record itself is left to the manager,
    // which frees it once unused.
    for (int i = 0; i < kOutputCount; ++i)
    {
        if (m_Atlas != nullptr && m_Acquired[i])
            m_Atlas->users.fetch_sub(1);
        m_Acquired[i] = false;
        m_OutputData[i] = nullptr;
        m_OutputPitch[i] = 0;
        m_OutputUpdated[i] = false;
    }
}

void AtlasedSystem::AllocateOutput(int32_t output)
{
    // An output already counted is not acquired again, since that would add a second user while
    // the destructor drops only one.
    if (output < 0 || output >= kOutputCount || m_Acquired[output])
        return;
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    if (manager == nullptr)
        return;
    GIAtlasTextures* record = nullptr;
    uint8_t* data = manager->AcquireAtlasOutput(GetGuid(), uint32_t(output), GetOutputWidth(),
                                                GetOutputHeight(), record);
    if (record != nullptr)
    {
        // The record counted this output as a user, with or without a place.
        m_Atlas = record;
        m_Acquired[output] = true;
    }
    m_OutputData[output] = data;
    m_OutputPitch[output] = data != nullptr ? manager->GetAtlasRowBytes(GetGuid()) : 0;
}

uint8_t* AtlasedSystem::GetOutputData(int32_t output) const
{
    return output >= 0 && output < kOutputCount ? m_OutputData[output] : nullptr;
}

int32_t AtlasedSystem::GetOutputPitch(int32_t output) const
{
    return output >= 0 && output < kOutputCount ? m_OutputPitch[output] : 0;
}

void AtlasedSystem::SetOutputUpdated(int32_t output, bool updated)
{
    if (output >= 0 && output < kOutputCount)
        m_OutputUpdated[output] = updated;
}

void AtlasedSystem::CommitOutputs()
{
    for (int i = 0; i < kOutputCount; ++i)
    {
        if (!m_OutputUpdated[i])
            continue;
        m_OutputUpdated[i] = false;
        if (m_Atlas != nullptr)
            m_Atlas->modified[i < 2 ? i : 0] = true;
    }
}
