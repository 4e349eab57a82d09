/*
 * Moves bytes between managed arrays and memory or files, and turns numbers and text into bytes
 * and back. BinaryWriter and BinaryReader keep no bytes between calls: they go through the virtual
 * methods of the Stream they were given, so one format serves memory and files alike. The base
 * Stream builds its single-byte calls on Read and Write, and refuses those two until a derived
 * class supplies them. Failures leave as managed exceptions, with the text for errno added where a
 * file call failed.
 */
#include "Kits/ClassLibrary/SystemIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace System::IO
{
namespace
{
void CheckRange(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count)
{
    if (buffer == nullptr)
        ThrowArgumentNullException("buffer");
    // Subtracting avoids the overflow that offset + count could cause. With length 10 and offset
    // 8, a count of 2 passes and 3 raises; an offset of 12 leaves -2, so even a count of 0 raises.
    if (offset < 0 || count < 0 || count > buffer->get_Length() - offset)
        ThrowArgumentOutOfRangeException();
}

[[noreturn]] void ThrowClosed()
{
    Throw(New<ObjectDisposedException>(String::New("Cannot access a closed Stream.")));
}

[[noreturn]] void ThrowEndOfStream()
{
    Throw(New<EndOfStreamException>(String::New("Unable to read beyond the end of the stream.")));
}

// Reports errno as the failed call left it, so call this before anything else can change it. The
// message has the form: Could not open "a.txt": followed by the system's reason.
[[noreturn]] void ThrowPathError(const char* what, String* path)
{
    std::string message = what;
    message += " \"";
    message += path != nullptr ? path->ToUTF8() : std::string();
    message += "\": ";
    message += std::strerror(errno);
    ThrowIOException(message);
}

std::string PathText(String* path)
{
    if (path == nullptr)
        ThrowArgumentNullException("path");
    return path->ToUTF8();
}
}  // namespace

void ThrowIOException(const std::string& message)
{
    Throw(New<IOException>(String::New(message.c_str(), message.size())));
}

int32_t Stream::Read(ArrayOf<uint8_t>*, int32_t, int32_t)
{
    ThrowNotSupportedException();
}

void Stream::Write(ArrayOf<uint8_t>*, int32_t, int32_t)
{
    ThrowNotSupportedException();
}

// Read is virtual, so this works for a derived class that overrides just Read; it costs a new
// one-element array per byte.
int32_t Stream::ReadByte()
{
    ArrayOf<uint8_t>* one = ArrayOf<uint8_t>::New(1);
    return Read(one, 0, 1) == 1 ? one->Data()[0] : -1;
}

void Stream::WriteByte(uint8_t value)
{
    ArrayOf<uint8_t>* one = ArrayOf<uint8_t>::New(1);
    one->Data()[0] = value;
    Write(one, 0, 1);
}

void MemoryStream::ctor(int32_t capacity)
{
    if (capacity < 0)
        ThrowArgumentOutOfRangeException();
    _buffer = ArrayOf<uint8_t>::New(capacity);
    _capacity = capacity;
    _length = 0;
}

// Copies through Write, so later changes to the caller's array do not reach the stream. Write
// leaves the position at the end, hence the reset to 0 for reading.
void MemoryStream::ctor(ArrayOf<uint8_t>* bytes)
{
    if (bytes == nullptr)
        ThrowArgumentNullException("buffer");
    ctor(bytes->get_Length());
    Write(bytes, 0, bytes->get_Length());
    _position = 0;
}

void MemoryStream::CheckOpen() const
{
    if (_closed)
        ThrowClosed();
}

void MemoryStream::set_Position(int64_t value)
{
    CheckOpen();
    // Compared as 64 bits before narrowing, so a huge value cannot wrap into range. The length
    // itself is allowed: a read there finds the end and a write appends.
    if (value < 0 || value > _length)
        ThrowArgumentOutOfRangeException();
    _position = static_cast<int32_t>(value);
}

int32_t MemoryStream::Read(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count)
{
    CheckRange(buffer, offset, count);
    CheckOpen();
    // May be less than count near the end: with 10 bytes written and the position at 7, asking for
    // 5 copies 3.
    const int32_t n = std::min(count, _length - _position);
    if (n <= 0)
        return 0;
    std::memcpy(buffer->Data() + offset, _buffer->Data() + _position, static_cast<size_t>(n));
    _position += n;
    return n;
}

int32_t MemoryStream::ReadByte()
{
    CheckOpen();
    return _position < _length ? _buffer->Data()[_position++] : -1;
}

// Makes room for size bytes in total, not size more. Writers call it before they take _buffer's
// data pointer, because growing replaces the array.
void MemoryStream::Reserve(int64_t size)
{
    if (size <= _capacity)
        return;
    if (size > INT32_MAX)
        Throw(New<NotSupportedException>(String::New("Stream too long.")));
    // Doubling keeps repeated small writes from copying the buffer each time: capacity 0 grows to
    // 256, then a need for 257 gives 512. The sum is done in 64 bits and capped at INT32_MAX, the
    // largest array length.
    int64_t grown = std::max<int64_t>({size, int64_t{256}, int64_t{_capacity} * 2});
    auto* buffer = ArrayOf<uint8_t>::New(static_cast<int32_t>(std::min<int64_t>(grown, INT32_MAX)));
    if (_length > 0)
        std::memcpy(buffer->Data(), _buffer->Data(), static_cast<size_t>(_length));
    _buffer = buffer;
    _capacity = buffer->get_Length();
}

void MemoryStream::WriteByte(uint8_t value)
{
    CheckOpen();
    Reserve(int64_t{_position} + 1);
    _buffer->Data()[_position++] = value;
    // Overwriting earlier bytes leaves the length alone; it grows just when the position passes
    // it.
    _length = std::max(_length, _position);
}

void MemoryStream::Write(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count)
{
    CheckRange(buffer, offset, count);
    CheckOpen();
    if (count == 0)
        return;
    Reserve(int64_t{_position} + count);
    std::memcpy(_buffer->Data() + _position, buffer->Data() + offset, static_cast<size_t>(count));
    _position += count;
    _length = std::max(_length, _position);
}

// Copies from the start whatever the position is. There is no closed check, so the bytes can still
// be fetched after Close.
ArrayOf<uint8_t>* MemoryStream::ToArray()
{
    auto* bytes = ArrayOf<uint8_t>::New(_length);
    if (_length > 0)
        std::memcpy(bytes->Data(), _buffer->Data(), static_cast<size_t>(_length));
    return bytes;
}

// The mode also decides the access: Open gives a read-only descriptor and Append a write-only one,
// while the others allow both. An unknown mode raises before any file is touched.
void FileStream::ctor(String* path, FileMode mode)
{
    std::string name = PathText(path);
    int flags = 0;
    switch (mode)
    {
        case FileMode::CreateNew:
            flags = O_RDWR | O_CREAT | O_EXCL;
            break;
        case FileMode::Create:
            flags = O_RDWR | O_CREAT | O_TRUNC;
            break;
        case FileMode::Open:
            flags = O_RDONLY;
            break;
        case FileMode::OpenOrCreate:
            flags = O_RDWR | O_CREAT;
            break;
        case FileMode::Truncate:
            flags = O_RDWR | O_TRUNC;
            break;
        case FileMode::Append:
            flags = O_WRONLY | O_CREAT | O_APPEND;
            break;
        default:
            ThrowArgumentOutOfRangeException();
    }
    _path = path;
    // 0644 applies when the call creates the file, and the process's umask can narrow it.
    // O_CLOEXEC keeps the descriptor from passing to a program started with exec.
    _fd = ::open(name.c_str(), flags | O_CLOEXEC, 0644);
    if (_fd < 0)
        ThrowPathError("Could not open", path);
}

// Can answer fewer bytes than asked before the end of the file, so a caller that needs an exact
// count must loop, as BinaryReader::ReadBytes does.
int32_t FileStream::Read(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count)
{
    CheckRange(buffer, offset, count);
    if (_fd < 0)
        ThrowClosed();
    for (;;)
    {
        ssize_t n = ::read(_fd, buffer->Data() + offset, static_cast<size_t>(count));
        if (n >= 0)
            return static_cast<int32_t>(n);
        // A signal can interrupt the call before it reads anything; the same read is then tried
        // again.
        if (errno != EINTR)
            ThrowPathError("Could not read", _path);
    }
}

void FileStream::Write(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count)
{
    CheckRange(buffer, offset, count);
    if (_fd < 0)
        ThrowClosed();
    const uint8_t* bytes = buffer->Data() + offset;
    // write may accept part of the data, so the loop goes on with the rest: if 4096 of 10000 bytes
    // are taken, 5904 remain. An error midway leaves the earlier bytes in the file.
    while (count > 0)
    {
        ssize_t n = ::write(_fd, bytes, static_cast<size_t>(count));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ThrowPathError("Could not write", _path);
        bytes += n;
        count -= static_cast<int32_t>(n);
    }
}

int32_t FileStream::ReadByte()
{
    return Stream::ReadByte();
}

void FileStream::WriteByte(uint8_t value)
{
    Stream::WriteByte(value);
}

void FileStream::Close()
{
    if (_fd < 0)
        return;
    const int fd = _fd;
    // Cleared before the close, so that the stream counts as closed even when the close raises,
    // and a second Close does nothing.
    _fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        ThrowPathError("Could not close", _path);
}

int64_t FileStream::get_Length()
{
    if (_fd < 0)
        ThrowClosed();
    struct stat info;
    if (::fstat(_fd, &info) != 0)
        ThrowPathError("Could not read the size of", _path);
    return info.st_size;
}

void BinaryWriter::ctor(Stream* output)
{
    if (output == nullptr)
        ThrowArgumentNullException("output");
    OutStream = output;
}

void BinaryWriter::WriteBytes(const uint8_t* bytes, int32_t count)
{
    ArrayOf<uint8_t>* buffer = ArrayOf<uint8_t>::New(count);
    std::memcpy(buffer->Data(), bytes, static_cast<size_t>(count));
    OutStream->Write(buffer, 0, count);
}

void BinaryWriter::Write(uint8_t value)
{
    OutStream->WriteByte(value);
}

void BinaryWriter::Write(int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    // Shifts put the lowest byte first whatever the machine's own byte order: 0x01020304 is
    // written as 04 03 02 01.
    const uint8_t bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16),
                              uint8_t(bits >> 24)};
    WriteBytes(bytes, 4);
}

