/*
 * Passes file operations to the handler bound to an entry. Open takes its own copy of the entry,
 * and later calls work on that copy, so the caller's entry need not outlive the call. The handler
 * is looked up in the entry on each call; without one, operations report false, or 0 for the size.
 */
#include "Foundation/Files/FileAccessor.h"

#include "Foundation/Files/FileSystemHandler.h"

FileAccessor::~FileAccessor()
{
    if (m_IsOpen && m_Entry.GetAccessor() != nullptr)
        m_Entry.GetAccessor()->Close(m_Entry);
}

bool FileAccessor::Open(const FileSystemEntry& entry, FilePermission permission,
                        FileBehaviour behaviour)
{
    // A file that is still open is closed rather than leaked.
    if (m_IsOpen && m_Entry.GetAccessor() != nullptr)
        m_Entry.GetAccessor()->Close(m_Entry);
    m_Entry = entry;
    // The copy may carry a handle from the caller's entry; this accessor must start without one.
    m_Entry.SetFileHandle(nullptr);
    m_IsOpen = true;
    FileAccessorHandler* handler = m_Entry.GetAccessor();
    return handler != nullptr && handler->Open(m_Entry, permission, behaviour);
}

bool FileAccessor::Open(const char* path, FilePermission permission, FileBehaviour behaviour)
{
    // A temporary is enough, as the other overload copies it.
    FileSystemEntry entry(path);
    return Open(entry, permission, behaviour);
}

bool FileAccessor::Close()
{
    // Closing an accessor that was never opened counts as success.
    if (!m_IsOpen)
        return true;
    FileAccessorHandler* handler = m_Entry.GetAccessor();
    return handler != nullptr && handler->Close(m_Entry);
}

// Without a handler, the count is left untouched, so callers set it to 0 first, as File does.
bool FileAccessor::Read(uint64_t position, uint64_t size, void* buffer, uint64_t* read)
{
    FileAccessorHandler* handler = m_Entry.GetAccessor();
    return handler != nullptr && handler->Read(m_Entry, position, size, buffer, read);
}

// Carries no position; where the read starts is up to the handler.
bool FileAccessor::Read(uint64_t size, void* buffer, uint64_t* read)
{
    FileAccessorHandler* handler = m_Entry.GetAccessor();
    return handler != nullptr && handler->Read(m_Entry, size, buffer, read);
}

bool FileAccessor::Write(uint64_t position, uint64_t size, const void* data, uint64_t* written)
{
    FileAccessorHandler* handler = m_Entry.GetAccessor();
    return handler != nullptr && handler->Write(m_Entry, position, size, data, written);
}

bool FileAccessor::Write(uint64_t size, const void* data, uint64_t* written)
{
    FileAccessorHandler* handler = m_Entry.GetAccessor();
    return handler != nullptr && handler->Write(m_Entry, size, data, written);
}

bool FileAccessor::Seek(int64_t offset, FileOrigin origin)
{
    FileAccessorHandler* handler = m_Entry.GetAccessor();
    return handler != nullptr && handler->Seek(m_Entry, offset, origin);
}

uint64_t FileAccessor::Size()
{
    FileAccessorHandler* handler = m_Entry.GetAccessor();
    // A result of 0 can mean an empty file or no handler.
    return handler != nullptr ? handler->Size(m_Entry) : 0;
}
