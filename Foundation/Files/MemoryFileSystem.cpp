#include "Foundation/Files/MemoryFileSystem.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Utilities/PathNameUtility.h"

namespace
{
void DropReference(MemoryFileData* data)
{
    if (data != nullptr)
        data->Release(kMemFile);
}

MemoryFileData* NewEmptyData(MemLabelIdentifier label)
{
    return TAVIX_NEW(MultiBlocksMemoryFileData, label)(label);
}
}  // namespace

// ---------------------------------------------------------------------------
// MultiBlocksMemoryFileData

MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemLabelIdentifier label, uint64_t blockSize)
    : m_Label(label), m_BlockSize(blockSize), m_Blocks(label)
{
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    for (uint8_t* block : m_Blocks)
        TAVIX_FREE(m_Label, block);
}

uint8_t* MultiBlocksMemoryFileData::BlockForWrite(size_t index)
{
    uint8_t*& block = m_Blocks[index];
    if (block == nullptr)
    {
        // Zeroed, so that bytes between written ranges read as zeros.
        block = static_cast<uint8_t*>(TAVIX_MALLOC(m_Label, m_BlockSize));
        if (block != nullptr)
            std::memset(block, 0, m_BlockSize);
    }
    return block;
}

bool MultiBlocksMemoryFileData::AcquireData(void** data)
{
    m_Mutex.Lock();
    if (m_Length == 0)
        *data = nullptr;
    else if (m_Length <= m_BlockSize)
        *data = BlockForWrite(0);
    else
    {
        void* all = TAVIX_MALLOC(m_Label, m_Length);
        if (all != nullptr)
            Read(0, m_Length, all);
        *data = all;
    }
    return true;
}

void MultiBlocksMemoryFileData::ReleaseData(void* data)
{
    if (data != nullptr && (m_Blocks.empty() || data != m_Blocks[0]))
        TAVIX_FREE(m_Label, data);
    m_Mutex.Unlock();
}

uint64_t MultiBlocksMemoryFileData::Read(uint64_t offset, uint64_t size, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (offset >= m_Length)
        return 0;
    size = std::min(size, m_Length - offset);
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    while (done < size)
    {
        uint64_t at = offset + done;
        size_t index = static_cast<size_t>(at / m_BlockSize);
        if (index >= m_Blocks.size())
            break;
        uint64_t within = at % m_BlockSize;
        uint64_t count = std::min(size - done, m_BlockSize - within);
        if (m_Blocks[index] != nullptr)
            std::memcpy(out + done, m_Blocks[index] + within, count);
        else
            std::memset(out + done, 0, count);
        done += count;
    }
    return done;
}

uint64_t MultiBlocksMemoryFileData::Write(uint64_t offset, uint64_t size, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    size_t needed = static_cast<size_t>((offset + size) / m_BlockSize + 1);
    if (m_Blocks.size() < needed)
        m_Blocks.resize_initialized(needed, nullptr);
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    while (done < size)
    {
        uint64_t at = offset + done;
        uint64_t within = at % m_BlockSize;
        uint64_t count = std::min(size - done, m_BlockSize - within);
        uint8_t* block = BlockForWrite(static_cast<size_t>(at / m_BlockSize));
        if (block == nullptr)
            break;
        std::memcpy(block + within, in + done, count);
        done += count;
    }
    m_Length = std::max(m_Length, offset + done);
    return done;
}

void MultiBlocksMemoryFileData::SetLength(uint64_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    size_t blocks = static_cast<size_t>((length + m_BlockSize - 1) / m_BlockSize);
    for (size_t i = blocks; i < m_Blocks.size(); ++i)
        TAVIX_FREE(m_Label, m_Blocks[i]);
    if (length < m_Length && blocks != 0 && blocks <= m_Blocks.size() &&
        m_Blocks[blocks - 1] != nullptr)
    {
        // The cut-off tail of the last block must read as zeros if the file grows again.
        uint64_t within = length - (blocks - 1) * m_BlockSize;
        std::memset(m_Blocks[blocks - 1] + within, 0, m_BlockSize - within);
    }
    m_Blocks.resize_initialized(blocks, nullptr);
    m_Length = length;
}

uint64_t MultiBlocksMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Length;
}

// ---------------------------------------------------------------------------
// SingleBlockMemoryFileData

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemLabelIdentifier label, void* bytes,
                                                     uint64_t size, bool takeOwnership)
    : m_Label(label)
{
    if (bytes != nullptr)
    {
        m_Bytes = static_cast<uint8_t*>(bytes);
        m_Length = size;
        m_Capacity = size;
        m_Owned = takeOwnership;
    }
    else if (size != 0)
    {
        Grow(size);
    }
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_Owned)
        TAVIX_FREE(m_Label, m_Bytes);
}

