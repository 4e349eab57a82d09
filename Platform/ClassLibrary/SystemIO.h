#pragma once
// System.IO.MemoryStream, as far as writers of byte sequences need it (a
// growable byte buffer with a starting capacity, written at its end), and
// System.IO.StringReader, which reads a text line by line.

#include <cstdint>

#include "Platform/ClassLibrary/SystemArray.h"
#include "Platform/ClassLibrary/SystemString.h"

namespace System::IO
{
class MemoryStream : public Object
{
    TAVIX_MANAGED_CLASS(MemoryStream, Object)

    // A negative capacity raises System.ArgumentOutOfRangeException.
    void ctor(int32_t capacity);

    void WriteByte(uint8_t value);
    // count bytes of buffer from offset; a range outside it raises
    // System.ArgumentOutOfRangeException.
    void Write(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count);
    int64_t get_Length() const { return _length; }
    int32_t get_Capacity() const { return _capacity; }
    // A new array of the written bytes.
    ArrayOf<uint8_t>* ToArray();

    ArrayOf<uint8_t>* _buffer;
    int32_t _capacity;
    int32_t _length;

private:
    void Reserve(int64_t size);
};

class StringReader : public Object
{
    TAVIX_MANAGED_CLASS(StringReader, Object)

    // A null text raises System.ArgumentNullException.
    void ctor(String* s);
    // The next line without its end (CR, LF or CR LF); null after the last.
    String* ReadLine();

    String* _s;
    int32_t _pos;
};
}  // namespace System::IO
