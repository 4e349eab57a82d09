/*
 * Runs one HTTP exchange at a time by driving a libcurl multi handle from the calling thread.
 * Start configures the easy handle and adds it to the multi handle; Wait moves the transfer along
 * and picks up its result, while libcurl calls OnHeader and OnData to fill head and body. Finish
 * detaches the handle and frees the request headers, and both Start and the destructor run it
 * first.
 */
#include "Platform/Host/HostHttpTransfer.h"

#include <mutex>

#include "Platform/Host/HostCurl.h"
#include "Platform/Host/HostURLLoading.h"

namespace
{
void InitializeCurlOnce()
{
    static std::once_flag once;
    // call_once lets transfers be constructed on several threads while libcurl's global set-up
    // runs a single time, before any handle is made here.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

HostHttpTransfer::HostHttpTransfer()
{
    InitializeCurlOnce();
}

HostHttpTransfer::~HostHttpTransfer()
{
    // The easy handle has to leave the multi handle before either is cleaned up.
    Finish();
    if (m_Easy != nullptr)
        curl_easy_cleanup(static_cast<CURL*>(m_Easy));
    if (m_Multi != nullptr)
        curl_multi_cleanup(static_cast<CURLM*>(m_Multi));
}

bool HostHttpTransfer::Start(const std::string& url, const std::vector<HostHttpField>& headers,
                             const void* body, size_t length)
{
    Finish();
    m_Head.Reset();
    m_InHead = false;
    m_Body.clear();
    m_Succeeded = false;
    if (m_Multi == nullptr)
        m_Multi = curl_multi_init();
    // One handle for every transfer: libcurl keeps its caches with it.
    if (m_Easy == nullptr)
        m_Easy = curl_easy_init();
    else
        curl_easy_reset(static_cast<CURL*>(m_Easy));
    CURL* e = static_cast<CURL*>(m_Easy);
    if (m_Multi == nullptr || e == nullptr)
        return false;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    HostCurlSetCommonOptions(e, "http,https");
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    std::string noProxy;
    // libcurl copies string options such as this one and the URL, so the local noProxy may end
    // with Start.
    if (HostURLLoadingGetNoProxy(noProxy))
        curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy.c_str());
    if (length > 0)
    {
        // With an explicit size the body may contain zero bytes; otherwise libcurl would measure
        // it with strlen. CURLOPT_POSTFIELDS is also what turns the request into a POST.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(length));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, body);
    }
    curl_slist* list = HostCurlHeaderList(headers, length > 0);
    // libcurl does not copy the header list, so it is kept until Finish has detached the handle.
    m_Headers = list;
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);
    if (curl_multi_add_handle(static_cast<CURLM*>(m_Multi), e) != CURLM_OK)
    {
        Finish();
        return false;
    }
    m_Added = true;
    // Cleared only once the handle is added: after a failed Start, Wait answers true at once and
    // Succeeded stays false.
    m_Done = false;
    return true;
}

bool HostHttpTransfer::Wait(double seconds)
{
    if (m_Done)
        return true;
    CURLM* multi = static_cast<CURLM*>(m_Multi);
    int running = 0;
    curl_multi_perform(multi, &running);
    if (running > 0)
    {
        // 0.25 seconds becomes 250 milliseconds; activity on a connection ends the wait early.
        curl_multi_poll(multi, nullptr, 0, int(seconds * 1000.0), nullptr);
        curl_multi_perform(multi, &running);
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left))
    {
        if (message->msg != CURLMSG_DONE)
            continue;
        m_Succeeded = message->data.result == CURLE_OK;
        m_Done = true;
    }
    return m_Done;
}

void HostHttpTransfer::Finish()
{
    if (m_Added)
        curl_multi_remove_handle(static_cast<CURLM*>(m_Multi), static_cast<CURL*>(m_Easy));
    m_Added = false;
    // Freeing a null list does nothing, so Finish may be called repeatedly or before a Start.
    curl_slist_free_all(static_cast<curl_slist*>(m_Headers));
    m_Headers = nullptr;
    m_Done = true;
}

size_t HostHttpTransfer::OnHeader(char* bytes, size_t size, size_t count, void* self)
{
    HostHttpTransfer& transfer = *static_cast<HostHttpTransfer*>(self);
    const size_t length = size * count;
    // Each status line (an interim answer, a redirect) starts a new head.
    if (!transfer.m_InHead)
    {
        transfer.m_Head.Reset();
        transfer.m_Body.clear();
        transfer.m_InHead = true;
    }
    if (transfer.m_Head.AddLine(std::string_view(bytes, length)))
        transfer.m_InHead = false;
    // Any other number than the length received would make libcurl abort the transfer.
    return length;
}

size_t HostHttpTransfer::OnData(char* bytes, size_t size, size_t count, void* self)
{
    HostHttpTransfer& transfer = *static_cast<HostHttpTransfer*>(self);
    transfer.m_Body.append(bytes, size * count);
    return size * count;
}
