#pragma once
// AssetBundleFileSystem is the archive redirect and reports itself under that
// name (GetName: "ArchiveRedirect"); GetArchiveRedirect gives the one instance.
// It owns the paths under "archive:/" and binds each entry to the target
// registered for its key (usually a memory file or a file of the download
// cache), handing the entry to the target's handler. It never reads a byte
// itself. The table is locked, so redirects may be added on one thread while
// entries are bound on others.

#include <cstddef>

#include "Foundation/Files/FileSystemHandler.h"
#include "Foundation/Threads/Mutex.h"
#include "Foundation/Utilities/DenseHashMap.h"

// h = h * 33 XOR byte, from 5381, each byte sign-extended.
struct ArchiveRedirectKeyHash
{
    size_t operator()(const EngineString& key) const;
};

class AssetBundleFileSystem : public FileSystemHandler
{
public:
    static constexpr const char* kName = "ArchiveRedirect";

    explicit AssetBundleFileSystem(const char* prefix = "archive:/");
    ~AssetBundleFileSystem() override;

    // Mounts the handler on first use and stores target under the path's key,
    // replacing an earlier target. Keys that the table reserves ("" and "<>")
    // are refused with false.
    bool AddRedirect(const char* path, const char* target);
    // The key of a path: after the prefix and every '/' that follows it.
    const char* GetKey(const char* path) const;

    bool IsOwner(const char* path) const override { return IsAbsolute(path); }
    bool IsAbsolute(const char* path) const override;
    EngineString ToAbsolute(const char* path) const override;
    void BindEntry(FileSystemEntry& entry) override;
    const char* GetName() const override { return kName; }

    // A bound entry belongs to its target's handler, so none of these is
    // reached through one.
    bool Open(FileSystemEntry&, FilePermission, FileBehaviour) override { return false; }
    bool Read(FileSystemEntry&, uint64_t, uint64_t, void*, uint64_t*) override { return false; }
    bool Read(FileSystemEntry&, uint64_t, void*, uint64_t*) override { return false; }
    bool Write(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t*) override
    {
        return false;
    }
    bool Write(FileSystemEntry&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileSystemEntry&) override { return false; }
    bool Seek(FileSystemEntry&, int64_t, FileOrigin) override { return false; }
    uint64_t Position(const FileSystemEntry&) override { return 0; }
    bool SetLength(FileSystemEntry&, uint64_t) override { return false; }
    uint64_t Size(const FileSystemEntry&) override { return 0; }
    bool GetParentDirectory(const char*, EngineString&) const override { return false; }
    const char* GetLastPathComponent(const char*) const override { return nullptr; }
    bool IsDirectory(const FileSystemEntry&) override { return false; }
    bool IsSymLink(const FileSystemEntry&) override { return false; }
    FileTimeStamp LastModified(const FileSystemEntry&) override { return FileTimeStamp{}; }
    bool IsLocked(const FileSystemEntry&) override { return false; }
    bool SetFileFlags(const FileSystemEntry&, uint32_t, uint32_t) override { return false; }
    bool CreateAsFile(const FileSystemEntry&) override { return false; }
    bool CreateAsDir(const FileSystemEntry&) override { return false; }
    bool Delete(const FileSystemEntry&, bool) override { return false; }
    bool DeleteRecursive(const FileSystemEntry& entry) override;
    bool ResolveSymLink(const FileSystemEntry&, FileSystemEntry&) override { return false; }
    bool Copy(const FileSystemEntry&, const FileSystemEntry&) override { return false; }
    bool Move(const FileSystemEntry&, const FileSystemEntry&) override { return false; }
    bool Enumerate(const FileSystemEntry&, FileEntryInfoArray&, bool, void*, uint32_t) override
    {
        return false;
    }
    bool Exists(const FileSystemEntry&) override { return false; }

private:
    DenseHashMap<EngineString, EngineString, ArchiveRedirectKeyHash> m_Redirects;
    EngineString m_Prefix;
    bool m_Mounted = false;
    mutable Mutex m_Mutex;
};

// The one instance, created on first use and destroyed by the runtime cleanup.
AssetBundleFileSystem* GetArchiveRedirect();
