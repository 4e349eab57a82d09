/*
 * Keeps an entry for the path and an accessor that does the work, both created by Open and freed
 * together by Release. Reads and writes go through the accessor, and the position advances by the
 * count it reports, not by the size asked for. Without an accessor they transfer nothing.
 */
#include "Foundation/Files/File.h"

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Files/FileAccessor.h"
#include "Foundation/Threads/Thread.h"
#include "Foundation/Utilities/Logging.h"

namespace
{
enum
{
    kOpenAttempts = 5
};
constexpr double kOpenRetryDelay = 0.2;
}  // namespace

bool File::Open(const char* path, FilePermission permission, uint32_t flags)
{
    Close();
    m_Position = 0;
    m_Entry = TAVIX_NEW(FileSystemEntry, kMemResource)(path);
    m_Accessor = TAVIX_NEW(FileAccessor, kMemResource)();
    // With retries, five attempts have four pauses between them, so a failing open sleeps about
    // 0.8 seconds on the calling thread.
    int attempts = (flags & kRetryOnOpenFail) != 0 ? kOpenAttempts : 1;
    for (int attempt = 1; attempt <= attempts; ++attempt)
    {
        if (m_Accessor->Open(*m_Entry, permission,
                             (flags & kExclusiveLock) != 0 ? kFileBehaviourExclusiveLock
                                                           : kFileBehaviourNone))
            return true;
        if (attempt < attempts)
            Thread::Sleep(kOpenRetryDelay);
    }
    // Nothing was opened, so there is no close to report.
    Release();
    return false;
}

bool File::Close()
{
    bool closed = true;
    if (m_Accessor != nullptr && !m_Accessor->Close())
    {
        // Reported before Release, which frees the entry that holds the path.
        ErrorString(FormatString("Closing file %s", GetPath()).c_str());
        closed = false;
    }
    Release();
    return closed;
}

void File::Release()
{
    TAVIX_DELETE(m_Accessor, kMemResource);
    TAVIX_DELETE(m_Entry, kMemResource);
    m_Accessor = nullptr;
    m_Entry = nullptr;
}

uint64_t File::Read(uint64_t position, void* buffer, uint64_t size)
{
    uint64_t read = 0;
    if (m_Accessor != nullptr)
        m_Accessor->Read(position, size, buffer, &read);
    // Set even when less was read: 40 of 100 bytes at 500 leave it at 540, and a failed read that
    // reports no bytes leaves it at 500.
    m_Position = position + read;
    return read;
}

uint64_t File::Read(void* buffer, uint64_t size)
{
    // No position is passed on: the handler continues from its own, and m_Position counts along.
    uint64_t read = 0;
    if (m_Accessor != nullptr)
        m_Accessor->Read(size, buffer, &read);
    m_Position += read;
    return read;
}

bool File::Write(const void* buffer, uint64_t size)
{
    uint64_t written = 0;
    bool ok = m_Accessor != nullptr && m_Accessor->Write(size, buffer, &written);
    m_Position += written;
    // A short write returns false, yet the position has moved past the part written.
    return ok && written == size;
}

bool File::Write(uint64_t position, const void* buffer, uint64_t size)
{
    uint64_t written = 0;
    bool ok = m_Accessor != nullptr && m_Accessor->Write(position, size, buffer, &written);
    m_Position = position + written;
    return ok && written == size;
}
