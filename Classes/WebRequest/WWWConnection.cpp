/*
 * Turns a request's start call into a connection on the host's URL loading, and the connection's
 * events back into calls on the owning iPhoneWWW. Start looks up a delegate class and a request
 * provider by name, then posts a main-thread task that opens the connection. From then on the
 * delegate collects the arriving bytes and reports to the owner kept in _udata. A retain count
 * joins the lifetimes: the caller holds one reference, and the pending task holds another that
 * passes to the connection. _dataMutex guards the byte buffer, which another thread may read.
 */
#include "Classes/WebRequest/WWWConnection.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "Classes/WebRequest/iPhoneWWW.h"
#include "Platform/Host/HostAssertion.h"
#include "Platform/Host/HostRunLoop.h"

std::string WWWDelegateClassName = "TavixWWWConnectionDelegate";
std::string WWWRequestProviderClassName = "TavixWWWRequestDefaultProvider";
std::string WWWSelfSignedAnchorsFile;
uint64_t WWWResponseSizeLimit = uint64_t(1) << 30;

namespace
{
constexpr const char* kSourceFile = "Classes/WebRequest/WWWConnection";
constexpr size_t kDefaultDataCapacity = 1024;
constexpr size_t kHeaderTextCapacity = 1024;

std::map<std::string, WWWDelegateFactory>& DelegateClasses()
{
    // Built on first use, so a registration made during another file's static initialization finds
    // the map ready. The second lambda spells out its return type because a function returning the
    // derived pointer would not convert to WWWDelegateFactory.
    static std::map<std::string, WWWDelegateFactory> classes = {
        {"TavixWWWConnectionDelegate", [] { return new TavixWWWConnectionDelegate(); }},
        {"TavixWWWConnectionSelfSignedCertDelegate",
         []() -> TavixWWWConnectionDelegate*
         { return new TavixWWWConnectionSelfSignedCertDelegate(); }},
    };
    return classes;
}

std::map<std::string, WWWRequestProvider>& RequestProviders()
{
    static std::map<std::string, WWWRequestProvider> providers = {
        {"TavixWWWRequestDefaultProvider",
         &TavixWWWRequestDefaultProvider::allocRequestForHTTPMethod},
    };
    return providers;
}

// The pointer has to go in as an iPhoneWWW*, as the this of its constructor does, because a cast
// back from void* is valid just for the type that was put in.
iPhoneWWW* Owner(void* udata)
{
    return static_cast<iPhoneWWW*>(udata);
}

// Makes the delegate and the request, and posts the task that starts the
// connection; the task holds the delegate until then.
TavixWWWConnectionDelegate* Start(void* owner, const char* method,
                                  const std::vector<HostHttpField>& headers, const char* url,
                                  std::vector<uint8_t> body)
{
    TavixWWWConnectionDelegate* delegate =
        TavixWWWConnectionDelegate::newDelegateWithCStringURL(url, owner);
    if (delegate == nullptr)
        return nullptr;
    std::unique_ptr<HostURLRequest> request =
        TavixWWWConnectionDelegate::newRequestForHTTPMethod(method, delegate->url(), headers);
    // Without a provider the caller still gets the delegate: it answers for its URL and must be
    // destroyed as usual, but no connection is started for it.
    if (request == nullptr)
        return delegate;
    // Body and anchors are set after the provider returns, so they replace whatever a registered
    // provider put into these two fields.
    request->body = std::move(body);
    request->extraAnchorsFile = delegate->extraTrustAnchors();
    // Raises the count from 1 to 2 before the task is posted, so that WWWConnectionDestroy may run
    // first without deleting the object the task is going to read.
    delegate->retain();
    // The request travels in a shared_ptr because capturing a unique_ptr would make the lambda
    // move-only.
    HostPostMainThreadTask(
        [delegate, request = std::shared_ptr<HostURLRequest>(std::move(request))]
        {
            // An owner that is gone before the start wants no connection.
            if (delegate->udata() != nullptr && delegate->connection() == nullptr)
            {
                // The connection holds the task's reference until it ends.
                delegate->setConnection(HostURLConnectionStart(*request, delegate));
                return;
            }
            // Reached, for one, when WWWConnectionDestroy came first: it cleared the owner and
            // took the count from 2 to 1, and this call takes it to 0 and deletes the delegate.
            delegate->release();
        });
    return delegate;
}
}  // namespace

void RegisterWWWDelegateClass(const char* name, WWWDelegateFactory factory)
{
    // Assignment replaces an entry of the same name, so a built-in class can be swapped without
    // changing WWWDelegateClassName.
    DelegateClasses()[name] = factory;
}

