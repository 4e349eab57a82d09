#include "Runtime/Streaming/DownloadCache.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Files/FileOperations.h"
#include "Foundation/Files/FileSystem.h"
#include "Foundation/Files/FileUtilities.h"
#include "Foundation/Utilities/GUID.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/PathNameUtility.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Foundation/Utilities/Sha1.h"
#include "Foundation/Utilities/Word.h"
#include "Platform/Host/HostFolders.h"
#include "Platform/Host/HostUUID.h"
#include "Runtime/Streaming/FileStream.h"

namespace
{
const char kInfoFileName[] = "__info";
const char kLockFileName[] = "__lock";

// Splits off the next line; false when no complete line (ending in '\n') is left.
bool NextLine(std::string_view& text, std::string_view& line)
{
    size_t end = text.find('\n');
    if (end == std::string_view::npos)
        return false;
    line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return true;
}

// A whole line holding one decimal number within T's range.
template <typename T>
bool ParseNumber(std::string_view line, T& value)
{
    const char* end = line.data() + line.size();
    auto [position, error] = std::from_chars(line.data(), end, value);
    return error == std::errc() && position == end && !line.empty();
}

bool NextNumber(std::string_view& text, auto& value)
{
    std::string_view line;
    return NextLine(text, line) && ParseNumber(line, value);
}

// Creates or truncates path (retrying the open), marks it excluded from
// backup and writes text; whether all of it arrived.
bool WriteInfoFile(const EngineString& path, std::string_view text)
{
    File file;
    if (!file.Open(path.c_str(), kWritePermission, File::kRetryOnOpenFail))
        return false;
    SetFileFlags(path.c_str(), kFileFlagsExcludedFromBackup, kFileFlagsExcludedFromBackup);
    bool written = file.Write(text.data(), text.size());
    return file.Close() && written;
}

int32_t VersionOfFolder(const EngineString& folder)
{
    EngineString name = GetLastPathNameComponent(folder);
    size_t at = name.rfind('@');
    int32_t version = 0;
    if (at == EngineString::npos || !ParseNumber(std::string_view(name).substr(at + 1), version))
        return 0;
    return version;
}
}  // namespace

// ---- DownloadCache ----

DownloadCache::DownloadCache(const EngineString& root, const char* folderName,
                             uint64_t maximumBytes)
    : m_Root(root), m_FolderName(folderName), m_MaximumBytes(maximumBytes)
{
    m_IndexThread.SetName("ReadCacheIndex");
}

DownloadCache::~DownloadCache()
{
    StopIndexing();
}

uint64_t DownloadCache::Now()
{
    return uint64_t(std::time(nullptr));
}

void DownloadCache::Open(bool withThread)
{
    StopIndexing();
    m_ExpirationTime = Now() + m_ExpirationPeriod;
    EngineString text;
    uint64_t expiration = 0;
    if (!m_Root.empty() &&
        ReadStringFromFile(&text,
                           AppendPathName(GetEntryFolder("", false), kInfoFileName).c_str()) &&
        ParseCacheInfo(text, expiration, nullptr))
        m_ExpirationTime = expiration;

    // Without a root there is nothing to index.
    if (!withThread || m_Root.empty())
    {
        m_IndexComplete = true;
        return;
    }
    m_IndexComplete = false;
    {
        Mutex::AutoLock lock(m_Mutex);
        m_BytesUsed = 0;
        m_Index.clear();
    }
    m_IndexThread.Run(&IndexThread, this);
}

void DownloadCache::StopIndexing()
{
    m_IndexComplete = true;
    m_IndexThread.WaitForExit(true);
}

void DownloadCache::WaitForIndex()
{
    m_IndexThread.WaitForExit(false);
}