bool SingleBlockMemoryFileData::Grow(uint64_t capacity)
{
    uint8_t* bytes;
    if (m_Owned)
    {
        bytes = static_cast<uint8_t*>(TAVIX_REALLOC_ALIGNED(m_Label, m_Bytes, capacity, 16));
    }
    else
    {
        // Memory that the caller owns is copied once into a block of our own.
        bytes = static_cast<uint8_t*>(TAVIX_MALLOC(m_Label, capacity));
        if (bytes != nullptr && m_Length != 0)
            std::memcpy(bytes, m_Bytes, m_Length);
    }
    if (bytes == nullptr)
        return false;
    m_Bytes = bytes;
    m_Capacity = capacity;
    m_Owned = true;
    return true;
}

bool SingleBlockMemoryFileData::AcquireData(void** data)
{
    m_Mutex.Lock();
    *data = m_Length != 0 ? m_Bytes : nullptr;
    return true;
}

void SingleBlockMemoryFileData::ReleaseData(void*)
{
    m_Mutex.Unlock();
}

uint64_t SingleBlockMemoryFileData::Read(uint64_t offset, uint64_t size, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (offset >= m_Length)
        return 0;
    size = std::min(size, m_Length - offset);
    std::memcpy(destination, m_Bytes + offset, size);
    return size;
}

uint64_t SingleBlockMemoryFileData::Write(uint64_t offset, uint64_t size, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    if (!m_Owned)
    {
        if (offset >= m_Capacity)
            return 0;
        size = std::min(size, m_Capacity - offset);
    }
    if (size == 0)
        return 0;
    uint64_t end = offset + size;
    if (end > m_Capacity && !Grow(std::max(2 * m_Capacity, end)))
        return 0;
    // Bytes skipped over read as zeros, not as what the buffer held before.
    if (offset > m_Length)
        std::memset(m_Bytes + m_Length, 0, offset - m_Length);
    std::memcpy(m_Bytes + offset, source, size);
    m_Length = std::max(m_Length, end);
    return size;
}

void SingleBlockMemoryFileData::SetLength(uint64_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    if (length > m_Capacity && !Grow(length))
        return;
    if (length > m_Length)
        std::memset(m_Bytes + m_Length, 0, length - m_Length);
    m_Length = length;
}

uint64_t SingleBlockMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Length;
}

// ---------------------------------------------------------------------------
// MemoryFile

MemoryFile::MemoryFile(MemoryFileData* data, FilePermission mode, MemLabelIdentifier label)
    : m_Data(data), m_Mode(mode)
{
    if (m_Data != nullptr)
        m_Data->AddRef();
    else
        m_Data = NewEmptyData(label);
}

bool MemoryFile::Close()
{
    DropReference(m_Data);
    m_Data = nullptr;
    return true;
}

bool MemoryFile::Read(uint64_t position, uint64_t size, void* buffer, uint64_t* read)
{
    if (m_Data == nullptr || (m_Mode != kReadPermission && m_Mode != kReadWritePermission))
        return false;
    uint64_t count = m_Data->Read(position, size, buffer);
    m_Position = position + count;
    if (read != nullptr)
        *read = count;
    return true;
}

bool MemoryFile::Read(uint64_t size, void* buffer, uint64_t* read)
{
    return Read(m_Position, size, buffer, read);
}

bool MemoryFile::Write(uint64_t position, uint64_t size, const void* data, uint64_t* written)
{
    if (m_Data == nullptr || m_Mode == kReadPermission)
        return false;
    uint64_t count = m_Data->Write(position, size, data);
    m_Position = position + count;
    if (written != nullptr)
        *written = count;
    return true;
}

bool MemoryFile::Write(uint64_t size, const void* data, uint64_t* written)
{
    return Write(m_Position, size, data, written);
}

bool MemoryFile::Seek(int64_t offset, FileOrigin origin)
{
    if (m_Data == nullptr)
        return false;
    int64_t size = static_cast<int64_t>(m_Data->Size());
    int64_t target;
    if (origin == kFileOriginEnd)
        target = size - offset;
    else if (origin == kFileOriginCurrent)
        target = static_cast<int64_t>(m_Position) + offset;
    else
        target = offset;
    if (target < 0 || target > size)
        return false;
    m_Position = static_cast<uint64_t>(target);
    return true;
}

bool MemoryFile::SetLength(uint64_t length)
{
    if (m_Data == nullptr || m_Mode == kReadPermission)
        return false;
    m_Data->SetLength(length);
    return true;
}

uint64_t MemoryFile::Size() const
{
    return m_Data != nullptr ? m_Data->Size() : 0;
}

// ---------------------------------------------------------------------------
// MemoryFileSystem

