#pragma once
// URL loading, standing in for the platform's URL connections: each transfer
// runs on libcurl through one multi handle that the main run loop pumps, so
// every event reaches the connection's delegate on the main thread, inside
// HostPumpURLConnections. http and https (redirects are followed towards
// these two only) and file URLs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Host/HostHttpResponse.h"

struct HostURLRequest
{
    std::string method = "GET";
    std::string url;
    // Sent in this order; they replace the transfer's own fields of that name.
    std::vector<HostHttpField> headers;
    // Sent as the body when the method is not GET.
    std::vector<uint8_t> body;
    // PEM file of anchor certificates trusted besides the system's; "" none.
    std::string extraAnchorsFile;
};

struct HostURLResponse
{
    // False for a file URL: no status and no fields.
    bool isHTTP = false;
    int status = 0;
    std::vector<HostHttpField> fields;
    // -1 when the response gives no length.
    int64_t expectedLength = -1;
};

class HostURLConnection;

// Events of one connection, in order: at most one response (the last of any
// redirects), data portions, upload progress, then finished or failed. Nothing
// arrives after finished, failed or a cancel; the connection is gone then.
class HostURLConnectionDelegate
{
public:
    virtual ~HostURLConnectionDelegate() = default;
    virtual void DidReceiveResponse(HostURLConnection* connection,
                                    const HostURLResponse& response) = 0;
    virtual void DidReceiveData(HostURLConnection* connection, const uint8_t* bytes,
                                size_t length) = 0;
    virtual void DidSendBodyData(HostURLConnection* connection, uint64_t written,
                                 uint64_t expected) = 0;
    virtual void DidFinishLoading(HostURLConnection* connection) = 0;
    virtual void DidFail(HostURLConnection* connection, const std::string& description) = 0;
    // A 401 response that asks for credentials. True with user and password
    // repeats the transfer with them; false cancels it, and it fails.
    virtual bool DidReceiveAuthenticationChallenge(HostURLConnection* connection, std::string& user,
                                                   std::string& password) = 0;
};

// Starts the transfer at the next pump. The delegate must outlive the
// connection or cancel it.
HostURLConnection* HostURLConnectionStart(const HostURLRequest& request,
                                          HostURLConnectionDelegate* delegate);
// Stops the transfer and closes its connection; its delegate hears nothing
// more. The pointer is invalid afterwards. May be called from its events.
void HostURLConnectionCancel(HostURLConnection* connection);

// Runs every transfer as far as it can go without blocking, after waiting up
// to waitSeconds for one to have something to do. Answers how many remain.
int HostPumpURLConnections(double waitSeconds = 0.0);
int HostURLConnectionCount();
// Cancels every connection.
void HostCancelAllURLConnections();

// Hosts reached without a proxy ("*" every host, "" back to the environment's
// settings); tests talk to their own loopback servers.
void HostURLLoadingSetNoProxy(const char* hosts);
// The setting as any thread reads it: false when none is set.
bool HostURLLoadingGetNoProxy(std::string& hosts);

// The parts of an absolute URL, as written (percent escapes kept) except user
// and password, which are decoded. False when it is no absolute URL.
struct HostURLParts
{
    std::string scheme;
    std::string user;
    std::string password;
    std::string host;
    std::string port;  // "" when the URL gives none
    std::string path;
    std::string query;     // without "?"
    std::string fragment;  // without "#"
    bool hasQuery = false;
    bool hasFragment = false;
};
bool HostParseURL(const char* url, HostURLParts& parts);
