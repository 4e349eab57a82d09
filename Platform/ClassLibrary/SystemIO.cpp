#include "Platform/ClassLibrary/SystemIO.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Platform/ClassLibrary/SystemException.h"
#include "Platform/ClassLibrary/SystemString.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace System::IO
{
void MemoryStream::ctor(int32_t capacity)
{
    if (capacity < 0)
        ThrowArgumentOutOfRangeException();
    _buffer = ArrayOf<uint8_t>::New(capacity);
    _capacity = capacity;
    _length = 0;
}

void MemoryStream::Reserve(int64_t size)
{
    if (size <= _capacity)
        return;
    if (size > INT32_MAX)
        Throw(New<NotSupportedException>(String::New("Stream too long.")));
    int64_t grown = std::max<int64_t>({size, int64_t{256}, int64_t{_capacity} * 2});
    auto* buffer = ArrayOf<uint8_t>::New(static_cast<int32_t>(std::min<int64_t>(grown, INT32_MAX)));
    if (_length > 0)
        std::memcpy(buffer->Data(), _buffer->Data(), static_cast<size_t>(_length));
    _buffer = buffer;
    _capacity = buffer->get_Length();
}

void MemoryStream::WriteByte(uint8_t value)
{
    Reserve(int64_t{_length} + 1);
    _buffer->Data()[_length++] = value;
}

void MemoryStream::Write(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count)
{
    if (buffer == nullptr)
        ThrowArgumentNullException("buffer");
    if (offset < 0 || count < 0 || count > buffer->get_Length() - offset)
        ThrowArgumentOutOfRangeException();
    if (count == 0)
        return;
    Reserve(int64_t{_length} + count);
    std::memcpy(_buffer->Data() + _length, buffer->Data() + offset, static_cast<size_t>(count));
    _length += count;
}

ArrayOf<uint8_t>* MemoryStream::ToArray()
{
    auto* bytes = ArrayOf<uint8_t>::New(_length);
    if (_length > 0)
        std::memcpy(bytes->Data(), _buffer->Data(), static_cast<size_t>(_length));
    return bytes;
}

void StringReader::ctor(String* s)
{
    if (s == nullptr)
        ThrowArgumentNullException("s");
    _s = s;
    _pos = 0;
}

String* StringReader::ReadLine()
{
    const int32_t length = _s->get_Length();
    if (_pos >= length)
        return nullptr;
    const char16_t* chars = _s->GetChars();
    int32_t end = _pos;
    while (end < length && chars[end] != u'\r' && chars[end] != u'\n')
        ++end;
    String* line = _s->Substring(_pos, end - _pos);
    _pos = end;
    if (_pos < length && chars[_pos++] == u'\r' && _pos < length && chars[_pos] == u'\n')
        ++_pos;
    return line;
}
}  // namespace System::IO

TAVIX_MANAGED_CLASS_METADATA(System::IO::MemoryStream, "mscorlib", "System.IO", "MemoryStream")
{
    using M = System::IO::MemoryStream;
    b.Flags(kScriptingTypeSerializable);
    b.Field("_buffer", &M::_buffer, kScriptingFieldPrivate);
    b.Field("_capacity", &M::_capacity, kScriptingFieldPrivate);
    b.Field("_length", &M::_length, kScriptingFieldPrivate);
    b.Method(".ctor", &M::ctor);
    b.Method("WriteByte", &M::WriteByte);
    b.Method("Write", &M::Write);
    b.Method("get_Length", &M::get_Length);
    b.Method("get_Capacity", &M::get_Capacity);
    b.Method("ToArray", &M::ToArray);
}

TAVIX_MANAGED_CLASS_METADATA(System::IO::StringReader, "mscorlib", "System.IO", "StringReader")
{
    using R = System::IO::StringReader;
    b.Flags(kScriptingTypeSerializable);
    b.Field("_s", &R::_s, kScriptingFieldPrivate);
    b.Field("_pos", &R::_pos, kScriptingFieldPrivate);
    b.Method(".ctor", &R::ctor);
    b.Method("ReadLine", &R::ReadLine);
}
