#pragma once
// The download cache: unpacked web archives kept on disk under the library
// folder's "TavixCache", one folder per file name and version in the cache
// folder "Shared", each with an "__info" file (store time, file names). A
// thread, "ReadCacheIndex", indexes the entries (size, time) when the cache
// opens and deletes those older than the expiration period; writers free
// space by deleting the oldest entries. Archives arrive in private folders
// under "Temp" that hold an open, locked "__lock" file while they are written,
// and move into place whole.
//
// Everything read from the cache folders is outside data: a bad "__info"
// reads as invalid.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "Foundation/Files/File.h"
#include "Foundation/Threads/Mutex.h"
#include "Foundation/Threads/Thread.h"
#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/Hash128.h"
#include "Foundation/Utilities/Word.h"

struct CacheIndexEntry
{
    EngineString path;
    uint64_t size = 0;
    // The number after a final "@" of the folder's name; 0 without one.
    int32_t version = 0;
    uint64_t time = 0;
};

class DownloadCache
{
public:
    // 150 days.
    static constexpr uint64_t kExpirationPeriod = 12960000;

    // root "" means there is no cache: nothing is listed, made or deleted.
    DownloadCache(const EngineString& root, const char* folderName, uint64_t maximumBytes);
    // Stops the index thread.
    ~DownloadCache();
    DownloadCache(const DownloadCache&) = delete;
    DownloadCache& operator=(const DownloadCache&) = delete;

    // Reads the expiration time and starts indexing, on the thread or (false)
    // marks the index complete at once.
    void Open(bool withThread);
    // Stops the index thread between two folders and waits for it.
    void StopIndexing();
    // Waits until the index thread has gone through every folder.
    void WaitForIndex();
    bool IsIndexComplete() const { return m_IndexComplete.load(); }

    const EngineString& GetRoot() const { return m_Root; }
    // root/folder/name, or root/folder for an empty name; with create the
    // folder is made with its parents, and "" is answered when that fails.
    // "" also when the cache has no root.
    EngineString GetEntryFolder(std::string_view name, bool create) const;

    // 40 hex digits of SHA-1 over the URL's last path component (without its
    // query) and, when the hash is not zero, the hash's 32 hex digits.
    static EngineString MakeEntryName(std::string_view url, const Hash128& hash);

    // Writes folder/"__info" for the names with the time now; the length of
    // the text when everything was written, else 0.
    static size_t WriteEntryInfo(const EngineString& folder, const EngineStringVector& names);
    // Reads folder/"__info"; names (when given) must all be there.
    [[nodiscard]] static bool ReadEntryInfo(const EngineString& folder, int32_t& time,
                                            EngineStringVector* names);
    // The same over the file's text.
    static bool ParseEntryInfo(std::string_view text, int32_t& time, EngineStringVector* names);
    // The cache information file's text: expiration time, and the oldest
    // entry's time when the file has one. False when line 1 is not a number.
    static bool ParseCacheInfo(std::string_view text, uint64_t& expiration, uint64_t* oldest);

    // Indexes an entry folder, or deletes it when it expired.
    void RegisterEntry(const EngineString& folder, uint64_t size);
    // Deletes the oldest entries that are not in use until needed bytes fit;
    // whether they fit.
    bool FreeSpace(uint64_t needed);
    void TouchEntry(const EngineString& folder, uint64_t time);
    // Folders that FreeSpace leaves alone.
    void AddInUse(const EngineString& folder);
    void RemoveInUse(const EngineString& folder);
    // Removes the folder from the in-use set of the registry's current cache.
    static void ReleaseInUse(class DownloadCacheRegistry& registry, const EngineString& folder);

    uint64_t GetBytesUsed() const;
    uint64_t GetMaximumBytes() const;
    // Room left: maximum minus used, 0 when used is above the maximum.
    uint64_t GetBytesFree() const;
    void SetMaximumBytes(uint64_t maximum);
    uint64_t GetExpirationTime() const { return m_ExpirationTime; }
    // The index, oldest first.
    std::vector<CacheIndexEntry> GetIndex() const;

    // Seconds since 1970.
    static uint64_t Now();

private:
    friend class DownloadCacheRegistry;
    static void* IndexThread(void* cache);
    // Under the mutex.
    void WriteCacheInfo(uint64_t expiration);

    bool m_PerApplication = false;
    EngineString m_Root;
    EngineString m_FolderName;
    uint64_t m_ExpirationTime = 2147483647;
    uint64_t m_BytesUsed = 0;
    uint64_t m_MaximumBytes;
    uint64_t m_ExpirationPeriod = kExpirationPeriod;
    Thread m_IndexThread;
    mutable Mutex m_Mutex;
    std::atomic<bool> m_IndexComplete{true};
    std::multimap<uint64_t, CacheIndexEntry> m_Index;
    std::set<EngineString, std::less<>> m_InUse;
};

// The process's cache, opened on first use and kept to the end. Any thread
// may use it: a cache replaced by Open or Close lives on until its last user
// lets go of it.
class DownloadCacheRegistry
{
public:
    // Opens the cache on the first call (and after Close).
    static DownloadCacheRegistry& Get();

    // Replaces the cache with "Shared" under the library folder as it is now:
    // indexes it on its thread and cleans "Temp" of folders not in use.
    void Open();
    // The current cache, opened when there is none; hold the pointer for as
    // long as the cache is used.
    std::shared_ptr<DownloadCache> GetCurrentCache();
    bool IsReady() const { return m_Ready.load(); }
    // Lets go of the cache: it stops and is freed once no user holds it.
    void Close();

private:
    std::shared_ptr<DownloadCache> m_Cache;
    std::atomic<bool> m_Ready{false};
};

// A new temporary folder root/"Temp"/<32 hex digits>, created; "" on failure
// or without a root.
EngineString MakeCacheTempFolder(const DownloadCache& cache);
// Sum of the lengths of all files below the folder.
uint64_t GetFolderSize(const EngineString& path);
// Moves a folder into place and marks it included in backups.
bool MoveCacheFolder(const EngineString& from, const EngineString& to);

// Keeps a cache entry's "__lock" file open and locked while the entry is
// read; closing and deleting it when the handle goes.
class DownloadCacheEntryHandle
{
public:
    DownloadCacheEntryHandle(const EngineString& folder, const EngineStringVector& names);
    ~DownloadCacheEntryHandle();
    DownloadCacheEntryHandle(const DownloadCacheEntryHandle&) = delete;
    DownloadCacheEntryHandle& operator=(const DownloadCacheEntryHandle&) = delete;

    const EngineStringVector& GetFileNames() const { return m_FileNames; }
    const EngineString& GetFolder() const { return m_Folder; }
    bool IsLocked() const { return m_Lock.IsOpen(); }

private:
    EngineStringVector m_FileNames;
    EngineString m_Folder;
    File m_Lock;
};
