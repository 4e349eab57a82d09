/*
 * Presents one host transfer as the engine's WWW download object. The constructor starts the
 * connection through the bridge and keeps the delegate, and the destructor ends it. In between,
 * the On... methods record what the delegate reports, and the getters answer from those fields or
 * ask the delegate for its bytes. m_Finished is the state that much of the rest depends on: it
 * settles progress and remaining time and turns Cancel into a no-op.
 */
#include "Classes/WebRequest/iPhoneWWW.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Classes/WebRequest/WWWConnection.h"
#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/EngineVersion.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/ObjectModel/DownloadEstimate.h"
#include "Runtime/Streaming/WebStream.h"

WWW* WWW::Create(const char* url, const uint8_t* body, int bodyLength, const WWWHeaders& headers,
                 bool usesCache, uint64_t hashFirst, uint64_t hashSecond, uint32_t expectedCRC)
{
    // Works on a copy so the caller's headers stay untouched. The version header goes to URLs that
    // begin with lower-case "http", which takes in https, and replaces a value the caller gave
    // under that name.
    WWWHeaders copy = headers;
    if (url != nullptr && std::strlen(url) > 3 && std::strncmp(url, "http", 4) == 0)
        copy[kWWWVersionHeader] = kEngineVersion;
    return TAVIX_NEW(iPhoneWWW, kMemFile)(url, body, bodyLength, copy, usesCache,
                                          Hash128(hashFirst, hashSecond), expectedCRC);
}

iPhoneWWW::iPhoneWWW(const char* url, const uint8_t* body, int bodyLength,
                     const WWWHeaders& headers, bool usesCache, const Hash128& cacheVersion,
                     uint32_t expectedCRC)
    : WWW(usesCache, cacheVersion, expectedCRC), m_StartTime(GetTimeSinceStartup())
{
    std::vector<HostHttpField> fields;
    fields.reserve(headers.size());
    for (const auto& [name, value] : headers)
        fields.push_back({std::string(name.c_str()), std::string(value.c_str())});
    // The start functions post a task, so no event reaches this object before its constructor has
    // returned.
    if (body != nullptr && bodyLength >= 1)
        m_Delegate = WWWConnectionStartPost(this, std::move(fields), url, body, bodyLength);
    else
        m_Delegate = WWWConnectionStartGet(this, fields, url);
}

iPhoneWWW::~iPhoneWWW()
{
    // Also makes a start that is still pending harmless, because the delegate forgets this object.
    // The pointer is null when no delegate class was found.
    if (m_Delegate != nullptr)
        WWWConnectionDestroy(m_Delegate);
}

const uint8_t* iPhoneWWW::GetData()
{
    return static_cast<const uint8_t*>(WWWConnectionData(m_Delegate));
}

const uint8_t* iPhoneWWW::GetReceivedData()
{
    return GetData();
}

int iPhoneWWW::GetDataSize()
{
    // The size fits an int as long as WWWResponseSizeLimit stays below 2 GiB; the default of
    // 1073741824 does.
    return int(WWWConnectionDataLength(m_Delegate));
}

int iPhoneWWW::GetReceivedSize()
{
    return GetDataSize();
}

double iPhoneWWW::GetTimeRemaining()
{
    return m_Finished ? 0.0 : m_TimeRemaining;
}

void iPhoneWWW::LockReceivedData()
{
    WWWConnectionLockData(m_Delegate);
}

void iPhoneWWW::UnlockReceivedData()
{
    WWWConnectionUnlockData(m_Delegate);
}

void iPhoneWWW::Cancel()
{
    // m_Finished is not set here, so the request does not count as finished merely because it was
    // cancelled.
    if (!m_Finished)
        WWWConnectionAbort(m_Delegate);
}

float iPhoneWWW::GetDownloadProgress()
{
    if (m_Finished)
        return 1.0f;
    // Without an announced length the progress stays 0 until the end, which also avoids dividing
    // by zero. With 250 of 1000 bytes received it is 0.25.
    if (m_ExpectedLength == 0)
        return 0.0f;
    return float(GetDataSize()) / float(m_ExpectedLength);
}

float iPhoneWWW::GetUploadProgress()
{
    // A response counts as proof that the upload is over, so a GET reports 1 from then on as well.
    return m_ResponseReceived ? 1.0f : float(m_UploadProgress);
}

const char* iPhoneWWW::GetErrorText()
{
    // Null means no error. The text belongs to m_ErrorText, so the pointer must not be kept past
    // the next change of it.
    return m_ErrorText.empty() ? nullptr : m_ErrorText.c_str();
}

EngineString iPhoneWWW::GetUrlText()
{
    return EngineString(WWWConnectionUrl(m_Delegate).c_str());
}

EngineString iPhoneWWW::GetResponseHeaderText()
{
    return m_ResponseHeaderText;
}

bool iPhoneWWW::IsFinished()
{
    return m_Finished;
}

void iPhoneWWW::FinishWebStreamNow()
{
    if (WebStream* stream = GetWebStream())
        stream->FinishNow();
}

int iPhoneWWW::GetKind()
{
    return kPlainDownload;
}

bool iPhoneWWW::IsTransferComplete()
{
    return m_Finished;
}

void iPhoneWWW::FeedWebStream(bool final)
{
    WWW::FeedWebStream(final);
}

uint64_t iPhoneWWW::GetExpectedSize()
{
    // When the server announced no length, the size known to the web stream is used instead.
    return m_ExpectedLength != 0 ? m_ExpectedLength : GetWebStreamExpectedSize();
}

// The status is ignored because the delegate has already reported a bad one through OnHttpError.
void iPhoneWWW::OnResponse(int, uint64_t expectedLength, const char* headerText)
{
    m_ResponseReceived = true;
    m_ExpectedLength = uint32_t(expectedLength);
    if (headerText != nullptr)
        m_ResponseHeaderText = headerText;
}

void iPhoneWWW::OnHttpError(int status, const char* statusText)
{
    // Room for a three-digit status, the colon, the space and the terminator: 404 gives "404: ",
    // and the reason phrase follows.
    char digits[9];
    std::snprintf(digits, sizeof(digits), "%d: ", status);
    m_ErrorText = digits;
    m_ErrorText += statusText;
    // The request counts as finished from here, though the body may still arrive; the web stream
    // gets its final feed from OnFinished or OnFailure.
    m_Finished = true;
}

void iPhoneWWW::OnProgress(int received, int expected)
{
    // The delegate narrows the sizes to int, so a negative value is raised to 0 before it becomes
    // unsigned, where it would otherwise turn into an enormous one.
    m_TimeRemaining = EstimateDownloadTimeLeft(uint64_t(std::max(received, 0)),
                                               uint64_t(std::max(expected, 0)), m_StartTime);
    FeedWebStream(false);
}

void iPhoneWWW::OnUploadProgress(uint32_t written, uint32_t expected)
{
    m_UploadProgress = float(written) / float(expected);
}

void iPhoneWWW::OnFailure(const char* description)
{
    m_ErrorText = description;
    // Error and flag are set before the final feed, so code that runs inside it already sees the
    // request as finished.
    m_Finished = true;
    FeedWebStream(true);
}

void iPhoneWWW::OnFinished()
{
    // An error text left by OnHttpError is kept, so an HTTP error is still reported after its body
    // has arrived in full.
    m_Finished = true;
    FeedWebStream(true);
}
