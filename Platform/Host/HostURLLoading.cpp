/*
 * Runs URL transfers on one libcurl multi handle, driven by whoever calls HostPumpURLConnections.
 * Starting a connection prepares an easy handle and lists it; the pump adds it, lets libcurl work
 * and reports ends, while libcurl's callbacks pass response, data and upload progress to the
 * delegate. Cancelling only marks a connection, because a delegate may do so from inside a
 * callback; Settle deletes marked ones once libcurl has returned. The shared state has no lock, so
 * starting, cancelling and pumping belong on one thread. Only the copy of the no-proxy setting is
 * locked.
 */
#include "Platform/Host/HostURLLoading.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "Platform/Host/HostCurl.h"
#include "Platform/Host/HostFiles.h"

namespace
{
// Larger portions than libcurl's default: fewer events per download.
constexpr long kReceiveBufferSize = 256 * 1024;

struct Loading
{
    CURLM* multi = nullptr;
    std::vector<HostURLConnection*> connections;
    std::string noProxy;
    bool noProxySet = false;
    // While transfers run or complete: handles are added and removed afterwards.
    bool performing = false;

    // Defined below HostURLConnection, since delete needs the complete class to run its
    // destructor.
    ~Loading();
};

Loading& GetLoading()
{
    static Loading loading;
    // Global initialisation comes before any other libcurl call here. Open and Close both come
    // through this function, so the first connection triggers it.
    if (loading.multi == nullptr)
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        loading.multi = curl_multi_init();
    }
    return loading;
}

// A certificate bundle, or nothing when it cannot be read (its anchors are then
// not trusted, and the reason is printed).
std::string ReadAnchors(const char* path)
{
    std::string bytes;
    if (int reason = HostReadWholeFile(path, bytes); reason != 0)
        std::fprintf(stderr,
                     "The trust anchors of '%s' could not be read (%s): none of them is trusted\n",
                     path, std::strerror(reason));
    return bytes;
}
}  // namespace

// One request and its delegate, over one easy handle at a time. When credentials are supplied the
// handle is replaced but the object stays, so the caller's pointer still names the same
// connection. The easy handle holds pointers into this object (itself, the error buffer, the body,
// the anchors), so the object must neither move nor die before Close.
class HostURLConnection
{
public:
    HostURLConnection(const HostURLRequest& request, HostURLConnectionDelegate* delegate)
        : m_Request(request), m_Delegate(delegate)
    {
        m_IsHTTP = m_Request.url.starts_with("http:") || m_Request.url.starts_with("https:");
    }
    ~HostURLConnection() { Close(); }

    void Open();
    void Close();
    // Clears the delegate, so after every delegate call the code must test m_Cancelled before
    // using m_Delegate again.
    void Cancel()
    {
        m_Cancelled = true;
        m_Delegate = nullptr;
    }
    bool IsCancelled() const { return m_Cancelled; }
    bool IsAdded() const { return m_Added; }
    void SetAdded(bool added) { m_Added = added; }
    CURL* Easy() const { return m_Easy; }
    // The transfer ended with result; true when it opened again (credentials).
    bool Complete(CURLcode result);

private:
    static size_t OnHeader(char* bytes, size_t size, size_t count, void* self);
    static size_t OnData(char* bytes, size_t size, size_t count, void* self);
    static int OnTransferInfo(void* self, curl_off_t downloadTotal, curl_off_t downloaded,
                              curl_off_t uploadTotal, curl_off_t uploaded);
    size_t Header(const char* bytes, size_t length);
    bool DeliverResponse(const HostURLResponse& response);
    HostURLResponse FileResponse() const;

