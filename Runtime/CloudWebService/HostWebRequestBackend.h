#pragma once
// The web backend of the cloud client: one HTTP transfer at a time that the
// web-request job thread runs and polls itself.

#include <memory>

#include "Runtime/CloudWebService/WebRequestJob.h"

class HostHttpTransfer;

namespace TavixEngine::CloudWebService
{
class HostWebRequestBackend final : public IWebRequestBackend
{
public:
    HostWebRequestBackend();
    ~HostWebRequestBackend() override;

    void Finish() override;
    bool Start(const std::string& url, const WebHeaderMap& headers, const void* body,
               size_t length) override;
    bool IsDone(double seconds) override;
    const uint8_t* GetResponseBody(size_t& length) override;
    bool GetResponseHeaders(WebHeaderMap& headers, int& status) override;

private:
    std::unique_ptr<HostHttpTransfer> m_Transfer;
};
}  // namespace TavixEngine::CloudWebService