void RegisterWWWRequestProvider(const char* name, WWWRequestProvider provider)
{
    RequestProviders()[name] = provider;
}

TavixWWWConnectionDelegate* TavixWWWConnectionDelegate::newDelegateWithURL(const std::string& url,
                                                                           void* udata)
{
    auto found = DelegateClasses().find(WWWDelegateClassName);
    if (found == DelegateClasses().end())
    {
        HostAssertionFailure("You MUST subclass TavixWWWConnectionDelegate", kSourceFile, __LINE__);
        return nullptr;
    }
    // A new object starts with a retain count of 1, which becomes the caller's reference.
    // initWithURL is virtual, so a registered subclass can extend the set-up.
    TavixWWWConnectionDelegate* delegate = found->second();
    delegate->initWithURL(url, udata);
    return delegate;
}

TavixWWWConnectionDelegate* TavixWWWConnectionDelegate::newDelegateWithCStringURL(const char* url,
                                                                                  void* udata)
{
    // A std::string must not be built from a null pointer, so a null URL becomes an empty one.
    return newDelegateWithURL(url != nullptr ? url : "", udata);
}

std::unique_ptr<HostURLRequest>
TavixWWWConnectionDelegate::newRequestForHTTPMethod(const char* method, const std::string& url,
                                                    const std::vector<HostHttpField>& headers)
{
    auto found = RequestProviders().find(WWWRequestProviderClassName);
    if (found == RequestProviders().end())
    {
        HostAssertionFailure("You MUST implement TavixWWWRequestProvider protocol", kSourceFile,
                             __LINE__);
        return nullptr;
    }
    return found->second(method, url, headers);
}

std::unique_ptr<HostURLRequest> TavixWWWRequestDefaultProvider::allocRequestForHTTPMethod(
    const char* method, const std::string& url, const std::vector<HostHttpField>& headers)
{
    auto request = std::make_unique<HostURLRequest>();
    request->url = url;
    request->method = method;
    request->headers = headers;
    return request;
}

void TavixWWWConnectionDelegate::initWithURL(const std::string& url, void* udata)
{
    _retryCount = 0;
    _url = url;
    // The URL is taken apart and rebuilt just when it carries a user or a password; otherwise it
    // stays exactly as the caller wrote it.
    HostURLParts parts;
    if (HostParseURL(url.c_str(), parts) && (!parts.user.empty() || !parts.password.empty()))
        _url = extractUserPassFromUrl(url);
    _udata = udata;
}

std::string TavixWWWConnectionDelegate::extractUserPassFromUrl(const std::string& url)
{
    HostURLParts parts;
    // A URL that does not parse comes back unchanged, and the stored user and password are left
    // alone.
    if (!HostParseURL(url.c_str(), parts))
        return url;
    _user = parts.user;
    _password = parts.password;
    // Rebuilds the URL from its parts without the credentials: after the scheme, u:p@h:8080/a?b=1
    // becomes h:8080/a?b=1.
    std::string bare = parts.scheme + "://" + parts.host;
    if (!parts.port.empty())
        bare += ":" + parts.port;
    bare += parts.path;
    // The query names the resource too: it is kept.
    if (parts.hasQuery)
        bare += "?" + parts.query;
    // The flag decides, not the text, so the # is put back even when the fragment after it is
    // empty.
    if (parts.hasFragment)
        bare += "#" + parts.fragment;
    return bare;
}

void TavixWWWConnectionDelegate::cleanup()
{
    {
        // The lock ends with this block, before the release below, since a release that deletes
        // the delegate would destroy the mutex too.
        std::lock_guard<std::mutex> lock(_dataMutex);
        _data.reset();
    }
    if (_connection != nullptr)
    {
        HostURLConnectionCancel(_connection);
        _connection = nullptr;
        release();
    }
}

void TavixWWWConnectionDelegate::release()
{
    // The count is a plain int, so retain and release belong on the main thread; a reader on
    // another thread uses the mutex but must not touch the count.
    if (--m_RetainCount == 0)
        delete this;
}

void TavixWWWConnectionDelegate::ConnectionEnded()
{
    // Forgetting the connection first means that a later cleanup neither cancels it again nor
    // releases its reference twice. The release may delete the delegate, so a caller that still
    // needs its members must retain it beforehand.
    _connection = nullptr;
    release();
}

bool TavixWWWConnectionDelegate::handleAuthenticationChallenge(HostURLConnection*, std::string&,
                                                               std::string&, bool&)
{
    // Not answered here, which lets DidReceiveAuthenticationChallenge go on to the credentials
    // from the URL.
    return false;
}

