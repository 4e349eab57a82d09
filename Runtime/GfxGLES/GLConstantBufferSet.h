#pragma once
// The uniform buffers that GLSL programs read their constant buffers from,
// each with a CPU copy: writes are compared on the CPU and a changed buffer is
// uploaded once per upload pass.

#include <cstdint>
#include <vector>

class GLCalls;

class GLConstantBufferSet
{
public:
    explicit GLConstantBufferSet(GLCalls& gl) : m_GL(gl) {}
    ~GLConstantBufferSet() { Clear(); }
    GLConstantBufferSet(const GLConstantBufferSet&) = delete;
    GLConstantBufferSet& operator=(const GLConstantBufferSet&) = delete;

    // A buffer for the name and size; nothing when the pair exists.
    void Add(int nameID, uint32_t size);
    // The index of the pair, or -1; a binding of 0 or more becomes its binding point.
    int Find(int nameID, int binding, uint32_t size);
    void ResetBindings();
    // Copies size bytes at offset; false (nothing written) when they do not
    // fit the buffer.
    bool Write(int index, uint32_t offset, const void* data, uint32_t size);
    // Sends the changed buffers and binds the bound ones.
    void Upload();
    void Clear();

    int Count() const { return int(m_Entries.size()); }
    uint32_t GLBuffer(int index) const { return m_Entries[index].buffer; }
    bool IsDirty(int index) const { return m_Entries[index].dirty; }
    int Binding(int index) const { return m_Entries[index].binding; }

private:
    // Name and size are kept whole: packed into one 32-bit word, a size of
    // 65,536 or a name past 65,535 would meet another buffer's key.
    struct Entry
    {
        int nameID;
        uint32_t size;
        std::vector<uint8_t> data;
        uint32_t buffer;
        int binding;
        bool dirty;
    };

    GLCalls& m_GL;
    std::vector<Entry> m_Entries;
};
