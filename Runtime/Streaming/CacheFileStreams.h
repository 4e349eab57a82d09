#pragma once
// The archive file streams that unpack into the download cache: entries are
// written into a temporary folder of the cache and, once the CRC matched,
// moved into the entry folder named by the URL's file name and the version
// hash. Until then nothing of the archive is in the cache folder.

#include "Foundation/Utilities/Hash128.h"
#include "Runtime/Streaming/FileStream.h"

// What both kinds do around the memory kinds' writing.
class CacheFileTarget
{
public:
    CacheFileTarget(const EngineString& url, const Hash128& hash) : m_Url(url), m_Hash(hash) {}

    // Removes an earlier entry of the same name, makes room for expectedSize
    // bytes and creates the temporary folder; "" with error set on failure.
    EngineString CreateOutputFolder(uint64_t expectedSize, EngineString& error);
    // Writes the entry's "__info", drops "__lock" and moves the folder into
    // place; the entries' file paths then lead into the entry folder, and the
    // writer no longer owns a folder. False with error set on failure.
    bool Commit(EntryFileWriter& writer, ArchiveEntries& entries, Mutex& entryMutex,
                EngineString& error);

    const EngineString& GetUrl() const { return m_Url; }
    const Hash128& GetHash() const { return m_Hash; }

private:
    EngineString m_Url;
    Hash128 m_Hash;
    EngineString m_EntryFolder;
};

class CompressedFileStreamDiskCache : public CompressedFileStreamMemory
{
public:
    CompressedFileStreamDiskCache(const EngineString& url, const Hash128& hash,
                                  uint32_t expectedCRC)
        : CompressedFileStreamMemory(expectedCRC), m_Target(url, hash)
    {
    }

    Kind GetKind() const override { return kCompressedDiskCache; }

protected:
    EngineString CreateOutputFolder() override;
    bool Commit() override;

private:
    CacheFileTarget m_Target;
};

class UncompressedFileStreamDiskCache : public UncompressedFileStream
{
public:
    UncompressedFileStreamDiskCache(const EngineString& url, const Hash128& hash,
                                    uint64_t expectedSize, uint32_t expectedCRC)
        : UncompressedFileStream(expectedSize, expectedCRC), m_Target(url, hash)
    {
    }

    Kind GetKind() const override { return kUncompressedDiskCache; }

protected:
    EngineString CreateOutputFolder() override;
    bool Commit() override;
    // Files on disk are opened directly.
    bool CreateEntryFile(const EngineString&, uint64_t, uint64_t) override { return true; }

private:
    CacheFileTarget m_Target;
};