void TavixWWWConnectionDelegate::DidReceiveResponse(HostURLConnection*,
                                                    const HostURLResponse& response)
{
    // Stands for responses that are not HTTP: they count as successful and pass a null header text
    // to the owner.
    _status = 200;
    const char* headerText = nullptr;
    if (response.isHTTP)
    {
        _status = response.status;
        const char* phrase = HostHttpReasonPhrase(_status);
        std::string text;
        text.reserve(kHeaderTextCapacity);
        char status[64];
        std::snprintf(status, sizeof(status), "Status: HTTP/1.1 %d ", _status);
        text += status;
        text += phrase;
        text += '\n';
        for (const HostHttpField& field : response.fields)
        {
            text += field.name;
            text += ": ";
            text += field.value;
            text += '\n';
        }
        _responseHeader = std::move(text);
        // Points into the member, not the moved-from local, so the text is still valid when
        // OnResponse receives it.
        headerText = _responseHeader.c_str();
        _estimatedLength = response.expectedLength > 0 ? uint64_t(response.expectedLength) : 0;
        // One unsigned comparison tests both ends of 200 to 299: 204 gives 4 and passes, 404 gives
        // 204 and is an error, and 199 wraps to 4294967295 and is an error too. The error is
        // reported ahead of OnResponse, and the transfer itself goes on.
        if (unsigned(_status - 200) >= 100)
            Owner(_udata)->OnHttpError(_status, phrase);
    }
    Owner(_udata)->OnResponse(_status, _estimatedLength, headerText);
}

void TavixWWWConnectionDelegate::DidReceiveData(HostURLConnection* connection, const uint8_t* bytes,
                                                size_t length)
{
    size_t received;
    bool overLimit;
    {
        // Covers the buffer work alone. The owner is called after the lock is gone, because a
        // callback that locked the data again on this thread would deadlock on the non-recursive
        // mutex.
        std::lock_guard<std::mutex> lock(_dataMutex);
        if (_data == nullptr)
        {
            _data = std::make_unique<std::vector<uint8_t>>();
            // A length the server announces beyond the limit reserves no more than it.
            _data->reserve(_estimatedLength != 0
                               ? size_t(std::min<uint64_t>(_estimatedLength, WWWResponseSizeLimit))
                               : kDefaultDataCapacity);
        }
        const uint64_t needed = uint64_t(_data->size()) + length;
        // A total equal to the limit is still accepted. A portion that would pass it is dropped
        // whole, and the bytes received earlier stay until the clean-up.
        overLimit = needed > WWWResponseSizeLimit;
        if (!overLimit)
        {
            // Doubles as a vector does, but never holds more than the limit.
            if (needed > _data->capacity())
                _data->reserve(size_t(
                    std::min<uint64_t>(std::max<uint64_t>(needed, uint64_t(_data->capacity()) * 2),
                                       WWWResponseSizeLimit)));
            // The room was reserved above, so the vector's own growth does not come into play.
            // With 1000 bytes held in a capacity of 1024, a portion of 500 needs 1500 and the
            // capacity becomes 2048; a capacity of 600 MiB would double to 1200 MiB but stops at
            // the default limit of 1024 MiB.
            _data->insert(_data->end(), bytes, bytes + length);
        }
        received = _data->size();
    }
    if (overLimit && _connection == connection)
    {
        char text[160];
        std::snprintf(text, sizeof(text),
                      "The response is larger than the limit of %llu bytes for a download",
                      static_cast<unsigned long long>(WWWResponseSizeLimit));
        // Keeps the delegate alive through ConnectionEnded and through OnFailure, in which the
        // owner may destroy its connection.
        retain();
        HostURLConnectionCancel(connection);
        ConnectionEnded();
        Owner(_udata)->OnFailure(text);
        release();
        return;
    }
    Owner(_udata)->OnProgress(int(received), int(_estimatedLength));
    // The abort flag is read here, after the portion was stored and reported, so the owner still
    // sees the last one. ConnectionEnded comes last because it may delete the delegate.
    if (shouldAbort && _connection == connection)
    {
        HostURLConnectionCancel(connection);
        ConnectionEnded();
    }
}

void TavixWWWConnectionDelegate::DidSendBodyData(HostURLConnection*, uint64_t written,
                                                 uint64_t expected)
{
    Owner(_udata)->OnUploadProgress(uint32_t(written), uint32_t(expected));
}

