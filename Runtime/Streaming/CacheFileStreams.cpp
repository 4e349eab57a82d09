#include "Runtime/Streaming/CacheFileStreams.h"

#include "Foundation/Files/FileOperations.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/PathNameUtility.h"
#include "Runtime/Streaming/DownloadCache.h"

EngineString CacheFileTarget::CreateOutputFolder(uint64_t expectedSize, EngineString& error)
{
    std::shared_ptr<DownloadCache> cache = DownloadCacheRegistry::Get().GetCurrentCache();
    // No root (no library folder): the caller reports the folder it lacks.
    m_EntryFolder = cache->GetEntryFolder(DownloadCache::MakeEntryName(m_Url, m_Hash), false);
    if (m_EntryFolder.empty())
        return EngineString();
    if (IsDirectoryCreated(m_EntryFolder.c_str()) && !DeleteFileOrDirectory(m_EntryFolder.c_str()))
    {
        error = "Couldn't remove existing cached file.";
        return EngineString();
    }
    if (cache->GetBytesFree() < expectedSize && !cache->FreeSpace(expectedSize))
    {
        error = "Not enough space in cache to write file.";
        return EngineString();
    }
    return MakeCacheTempFolder(*cache);
}

bool CacheFileTarget::Commit(EntryFileWriter& writer, ArchiveEntries& entries, Mutex& entryMutex,
                             EngineString& error)
{
    std::shared_ptr<DownloadCache> cache = DownloadCacheRegistry::Get().GetCurrentCache();
    cache->GetEntryFolder("", true);
    EngineStringVector names;
    for (const ArchiveEntry& entry : entries)
        names.push_back(entry.name);
    size_t infoLength = DownloadCache::WriteEntryInfo(writer.outputFolder, names);
    if (infoLength == 0)
    {
        error = "Couldn't write cache header file.";
        return false;
    }
    writer.bytesWritten += infoLength;
    writer.lockFile.Close();
    DeleteFileOrDirectory(AppendPathName(writer.outputFolder, "__lock").c_str());
    if (!MoveCacheFolder(writer.outputFolder, m_EntryFolder))
    {
        error = "Couldn't move cache data into place.";
        return false;
    }
    {
        // The files now live in the entry folder, which the stream no longer
        // deletes when it goes.
        Mutex::AutoLock lock(entryMutex);
        for (ArchiveEntry& entry : entries)
            entry.filePath = AppendPathName(m_EntryFolder, entry.name);
        writer.outputFolder.clear();
    }
    for (const ArchiveEntry& entry : entries)
        SetFileFlags(entry.filePath.c_str(), kFileFlagsExcludedFromBackup,
                     kFileFlagsExcludedFromBackup);
    PrintfConsole("%s cached to %s\n", m_Url.c_str(), m_EntryFolder.c_str());
    cache->RegisterEntry(m_EntryFolder, uint32_t(writer.bytesWritten));
    return true;
}

EngineString CompressedFileStreamDiskCache::CreateOutputFolder()
{
    return m_Target.CreateOutputFolder(GetExpectedSize(), m_Error);
}

bool CompressedFileStreamDiskCache::Commit()
{
    return m_Target.Commit(m_Writer, m_Entries, m_EntryMutex, m_Error);
}

EngineString UncompressedFileStreamDiskCache::CreateOutputFolder()
{
    return m_Target.CreateOutputFolder(GetExpectedSize(), m_Error);
}

bool UncompressedFileStreamDiskCache::Commit()
{
    return m_Target.Commit(m_Writer, m_Entries, m_EntryMutex, m_Error);
}
