/*
 * Pairs CPU bytes with GL uniform buffers. Find turns a name and size into the index Write takes;
 * Upload then sends dirty entries whole and binds those with a binding point. Indices hold until
 * Clear, as entries are only appended.
 */
#include "Runtime/GfxGLES/GLConstantBufferSet.h"

#include <cstring>

#include "Runtime/GfxGLES/GLCalls.h"

void GLConstantBufferSet::Add(int nameID, uint32_t size)
{
    if (Find(nameID, -1, size) >= 0)
        return;
    // Starts dirty because the GL buffer is created without data, so the first Upload sends these
    // zeros.
    Entry entry{nameID, size, std::vector<uint8_t>(size, 0), 0, -1, true};
    entry.buffer = m_GL.CreateBuffer(kGLBufferUniform, intptr_t(size), nullptr, GL_DYNAMIC_DRAW);
    m_Entries.push_back(std::move(entry));
}

int GLConstantBufferSet::Find(int nameID, int binding, uint32_t size)
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        Entry& entry = m_Entries[i];
        if (entry.nameID != nameID || entry.size != size)
            continue;
        // A negative binding, as Add passes, leaves the stored one alone.
        if (binding >= 0)
            entry.binding = binding;
        return int(i);
    }
    return -1;
}

void GLConstantBufferSet::ResetBindings()
{
    for (Entry& entry : m_Entries)
        entry.binding = -1;
}

bool GLConstantBufferSet::Write(int index, uint32_t offset, const void* data, uint32_t size)
{
    if (index < 0 || size_t(index) >= m_Entries.size())
        return false;
    Entry& entry = m_Entries[size_t(index)];
    // Testing offset first keeps the subtraction from wrapping: in 64 bytes, offset 60 leaves 4,
    // so size 8 is refused.
    if (offset > entry.size || size > entry.size - offset)
        return false;
    uint8_t* target = entry.data.data() + offset;
    if (memcmp(target, data, size) == 0)
        return true;
    memcpy(target, data, size);
    entry.dirty = true;
    return true;
}

void GLConstantBufferSet::Upload()
{
    for (Entry& entry : m_Entries)
    {
        if (entry.dirty)
            m_GL.BufferSubData(entry.buffer, kGLBufferUniform, 0, intptr_t(entry.size),
                               entry.data.data());
        // Clean entries are bound too, since a binding can change without a write.
        if (entry.binding >= 0)
            m_GL.BindUniformBuffer(entry.binding, entry.buffer);
        entry.dirty = false;
    }
}

void GLConstantBufferSet::Clear()
{
    for (Entry& entry : m_Entries)
        if (entry.buffer != 0)
            m_GL.DeleteBuffer(entry.buffer);
    m_Entries.clear();
}
