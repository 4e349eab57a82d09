#pragma once
// System.IO: the Stream base; MemoryStream (a growable byte buffer with a
// starting capacity, or over given bytes, written at its end and read from its
// position); FileStream over a file descriptor; BinaryWriter and BinaryReader
// (little-endian numbers, texts as a 7-bit-encoded byte length and UTF-8);
// File and Directory operations; and StringReader, which reads a text line by
// line.

#include <cstdint>
#include <string>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace System::IO
{
#define IO_EXCEPTION_MEMBERS(X) X(Flags, kScriptingTypeSerializable)

class IOException : public SystemException
{
    TAVIX_MANAGED_CLASS(IOException, SystemException)

    TAVIX_MANAGED_MEMBERS(IO_EXCEPTION_MEMBERS)
};

#define END_OF_STREAM_EXCEPTION_MEMBERS(X) X(Flags, kScriptingTypeSerializable)

class EndOfStreamException : public IOException
{
    TAVIX_MANAGED_CLASS(EndOfStreamException, IOException)

    TAVIX_MANAGED_MEMBERS(END_OF_STREAM_EXCEPTION_MEMBERS)
};

// Raises System.IO.IOException with the message.
[[noreturn]] void ThrowIOException(const std::string& message);

#define STREAM_MEMBERS(X)                                                                          \
    X(Flags, kScriptingTypeSerializable | kScriptingTypeAbstract)                                  \
    X(Methods, Read, Write, ReadByte, WriteByte, Flush, Close, Dispose)

class Stream : public Object
{
    TAVIX_MANAGED_CLASS(Stream, Object)

    // Reads up to count bytes into buffer from offset; answers how many (0 at the end).
    virtual int32_t Read(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count);
    virtual void Write(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count);
    // The next byte, or -1 at the end.
    virtual int32_t ReadByte();
    virtual void WriteByte(uint8_t value);
    virtual void Flush() {}
    // Releases what the stream holds; a closed stream refuses reads and writes.
    virtual void Close() {}
    void Dispose() { Close(); }

    TAVIX_MANAGED_MEMBERS(STREAM_MEMBERS)
};

#define MEMORY_STREAM_MEMBERS(X)                                                                   \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, ArrayOf<uint8_t>*, _buffer, kScriptingFieldPrivate)                                   \
    X(Field, int32_t, _capacity, kScriptingFieldPrivate)                                           \
    X(Field, int32_t, _length, kScriptingFieldPrivate)                                             \
    X(Field, int32_t, _position, kScriptingFieldPrivate)                                           \
    X(Field, bool, _closed, kScriptingFieldPrivate)                                                \
    X(MethodAs, ".ctor", static_cast<void (MemoryStream::*)()>(&MemoryStream::ctor))               \
    X(MethodAs, ".ctor", static_cast<void (MemoryStream::*)(int32_t)>(&MemoryStream::ctor))        \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (MemoryStream::*)(System::ArrayOf<uint8_t>*)>(&MemoryStream::ctor))         \
    X(Methods, WriteByte, Write, Read, ReadByte, Close, get_Length, get_Capacity, get_Position,    \
      set_Position, ToArray)

class MemoryStream : public Stream
{
    TAVIX_MANAGED_CLASS(MemoryStream, Stream)

    void ctor() { ctor(0); }
    // A negative capacity raises System.ArgumentOutOfRangeException.
    void ctor(int32_t capacity);
    // A stream over a copy of the bytes, at position 0; null raises
    // System.ArgumentNullException.
    void ctor(ArrayOf<uint8_t>* bytes);

    // Reads and writes start at the position and move it on; a write past
    // the end lengthens the stream.
    void WriteByte(uint8_t value) override;
    // count bytes of buffer from offset; a range outside it raises
    // System.ArgumentOutOfRangeException.
    void Write(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count) override;
    int32_t Read(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count) override;
    int32_t ReadByte() override;
    void Close() override { _closed = true; }
    int64_t get_Length() const { return _length; }
    int32_t get_Capacity() const { return _capacity; }
    int64_t get_Position() const { return _position; }
    // Outside 0 to the length raises System.ArgumentOutOfRangeException.
    void set_Position(int64_t value);
    // A new array of the written bytes.
    ArrayOf<uint8_t>* ToArray();

    TAVIX_MANAGED_MEMBERS(MEMORY_STREAM_MEMBERS)

private:
    void Reserve(int64_t size);
    void CheckOpen() const;
};

enum class FileMode : int32_t
{
    CreateNew = 1,
    Create = 2,
    Open = 3,
    OpenOrCreate = 4,
    Truncate = 5,
    Append = 6,
};
TAVIX_MANAGED_ENUM(FileMode)

#define FILE_STREAM_MEMBERS(X)                                                                     \
    X(Field, String*, _path, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, _fd, kScriptingFieldPrivate) /* -1 once closed */                            \
    X(Constructor)                                                                                 \
    X(Methods, Read, Write, ReadByte, WriteByte, Close, get_Length)