void* DownloadCache::IndexThread(void* userData)
{
    DownloadCache& cache = *static_cast<DownloadCache*>(userData);
    EngineString folder = cache.GetEntryFolder("", false);
    PathSet items;
    GetFolderContentsAtPath(folder.c_str(), items);
    for (const EngineString& item : items)
    {
        if (cache.m_IndexComplete.load() || cache.m_IndexThread.IsQuitSignaled())
            break;
        if (IsDirectoryCreated(item.c_str()))
            cache.RegisterEntry(item, GetFolderSize(item));
    }
    Mutex::AutoLock lock(cache.m_Mutex);
    // A cache that was never written to has no folder to hold the file.
    if (IsDirectoryCreated(folder.c_str()))
        cache.WriteCacheInfo(cache.m_ExpirationTime);
    cache.m_IndexComplete = true;
    return nullptr;
}

void DownloadCache::WriteCacheInfo(uint64_t expiration)
{
    uint64_t oldest = m_Index.empty() ? 0 : m_Index.begin()->first;
    EngineString text = FormatString("%llu\n%d\n%llu\n", (unsigned long long)expiration, 1,
                                     (unsigned long long)oldest);
    WriteInfoFile(AppendPathName(GetEntryFolder("", false), kInfoFileName), text);
}

EngineString DownloadCache::GetEntryFolder(std::string_view name, bool create) const
{
    if (m_Root.empty())
        return EngineString();
    EngineString folder = AppendPathName(AppendPathName(m_Root, m_FolderName), name);
    if (create && !CreateDirectoryRecursive(folder.c_str()))
        return EngineString();
    return folder;
}

EngineString DownloadCache::MakeEntryName(std::string_view url, const Hash128& hash)
{
    size_t slash = url.rfind('/');
    std::string_view name = slash == std::string_view::npos ? url : url.substr(slash + 1);
    name = name.substr(0, name.find('?'));
    std::string key(name);
    if (hash.IsValid())
        key += BytesToHex(hash.u64, sizeof(hash.u64)).c_str();
    std::string digest = Sha1HexString(key.data(), key.size());
    return EngineString(digest.data(), digest.size());
}

size_t DownloadCache::WriteEntryInfo(const EngineString& folder, const EngineStringVector& names)
{
    EngineString text = FormatString("-1\n%d\n%d\n", int32_t(Now()), int(names.size()));
    for (const EngineString& name : names)
    {
        text += name;
        text += '\n';
    }
    return WriteInfoFile(AppendPathName(folder, kInfoFileName), text) ? text.size() : 0;
}

bool DownloadCache::ReadEntryInfo(const EngineString& folder, int32_t& time,
                                  EngineStringVector* names)
{
    EngineString text;
    if (!ReadStringFromFile(&text, AppendPathName(folder, kInfoFileName).c_str()))
        return false;
    return ParseEntryInfo(text, time, names);
}

bool DownloadCache::ParseEntryInfo(std::string_view text, int32_t& time, EngineStringVector* names)
{
    int32_t marker = 0;
    int32_t stored = 0;
    int32_t count = 0;
    if (!NextNumber(text, marker) || marker >= 0 || !NextNumber(text, stored) ||
        !NextNumber(text, count) || count < 0)
        return false;
    time = stored;
    if (names == nullptr)
        return true;
    names->clear();
    if (count == 0)
        return false;
    // One line per name must be there; the count alone reserves nothing.
    std::string_view line;
    for (int32_t i = 0; i < count; ++i)
    {
        if (!NextLine(text, line))
        {
            names->clear();
            return false;
        }
        EngineString name = NormalizePathName(line);
        // Names are opened below the entry's folder.
        if (!FileStream::IsSafeEntryName(name))
        {
            names->clear();
            return false;
        }
        names->push_back(std::move(name));
    }
    return true;
}

bool DownloadCache::ParseCacheInfo(std::string_view text, uint64_t& expiration, uint64_t* oldest)
{
    if (!NextNumber(text, expiration))
        return false;
    int32_t version = 0;
    uint64_t time = 0;
    if (oldest != nullptr && NextNumber(text, version) && version > 0 && NextNumber(text, time))
        *oldest = time;
    return true;
}

