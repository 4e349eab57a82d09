#pragma once
// Archive file streams: take the body of a web archive in pieces, in order,
// unpack it (LZMA for "TavixWeb", nothing for "TavixRaw"), read the directory
// at its start and write every entry as a file of an output folder as its
// bytes go by, with a CRC over what is written. The memory kinds write under
// "mem:/" and delete their files again when destroyed.
//
// A non-empty error text means the stream has failed. One thread drives a
// stream; others may read the produced size, and read entries under the entry
// mutex.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Foundation/Files/File.h"
#include "Foundation/Threads/Mutex.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"

// One entry of the directory; offsets in the unpacked body.
struct ArchiveEntry
{
    EngineString name;
    // Empty until the entry's file is complete.
    EngineString filePath;
    uint64_t endOffset = 0;
    uint64_t startOffset = 0;
};
using ArchiveEntries = std::vector<ArchiveEntry, stl_allocator<ArchiveEntry, kMemFile>>;

// What the memory kinds keep while they write entry files.
struct EntryFileWriter
{
    static constexpr size_t kNoEntry = size_t(-1);

    EngineString outputFolder;
    File entryFile;
    File lockFile;
    // Index of the entry whose file is open.
    size_t currentEntry = kNoEntry;
    uint64_t bytesWritten = 0;
    dynamic_array<uint8_t> directory{kMemFile};
    bool directoryRead = false;
};

class FileStream
{
public:
    enum Kind
    {
        kCompressedMemory = 0,
        kCompressedDiskCache = 1,
        kUncompressedMemory = 2,
        kUncompressedDiskCache = 3,
    };

    // expectedCRC 0: no CRC.
    explicit FileStream(uint32_t expectedCRC);
    virtual ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // The next piece of the body, in order.
    virtual void Process(const uint8_t* bytes, size_t length) = 0;
    // After the whole body: CRC check, then commit.
    virtual void Finish() = 0;
    virtual void Abort() = 0;
    virtual Kind GetKind() const = 0;
    virtual uint64_t GetExpectedSize() const = 0;
    virtual uint64_t GetProducedSize() const = 0;

    // Appends an entry with an empty file path.
    void AddEntry(const EngineString& name, uint64_t startOffset, uint64_t endOffset);

    // Reads the directory at the start of the unpacked body into the entries
    // (emptied first). False when it is not all there yet, or refused; the
    // error text then says which.
    static bool ReadDirectory(FileStream& stream, const uint8_t* start, size_t length);
    // A normalised entry name stays inside the output folder: not empty, not
    // absolute, not climbing out through "..".
    static bool IsSafeEntryName(const EngineString& name);
    // Picks and creates the output folder under base; "" when none could be made.
    static EngineString MakeOutputFolder(FileStream& stream, const char* base);

    void BeginCRC();
    void UpdateCRC(const void* bytes, size_t length);
    // False (with the error text set) on a mismatch; true without an expected CRC.
    bool CheckCRC();

    const EngineString& GetError() const { return m_Error; }
    bool HasError() const { return !m_Error.empty(); }
    Mutex& GetEntryMutex() { return m_EntryMutex; }
    // Read under the entry mutex while another thread drives the stream.
    const ArchiveEntries& GetEntries() const { return m_Entries; }

protected:
    // Picks and creates the folder the entry files go to; "" on failure.
    virtual EngineString CreateOutputFolder() = 0;
    // Called before an entry's file is opened; arrived counts the body bytes
    // received so far.
    virtual bool CreateEntryFile(const EngineString& path, uint64_t size, uint64_t arrived);

    // Passes unpacked bytes at body position on to the directory and the entry
    // files; bytes at or past limit are dropped.
    void WriteUnpacked(EntryFileWriter& writer, const uint8_t* bytes, size_t length,
                       uint64_t position, uint64_t limit);
    // Closes the files and deletes the output folder with everything written.
    static void DeleteOutput(EntryFileWriter& writer, const ArchiveEntries& entries);

    ArchiveEntries m_Entries;
    Mutex m_EntryMutex;
    EngineString m_Error;
    uint32_t m_ExpectedCRC;
    uint32_t m_RunningCRC;
};

struct LzmaDecoder;

class CompressedFileStream : public FileStream
{
public:
    enum
    {
        kOutputBufferSize = 256 * 1024,
        kLzmaHeaderSize = 13
    };

    explicit CompressedFileStream(uint32_t expectedCRC);
    ~CompressedFileStream() override;

    void Process(const uint8_t* bytes, size_t length) override;
    void Finish() override { ReleaseDecoder(); }
    void Abort() override;
    uint64_t GetExpectedSize() const override { return m_UnpackedSize; }
    uint64_t GetProducedSize() const override { return m_Produced.load(std::memory_order_relaxed); }

protected:
    // Unpacked bytes; position is where they start in the unpacked body.
    virtual void OnUnpacked(const uint8_t* bytes, size_t length, uint64_t position) = 0;
    void ReleaseDecoder();
    bool IsAborted() const { return m_Aborted; }

private:
    bool StartDecoder(const uint8_t* bytes, size_t length);

    bool m_DecoderStarted = false;
    LzmaDecoder* m_Decoder = nullptr;
    uint64_t m_UnpackedSize = 0;
    std::atomic<uint64_t> m_Produced{0};
    uint8_t* m_Output = nullptr;
    bool m_Aborted = false;
};

class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    explicit CompressedFileStreamMemory(uint32_t expectedCRC) : CompressedFileStream(expectedCRC) {}
    ~CompressedFileStreamMemory() override;

    void Finish() override;
    Kind GetKind() const override { return kCompressedMemory; }

protected:
    void OnUnpacked(const uint8_t* bytes, size_t length, uint64_t position) override;
    virtual bool Commit() { return true; }
    EngineString CreateOutputFolder() override;

    EntryFileWriter m_Writer;
};

class UncompressedFileStream : public FileStream
{
public:
    enum
    {
        kPartSize = 256 * 1024
    };

    UncompressedFileStream(uint64_t expectedSize, uint32_t expectedCRC);
    ~UncompressedFileStream() override;

    void Process(const uint8_t* bytes, size_t length) override;
    void Finish() override;
    void Abort() override { m_Aborted = true; }
    Kind GetKind() const override { return kUncompressedMemory; }
    uint64_t GetExpectedSize() const override { return m_ExpectedSize; }
    uint64_t GetProducedSize() const override
    {
        return m_Processed.load(std::memory_order_relaxed);
    }

protected:
    virtual bool Commit() { return true; }
    EngineString CreateOutputFolder() override;
    // Body bytes at the processed position.
    virtual void OnData(const uint8_t* bytes, size_t length);
    bool CreateEntryFile(const EngineString& path, uint64_t size, uint64_t arrived) override;

    uint64_t m_ExpectedSize;
    std::atomic<uint64_t> m_Processed{0};
    bool m_Aborted = false;
    EntryFileWriter m_Writer;
};
