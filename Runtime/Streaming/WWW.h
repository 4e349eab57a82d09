#pragma once
// A download request: the engine object behind every script web request, the
// statistics upload and asset bundle downloads. The platform's form runs the
// transfer; the base recognises a web archive at the start of the received
// bytes and hands every byte on to a web stream, which unpacks it on its own
// thread. Reference counted: the creator, a waiting coroutine and the objects
// made from the request each hold one reference; the last release, on any
// thread, deletes it.

#include <atomic>
#include <cstdint>
#include <map>

#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/Hash128.h"

class Object;
class WebStream;

using WWWHeaders = std::map<EngineString, EngineString>;

class WWW
{
public:
    enum Kind
    {
        kPlainDownload = 1,
        kCachedDownload = 2,
    };

    using ResumeFunction = void (*)(Object* behaviour, void* argument);
    using CleanupFunction = void (*)(void* argument);

    // The platform's request with one reference. A URL starting with exactly
    // "http" (so https too) carries "X-Tavix-Version" with the engine version.
    // bodyLength -1: no body.
    static WWW* Create(const char* url, const uint8_t* body, int bodyLength,
                       const WWWHeaders& headers, bool usesCache, uint64_t hashFirst,
                       uint64_t hashSecond, uint32_t expectedCRC);

    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    virtual const uint8_t* GetData() = 0;
    // Between LockReceivedData and UnlockReceivedData.
    virtual const uint8_t* GetReceivedData() = 0;
    virtual int GetDataSize() = 0;
    virtual int GetReceivedSize() = 0;
    virtual double GetTimeRemaining() = 0;
    virtual void LockReceivedData() = 0;
    virtual void UnlockReceivedData() = 0;
    virtual void Cancel() = 0;
    virtual float GetDownloadProgress() = 0;
    virtual float GetUploadProgress() = 0;
    // Null when there is none. Here: a failed web stream's error, " URL: " and
    // the URL.
    virtual const char* GetErrorText();
    virtual void SetErrorText(const EngineString& text);
    virtual EngineString GetUrlText() = 0;
    virtual EngineString GetResponseHeaderText();
    virtual bool IsFinished() = 0;
    virtual void FinishWebStreamNow() = 0;
    // 1: the data may be read.
    virtual int GetAccessPolicy();
    virtual int GetKind() = 0;
    virtual WebStream* GetWebStream();
    virtual bool UsesCache();
    virtual void SetStreamThreadPriority(int priority);
    virtual ~WWW();
    virtual bool IsTransferComplete() = 0;

    void AddRef();
    void Release();
    int GetRefCount() const { return m_RefCount.load(); }

    // The web stream's done state when there is one, else IsTransferComplete.
    bool IsDone();
    // Main thread, at each portion (final false) and once at the end (true).
    void FeedWebStream(bool final);
    // The archive's complete size once the stream has read its header; else 0.
    uint32_t GetWebStreamExpectedSize();
    // Resumes the coroutine in the first update pass after the request is
    // done; the wait holds a reference until then.
    void ResumeCoroutineWhenDone(ResumeFunction resume, Object* behaviour, void* argument,
                                 CleanupFunction cleanup);

    // The audio clip made from this download, or null.
    Object* GetAudioClip() const { return m_AudioClip; }
    void SetAudioClip(Object* clip) { m_AudioClip = clip; }

    bool IsArchiveDecided() const { return m_ArchiveDecided; }
    int GetStreamThreadPriority() const { return m_StreamThreadPriority; }

protected:
    WWW(bool usesCache, const Hash128& cacheVersion, uint32_t expectedCRC);

    WebStream* m_WebStream = nullptr;
    bool m_ArchiveDecided = false;
    int32_t m_HandedOnBytes = 0;
    EngineString m_ErrorText;
    bool m_UsesCache;
    Hash128 m_CacheVersion;
    uint32_t m_ExpectedCRC;
    int32_t m_StreamThreadPriority = 2;
    EngineString m_ResponseHeaderText;
    Object* m_AudioClip = nullptr;
    std::atomic<int32_t> m_RefCount{1};
};

// The engine version that requests carry.
constexpr const char* kWWWVersionHeader = "X-Tavix-Version";
