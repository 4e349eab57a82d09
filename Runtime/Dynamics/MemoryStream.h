#pragma once
// Cooked collision data on their way into and out of the kit: a byte buffer
// that either wraps the caller's bytes (read only, not owned) or owns a block
// it grows as it is written.

#include <cstdint>

#include "Kits/Physics3DKit/Physics3D.h"

class MemoryStream final : public physics3d::OutputStream, public physics3d::InputStream
{
public:
    // With data: wraps length bytes. Without: owns a block of length bytes.
    MemoryStream(const uint8_t* data, uint32_t length);
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    ~MemoryStream() override;

    // Appends, growing by 4096 bytes (or twice count for a larger write).
    uint32_t write(const void* source, uint32_t count) override;
    // What is left of it: the wrapped bytes, or what was written.
    uint32_t read(void* destination, uint32_t count) override;

    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetWriteLength() const { return m_WriteLength; }
    uint32_t GetCapacity() const { return m_Capacity; }

private:
    bool m_OwnsBuffer = false;
    uint32_t m_ReadPosition = 0;
    uint32_t m_WriteLength = 0;
    uint32_t m_Capacity = 0;
    uint8_t* m_Data = nullptr;
};
