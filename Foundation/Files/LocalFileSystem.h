#pragma once
// The device's own file system: owns every path that no mounted handler claims
// and maps each operation onto C streams and POSIX calls. Paths go to the
// operating system exactly as the entry holds them. No state, no lock; an
// entry's stream belongs to one thread at a time.

#include "Foundation/Files/FileSystemHandler.h"

class LocalFileSystemHandler : public FileSystemHandler
{
public:
    // The device's folders, joined as the player expects them.
    virtual EngineString GetApplicationPath() const = 0;
    virtual EngineString GetApplicationContentsPath() const = 0;
    virtual EngineString GetApplicationManagedPath() const = 0;
    virtual EngineString GetApplicationDataPath() const = 0;
    virtual EngineString GetCachesPath() const = 0;
    // HOME/.config/tavix3d, created (mode 0700) when missing; "" without HOME.
    virtual EngineString GetUserAppDataFolder() const = 0;
    virtual EngineString GetLastErrorText() const = 0;
};

class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    bool Open(FileSystemEntry& entry, FilePermission permission, FileBehaviour behaviour) override;
    bool Read(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer,
              uint64_t* read) override;
    bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* read) override;
    bool Write(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data,
               uint64_t* written) override;
    bool Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* written) override;
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(const FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry& entry, uint64_t length) override;
    uint64_t Size(const FileSystemEntry& entry) override;

    bool IsOwner(const char*) const override { return true; }
    EngineString ToAbsolute(const char* path) const override;
    bool IsAbsolute(const char* path) const override { return path[0] == '/'; }
    void BindEntry(FileSystemEntry& entry) override { entry.Bind(this, this); }
    const char* GetName() const override { return "Local"; }
    bool GetParentDirectory(const char* path, EngineString& parent) const override;
    const char* GetLastPathComponent(const char* path) const override
    {
        return FindLastPathComponent(path);
    }

    bool IsDirectory(const FileSystemEntry& entry) override;
    bool IsSymLink(const FileSystemEntry& entry) override;
    FileTimeStamp LastModified(const FileSystemEntry& entry) override;
    bool IsLocked(const FileSystemEntry& entry) override;
    bool SetFileFlags(const FileSystemEntry& entry, uint32_t mask, uint32_t values) override;
    bool CreateAsFile(const FileSystemEntry& entry) override;
    bool CreateAsDir(const FileSystemEntry& entry) override;
    bool Delete(const FileSystemEntry& entry, bool recursive) override;
    bool DeleteRecursive(const FileSystemEntry& entry) override;
    bool ResolveSymLink(const FileSystemEntry& entry, FileSystemEntry& target) override;
    bool Copy(const FileSystemEntry& from, const FileSystemEntry& to) override;
    bool Move(const FileSystemEntry& from, const FileSystemEntry& to) override;
    bool Enumerate(const FileSystemEntry& entry, FileEntryInfoArray& out, bool recursive,
                   void* passThrough, uint32_t flags) override;
    bool Exists(const FileSystemEntry& entry) override;
};

class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    EngineString GetApplicationPath() const override;
    EngineString GetApplicationContentsPath() const override;
    EngineString GetApplicationManagedPath() const override;
    EngineString GetApplicationDataPath() const override;
    EngineString GetCachesPath() const override;
    EngineString GetUserAppDataFolder() const override;
    EngineString GetLastErrorText() const override { return EngineString(); }
};
