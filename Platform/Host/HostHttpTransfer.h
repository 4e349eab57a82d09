#pragma once
// One HTTP transfer on libcurl that the thread which started it drives itself,
// outside the run loop's URL loading: Start, then Wait until it is done, then
// read the answer. A body makes it a POST, none a GET. The URL loading's
// no-proxy setting applies. One thread at a time per transfer.

#include <cstddef>
#include <string>
#include <vector>

#include "Platform/Host/HostHttpResponse.h"

class HostHttpTransfer
{
public:
    HostHttpTransfer();
    ~HostHttpTransfer();
    HostHttpTransfer(const HostHttpTransfer&) = delete;
    HostHttpTransfer& operator=(const HostHttpTransfer&) = delete;

    // Ends a transfer still under way, then starts one; false when libcurl
    // refuses it. The body is not copied: it must outlive the transfer.
    bool Start(const std::string& url, const std::vector<HostHttpField>& headers, const void* body,
               size_t length);
    // Runs the transfer, waiting up to seconds for something to happen;
    // true once it is done (or when none was started).
    bool Wait(double seconds);
    // Ends the transfer and closes its connection; the answer stays readable.
    void Finish();

    // Whether the transfer completed without a transport error.
    bool Succeeded() const { return m_Succeeded; }
    // The final answer's status, 0 without one.
    int Status() const { return m_Head.GetStatus(); }
    const std::vector<HostHttpField>& Fields() const { return m_Head.GetFields(); }
    const std::string& Body() const { return m_Body; }

private:
    static size_t OnHeader(char* bytes, size_t size, size_t count, void* self);
    static size_t OnData(char* bytes, size_t size, size_t count, void* self);

    void* m_Multi = nullptr;
    void* m_Easy = nullptr;
    void* m_Headers = nullptr;
    bool m_Added = false;
    HostHttpResponseHead m_Head;
    bool m_InHead = false;
    bool m_Done = true;
    bool m_Succeeded = false;
    std::string m_Body;
};
