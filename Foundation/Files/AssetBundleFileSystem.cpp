/*
 * Sends paths under a prefix to other files. AddRedirect stores a target under the path's key and
 * mounts the handler when needed; BindEntry later looks up an entry's key, writes the target into
 * the entry and lets the handler of that new path bind it. A path with no redirect goes to the
 * local file system. The mutex covers the table and the mounted flag, while the nesting depth is
 * kept per thread.
 */
#include "Foundation/Files/AssetBundleFileSystem.h"

#include <cstdint>
#include <cstring>

#include "Foundation/Files/FileSystem.h"
#include "Foundation/Files/LocalFileSystem.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/PathNameUtility.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
// The table's reserved keys: free buckets and erased ones.
const char kEmptyKey[] = "";
const char kDeletedKey[] = "<>";

// A target under "archive:/" is bound through a redirect again; a cycle of
// redirects would nest without end. Nesting on this thread, and its bound.
thread_local int t_RedirectDepth = 0;
// Eight redirects in a row are followed; a ninth finds the depth at 8 and leaves the entry
// unbound.
constexpr int kMaxRedirectDepth = 8;

StaticObjectHolder<AssetBundleFileSystem> s_ArchiveRedirect(AssetBundleFileSystem::kName, "Files",
                                                            kMemFile, kStaticCreateOnFirstAccess);
}  // namespace

// The empty key gives 5381; "A" gives 5381 * 33 = 177573, XOR 65 = 177636. The cast through signed
// char gives bytes from 0x80 up the same hash whether the platform's char is signed or not.
size_t ArchiveRedirectKeyHash::operator()(const EngineString& key) const
{
    uint64_t h = 5381;
    for (char c : key)
        h = (h * 33) ^ static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c)));
    return static_cast<size_t>(h);
}

AssetBundleFileSystem* GetArchiveRedirect()
{
    return &s_ArchiveRedirect.Get();
}

AssetBundleFileSystem::AssetBundleFileSystem(const char* prefix)
    : m_Redirects(DenseHashMap<EngineString, EngineString, ArchiveRedirectKeyHash>::kMinBuckets,
                  kMemFile),
      m_Prefix(prefix)
{
    m_Redirects.SetEmptyKey(kEmptyKey);
    m_Redirects.SetDeletedKey(kDeletedKey);
}

AssetBundleFileSystem::~AssetBundleFileSystem()
{
    // Leave no dangling handler in the routing.
    if (m_Mounted && GetFileSystem() != nullptr)
        GetFileSystem()->Unmount(this);
}

const char* AssetBundleFileSystem::GetKey(const char* path) const
{
    return SkipPathPrefix(path, m_Prefix.c_str(), m_Prefix.size(), true);
}

bool AssetBundleFileSystem::AddRedirect(const char* path, const char* target)
{
    EngineString key(GetKey(path));
    // The table would take these keys for its own bucket marks. The check precedes the mount, so a
    // refused call changes nothing.
    if (key == kEmptyKey || key == kDeletedKey)
        return false;
    Mutex::AutoLock lock(m_Mutex);
    // Done under the lock so that two first callers cannot both mount. With no file system yet,
    // the redirect is still stored and a later call does the mounting.
    if (!m_Mounted && GetFileSystem() != nullptr)
    {
        GetFileSystem()->Mount(this);
        m_Mounted = true;
    }
    auto [it, inserted] = m_Redirects.Insert({key, EngineString(target)});
    if (!inserted)
        it->second = target;
    return true;
}

bool AssetBundleFileSystem::IsAbsolute(const char* path) const
{
    return std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

EngineString AssetBundleFileSystem::ToAbsolute(const char* path) const
{
    if (IsAbsolute(path))
        return EngineString(path);
    return AppendPathName(m_Prefix, path);
}

void AssetBundleFileSystem::BindEntry(FileSystemEntry& entry)
{
    FileSystem* fileSystem = GetFileSystem();
    EngineString key(GetKey(entry.GetPath()));
    bool found = false;
    bool fits = true;
    {
        // The target is copied into the entry while the lock is held, since another thread may
        // replace it or grow the table afterwards. The lock ends before the nested bind, which can
        // run other handlers or come back here.
        Mutex::AutoLock lock(m_Mutex);
        auto it = m_Redirects.Find(key);
        if (it != m_Redirects.end())
        {
            found = true;
            fits = entry.SetPathText(it->second.c_str());
        }
    }
    if (!found)
    {
        fileSystem->GetLocalFileSystem()->BindEntry(entry);
    }
    else if (!fits)
    {
        entry.Bind(nullptr, nullptr);  // a cut target could name another file
    }
    else if (t_RedirectDepth == kMaxRedirectDepth)
    {
        ErrorString(FormatString("Archive redirects of '%s' form a cycle: more than %d in a row",
                                 entry.GetPath(), kMaxRedirectDepth)
                        .c_str());
        entry.Bind(nullptr, nullptr);
    }
    else
    {
        ++t_RedirectDepth;
        // The entry now carries the target's path, so a target under the prefix leads back into
        // this method one level deeper.
        fileSystem->FindHandler(entry.GetPath())->BindEntry(entry);
        --t_RedirectDepth;
    }
}

bool AssetBundleFileSystem::DeleteRecursive(const FileSystemEntry& entry)
{
    Delete(entry, true);
    return true;
}