    HostURLRequest m_Request;
    HostURLConnectionDelegate* m_Delegate;
    CURL* m_Easy = nullptr;
    curl_slist* m_Headers = nullptr;
    std::string m_Anchors;
    std::string m_User;
    std::string m_Password;
    HostHttpResponseHead m_Head;
    char m_Error[CURL_ERROR_SIZE] = {};
    // The last upload count reported, so that progress calls without change stay silent.
    curl_off_t m_Uploaded = 0;
    bool m_IsHTTP = false;
    // Set while the lines of one response head are being gathered; one transfer can bring several
    // heads.
    bool m_InHead = false;
    // The body that arrives belongs to the response that was delivered.
    bool m_FinalBody = false;
    bool m_ResponseDelivered = false;
    bool m_Challenged = false;
    bool m_BasicChallenge = false;
    // The first 401 of a transfer with credentials is libcurl's to answer.
    bool m_AuthProbe = false;
    bool m_Cancelled = false;
    bool m_Added = false;
};

// Builds a fresh easy handle from the stored request, at the start and again once credentials are
// known. It only prepares: the next Settle adds the handle to the multi handle, and a later
// perform moves it.
void HostURLConnection::Open()
{
    Close();
    m_Easy = curl_easy_init();
    CURL* e = m_Easy;
    curl_easy_setopt(e, CURLOPT_URL, m_Request.url.c_str());
    // Lets the pump get from a finished easy handle back to its connection.
    curl_easy_setopt(e, CURLOPT_PRIVATE, this);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, m_Error);
    HostCurlSetCommonOptions(e, "http,https,file");
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnTransferInfo);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
    // Without this libcurl never calls OnTransferInfo, which reports uploads and also stops a
    // cancelled transfer while no data arrives.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    Loading& loading = GetLoading();
    if (loading.noProxySet)
        curl_easy_setopt(e, CURLOPT_NOPROXY, loading.noProxy.c_str());
    if (!m_Request.extraAnchorsFile.empty())
    {
        // The system's anchors and the extra ones in one bundle.
        char* systemBundle = nullptr;
        curl_easy_getinfo(e, CURLINFO_CAINFO, &systemBundle);
        m_Anchors = systemBundle != nullptr ? ReadAnchors(systemBundle) : std::string();
        // Keeps the last line of the first bundle apart from the first line of the second when the
        // former lacks a line end.
        m_Anchors += '\n';
        m_Anchors += ReadAnchors(m_Request.extraAnchorsFile.c_str());
        // NOCOPY leaves libcurl reading m_Anchors itself, so the string must stay unchanged while
        // the handle lives. Reassigning it above is fine because Close has already freed the
        // previous handle.
        curl_blob blob{m_Anchors.data(), m_Anchors.size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    }
    if (!m_User.empty() || !m_Password.empty())
    {
        curl_easy_setopt(e, CURLOPT_USERNAME, m_User.c_str());
        curl_easy_setopt(e, CURLOPT_PASSWORD, m_Password.c_str());
        // Basic goes with the first request; other schemes need the server's
        // challenge again, which libcurl answers itself.
        m_AuthProbe = !m_BasicChallenge;
        curl_easy_setopt(e, CURLOPT_HTTPAUTH, m_BasicChallenge ? CURLAUTH_BASIC : CURLAUTH_ANY);
    }
    if (m_Request.method == "GET")
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    else
    {
        // POSTFIELDS makes the request a POST; other methods replace just the verb, so a PUT sends
        // its body the same way.
        if (m_Request.method != "POST")
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, m_Request.method.c_str());
        // The explicit size lets a body contain zero bytes, where libcurl would otherwise measure
        // it as a C string. The body is not copied and is read from m_Request during the transfer.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_Request.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, m_Request.body.data());
    }
    m_Headers = HostCurlHeaderList(m_Request.headers, m_Request.method != "GET");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, m_Headers);
    m_Head.Reset();
    m_InHead = false;
    m_FinalBody = false;
    m_Challenged = false;
    m_Uploaded = 0;
    m_Error[0] = '\0';
}

void HostURLConnection::Close()
{
    Loading& loading = GetLoading();
    if (m_Easy != nullptr)
    {
        // libcurl wants a handle out of the multi handle before its cleanup. The header list goes
        // last, as the easy handle refers to it without a copy.
        if (m_Added)
            curl_multi_remove_handle(loading.multi, m_Easy);
        curl_easy_cleanup(m_Easy);
    }
    m_Added = false;
    m_Easy = nullptr;
    curl_slist_free_all(m_Headers);
    m_Headers = nullptr;
}