MemoryFileSystem::MemoryFileSystem(const char* prefix) : m_Prefix(prefix)
{
    if (!m_Prefix.empty() && m_Prefix.back() == '/')
        m_Prefix.pop_back();
    m_Nodes.emplace(EngineString(), Node{nullptr, FileTimeStamp{}, kNodeClosed});
}

MemoryFileSystem::~MemoryFileSystem()
{
    for (auto& [key, node] : m_Nodes)
        DropReference(node.data);
}

EngineString MemoryFileSystem::ToKey(const char* path) const
{
    EngineString key(SkipPathPrefix(path, m_Prefix.c_str(), m_Prefix.size(), true));
    for (char& c : key)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

MemoryFileSystem::Node* MemoryFileSystem::FindNode(const EngineString& key)
{
    auto found = m_Nodes.find(key);
    return found != m_Nodes.end() ? &found->second : nullptr;
}

MemoryFileSystem::Node& MemoryFileSystem::FindOrCreateNode(const EngineString& key,
                                                           bool asDirectory)
{
    auto [it, inserted] = m_Nodes.try_emplace(key, Node{nullptr, FileTimeStamp{}, kNodeClosed});
    if (inserted && !asDirectory)
        it->second.data = NewEmptyData(kMemFile);
    return it->second;
}

void MemoryFileSystem::EraseNode(NodeMap::iterator node)
{
    DropReference(node->second.data);
    m_Nodes.erase(node);
}

MemoryFile* MemoryFileSystem::OpenFile(const FileSystemEntry& entry)
{
    return static_cast<MemoryFile*>(entry.GetFileHandle());
}

EngineString MemoryFileSystem::ToAbsolute(const char* path) const
{
    return AppendPathName(m_Prefix, path);
}

bool MemoryFileSystem::IsAbsolute(const char* path) const
{
    return std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

bool MemoryFileSystem::Open(FileSystemEntry& entry, FilePermission permission, FileBehaviour)
{
    MemoryFile* file = nullptr;
    {
        Mutex::AutoLock lock(m_Mutex);
        EngineString key = ToKey(entry.GetPath());
        if (permission == kReadPermission)
        {
            Node* node = FindNode(key);
            if (node != nullptr && node->state != kNodeOpenForWriting)
            {
                node->state = kNodeOpenForReading;
                file = TAVIX_NEW(MemoryFile, kMemFile)(node->data, kReadPermission, kMemFile);
            }
        }
        else if (permission == kWritePermission || permission == kReadWritePermission ||
                 permission == kAppendPermission)
        {
            Node& node = FindOrCreateNode(key, false);
            if (node.data != nullptr && node.state != kNodeOpenForWriting)
            {
                node.state = kNodeOpenForWriting;
                file = TAVIX_NEW(MemoryFile, kMemFile)(node.data, permission, kMemFile);
                bool ready = true;
                if (permission == kWritePermission)
                    ready = file->SetLength(0);
                else if (permission == kAppendPermission)
                    ready = file->Seek(0, kFileOriginEnd);
                if (!ready)
                    file->Close();
            }
        }
    }
    if (file == nullptr)
        return false;
    if (!file->IsValid())
    {
        TAVIX_DELETE(file, kMemFile);
        entry.SetLastError(-1);
        return false;
    }
    entry.Bind(this, this);
    entry.SetFileHandle(file);
    return true;
}

bool MemoryFileSystem::Close(FileSystemEntry& entry)
{
    MemoryFile* file = OpenFile(entry);
    if (file == nullptr)
        return false;
    TAVIX_DELETE(file, kMemFile);
    entry.SetLastError(0);
    entry.SetFileHandle(nullptr);
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(ToKey(entry.GetPath()));
    if (node != nullptr && (node->data == nullptr || node->data->GetRefCount() == 1))
        node->state = kNodeClosed;
    return true;
}

bool MemoryFileSystem::Read(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer,
                            uint64_t* read)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->Read(position, size, buffer, read);
}

bool MemoryFileSystem::Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* read)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->Read(size, buffer, read);
}

bool MemoryFileSystem::Write(FileSystemEntry& entry, uint64_t position, uint64_t size,
                             const void* data, uint64_t* written)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->Write(position, size, data, written);
}

bool MemoryFileSystem::Write(FileSystemEntry& entry, uint64_t size, const void* data,
                             uint64_t* written)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->Write(size, data, written);
}

bool MemoryFileSystem::Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t MemoryFileSystem::Position(const FileSystemEntry& entry)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr ? file->Position() : 0;
}

bool MemoryFileSystem::SetLength(FileSystemEntry& entry, uint64_t length)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->SetLength(length);
}

