/*
 * Unpacks a web archive while its body arrives and writes the directory's entries as files of an
 * output folder. Process takes the pieces in order; the compressed kind runs them through the LZMA
 * decoder, the uncompressed kind cuts them into parts, and both end in WriteUnpacked. There bytes
 * are buffered until ReadDirectory accepts the directory, then cut along the entry offsets and
 * written, with the CRC fed from the written bytes. Finish checks that CRC and commits, and the
 * destructors of the memory kinds delete the output. Decoders share one dictionary block under a
 * mutex.
 */
#include "Runtime/Streaming/FileStream.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <lzma/LzmaDec.h>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Files/FileOperations.h"
#include "Foundation/Files/FileSystem.h"
#include "Foundation/Files/FileUtilities.h"
#include "Foundation/Files/MemoryFileSystem.h"
#include "Foundation/Utilities/HashFunctions.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/PathNameUtility.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Streaming/WebArchive.h"

namespace
{
const char kCantReadDirectory[] = "Invalid Tavix Web File (Can't read Directory).";
const char kBadEntryLayout[] = "Invalid Tavix Web File (Entries out of order or overlapping).";

// ---- The allocator handed to the LZMA decoder ----
//
// Consecutive downloads reuse one 8 MiB block for the decoder's dictionary.
// Requests above kLargestDecoderBlock are refused, so that a dictionary size
// read from an archive cannot ask for gigabytes before any data has arrived.
constexpr size_t kSharedBlockSize = 8 * 1024 * 1024;
constexpr size_t kLargestDecoderBlock = 64 * 1024 * 1024;
// The decoder's own floor for a dictionary.
constexpr uint32_t kSmallestDictionary = 4096;

// While inUse is set, one decoder holds the block and neither DecoderAlloc nor the cleanup may
// touch it. The block outlives its users: DecoderFree clears inUse but keeps the pointer.
struct SharedDecoderBlock
{
    Mutex mutex;
    void* block = nullptr;
    bool inUse = false;
};

SharedDecoderBlock& GetSharedDecoderBlock()
{
    static SharedDecoderBlock shared;
    return shared;
}

void FreeSharedDecoderBlock(void*)
{
    SharedDecoderBlock& shared = GetSharedDecoderBlock();
    Mutex::AutoLock lock(shared.mutex);
    if (!shared.inUse && shared.block != nullptr)
    {
        FreeWithLabel(shared.block, kMemFile);
        shared.block = nullptr;
    }
}
InitCleanupRegistration s_SharedDecoderBlockCleanup(nullptr, &FreeSharedDecoderBlock);

// Serves a request of exactly 8 MiB from the shared block if that is free; a second decoder asking
// at the same time falls through to an allocation of its own. Null is an expected answer:
// LzmaDec_Allocate returns it as an error code, which StartDecoder turns into the stream's error
// text.
void* DecoderAlloc(void*, size_t size)
{
    if (size == kSharedBlockSize)
    {
        SharedDecoderBlock& shared = GetSharedDecoderBlock();
        Mutex::AutoLock lock(shared.mutex);
        if (!shared.inUse)
        {
            if (shared.block == nullptr)
                shared.block =
                    AllocateWithLabel(kSharedBlockSize, 16, kMemFile,
                                      kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
            if (shared.block != nullptr)
            {
                shared.inUse = true;
                return shared.block;
            }
        }
    }
    if (size > kLargestDecoderBlock)
        return nullptr;
    return AllocateWithLabel(size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                             __LINE__);
}

// The address alone tells where the memory came from: the shared block is only marked free for the
// next decoder, other memory goes back to the allocator.
void DecoderFree(void*, void* address)
{
    if (address == nullptr)
        return;
    SharedDecoderBlock& shared = GetSharedDecoderBlock();
    {
        Mutex::AutoLock lock(shared.mutex);
        if (address == shared.block)
        {
            shared.inUse = false;
            return;
        }
    }
    FreeWithLabel(address, kMemFile);
}

ISzAlloc s_DecoderAllocator = {&DecoderAlloc, &DecoderFree};

uint32_t ReadLittleEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

// Short means that more bytes may still complete the directory; refused means that the entries
// read break a rule, which further bytes cannot mend.
enum DirectoryResult
{
    kDirectoryRead,
    kDirectoryShort,
    kDirectoryRefused,
};

// Two entries cannot be two files under one name; the memory file system
// and the device's disk fold ASCII case. Null when every name is single.
const EngineString* FindRepeatedName(const ArchiveEntries& entries)
{
    // Sorting the folded copies puts equal names side by side: "Data/A.bin" and "data/a.BIN" both
    // become "data/a.bin". The second loop returns to the entries because the result must outlive
    // these copies and keep its own spelling. The pointer holds only until the entries change.
    std::vector<EngineString, stl_allocator<EngineString, kMemTempAlloc>> names;
    names.reserve(entries.size());
    for (const ArchiveEntry& entry : entries)
    {
        EngineString& name = names.emplace_back(entry.name);
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    std::sort(names.begin(), names.end());
    auto repeated = std::adjacent_find(names.begin(), names.end());
    if (repeated == names.end())
        return nullptr;
    for (const ArchiveEntry& entry : entries)
    {
        if (std::equal(entry.name.begin(), entry.name.end(), repeated->begin(), repeated->end(),
                       [](char a, char b)
                       { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            return &entry.name;
    }
    return nullptr;
}

// Parses from the first byte at each call. The caller must have emptied the entries and hold the
// entry mutex, since AddEntry appends without locking.
DirectoryResult ReadDirectoryEntries(FileStream& stream, const uint8_t* start, size_t length)
{
    BigEndianReader reader(start, start + length);
    uint32_t count = 0;
    if (!reader.ReadU32(count))
        return kDirectoryShort;
    EngineString name;
    // Nothing is reserved for count, which comes straight from the archive: a count beyond the
    // data ends in a failed read and kDirectoryShort.
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t offset = 0;
        uint32_t size = 0;
        if (!reader.ReadText(name) || !reader.ReadU32(offset) || !reader.ReadU32(size))
            return kDirectoryShort;
        // Added in 64 bits so that the sum cannot wrap. Offset 0xFFFFFFF0 with size 0x20 gives
        // 0x100000010, which the check against UINT32_MAX refuses; in 32 bits it would become
        // 0x10.
        stream.AddEntry(NormalizePathName(name), offset, uint64_t(offset) + size);
    }

    // Entries lie after the directory, in the order of their offsets, without
    // overlap, and inside the 32-bit body: each byte goes to one file once.
    const ArchiveEntries& entries = stream.GetEntries();
    // After a directory of 60 bytes, entries at 60 to 160 and 160 to 200 pass, while a second one
    // starting at 150 is refused. Gaps between entries and entries of size zero are allowed.
    uint64_t previousEnd = uint64_t(reader.Position() - start);
    for (const ArchiveEntry& entry : entries)
    {
        if (!FileStream::IsSafeEntryName(entry.name))
            return kDirectoryRefused;
        if (entry.startOffset < previousEnd || entry.endOffset > UINT32_MAX)
            return kDirectoryRefused;
        previousEnd = entry.endOffset;
    }
    return FindRepeatedName(entries) == nullptr ? kDirectoryRead : kDirectoryRefused;
}
}  // namespace

// ---- FileStream ----

bool FileStream::IsSafeEntryName(const EngineString& name)
{
    // Looks only at the front of the name, so the name must have been through NormalizePathName:
    // "a/../../b" as it stands would pass. The slash in "../" matters, since "..data" is an
    // ordinary file name.
    if (name.empty() || name.front() == '/')
        return false;
    return !(name == ".." || name.starts_with("../"));
}

FileStream::FileStream(uint32_t expectedCRC)
    : m_ExpectedCRC(expectedCRC), m_RunningCRC(CRC32Begin())
{
}

FileStream::~FileStream() = default;

void FileStream::AddEntry(const EngineString& name, uint64_t startOffset, uint64_t endOffset)
{
    ArchiveEntry& entry = m_Entries.emplace_back();
    entry.name = name;
    entry.startOffset = startOffset;
    entry.endOffset = endOffset;
}

bool FileStream::ReadDirectory(FileStream& stream, const uint8_t* start, size_t length)
{
    Mutex::AutoLock lock(stream.m_EntryMutex);
    stream.m_Entries.clear();
    switch (ReadDirectoryEntries(stream, start, length))
    {
        case kDirectoryRead:
            return true;
        case kDirectoryShort:
            stream.m_Error = kCantReadDirectory;
            break;
        case kDirectoryRefused:
            // This general text stands unless a search below finds a name to report. Both searches
            // cover the whole list, so a bad name is reported even if an offset caused the
            // refusal, and a name leading outside wins over a repeated one.
            stream.m_Error = kBadEntryLayout;
            // Name the first refused entry.
            for (const ArchiveEntry& entry : stream.m_Entries)
            {
                if (!IsSafeEntryName(entry.name))
                {
                    stream.m_Error = FormatString(
                        "Invalid Tavix Web File (Entry name '%s' leads outside the archive's "
                        "folder).",
                        entry.name.c_str());
                    break;
                }
            }
            if (stream.m_Error == kBadEntryLayout)
            {
                if (const EngineString* repeated = FindRepeatedName(stream.m_Entries))
                    stream.m_Error =
                        FormatString("Invalid Tavix Web File (Entry name '%s' appears twice).",
                                     repeated->c_str());
            }
            break;
    }
    // Readers never see part of a directory.
    stream.m_Entries.clear();
    return false;
}

// Needs the entries to be read already, since the first one may supply the folder name: "CAB-12"
// under "mem:/" gives "mem:/CAB-12". That name is joined without a separator, so base has to end
// in one. If the name does not qualify, is taken or cannot be created, numbers 1 to 9999 are
// tried.
EngineString FileStream::MakeOutputFolder(FileStream& stream, const char* base)
{
    auto isFree = [](const EngineString& path)
    { return !IsFileCreated(path.c_str()) && !IsDirectoryCreated(path.c_str()); };
    if (!stream.m_Entries.empty())
    {
        EngineString component = GetLastPathNameComponent(stream.m_Entries.front().name);
        if (component.find("CAB-") != EngineString::npos ||
            component.find("BuildPlayer-") != EngineString::npos ||
            component.find("CustomAssetBundle-") != EngineString::npos)
        {
            EngineString candidate = EngineString(base) + component;
            if (isFree(candidate) && CreateDirectory(candidate.c_str()))
                return candidate;
        }
    }
    EngineString prefix = AppendPathName(base, "TavixWebStream-");
    for (int number = 1; number <= 9999; ++number)
    {
        EngineString candidate = FormatString("%s%d", prefix.c_str(), number);
        if (isFree(candidate) && CreateDirectory(candidate.c_str()))
            return candidate;
    }
    return EngineString();
}

void FileStream::BeginCRC()
{
    m_RunningCRC = CRC32Begin();
}

void FileStream::UpdateCRC(const void* bytes, size_t length)
{
    if (m_ExpectedCRC != 0)
        m_RunningCRC = CRC32Feed(m_RunningCRC, bytes, length);
}

bool FileStream::CheckCRC()
{
    if (m_ExpectedCRC == 0)
        return true;
    uint32_t calculated = CRC32Done(m_RunningCRC);
    if (calculated == m_ExpectedCRC)
        return true;
    m_Error = FormatString(
        "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle",
        m_ExpectedCRC, calculated);
    return false;
}

bool FileStream::CreateEntryFile(const EngineString&, uint64_t, uint64_t)
{
    return true;
}

// Until the directory is complete, each call appends its bytes to writer.directory and parses the
// whole buffer again; later calls only cut their bytes along the entries. The call that completes
// the directory does both, because its piece may already hold entry bytes. No earlier piece can
// hold any: entries start at or after the directory's end, which lies in this piece.
void FileStream::WriteUnpacked(EntryFileWriter& writer, const uint8_t* bytes, size_t length,
                               uint64_t position, uint64_t limit)
{
    if (!writer.directoryRead)
    {
        size_t buffered = writer.directory.size();
        writer.directory.resize_uninitialized(buffered + length, true);
        if (length != 0)
            std::memcpy(writer.directory.data() + buffered, bytes, length);
        // ReadDirectory reports a short directory through m_Error as well. The text is removed
        // only if there was no error before, so that an earlier failure still counts.
        bool hadError = HasError();
        if (!ReadDirectory(*this, writer.directory.data(), writer.directory.size()))
        {
            // Not all there yet: more bytes will come.
            if (!hadError && m_Error == kCantReadDirectory)
                m_Error.clear();
            return;
        }
        writer.directoryRead = true;
        writer.directory.clear_dealloc();
        writer.outputFolder = CreateOutputFolder();
        if (writer.outputFolder.empty())
        {
            // A kind may have said why already.
            if (!HasError())
                m_Error = "Couldn't create cache directory!";
            return;
        }
        SetFileFlags(writer.outputFolder.c_str(), kFileFlagsExcludedFromBackup,
                     kFileFlagsExcludedFromBackup);
        // The lock only keeps other cache users out; the unpacking does not need it.
        static_cast<void>(
            writer.lockFile.Open(AppendPathName(writer.outputFolder, "__lock").c_str(),
                                 kWritePermission, File::kExclusiveLock));
        BeginCRC();
    }

    // Position 900, length 200 and limit 1000 leave 100 bytes. Past the limit the length becomes
    // 0, and the comparison keeps the unsigned subtraction from wrapping.
    if (position + length > limit)
        length = limit > position ? size_t(limit - position) : 0;
    const uint64_t pieceEnd = position + length;
    for (size_t index = 0; index < m_Entries.size(); ++index)
    {
        ArchiveEntry& entry = m_Entries[index];
        // The second test is > and not >= for the sake of empty files. After a piece covering 0 to
        // 100, an entry at 100 to 100 gets its file here; at the next piece the first test would
        // skip it. A file path that is set marks a finished entry.
        if (entry.endOffset <= position || entry.startOffset > pieceEnd || !entry.filePath.empty())
            continue;
        // Entries never overlap, so another open file means its write failed:
        // this entry waits rather than take the file's place.
        if (writer.currentEntry != EntryFileWriter::kNoEntry && writer.currentEntry != index)
            continue;

        EngineString path = AppendPathName(writer.outputFolder, entry.name);
        if (writer.currentEntry == EntryFileWriter::kNoEntry)
        {
            CreateDirectoryRecursive(DeleteLastPathNameComponent(path).c_str());
            if (!CreateEntryFile(path, entry.endOffset - entry.startOffset, pieceEnd))
            {
                m_Error = "Couldn't create cache file in memory!";
                continue;
            }
            if (!writer.entryFile.Open(path.c_str(), kWritePermission))
            {
                m_Error = "Couldn't open the cache file!";
                continue;
            }
            writer.currentEntry = index;
        }

        const uint64_t entrySize = entry.endOffset - entry.startOffset;
        // An entry at 100 to 400 with pieces of 256 bytes: the first piece gives fileOffset 0,
        // pieceOffset 100 and count 156; the second gives fileOffset 156, pieceOffset 0 and count
        // 144. Together they make 300, the entry's size, and the file is closed.
        const uint64_t fileOffset = position > entry.startOffset ? position - entry.startOffset : 0;
        const size_t pieceOffset =
            entry.startOffset > position ? size_t(entry.startOffset - position) : 0;
        const size_t count =
            size_t(std::min<uint64_t>(entrySize - fileOffset, length - pieceOffset));
        if (!writer.entryFile.Write(fileOffset, bytes + pieceOffset, count))
        {
            m_Error = "Couldn't write to the cache file!";
            continue;
        }
        writer.bytesWritten += count;
        // Fed only after a successful write, so the CRC covers the entries' contents, without the
        // directory or the gaps between entries.
        UpdateCRC(bytes + pieceOffset, count);
        if (fileOffset + count == entrySize)
        {
            // Closed before the path is published under the lock, so a reader that finds a file
            // path finds a finished file.
            writer.entryFile.Close();
            writer.currentEntry = EntryFileWriter::kNoEntry;
            Mutex::AutoLock lock(m_EntryMutex);
            entry.filePath = path;
        }
    }
}

// The early return lets destructors call this on a stream that never got an output folder. Both
// files are closed before anything is deleted, since some platforms refuse to delete an open file.
void FileStream::DeleteOutput(EntryFileWriter& writer, const ArchiveEntries& entries)
{
    if (writer.outputFolder.empty() || !IsDirectoryCreated(writer.outputFolder.c_str()))
        return;
    writer.entryFile.Close();
    writer.lockFile.Close();
    DeleteFileOrDirectory(AppendPathName(writer.outputFolder, "__lock").c_str());
    for (const ArchiveEntry& entry : entries)
    {
        if (!entry.filePath.empty())
            DeleteFileOrDirectory(entry.filePath.c_str());
    }
    DeleteFileOrDirectory(writer.outputFolder.c_str());
}

// ---- CompressedFileStream ----

struct LzmaDecoder
{
    CLzmaDec state;
};

CompressedFileStream::CompressedFileStream(uint32_t expectedCRC) : FileStream(expectedCRC)
{
}

CompressedFileStream::~CompressedFileStream()
{
    ReleaseDecoder();
}

// Can be called repeatedly, as the pointers are cleared once freed; the destructor may follow
// Abort or Finish. LzmaDec_Free needs the same allocator as StartDecoder, because the dictionary
// goes back through DecoderFree.
void CompressedFileStream::ReleaseDecoder()
{
    if (m_Decoder != nullptr)
    {
        LzmaDec_Free(&m_Decoder->state, &s_DecoderAllocator);
        TAVIX_DELETE(m_Decoder, kMemFile);
        m_Decoder = nullptr;
    }
    if (m_Output != nullptr)
    {
        TAVIX_FREE(kMemFile, m_Output);
        m_Output = nullptr;
    }
}

void CompressedFileStream::Abort()
{
    m_Aborted = true;
    ReleaseDecoder();
}

// Needs all 13 header bytes, the properties and then the size field, in the first piece; a shorter
// one is an error, not a reason to wait.
bool CompressedFileStream::StartDecoder(const uint8_t* bytes, size_t length)
{
    if (length < kLzmaHeaderSize)
    {
        m_Error = FormatString("Invalid Tavix Web File (LZMA header to short, got %d, needed %d).",
                               int(length), int(kLzmaHeaderSize));
        return false;
    }
    m_UnpackedSize = ReadLittleEndian32(bytes + LZMA_PROPS_SIZE);

    // The decoder never looks further back than the unpacked size, so a larger
    // dictionary than that is not allocated.
    uint8_t properties[LZMA_PROPS_SIZE];
    std::memcpy(properties, bytes, LZMA_PROPS_SIZE);
    uint32_t dictionary = ReadLittleEndian32(properties + 1);
    // An unpacked size of 1,000,000 under an 8 MiB dictionary gives 1,000,000; a size of 100 gives
    // the floor of 4096. Only the copy is changed, so the error text below still prints the bytes
    // as they came.
    uint32_t needed = std::max<uint32_t>(uint32_t(m_UnpackedSize), kSmallestDictionary);
    if (dictionary > needed)
    {
        for (int i = 0; i < 4; ++i)
            properties[1 + i] = uint8_t(needed >> (8 * i));
    }

    m_Decoder = TAVIX_NEW(LzmaDecoder, kMemFile);
    LzmaDec_Construct(&m_Decoder->state);
    SRes result =
        LzmaDec_Allocate(&m_Decoder->state, properties, LZMA_PROPS_SIZE, &s_DecoderAllocator);
    if (result != SZ_OK)
    {
        TAVIX_DELETE(m_Decoder, kMemFile);
        m_Decoder = nullptr;
        m_Error =
            FormatString("Invalid Tavix Web File (Couldn't Decode LZMA Header, Error %d, props: "
                         "%02x%02x%02x%02x%02x)",
                         int(result), bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]);
        return false;
    }
    LzmaDec_Init(&m_Decoder->state);
    m_Output = static_cast<uint8_t*>(TAVIX_MALLOC(kMemFile, kOutputBufferSize));
    // Stays true after the decoder is released, so that later bytes are not taken for a new
    // header.
    m_DecoderStarted = true;
    return true;
}

// Decodes until the piece yields no more output. The decoder keeps input that ends in the middle
// of a symbol, so pieces may be split anywhere after the header.
void CompressedFileStream::Process(const uint8_t* bytes, size_t length)
{
    if (m_Aborted || HasError())
        return;
    if (!m_DecoderStarted)
    {
        if (!StartDecoder(bytes, length))
            return;
        bytes += kLzmaHeaderSize;
        length -= kLzmaHeaderSize;
    }
    if (m_Decoder == nullptr)
        return;

    for (;;)
    {
        uint64_t produced = m_Produced.load(std::memory_order_relaxed);
        SizeT room = kOutputBufferSize;
        ELzmaFinishMode finish = LZMA_FINISH_ANY;
        // For an unpacked size of 300 KiB, the first round offers the whole 256 KiB buffer and the
        // second the remaining 44 KiB, with LZMA_FINISH_END because the data has to end there. The
        // room is capped this way, so produced never passes m_UnpackedSize and the subtraction
        // cannot wrap.
        if (produced + kOutputBufferSize > m_UnpackedSize)
        {
            room = SizeT(m_UnpackedSize - produced);
            finish = LZMA_FINISH_END;
        }
        SizeT consumed = length;
        ELzmaStatus status;
        SRes result = LzmaDec_DecodeToBuf(&m_Decoder->state, m_Output, &room, bytes, &consumed,
                                          finish, &status);
        if (result != SZ_OK)
        {
            m_Error = "Invalid Tavix Web File (Decompression Failure).";
            return;
        }
        if (room == 0)
            return;
        OnUnpacked(m_Output, room, produced);
        // Relaxed order is enough: the number only shows progress to other threads, which read the
        // entries under the mutex.
        m_Produced.store(produced + room, std::memory_order_relaxed);
        bytes += consumed;
        length -= consumed;
        // Abort releases the decoder, so after an abort from within OnUnpacked another round would
        // use a null pointer.
        if (m_Aborted)
            return;
    }
}

// ---- CompressedFileStreamMemory ----

CompressedFileStreamMemory::~CompressedFileStreamMemory()
{
    // Deleted here because m_Writer belongs to this class and is gone when the base destructor
    // runs.
    DeleteOutput(m_Writer, m_Entries);
}

void CompressedFileStreamMemory::Finish()
{
    // The order counts: the CRC is checked only on a stream without errors, and Commit runs only
    // once it matches. After a failure the decoder stays until Abort or the destructor releases
    // it.
    if (!IsAborted() && !HasError() && CheckCRC() && Commit())
        ReleaseDecoder();
}

void CompressedFileStreamMemory::OnUnpacked(const uint8_t* bytes, size_t length, uint64_t position)
{
    WriteUnpacked(m_Writer, bytes, length, position, GetExpectedSize());
}

EngineString CompressedFileStreamMemory::CreateOutputFolder()
{
    GetFileSystem()->MountMemoryFileSystem();
    return MakeOutputFolder(*this, "mem:/");
}

// ---- UncompressedFileStream ----

UncompressedFileStream::UncompressedFileStream(uint64_t expectedSize, uint32_t expectedCRC)
    : FileStream(expectedCRC), m_ExpectedSize(expectedSize)
{
    m_Writer.directory.reserve(1024);
}

UncompressedFileStream::~UncompressedFileStream()
{
    DeleteOutput(m_Writer, m_Entries);
}

void UncompressedFileStream::Process(const uint8_t* bytes, size_t length)
{
    if (m_Aborted)
        return;
    uint64_t processed = m_Processed.load(std::memory_order_relaxed);
    TAVIX_FAIL_IF(processed > m_ExpectedSize,
                  FormatString("Processing more than expected, %llu < %llu",
                               static_cast<unsigned long long>(m_ExpectedSize),
                               static_cast<unsigned long long>(processed))
                      .c_str());
    // Handed on in parts, so that every write call carries at most one part.
    while (length > 0)
    {
        size_t part = std::min<size_t>(length, kPartSize);
        // OnData takes m_Processed as this part's position, so the count may grow only afterwards.
        // A piece of 600 KiB goes on as 256, 256 and 88 KiB at positions 0, 256 and 512 KiB.
        OnData(bytes, part);
        m_Processed.fetch_add(part, std::memory_order_relaxed);
        bytes += part;
        length -= part;
    }
}

void UncompressedFileStream::Finish()
{
    if (!m_Aborted && !HasError() && CheckCRC())
        Commit();
}

EngineString UncompressedFileStream::CreateOutputFolder()
{
    GetFileSystem()->MountMemoryFileSystem();
    return MakeOutputFolder(*this, "mem:/");
}

void UncompressedFileStream::OnData(const uint8_t* bytes, size_t length)
{
    // With this limit nothing is cut off; the compressed kind passes its unpacked size instead.
    WriteUnpacked(m_Writer, bytes, length, m_Processed.load(std::memory_order_relaxed), UINT64_MAX);
}

bool UncompressedFileStream::CreateEntryFile(const EngineString& path, uint64_t size,
                                             uint64_t arrived)
{
    // Made in one block of the entry's size, so that it never grows; but never
    // larger than the body received so far, whatever size the archive claims.
    MemoryFileSystem* memory = GetFileSystem()->GetMemoryFileSystem();
    if (memory == nullptr || !memory->IsOwner(path.c_str()))
        return false;
    // With 262144 bytes received, an entry of 1000 bytes is made at full size, while one that
    // claims 3 GB starts with 262144 bytes.
    return memory->SetFileData(path.c_str(), nullptr, std::min(size, arrived), true);
}