size_t HostURLConnection::OnHeader(char* bytes, size_t size, size_t count, void* self)
{
    return static_cast<HostURLConnection*>(self)->Header(bytes, size * count);
}

// Gathers a head line by line and decides whether it is the answer. Returning less than length
// makes libcurl abort the transfer. For a 301 with Location followed by a 200, the first head is
// passed over with m_FinalBody still false, and the second resets m_Head and is delivered.
size_t HostURLConnection::Header(const char* bytes, size_t length)
{
    if (m_Cancelled || !m_IsHTTP)
        return m_Cancelled ? 0 : length;
    if (!m_InHead)
    {
        m_Head.Reset();
        m_InHead = true;
        m_FinalBody = false;
    }
    if (!m_Head.AddLine(std::string_view(bytes, length)))
        return length;
    m_InHead = false;
    const int status = m_Head.GetStatus();
    // Informational responses and redirects that will be followed are not
    // the answer.
    if (status >= 100 && status < 200)
        return length;
    // A 3xx without Location, such as a usual 304, goes on to the delegate as the answer.
    if (status >= 300 && status < 400 && m_Head.Find("Location") != nullptr)
        return length;
    // A 401 that carries no WWW-Authenticate field is delivered like any other response.
    if (const std::string* challenge = status == 401 ? m_Head.Find("WWW-Authenticate") : nullptr)
    {
        // With a scheme other than Basic, the first 401 is part of libcurl's own exchange. A
        // second one means the credentials were not accepted, and the delegate is asked again.
        if (m_AuthProbe)
        {
            m_AuthProbe = false;
            return length;
        }
        m_BasicChallenge = strncasecmp(challenge->c_str(), "Basic", 5) == 0;
        m_Challenged = true;
        // Stops the transfer on purpose; Complete finds m_Challenged and asks for credentials.
        return 0;
    }
    curl_off_t expected = -1;
    curl_easy_getinfo(m_Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    HostURLResponse response;
    response.isHTTP = true;
    response.status = status;
    response.fields = m_Head.GetFields();
    response.expectedLength = expected;
    m_FinalBody = true;
    return DeliverResponse(response) ? length : 0;
}

// Answers false when the delegate cancelled during the call. m_Delegate is then null and the
// caller must stop.
bool HostURLConnection::DeliverResponse(const HostURLResponse& response)
{
    m_ResponseDelivered = true;
    m_Delegate->DidReceiveResponse(this, response);
    return !m_Cancelled;
}

// For transfers without an HTTP head: only the expected length is filled in, -1 when unknown.
HostURLResponse HostURLConnection::FileResponse() const
{
    HostURLResponse response;
    curl_off_t expected = -1;
    curl_easy_getinfo(m_Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    response.expectedLength = expected;
    return response;
}

size_t HostURLConnection::OnData(char* bytes, size_t size, size_t count, void* self)
{
    HostURLConnection& connection = *static_cast<HostURLConnection*>(self);
    const size_t length = size * count;
    if (connection.m_Cancelled)
        return 0;
    // The body of a redirect or of a 401 left to libcurl is swallowed; claiming the full length
    // keeps the transfer going.
    if (connection.m_IsHTTP && !connection.m_FinalBody)
        return length;
    // A file has no head to announce it, so its first bytes trigger the response.
    if (!connection.m_ResponseDelivered && !connection.DeliverResponse(connection.FileResponse()))
        return 0;
    connection.m_Delegate->DidReceiveData(&connection, reinterpret_cast<const uint8_t*>(bytes),
                                          length);
    return connection.m_Cancelled ? 0 : length;
}

int HostURLConnection::OnTransferInfo(void* self, curl_off_t, curl_off_t, curl_off_t uploadTotal,
                                      curl_off_t uploaded)
{
    HostURLConnection& connection = *static_cast<HostURLConnection*>(self);
    if (connection.m_Cancelled)
        return 1;
    // libcurl calls this repeatedly even when nothing moved: counts of 0, 4096, 4096 and 9000 give
    // two reports. Open sets the count back to 0, so a body sent again with credentials is
    // reported afresh.
    if (uploadTotal > 0 && uploaded != connection.m_Uploaded)
    {
        connection.m_Uploaded = uploaded;
        connection.m_Delegate->DidSendBodyData(&connection, uint64_t(uploaded),
                                               uint64_t(uploadTotal));
    }
    return connection.m_Cancelled ? 1 : 0;
}

// The order of the tests matters. A cancelled connection has no delegate left, and a challenge
// must be seen before result, which holds merely the write error that Header caused by returning
// 0. False tells the pump that the connection is finished.
bool HostURLConnection::Complete(CURLcode result)
{
    if (m_Cancelled)
        return false;
    if (m_Challenged)
    {
        std::string user, password;
        if (m_Delegate->DidReceiveAuthenticationChallenge(this, user, password) && !m_Cancelled)
        {
            m_User = user;
            m_Password = password;
            Open();
            return true;
        }
        if (!m_Cancelled)
            m_Delegate->DidFail(this, "Authentication was cancelled: the server asked for "
                                      "credentials that were not given or not accepted");
        return false;
    }
    if (result == CURLE_OK)
    {
        // An empty file brings no data call, so its response is delivered here, just before the
        // finish.
        if (m_ResponseDelivered || DeliverResponse(FileResponse()))
            m_Delegate->DidFinishLoading(this);
        return false;
    }
    // The error buffer is more specific than the general text for the code, but libcurl may leave
    // it empty.
    m_Delegate->DidFail(this, m_Error[0] != '\0' ? m_Error : curl_easy_strerror(result));
    return false;
}

namespace
{
Loading::~Loading()
{
    // Connections go before the multi handle: each destructor calls Close, which removes its easy
    // handle from multi. It must still be set then, or GetLoading would create a new one.
    for (HostURLConnection* connection : connections)
        delete connection;
    connections.clear();
    if (multi != nullptr)
        curl_multi_cleanup(multi);
    multi = nullptr;
}

// Adds the transfers that are open but not added, and drops the cancelled.
void Settle(Loading& loading)
{
    // Must not run while libcurl is performing: deleting a connection frees an easy handle that
    // may be in the midst of a callback.
    std::erase_if(loading.connections,
                  [](HostURLConnection* connection)
                  {
                      if (!connection->IsCancelled())
                          return false;
                      delete connection;
                      return true;
                  });
    for (HostURLConnection* connection : loading.connections)
        if (!connection->IsAdded() && connection->Easy() != nullptr)
        {
            curl_multi_add_handle(GetLoading().multi, connection->Easy());
            connection->SetAdded(true);
        }
}
}  // namespace

// The list owns the connection and the caller must not delete it. A delegate may start another
// from a callback, since this only appends to the list and leaves the adding to Settle. The
// pointer is good until the connection ends or is cancelled and Settle next runs.
HostURLConnection* HostURLConnectionStart(const HostURLRequest& request,
                                          HostURLConnectionDelegate* delegate)
{
    Loading& loading = GetLoading();
    HostURLConnection* connection = new HostURLConnection(request, delegate);
    connection->Open();
    loading.connections.push_back(connection);
    return connection;
}

void HostURLConnectionCancel(HostURLConnection* connection)
{
    if (connection == nullptr)
        return;
    connection->Cancel();
    Loading& loading = GetLoading();
    // Outside the pump the connection is deleted at once; inside it, deletion waits for the Settle
    // that closes the pump.
    if (!loading.performing)
        Settle(loading);
}

// One turn: settle, wait if asked, perform, complete what ended, settle again. Delegate calls
// happen between setting and clearing performing. The result counts the connections still listed,
// including those reopened with credentials or started by a delegate during the turn.
int HostPumpURLConnections(double waitSeconds)
{
    Loading& loading = GetLoading();
    Settle(loading);
    if (loading.connections.empty())
        return 0;
    // Returns early on activity. The time is cut to whole milliseconds: 0.016 waits up to 16,
    // 0.0005 not at all.
    if (waitSeconds > 0.0)
        curl_multi_poll(loading.multi, nullptr, 0, int(waitSeconds * 1000.0), nullptr);
    int running = 0;
    loading.performing = true;
    curl_multi_perform(loading.multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(loading.multi, &left))
    {
        if (message->msg != CURLMSG_DONE)
            continue;
        HostURLConnection* connection = nullptr;
        // The result is passed by value, which matters because Complete may reopen the connection,
        // and removing the old handle invalidates message.
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &connection);
        // Done unless it opened again.
        if (!connection->Complete(message->data.result))
            connection->Cancel();
    }
    loading.performing = false;
    Settle(loading);
    return int(loading.connections.size());
}

// Skips cancelled connections, which stay listed until the pump has finished when they are
// cancelled from a callback.
int HostURLConnectionCount()
{
    Loading& loading = GetLoading();
    return int(std::count_if(loading.connections.begin(), loading.connections.end(),
                             [](HostURLConnection* c) { return !c->IsCancelled(); }));
}

// Delegates hear nothing of it, as Cancel drops them first.
void HostCancelAllURLConnections()
{
    Loading& loading = GetLoading();
    for (HostURLConnection* connection : loading.connections)
        connection->Cancel();
    if (!loading.performing)
        Settle(loading);
}

namespace
{
// The no-proxy setting for transfers on other threads (HostHttpTransfer).
std::mutex s_NoProxyMutex;
std::string s_NoProxy;
}  // namespace

// Null or an empty text removes the setting. Open reads it, so transfers already open keep what
// they had. The locked copy serves readers that may not touch Loading.
void HostURLLoadingSetNoProxy(const char* hosts)
{
    Loading& loading = GetLoading();
    loading.noProxySet = hosts != nullptr && hosts[0] != '\0';
    loading.noProxy = loading.noProxySet ? hosts : "";
    std::lock_guard<std::mutex> lock(s_NoProxyMutex);
    s_NoProxy = loading.noProxy;
}

bool HostURLLoadingGetNoProxy(std::string& hosts)
{
    std::lock_guard<std::mutex> lock(s_NoProxyMutex);
    hosts = s_NoProxy;
    return !hosts.empty();
}

// Splits a URL with libcurl's parser. The parts are reset first, so a refused URL leaves none from
// an earlier call. Schemes libcurl cannot transfer are accepted too.
bool HostParseURL(const char* url, HostURLParts& parts)
{
    parts = HostURLParts();
    CURLU* handle = curl_url();
    if (handle == nullptr)
        return false;
    bool ok = url != nullptr &&
              curl_url_set(handle, CURLUPART_URL, url, CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
    auto get = [&](CURLUPart part, std::string& out, unsigned flags, bool* present = nullptr)
    {
        char* value = nullptr;
        if (curl_url_get(handle, part, &value, flags) == CURLUE_OK && value != nullptr)
        {
            out = value;
            if (present != nullptr)
                *present = true;
        }
        curl_free(value);
    };
    if (ok)
    {
        get(CURLUPART_SCHEME, parts.scheme, 0);
        get(CURLUPART_USER, parts.user, CURLU_URLDECODE);
        get(CURLUPART_PASSWORD, parts.password, CURLU_URLDECODE);
        get(CURLUPART_HOST, parts.host, 0);
        get(CURLUPART_PORT, parts.port, 0);
        get(CURLUPART_PATH, parts.path, 0);
        get(CURLUPART_QUERY, parts.query, 0, &parts.hasQuery);
        get(CURLUPART_FRAGMENT, parts.fragment, 0, &parts.hasFragment);
    }
    curl_url_cleanup(handle);
    return ok;
}