void TavixWWWConnectionDelegate::DidFinishLoading(HostURLConnection*)
{
    // The connection's reference is dropped before the owner hears of the end, so an owner that
    // destroys the delegate inside OnFinished finds no connection to cancel. This temporary
    // reference keeps the object valid until the final release.
    retain();
    ConnectionEnded();
    Owner(_udata)->OnFinished();
    release();
}

void TavixWWWConnectionDelegate::DidFail(HostURLConnection*, const std::string& description)
{
    retain();
    ConnectionEnded();
    Owner(_udata)->OnFailure(description.c_str());
    release();
}

bool TavixWWWConnectionDelegate::DidReceiveAuthenticationChallenge(HostURLConnection* connection,
                                                                   std::string& user,
                                                                   std::string& password)
{
    // Stays false unless the hook sets it, so a subclass can report a challenge as handled and
    // still offer no credential.
    bool useCredential = false;
    if (handleAuthenticationChallenge(connection, user, password, useCredential))
        return useCredential;
    // The URL's credentials are offered once. The first challenge sees a count of 0 and gets them;
    // a second one sees 1 and is refused, which prevents sending the same pair again and again. A
    // URL with a user but no password offers nothing.
    if (_retryCount++ == 0 && !_user.empty() && !_password.empty())
    {
        user = _user;
        password = _password;
        return true;
    }
    return false;
}

std::string TavixWWWConnectionSelfSignedCertDelegate::extraTrustAnchors() const
{
    // Read at each start, when Start copies it into the request, so a change affects later
    // connections and not running ones.
    return WWWSelfSignedAnchorsFile;
}

TavixWWWConnectionDelegate*
WWWConnectionStartGet(void* owner, const std::vector<HostHttpField>& headers, const char* url)
{
    return Start(owner, "GET", headers, url, {});
}

TavixWWWConnectionDelegate* WWWConnectionStartPost(void* owner, std::vector<HostHttpField> headers,
                                                   const char* url, const void* body, int length)
{
    // Sixteen bytes hold the longest int, 11 characters with its sign, and the terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", length);
    // One "Content-Length", whatever case the caller wrote it in.
    std::erase_if(headers, [](const HostHttpField& field)
                  { return strcasecmp(field.name.c_str(), "Content-Length") == 0; });
    headers.push_back({"Content-Length", text});
    // The bytes are copied because the connection starts on a later turn, when the caller's buffer
    // may be gone. The length must not be negative, as the cast would turn it into a huge count;
    // iPhoneWWW passes at least 1.
    const uint8_t* bytes = static_cast<const uint8_t*>(body);
    return Start(owner, "POST", headers, url,
                 std::vector<uint8_t>(bytes, bytes + uint32_t(length)));
}

void WWWConnectionDestroy(TavixWWWConnectionDelegate* delegate)
{
    if (delegate == nullptr)
        return;
    // The order matters: the connection is cancelled while the owner is still set, because the
    // event handlers use _udata without a null test. Clearing the owner then tells a start task
    // that is still pending to open nothing. The caller's reference goes last, since it may be the
    // one that keeps the object alive.
    delegate->cleanup();
    delegate->setUdata(nullptr);
    delegate->release();
}

const void* WWWConnectionData(TavixWWWConnectionDelegate* delegate)
{
    // Takes no lock itself, so it can be called between WWWConnectionLockData and
    // WWWConnectionUnlockData. The pointer holds until the next portion or the clean-up, either of
    // which may free the bytes.
    const std::vector<uint8_t>* data = delegate != nullptr ? delegate->data() : nullptr;
    return data != nullptr ? data->data() : nullptr;
}

size_t WWWConnectionDataLength(TavixWWWConnectionDelegate* delegate)
{
    const std::vector<uint8_t>* data = delegate != nullptr ? delegate->data() : nullptr;
    return data != nullptr ? data->size() : 0;
}

void WWWConnectionLockData(TavixWWWConnectionDelegate* delegate)
{
    // A null delegate is skipped here and in the unlock alike, so the pair stays balanced for a
    // request that got no delegate.
    if (delegate != nullptr)
        delegate->dataMutex().lock();
}

void WWWConnectionUnlockData(TavixWWWConnectionDelegate* delegate)
{
    if (delegate != nullptr)
        delegate->dataMutex().unlock();
}

std::string WWWConnectionUrl(TavixWWWConnectionDelegate* delegate)
{
    return delegate != nullptr ? delegate->url() : std::string();
}

void WWWConnectionAbort(TavixWWWConnectionDelegate* delegate)
{
    // Sets a flag and returns; DidReceiveData acts on it when the next portion arrives.
    if (delegate != nullptr)
        delegate->setShouldAbort(true);
}
