#pragma once
// The platform's download request: the transfer runs on the host's URL
// loading through the connection bridge, whose events arrive here on the main
// thread.

#include <cstdint>

#include "Runtime/Streaming/WWW.h"

class TavixWWWConnectionDelegate;

class iPhoneWWW : public WWW
{
public:
    // Starts the connection on a later main-thread turn: a POST when a body of
    // at least one byte is given, else a GET.
    iPhoneWWW(const char* url, const uint8_t* body, int bodyLength, const WWWHeaders& headers,
              bool usesCache, const Hash128& cacheVersion, uint32_t expectedCRC);

    const uint8_t* GetData() override;
    const uint8_t* GetReceivedData() override;
    int GetDataSize() override;
    int GetReceivedSize() override;
    double GetTimeRemaining() override;
    // Portions arrive on the main thread; a reader on another thread (the sound
    // kit's stream of a growing download) holds this lock while it reads.
    void LockReceivedData() override;
    void UnlockReceivedData() override;
    // Stops the transfer at its next portion, while not finished.
    void Cancel() override;
    float GetDownloadProgress() override;
    float GetUploadProgress() override;
    const char* GetErrorText() override;
    EngineString GetUrlText() override;
    EngineString GetResponseHeaderText() override;
    bool IsFinished() override;
    void FinishWebStreamNow() override;
    int GetKind() override;
    ~iPhoneWWW() override;
    bool IsTransferComplete() override;
    virtual void FeedWebStream(bool final);
    virtual uint64_t GetExpectedSize();

    // The connection's events.
    void OnResponse(int status, uint64_t expectedLength, const char* headerText);
    void OnHttpError(int status, const char* statusText);
    void OnProgress(int received, int expected);
    void OnUploadProgress(uint32_t written, uint32_t expected);
    void OnFailure(const char* description);
    void OnFinished();

    TavixWWWConnectionDelegate* GetConnectionDelegate() const { return m_Delegate; }

private:
    TavixWWWConnectionDelegate* m_Delegate = nullptr;
    EngineString m_ResponseHeaderText;
    EngineString m_ErrorText;
    double m_StartTime;
    double m_TimeRemaining = 0.0;
    double m_UploadProgress = 0.0;
    uint64_t m_ExpectedLength = 0;
    bool m_Finished = false;
    bool m_ResponseReceived = false;
};