void DownloadCache::RegisterEntry(const EngineString& folder, uint64_t size)
{
    int32_t time = 0;
    if (!ReadEntryInfo(folder, time, nullptr))
        time = 0;
    uint64_t now = Now();
    if (time > 0 && uint64_t(time) + m_ExpirationPeriod < now)
    {
        DeleteFileOrDirectory(folder.c_str());
        return;
    }
    CacheIndexEntry entry;
    entry.path = folder;
    entry.size = size;
    entry.version = VersionOfFolder(folder);
    entry.time = time > 0 ? uint64_t(time) : 0;
    Mutex::AutoLock lock(m_Mutex);
    m_BytesUsed += size;
    m_Index.emplace(entry.time, std::move(entry));
}

bool DownloadCache::FreeSpace(uint64_t needed)
{
    Mutex::AutoLock lock(m_Mutex);
    for (auto it = m_Index.begin(); it != m_Index.end() && GetBytesFree() < needed;)
    {
        const EngineString& path = it->second.path;
        if (IsDirectoryCreated(path.c_str()) && !IsFileOrDirectoryInUse(path.c_str()) &&
            m_InUse.find(path) == m_InUse.end() && DeleteFileOrDirectory(path.c_str()))
        {
            m_BytesUsed -= std::min(m_BytesUsed, it->second.size);
            it = m_Index.erase(it);
        }
        else
        {
            ++it;
        }
    }
    return GetBytesFree() >= needed;
}

void DownloadCache::TouchEntry(const EngineString& folder, uint64_t time)
{
    Mutex::AutoLock lock(m_Mutex);
    for (auto it = m_Index.begin(); it != m_Index.end(); ++it)
    {
        if (it->second.path == folder)
        {
            CacheIndexEntry entry = std::move(it->second);
            m_Index.erase(it);
            entry.time = time;
            m_Index.emplace(time, std::move(entry));
            return;
        }
    }
}

void DownloadCache::AddInUse(const EngineString& folder)
{
    Mutex::AutoLock lock(m_Mutex);
    m_InUse.insert(folder);
}

void DownloadCache::RemoveInUse(const EngineString& folder)
{
    Mutex::AutoLock lock(m_Mutex);
    m_InUse.erase(folder);
}

void DownloadCache::ReleaseInUse(DownloadCacheRegistry& registry, const EngineString& folder)
{
    registry.GetCurrentCache()->RemoveInUse(folder);
}

uint64_t DownloadCache::GetBytesUsed() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BytesUsed;
}

uint64_t DownloadCache::GetMaximumBytes() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_MaximumBytes;
}

uint64_t DownloadCache::GetBytesFree() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_MaximumBytes > m_BytesUsed ? m_MaximumBytes - m_BytesUsed : 0;
}

void DownloadCache::SetMaximumBytes(uint64_t maximum)
{
    Mutex::AutoLock lock(m_Mutex);
    m_MaximumBytes = maximum;
}

std::vector<CacheIndexEntry> DownloadCache::GetIndex() const
{
    Mutex::AutoLock lock(m_Mutex);
    std::vector<CacheIndexEntry> index;
    for (const auto& [time, entry] : m_Index)
        index.push_back(entry);
    return index;
}

// ---- DownloadCacheRegistry ----

namespace
{
Mutex s_RegistryMutex;
DownloadCacheRegistry* s_Registry = nullptr;

InitCleanupRegistration s_RegistryCleanup(nullptr,
                                          [](void*)
                                          {
                                              Mutex::AutoLock lock(s_RegistryMutex);
                                              if (s_Registry == nullptr)
                                                  return;
                                              s_Registry->Close();
                                              TAVIX_DELETE(s_Registry, kMemFile);
                                              s_Registry = nullptr;
                                          });
}  // namespace

DownloadCacheRegistry& DownloadCacheRegistry::Get()
{
    Mutex::AutoLock lock(s_RegistryMutex);
    if (s_Registry == nullptr)
        s_Registry = TAVIX_NEW(DownloadCacheRegistry, kMemFile)();
    if (s_Registry->m_Cache == nullptr)
        s_Registry->Open();
    return *s_Registry;
}

std::shared_ptr<DownloadCache> DownloadCacheRegistry::GetCurrentCache()
{
    Mutex::AutoLock lock(s_RegistryMutex);
    if (m_Cache == nullptr)
        Open();
    return m_Cache;
}