// A file opened by path, read or written from the start; Close releases the
// descriptor (a file left open keeps it until the process ends).
class FileStream : public Stream
{
    TAVIX_MANAGED_CLASS(FileStream, Stream)

    // Open and Truncate need the file; CreateNew needs it absent. A file that
    // cannot be opened raises System.IO.IOException naming the path and the reason.
    void ctor(String* path, FileMode mode);

    int32_t Read(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count) override;
    void Write(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count) override;
    int32_t ReadByte() override;
    void WriteByte(uint8_t value) override;
    void Close() override;
    int64_t get_Length();

    TAVIX_MANAGED_MEMBERS(FILE_STREAM_MEMBERS)
};

#define BINARY_WRITER_MEMBERS(X)                                                                   \
    X(Field, Stream*, OutStream, kScriptingFieldFamily)                                            \
    X(Constructor)                                                                                 \
    X(MethodAs, "Write", static_cast<void (BinaryWriter::*)(uint8_t)>(&BinaryWriter::Write))       \
    X(MethodAs, "Write", static_cast<void (BinaryWriter::*)(bool)>(&BinaryWriter::Write))          \
    X(MethodAs, "Write", static_cast<void (BinaryWriter::*)(int32_t)>(&BinaryWriter::Write))       \
    X(MethodAs, "Write", static_cast<void (BinaryWriter::*)(float)>(&BinaryWriter::Write))         \
    X(MethodAs, "Write", static_cast<void (BinaryWriter::*)(double)>(&BinaryWriter::Write))        \
    X(MethodAs, "Write",                                                                           \
      static_cast<void (BinaryWriter::*)(System::String*)>(&BinaryWriter::Write))                  \
    X(Methods, Close, get_BaseStream)

class BinaryWriter : public Object
{
    TAVIX_MANAGED_CLASS(BinaryWriter, Object)

    void ctor(Stream* output);
    void Write(uint8_t value);
    void Write(bool value) { Write(static_cast<uint8_t>(value ? 1 : 0)); }
    void Write(int32_t value);
    void Write(float value);
    void Write(double value);
    // The UTF-8 byte count in 7-bit groups, lowest first, then the bytes; null
    // raises System.ArgumentNullException.
    void Write(String* value);
    // Closes the stream too.
    void Close();
    Stream* get_BaseStream() { return OutStream; }

    TAVIX_MANAGED_MEMBERS(BINARY_WRITER_MEMBERS)

private:
    void WriteBytes(const uint8_t* bytes, int32_t count);
};

#define BINARY_READER_MEMBERS(X)                                                                   \
    X(FieldAs, "m_stream", Stream*, InStream, kScriptingFieldPrivate)                              \
    X(Constructor)                                                                                 \
    X(Methods, ReadByte, ReadBoolean, ReadInt32, ReadSingle, ReadDouble, ReadString, Close)

// Every read past the end raises System.IO.EndOfStreamException. A text's
// bytes are read in bounded pieces, so a length read from damaged data never
// allocates more than the stream holds; a length that does not fit 31 bits
// raises System.FormatException.
class BinaryReader : public Object
{
    TAVIX_MANAGED_CLASS(BinaryReader, Object)

    void ctor(Stream* input);
    uint8_t ReadByte();
    bool ReadBoolean() { return ReadByte() != 0; }
    int32_t ReadInt32();
    float ReadSingle();
    double ReadDouble();
    String* ReadString();
    // Closes the stream too.
    void Close();

    TAVIX_MANAGED_MEMBERS(BINARY_READER_MEMBERS)

private:
    void ReadBytes(uint8_t* bytes, int32_t count);
};

// System.IO.File and System.IO.Directory, on paths as the host gives them.
bool FileExists(String* path);
// Nothing when the file does not exist; a file that cannot be deleted raises
// System.IO.IOException.
void FileDelete(String* path);
// Puts the file at source in place of destination in one step (rename);
// a failure raises System.IO.IOException.
void FileReplace(String* source, String* destination);
// Makes the folder and the folders above it; one that exists is kept. A
// failure raises System.IO.IOException.
void DirectoryCreate(String* path);
// The path up to its last separator, or the empty text when it has none.
String* PathGetDirectoryName(String* path);

#define STRING_READER_MEMBERS(X)                                                                   \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, String*, _s, kScriptingFieldPrivate)                                                  \
    X(Field, int32_t, _pos, kScriptingFieldPrivate)                                                \
    X(Constructor)                                                                                 \
    X(Method, ReadLine)

class StringReader : public Object
{
    TAVIX_MANAGED_CLASS(StringReader, Object)

    // A null text raises System.ArgumentNullException.
    void ctor(String* s);
    // The next line without its end (CR, LF or CR LF); null after the last.
    String* ReadLine();

    TAVIX_MANAGED_MEMBERS(STRING_READER_MEMBERS)
};
}  // namespace System::IO