uint64_t MemoryFileSystem::Size(const FileSystemEntry& entry)
{
    if (MemoryFile* file = OpenFile(entry))
        return file->Size();
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(ToKey(entry.GetPath()));
    return node != nullptr && node->data != nullptr ? node->data->Size() : 0;
}

bool MemoryFileSystem::GetParentDirectory(const char* path, EngineString& parent) const
{
    parent = DeleteLastPathNameComponent(path);
    Mutex::AutoLock lock(m_Mutex);
    return m_Nodes.find(ToKey(parent.c_str())) != m_Nodes.end();
}

bool MemoryFileSystem::IsDirectory(const FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(ToKey(entry.GetPath()));
    return node != nullptr && node->data == nullptr;
}

bool MemoryFileSystem::Exists(const FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(ToKey(entry.GetPath())) != nullptr;
}

bool MemoryFileSystem::IsLocked(const FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(ToKey(entry.GetPath()));
    return node != nullptr && node->data != nullptr && node->state == kNodeOpenForWriting;
}

FileTimeStamp MemoryFileSystem::LastModified(const FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(ToKey(entry.GetPath()));
    return node != nullptr ? node->modificationTime : FileTimeStamp{};
}

bool MemoryFileSystem::CreateAsFile(const FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    EngineString key = ToKey(entry.GetPath());
    if (FindNode(key) != nullptr)
        return false;
    FindOrCreateNode(key, false);
    return true;
}

bool MemoryFileSystem::CreateAsDir(const FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    EngineString key = ToKey(entry.GetPath());
    if (FindNode(key) != nullptr)
        return false;
    FindOrCreateNode(key, true);
    return true;
}

bool MemoryFileSystem::Delete(const FileSystemEntry& entry, bool recursive)
{
    EngineString key = ToKey(entry.GetPath());
    if (key.empty())
        return false;
    Mutex::AutoLock lock(m_Mutex);
    auto node = m_Nodes.find(key);
    if (node == m_Nodes.end())
        return false;
    if (node->second.data == nullptr)
    {
        // The folder's contents are exactly the keys that begin with key + '/'.
        // They sort together, but not right after the folder itself ("foo.txt"
        // lies between "foo" and "foo/x"), so the range starts at that prefix.
        key += '/';
        auto first = m_Nodes.lower_bound(key);
        auto last = first;
        while (last != m_Nodes.end() && std::string_view(last->first).starts_with(key))
            ++last;
        if (first != last && !recursive)
            return false;
        for (auto it = first; it != last;)
            EraseNode(it++);
    }
    EraseNode(node);
    return true;
}

bool MemoryFileSystem::Enumerate(const FileSystemEntry& entry, FileEntryInfoArray& out,
                                 bool recursive, void*, uint32_t flags)
{
    bool withPrefix = IsAbsolute(entry.GetPath());
    EngineString folder = ToKey(entry.GetPath());
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();

    Mutex::AutoLock lock(m_Mutex);
    NodeMap::iterator first;
    if (folder.empty())
    {
        first = std::next(m_Nodes.begin());  // every node after the root
    }
    else
    {
        if (FindNode(folder) == nullptr)
            return false;
        folder += '/';
        first = m_Nodes.lower_bound(folder);
    }
    for (auto it = first; it != m_Nodes.end(); ++it)
    {
        std::string_view key(it->first);
        if (!key.starts_with(folder))
            break;
        bool directChild = key.find('/', folder.size()) == std::string_view::npos;
        if (!recursive && !directChild)
            continue;
        EngineString path = withPrefix ? m_Prefix + "/" + it->first : it->first;
        if (path.size() > kMaxPathLength)
            return false;
        bool isDirectory = it->second.data == nullptr;
        if (flags != 0)
        {
            if ((flags & kEnumerateSkipVisibleDirectories) != 0 && isDirectory)
                continue;
            if ((flags & kEnumerateSkipVisibleFiles) != 0 && !isDirectory)
                continue;
            if ((flags & kEnumerateSkipDotNames) != 0 &&
                GetLastPathNameComponent(key).starts_with('.'))
                continue;
        }
        FileEntryInfo& info = out.emplace_back_uninitialized();
        std::memcpy(info.path, path.c_str(), path.size() + 1);
        info.modificationTime = it->second.modificationTime;
        info.isDirectory = isDirectory;
        info.isSymLink = false;
        info.isHidden = false;
    }
    return true;
}

bool MemoryFileSystem::SetFileData(const char* path, void* bytes, uint64_t size, bool takeOwnership)
{
    Mutex::AutoLock lock(m_Mutex);
    Node& node = FindOrCreateNode(ToKey(path), true);
    DropReference(node.data);
    node.data =
        TAVIX_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, bytes, size, takeOwnership);
    return true;
}

bool MemoryFileSystem::IsEmpty()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Nodes.size() == 1;
}