void DownloadCacheRegistry::Open()
{
    Mutex::AutoLock lock(s_RegistryMutex);
    Close();
    const char* library = GetPlatformLibraryPath();
    // Without a library folder there is no cache: relative paths would land in
    // the working directory.
    EngineString root = library == nullptr || *library == '\0'
                            ? EngineString()
                            : AppendPathName(library, "TavixCache");
    std::shared_ptr<DownloadCache> cache(
        TAVIX_NEW(DownloadCache, kMemFile)(root, "Shared",
                                           uint64_t(std::numeric_limits<int64_t>::max())),
        [](DownloadCache* freed) { TAVIX_DELETE(freed, kMemFile); });
    if (!root.empty())
    {
        if (IsDirectoryCreated(cache->GetEntryFolder("", false).c_str()))
            cache->WriteCacheInfo(DownloadCache::Now() + DownloadCache::kExpirationPeriod);
    }
    cache->Open(true);

    if (!root.empty())
    {
        // Leftovers of writes that ended without a commit; a folder whose
        // "__lock" is held is still being written.
        PathSet items;
        GetFolderContentsAtPath(AppendPathName(root, "Temp").c_str(), items);
        for (const EngineString& item : items)
        {
            EngineString lockPath = AppendPathName(item, kLockFileName);
            if (IsFileCreated(lockPath.c_str()) && IsFileOrDirectoryInUse(item.c_str()))
                continue;
            DeleteFileOrDirectory(item.c_str());
        }
    }
    m_Cache = std::move(cache);
    m_Ready = true;
}

void DownloadCacheRegistry::Close()
{
    std::shared_ptr<DownloadCache> closed;
    {
        Mutex::AutoLock lock(s_RegistryMutex);
        m_Ready = false;
        closed = std::move(m_Cache);
        m_Cache = nullptr;
    }
    // The last holder frees it; freeing here waits for its index thread, which
    // never takes the registry's lock.
    closed.reset();
}

// ---- Folders ----

EngineString MakeCacheTempFolder(const DownloadCache& cache)
{
    if (cache.GetRoot().empty())
        return EngineString();
    uint8_t uuid[16];
    HostGenerateUUID(uuid);
    EngineString folder =
        AppendPathName(AppendPathName(cache.GetRoot(), "Temp"), UUIDToHexString(uuid));
    if (IsFileCreated(folder.c_str()) || IsDirectoryCreated(folder.c_str()) ||
        !CreateDirectoryRecursive(folder.c_str()))
        return EngineString();
    return folder;
}

uint64_t GetFolderSize(const EngineString& path)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return 0;
    FileEntryInfoArray entries(kMemFile);
    fileSystem->Enumerate(path.c_str(), entries, true, 0);
    uint64_t size = 0;
    for (const FileEntryInfo& info : entries)
    {
        if (!info.isDirectory)
            size += GetFileLength(info.path);
    }
    return size;
}

bool MoveCacheFolder(const EngineString& from, const EngineString& to)
{
    const bool existed = IsDirectoryCreated(to.c_str()) || IsFileCreated(to.c_str());
    if (!MoveFileOrDirectory(from.c_str(), to.c_str()))
    {
        // A move across devices copies: a half copy would read as an entry.
        if (!existed)
            DeleteFileOrDirectory(to.c_str());
        return false;
    }
    SetFileFlags(to.c_str(), kFileFlagsExcludedFromBackup, 0);
    return true;
}

// ---- DownloadCacheEntryHandle ----

DownloadCacheEntryHandle::DownloadCacheEntryHandle(const EngineString& folder,
                                                   const EngineStringVector& names)
    : m_FileNames(names), m_Folder(folder)
{
    // Whether the entry is held is asked of the lock (IsOpen) when it matters.
    static_cast<void>(m_Lock.Open(AppendPathName(folder, kLockFileName).c_str(), kWritePermission,
                                  File::kExclusiveLock));
}

DownloadCacheEntryHandle::~DownloadCacheEntryHandle()
{
    if (!m_Lock.IsOpen())
        return;
    m_Lock.Close();
    DeleteFileOrDirectory(AppendPathName(m_Folder, kLockFileName).c_str());
}
