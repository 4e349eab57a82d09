#pragma once
// Stored forms built value by value in either byte order, for tests, fuzz
// seeds and benchmarks.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Stored forms, byte by byte, in either byte order.
class ByteBuilder
{
public:
    explicit ByteBuilder(bool bigEndian = false) : m_BigEndian(bigEndian) {}

    ByteBuilder& U8(uint8_t value) { return Put(value); }
    ByteBuilder& U16(uint16_t value) { return Put(value); }
    ByteBuilder& U32(uint32_t value) { return Put(value); }
    ByteBuilder& I32(int32_t value) { return Put(value); }
    ByteBuilder& I64(int64_t value) { return Put(value); }
    ByteBuilder& F32(float value) { return Put(value); }
    ByteBuilder& F64(double value) { return Put(value); }
    ByteBuilder& Text(const std::string& text)
    {
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        return *this;
    }
    // Length, characters, zero padding to 4 (from the start of the stream).
    ByteBuilder& String(const std::string& text)
    {
        return U32(uint32_t(text.size())).Text(text).Align();
    }
    ByteBuilder& Reference(int32_t fileID, int64_t pathID) { return I32(fileID).I64(pathID); }
    // Characters and a terminating NUL.
    ByteBuilder& CString(const std::string& text) { return Text(text).U8(0); }
    ByteBuilder& Raw(const uint8_t* data, size_t size)
    {
        m_Bytes.insert(m_Bytes.end(), data, data + size);
        return *this;
    }
    ByteBuilder& Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    const Bytes& Get() const { return m_Bytes; }

private:
    template <class T>
    ByteBuilder& Put(T value)
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        for (size_t i = 0; i < sizeof(T); ++i)
            m_Bytes.push_back(raw[m_BigEndian ? sizeof(T) - 1 - i : i]);
        return *this;
    }

    bool m_BigEndian;
    Bytes m_Bytes;
};
