#pragma once
// Files and folders held in memory under the prefix "mem:". Keys are the path
// after the prefix and its slashes, with A-Z folded to a-z, so "mem:/Web/X.txt"
// and "mem:/web/x.txt" name one file. One mutex guards the nodes; each file's
// data has its own mutex for its bytes.

#include <cstdint>
#include <functional>
#include <map>

#include "Foundation/Files/FileSystemHandler.h"
#include "Foundation/Threads/Mutex.h"
#include "Foundation/Utilities/ThreadSharedObject.h"

// The bytes of one memory file, shared by the node and its open files.
class MemoryFileData : public ThreadSharedObject
{
public:
    // Locks the data and answers all of its bytes in one block (null when the
    // file is empty); the lock is held until ReleaseData.
    virtual bool AcquireData(void** data) = 0;
    virtual void ReleaseData(void* data) = 0;
    virtual uint64_t Read(uint64_t offset, uint64_t size, void* destination) = 0;
    virtual uint64_t Write(uint64_t offset, uint64_t size, const void* source) = 0;
    virtual void SetLength(uint64_t length) = 0;
    virtual uint64_t Size() = 0;
};

// Grows in fixed blocks that are never moved once written. Bytes never written
// read as zeros and cost no memory.
class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    enum
    {
        kDefaultBlockSize = 4096
    };

    MultiBlocksMemoryFileData(MemLabelIdentifier label, uint64_t blockSize = kDefaultBlockSize);
    ~MultiBlocksMemoryFileData() override;

    bool AcquireData(void** data) override;
    void ReleaseData(void* data) override;
    uint64_t Read(uint64_t offset, uint64_t size, void* destination) override;
    uint64_t Write(uint64_t offset, uint64_t size, const void* source) override;
    void SetLength(uint64_t length) override;
    uint64_t Size() override;

private:
    uint8_t* BlockForWrite(size_t index);

    MemLabelIdentifier m_Label;
    uint64_t m_BlockSize;
    dynamic_array<uint8_t*> m_Blocks;
    uint64_t m_Length = 0;
    Mutex m_Mutex;
};

// One contiguous block; can hand a stream's buffer over without copying.
class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    // With bytes and a size, wraps the bytes (owning them when takeOwnership is
    // set; they are then freed with label). With null bytes, reserves size bytes.
    SingleBlockMemoryFileData(MemLabelIdentifier label, void* bytes, uint64_t size,
                              bool takeOwnership);
    ~SingleBlockMemoryFileData() override;

    bool AcquireData(void** data) override;
    void ReleaseData(void* data) override;
    uint64_t Read(uint64_t offset, uint64_t size, void* destination) override;
    // Writes into wrapped memory that is not owned stop at its capacity.
    uint64_t Write(uint64_t offset, uint64_t size, const void* source) override;
    void SetLength(uint64_t length) override;
    uint64_t Size() override;

private:
    bool Grow(uint64_t capacity);

    MemLabelIdentifier m_Label;
    uint8_t* m_Bytes = nullptr;
    uint64_t m_Length = 0;
    uint64_t m_Capacity = 0;
    bool m_Owned = true;
    Mutex m_Mutex;
};

// An open memory file: a reference to the data, the open permission and a position.
class MemoryFile
{
public:
    // Null data makes the file its own empty multi-block data, with label.
    MemoryFile(MemoryFileData* data, FilePermission mode, MemLabelIdentifier label);
    ~MemoryFile() { Close(); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool IsValid() const { return m_Data != nullptr; }
    bool Close();
    bool Read(uint64_t position, uint64_t size, void* buffer, uint64_t* read);
    bool Read(uint64_t size, void* buffer, uint64_t* read);
    bool Write(uint64_t position, uint64_t size, const void* data, uint64_t* written);
    bool Write(uint64_t size, const void* data, uint64_t* written);
    // From the end, the offset counts back: Seek(10, kFileOriginEnd) of a
    // 100-byte file moves to 90. A target past the size fails.
    bool Seek(int64_t offset, FileOrigin origin);
    uint64_t Position() const { return m_Position; }
    bool SetLength(uint64_t length);
    uint64_t Size() const;
    bool Flush() { return true; }

private:
    MemoryFileData* m_Data;
    FilePermission m_Mode;
    uint64_t m_Position = 0;
};

class MemoryFileSystem : public FileSystemHandler
{
public:
    // prefix: "mem:/"; one trailing '/' is dropped.
    explicit MemoryFileSystem(const char* prefix);
    ~MemoryFileSystem() override;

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

    // Paths that begin with the prefix.
    bool IsOwner(const char* path) const override { return IsAbsolute(path); }
    EngineString ToAbsolute(const char* path) const override;
    bool IsAbsolute(const char* path) const override;
    void BindEntry(FileSystemEntry& entry) override { entry.Bind(this, this); }
    const char* GetName() const override { return "Memory"; }
    bool GetParentDirectory(const char* path, EngineString& parent) const override;
    const char* GetLastPathComponent(const char* path) const override
    {
        return FindLastPathComponent(path);
    }

    bool IsDirectory(const FileSystemEntry& entry) override;
    bool IsSymLink(const FileSystemEntry&) override { return false; }
    FileTimeStamp LastModified(const FileSystemEntry& entry) override;
    bool IsLocked(const FileSystemEntry& entry) override;
    bool SetFileFlags(const FileSystemEntry&, uint32_t, uint32_t) override { return false; }
    bool CreateAsFile(const FileSystemEntry& entry) override;
    bool CreateAsDir(const FileSystemEntry& entry) override;
    bool Delete(const FileSystemEntry& entry, bool recursive) override;
    bool DeleteRecursive(const FileSystemEntry&) override { return false; }
    bool ResolveSymLink(const FileSystemEntry&, FileSystemEntry&) override { return false; }
    bool Copy(const FileSystemEntry&, const FileSystemEntry&) override { return false; }
    bool Move(const FileSystemEntry&, const FileSystemEntry&) override { return false; }
    bool Enumerate(const FileSystemEntry& entry, FileEntryInfoArray& out, bool recursive,
                   void* passThrough, uint32_t flags) override;
    bool Exists(const FileSystemEntry& entry) override;

    // Gives the path's node new single-block data over bytes (see
    // SingleBlockMemoryFileData); the node is created when missing.
    bool SetFileData(const char* path, void* bytes, uint64_t size, bool takeOwnership);
    // Only the root is left.
    bool IsEmpty();

private:
    enum NodeState
    {
        kNodeOpenForReading = 1,
        kNodeOpenForWriting = 2,
        kNodeClosed = 8,
    };
    struct Node
    {
        MemoryFileData* data;  // null for a folder
        FileTimeStamp modificationTime;
        int state;
    };
    using NodeMap = std::map<EngineString, Node, std::less<>,
                             stl_allocator<std::pair<const EngineString, Node>, kMemFile>>;

    EngineString ToKey(const char* path) const;
    Node* FindNode(const EngineString& key);
    Node& FindOrCreateNode(const EngineString& key, bool asDirectory);
    static MemoryFile* OpenFile(const FileSystemEntry& entry);
    void EraseNode(NodeMap::iterator node);

    NodeMap m_Nodes;
    mutable Mutex m_Mutex;
    EngineString m_Prefix;
};
