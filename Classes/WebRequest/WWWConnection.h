#pragma once
// The bridge between a download request and the host's URL loading: a
// connection delegate that hears the connection's events and forwards them to
// the request that owns it (iPhoneWWW), a request provider that builds the URL
// request, and the flat entry functions through which the request starts,
// reads, aborts and ends its connection. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Host/HostURLLoading.h"

class TavixWWWConnectionDelegate : public HostURLConnectionDelegate
{
public:
    // A new delegate of the class WWWDelegateClassName names, retained once
    // for the caller; null (after the assertion handler) when that is no
    // registered delegate class.
    static TavixWWWConnectionDelegate* newDelegateWithURL(const std::string& url, void* udata);
    static TavixWWWConnectionDelegate* newDelegateWithCStringURL(const char* url, void* udata);
    // The request of the provider WWWRequestProviderClassName names; null
    // (after the assertion handler) when that is no registered provider.
    static std::unique_ptr<HostURLRequest>
    newRequestForHTTPMethod(const char* method, const std::string& url,
                            const std::vector<HostHttpField>& headers);

    TavixWWWConnectionDelegate() = default;
    TavixWWWConnectionDelegate(const TavixWWWConnectionDelegate&) = delete;
    TavixWWWConnectionDelegate& operator=(const TavixWWWConnectionDelegate&) = delete;

    virtual void initWithURL(const std::string& url, void* udata);
    // Keeps user and password in the properties; the URL without them.
    std::string extractUserPassFromUrl(const std::string& url);
    // Cancels the connection, drops it and the received data.
    void cleanup();

    void retain() { ++m_RetainCount; }
    void release();

    // The subclass hook at a credentials challenge; true when it answered it.
    virtual bool handleAuthenticationChallenge(HostURLConnection* connection, std::string& user,
                                               std::string& password, bool& useCredential);
    // Anchor certificates (a PEM file) trusted besides the system's; "" none.
    virtual std::string extraTrustAnchors() const { return std::string(); }

    const std::string& url() const { return _url; }
    const std::string& user() const { return _user; }
    const std::string& password() const { return _password; }
    // Null before the first portion.
    const std::vector<uint8_t>* data() const { return _data.get(); }
    // Held while another thread reads the received bytes: an arriving portion
    // (which may move them) and the clean-up wait for it.
    std::mutex& dataMutex() { return _dataMutex; }
    HostURLConnection* connection() const { return _connection; }
    void setConnection(HostURLConnection* connection) { _connection = connection; }
    void* udata() const { return _udata; }
    void setUdata(void* udata) { _udata = udata; }
    bool getShouldAbort() const { return shouldAbort; }
    void setShouldAbort(bool abort) { shouldAbort = abort; }
    int status() const { return _status; }
    int retryCount() const { return _retryCount; }

    void DidReceiveResponse(HostURLConnection* connection,
                            const HostURLResponse& response) override;
    void DidReceiveData(HostURLConnection* connection, const uint8_t* bytes,
                        size_t length) override;
    void DidSendBodyData(HostURLConnection* connection, uint64_t written,
                         uint64_t expected) override;
    void DidFinishLoading(HostURLConnection* connection) override;
    void DidFail(HostURLConnection* connection, const std::string& description) override;
    bool DidReceiveAuthenticationChallenge(HostURLConnection* connection, std::string& user,
                                           std::string& password) override;

protected:
    ~TavixWWWConnectionDelegate() override = default;

private:
    // The connection ended: it no longer holds the delegate.
    void ConnectionEnded();

    void* _udata = nullptr;
    HostURLConnection* _connection = nullptr;
    std::string _url;
    std::string _user;
    std::string _password;
    std::string _responseHeader;
    int _status = 200;
    uint64_t _estimatedLength = 0;
    int _retryCount = 0;
    std::unique_ptr<std::vector<uint8_t>> _data;
    std::mutex _dataMutex;
    bool shouldAbort = false;
    int m_RetainCount = 1;
};

// Trusts, besides the system's anchors, those that the application names for
// its own servers (the setting WWWSelfSignedAnchorsFile, none by default).
class TavixWWWConnectionSelfSignedCertDelegate : public TavixWWWConnectionDelegate
{
public:
    std::string extraTrustAnchors() const override;
};

// Builds requests: the method, the URL and the header fields.
struct TavixWWWRequestDefaultProvider
{
    static std::unique_ptr<HostURLRequest>
    allocRequestForHTTPMethod(const char* method, const std::string& url,
                              const std::vector<HostHttpField>& headers);
};

// The classes chosen by name at every request.
extern std::string WWWDelegateClassName;         // "TavixWWWConnectionDelegate"
extern std::string WWWRequestProviderClassName;  // "TavixWWWRequestDefaultProvider"
// PEM file of the anchors the self-signed delegate adds; "" none.
extern std::string WWWSelfSignedAnchorsFile;
// The most bytes of a response that a request keeps in memory (1 GiB by
// default): past it the transfer stops and the request fails with an error
// that names the limit.
extern uint64_t WWWResponseSizeLimit;

// Registries of delegate classes and request providers by name; the three
// classes above are registered from the start.
using WWWDelegateFactory = TavixWWWConnectionDelegate* (*)();
void RegisterWWWDelegateClass(const char* name, WWWDelegateFactory factory);
using WWWRequestProvider = std::unique_ptr<HostURLRequest> (*)(
    const char* method, const std::string& url, const std::vector<HostHttpField>& headers);
void RegisterWWWRequestProvider(const char* name, WWWRequestProvider provider);

// Flat entry functions. The start functions return the delegate retained for
// the caller; the connection itself starts on a later main-thread turn.
TavixWWWConnectionDelegate*
WWWConnectionStartGet(void* owner, const std::vector<HostHttpField>& headers, const char* url);
TavixWWWConnectionDelegate* WWWConnectionStartPost(void* owner, std::vector<HostHttpField> headers,
                                                   const char* url, const void* body, int length);
// Cleans up, forgets the owner and releases the caller's delegate.
void WWWConnectionDestroy(TavixWWWConnectionDelegate* delegate);
const void* WWWConnectionData(TavixWWWConnectionDelegate* delegate);
size_t WWWConnectionDataLength(TavixWWWConnectionDelegate* delegate);
// The received bytes locked against arriving portions, for reading them on
// another thread than the main thread.
void WWWConnectionLockData(TavixWWWConnectionDelegate* delegate);
void WWWConnectionUnlockData(TavixWWWConnectionDelegate* delegate);
std::string WWWConnectionUrl(TavixWWWConnectionDelegate* delegate);
void WWWConnectionAbort(TavixWWWConnectionDelegate* delegate);
