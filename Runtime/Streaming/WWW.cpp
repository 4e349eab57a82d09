/*
 * Recognises an archive at the start of the received bytes, passes the bytes to a web stream, and
 * polls for the end on behalf of waiting coroutines. FeedWebStream settles once whether there is
 * an archive, then hands on only what m_HandedOnBytes does not yet count. Once a stream exists,
 * IsDone follows the unpacking instead of the transfer. ResumeCoroutineWhenDone registers
 * CheckWait as a delayed call, and CleanupWait returns the reference taken for it.
 */
#include "Runtime/Streaming/WWW.h"

#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Streaming/WebArchive.h"
#include "Runtime/Streaming/WebStream.h"

namespace
{
// The bytes an archive starts with: a signature and its zero byte.
constexpr size_t kSignatureLength = 9;

// The caller must have at least nine bytes. The comparison includes the literal's own zero byte,
// so a longer word with the same beginning does not match.
bool StartsLikeArchive(const uint8_t* bytes)
{
    return std::memcmp(bytes, "TavixWeb", kSignatureLength) == 0 ||
           std::memcmp(bytes, "TavixRaw", kSignatureLength) == 0;
}

struct CoroutineWait
{
    WWW* request;
    WWW::ResumeFunction resume;
    Object* behaviour;
    void* argument;
    WWW::CleanupFunction cleanup;
};

// Matching by the wait's address leaves other waits of the same behaviour registered.
bool IsThisWait(void* callUserData, void* matchData)
{
    return callUserData == matchData;
}

void CheckWait(Object*, void* userData)
{
    CoroutineWait& wait = *static_cast<CoroutineWait*>(userData);
    if (!wait.request->IsDone())
        return;
    wait.resume(wait.behaviour, wait.argument);
    GetDelayedCallManager().CancelCallDelayed(wait.behaviour, &CheckWait, &IsThisWait, &wait);
}

void CleanupWait(void* userData)
{
    CoroutineWait* wait = static_cast<CoroutineWait*>(userData);
    // Balances the AddRef in ResumeCoroutineWhenDone; the request is deleted here if this was the
    // last reference.
    wait->request->Release();
    if (wait->cleanup != nullptr)
        wait->cleanup(wait->argument);
    TAVIX_DELETE(wait, kMemFile);
}
}  // namespace

WWW::WWW(bool usesCache, const Hash128& cacheVersion, uint32_t expectedCRC)
    : m_UsesCache(usesCache), m_CacheVersion(cacheVersion), m_ExpectedCRC(expectedCRC)
{
}

WWW::~WWW()
{
    if (m_WebStream != nullptr)
        m_WebStream->Release();
}

const char* WWW::GetErrorText()
{
    // Text already stored wins over the stream's error. The built text is kept in a member, so the
    // returned pointer outlives the call.
    if (m_ErrorText.empty() && m_WebStream != nullptr && m_WebStream->IsFailed())
    {
        m_ErrorText = m_WebStream->GetError();
        m_ErrorText += " URL: ";
        m_ErrorText += GetUrlText();
    }
    return m_ErrorText.empty() ? nullptr : m_ErrorText.c_str();
}

void WWW::SetErrorText(const EngineString& text)
{
    m_ErrorText = text;
}

EngineString WWW::GetResponseHeaderText()
{
    return m_ResponseHeaderText;
}

int WWW::GetAccessPolicy()
{
    return 1;
}

WebStream* WWW::GetWebStream()
{
    return m_WebStream;
}

bool WWW::UsesCache()
{
    // The stream clears its cache URL when it falls back to memory, so the answer can change from
    // true to false.
    if (m_WebStream != nullptr)
        return !m_WebStream->GetCacheUrl().empty();
    return m_UsesCache;
}

void WWW::SetStreamThreadPriority(int priority)
{
    m_StreamThreadPriority = priority;
    if (m_WebStream != nullptr)
        m_WebStream->GetThread().SetPriority(priority);
}

void WWW::AddRef()
{
    m_RefCount.fetch_add(1, std::memory_order_seq_cst);
}

void WWW::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        TAVIX_DELETE(this, kMemFile);
}

bool WWW::IsDone()
{
    if (m_WebStream != nullptr)
        return m_WebStream->IsDone();
    return IsTransferComplete();
}

void WWW::FeedWebStream(bool final)
{
    if (!m_ArchiveDecided)
    {
        LockReceivedData();
        const uint8_t* bytes = GetReceivedData();
        const int size = GetReceivedSize();
        WebArchiveParseResult result = kWebArchiveNeedMoreData;
        // Data that does not start with a signature is never an archive:
        // decided at once, not parsed again at every portion.
        if (size >= int(kSignatureLength) && !StartsLikeArchive(bytes))
            result = kWebArchiveInvalid;
        else if (size > 0)
        {
            // Below nine bytes the parser can still refuse, if a zero byte already ends some other
            // text; otherwise the question stays open for the next portion.
            WebArchiveHeader header;
            result = ParseWebArchiveHeader(header, bytes, bytes + size);
        }
        UnlockReceivedData();
        if (result == kWebArchiveInvalid)
            m_ArchiveDecided = true;
        else if (result == kWebArchiveValid)
        {
            const EngineString url = m_UsesCache ? GetUrlText() : EngineString();
            m_WebStream = TAVIX_NEW(WebStream, kMemFile)(
                url, m_UsesCache ? m_CacheVersion : Hash128(), m_ExpectedCRC);
            m_WebStream->GetThread().SetPriority(m_StreamThreadPriority);
            // The stream starts with a count of zero, so this makes the request its first owner.
            m_WebStream->AddRef();
            m_ArchiveDecided = true;
        }
    }
    if (m_WebStream == nullptr)
        return;
    LockReceivedData();
    const int size = GetReceivedSize();
    // With 1000 bytes received and 600 handed on, this passes 400 bytes from offset 600. The first
    // call includes the archive header, which the stream parses itself.
    m_WebStream->Feed(GetReceivedData() + m_HandedOnBytes, size_t(size - m_HandedOnBytes), final);
    m_HandedOnBytes = size;
    UnlockReceivedData();
}

uint32_t WWW::GetWebStreamExpectedSize()
{
    // The flag is set after the stream's own parse, so the header is complete when read here.
    if (m_WebStream != nullptr && m_WebStream->IsHeaderSkipped())
        return m_WebStream->GetHeader().completeFileSize;
    return 0;
}

void WWW::ResumeCoroutineWhenDone(ResumeFunction resume, Object* behaviour, void* argument,
                                  CleanupFunction cleanup)
{
    CoroutineWait* wait =
        TAVIX_NEW(CoroutineWait, kMemFile){this, resume, behaviour, argument, cleanup};
    AddRef();
    GetDelayedCallManager().CallDelayed(&CheckWait, behaviour, wait, &CleanupWait,
                                        kDelayedCallUpdate | kDelayedCallNotBeforeNextFrame, 0.0f,
                                        -1.0f);
}