void BinaryWriter::Write(float value)
{
    uint32_t bits;
    // Copies the bit pattern instead of converting the number: 1.0f becomes 0x3F800000, which goes
    // out as 00 00 80 3F. ReadSingle reverses this.
    std::memcpy(&bits, &value, 4);
    Write(static_cast<int32_t>(bits));
}

void BinaryWriter::Write(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = uint8_t(bits >> (8 * i));
    WriteBytes(bytes, 8);
}

void BinaryWriter::Write(String* value)
{
    if (value == nullptr)
        ThrowArgumentNullException("value");
    const std::string utf8 = value->ToUTF8();
    std::vector<uint8_t> bytes;
    // A 32-bit length takes at most five 7-bit groups, so this covers the prefix and the text.
    bytes.reserve(utf8.size() + 5);
    for (uint32_t length = static_cast<uint32_t>(utf8.size());; length >>= 7)
    {
        // The high bit says that another group follows. A length of 300 gives AC (0x2C with the
        // high bit), then 02; a length of 0 still gives one 00 byte.
        const bool more = length >= 0x80;
        bytes.push_back(uint8_t((length & 0x7F) | (more ? 0x80 : 0)));
        if (!more)
            break;
    }
    bytes.insert(bytes.end(), utf8.begin(), utf8.end());
    WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void BinaryWriter::Close()
{
    OutStream->Close();
}

void BinaryReader::ctor(Stream* input)
{
    if (input == nullptr)
        ThrowArgumentNullException("input");
    InStream = input;
}

// Fills exactly count bytes or raises. Short reads are joined by the loop, and bytes taken before
// the end was met stay consumed. The managed buffer is at most 4096 bytes and is reused between
// rounds.
void BinaryReader::ReadBytes(uint8_t* bytes, int32_t count)
{
    ArrayOf<uint8_t>* buffer = ArrayOf<uint8_t>::New(std::min(count, 4096));
    while (count > 0)
    {
        const int32_t n = InStream->Read(buffer, 0, std::min(count, buffer->get_Length()));
        if (n <= 0)
            ThrowEndOfStream();
        std::memcpy(bytes, buffer->Data(), static_cast<size_t>(n));
        bytes += n;
        count -= n;
    }
}

uint8_t BinaryReader::ReadByte()
{
    const int32_t value = InStream->ReadByte();
    // Stream bytes arrive as 0 to 255, so a negative value can mean just the end.
    if (value < 0)
        ThrowEndOfStream();
    return static_cast<uint8_t>(value);
}

int32_t BinaryReader::ReadInt32()
{
    uint8_t bytes[4];
    ReadBytes(bytes, 4);
    return static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                                uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

float BinaryReader::ReadSingle()
{
    const uint32_t bits = static_cast<uint32_t>(ReadInt32());
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

double BinaryReader::ReadDouble()
{
    uint8_t bytes[8];
    ReadBytes(bytes, 8);
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= uint64_t(bytes[i]) << (8 * i);
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

String* BinaryReader::ReadString()
{
    uint32_t length = 0;
    for (int shift = 0;; shift += 7)
    {
        // Shift 28 belongs to the fifth byte, the last that a 32-bit length can need; a sixth
        // raises.
        if (shift > 28)
            Throw(New<FormatException>(
                String::New("Too many bytes in what should have been a 7 bit encoded Int32.")));
        const uint8_t byte = ReadByte();
        // Undoes the writer's grouping: AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
        length |= uint32_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            break;
    }
    if (length > INT32_MAX)
        Throw(New<FormatException>(String::New("The text's length is negative.")));
    // Read piece by piece, so that a damaged length only costs what the stream holds.
    std::string utf8;
    uint8_t piece[4096];
    for (uint32_t left = length; left > 0;)
    {
        const int32_t n = static_cast<int32_t>(std::min<uint32_t>(left, sizeof piece));
        // Returns with the whole piece filled or raises, so all n bytes are valid to append.
        ReadBytes(piece, n);
        utf8.append(reinterpret_cast<const char*>(piece), static_cast<size_t>(n));
        left -= static_cast<uint32_t>(n);
    }
    return String::New(utf8.c_str(), utf8.size());
}

void BinaryReader::Close()
{
    InStream->Close();
}

bool FileExists(String* path)
{
    if (path == nullptr)
        return false;
    struct stat info;
    // stat follows symbolic links, so a link to a regular file counts, while a folder gives false.
    return ::stat(path->ToUTF8().c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void FileDelete(String* path)
{
    if (::unlink(PathText(path).c_str()) != 0 && errno != ENOENT)
        ThrowPathError("Could not delete", path);
}

void FileReplace(String* source, String* destination)
{
    if (std::rename(PathText(source).c_str(), PathText(destination).c_str()) != 0)
        ThrowPathError("Could not move a file over", destination);
}

void DirectoryCreate(String* path)
{
    std::string name = PathText(path);
    // Creates one level per separator, from the top down: "a/b/c" makes "a", "a/b" and "a/b/c".
    // Starting at 1 skips the leading slash of an absolute path.
    for (size_t i = 1; i <= name.size(); ++i)
    {
        if (i < name.size() && name[i] != '/')
            continue;
        std::string part = name.substr(0, i);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            ThrowPathError("Could not create the folder", path);
    }
    // EEXIST is also what mkdir gives for a plain file of that name, so the final path is checked
    // to be a folder. An empty path skips the loop and fails here.
    struct stat info;
    if (::stat(name.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        ThrowPathError("Could not create the folder", path);
}

String* PathGetDirectoryName(String* path)
{
    if (path == nullptr)
        return nullptr;
    const char16_t* chars = path->GetChars();
    // The separator is dropped except at the root: "/a/b" gives "/a", but "/a" gives "/".
    for (int32_t i = path->get_Length() - 1; i >= 0; --i)
        if (chars[i] == u'/')
            return path->Substring(0, i == 0 ? 1 : i);
    return String::New("");
}

TAVIX_MANAGED_ENUM_METADATA(FileMode, "mscorlib", "System.IO", "FileMode");

void StringReader::ctor(String* s)
{
    if (s == nullptr)
        ThrowArgumentNullException("s");
    _s = s;
    _pos = 0;
}

String* StringReader::ReadLine()
{
    // A line end at the close of the text starts no further line: "a\n" yields "a" and then null,
    // whereas "a\n\n" yields an empty line between them.
    const int32_t length = _s->get_Length();
    if (_pos >= length)
        return nullptr;
    const char16_t* chars = _s->GetChars();
    int32_t end = _pos;
    while (end < length && chars[end] != u'\r' && chars[end] != u'\n')
        ++end;
    String* line = _s->Substring(_pos, end - _pos);
    _pos = end;
    // The order of the tests matters: the first line-end character is stepped over, and a second
    // one just when the pair is CR LF. In "a\r\nb" the position goes from 1 to 2 to 3, so the next
    // line is "b".
    if (_pos < length && chars[_pos++] == u'\r' && _pos < length && chars[_pos] == u'\n')
        ++_pos;
    return line;
}
}  // namespace System::IO

TAVIX_MANAGED_CLASS_REGISTRATION(System::IO::IOException, "mscorlib", "System.IO", "IOException",
                                 IO_EXCEPTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(System::IO::EndOfStreamException, "mscorlib", "System.IO",
                                 "EndOfStreamException", END_OF_STREAM_EXCEPTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(System::IO::Stream, "mscorlib", "System.IO", "Stream",
                                 STREAM_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(System::IO::MemoryStream, "mscorlib", "System.IO", "MemoryStream",
                                 MEMORY_STREAM_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(System::IO::FileStream, "mscorlib", "System.IO", "FileStream",
                                 FILE_STREAM_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(System::IO::BinaryWriter, "mscorlib", "System.IO", "BinaryWriter",
                                 BINARY_WRITER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(System::IO::BinaryReader, "mscorlib", "System.IO", "BinaryReader",
                                 BINARY_READER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(System::IO::StringReader, "mscorlib", "System.IO", "StringReader",
                                 STRING_READER_MEMBERS);
