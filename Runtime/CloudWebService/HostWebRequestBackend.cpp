/*
 * Adapts a single HostHttpTransfer to the web-request interface: Start converts the headers and
 * begins the transfer, IsDone waits on it, and the two getters read its answer.
 */
#include "Runtime/CloudWebService/HostWebRequestBackend.h"

#include "Platform/Host/HostHttpTransfer.h"

namespace TavixEngine::CloudWebService
{
HostWebRequestBackend::HostWebRequestBackend() : m_Transfer(std::make_unique<HostHttpTransfer>())
{
}

// Defined here because the header only declares HostHttpTransfer, and unique_ptr needs the full
// type to delete it.
HostWebRequestBackend::~HostWebRequestBackend() = default;

void HostWebRequestBackend::Finish()
{
    m_Transfer->Finish();
}

bool HostWebRequestBackend::Start(const std::string& url, const WebHeaderMap& headers,
                                  const void* body, size_t length)
{
    std::vector<HostHttpField> fields;
    fields.reserve(headers.size());
    for (const auto& [name, value] : headers)
        fields.push_back({name, value});
    return m_Transfer->Start(url, fields, body, length);
}

bool HostWebRequestBackend::IsDone(double seconds)
{
    return m_Transfer->Wait(seconds);
}

const uint8_t* HostWebRequestBackend::GetResponseBody(size_t& length)
{
    // The pointer returned refers to the transfer's own body, not to a copy.
    length = m_Transfer->Body().size();
    return reinterpret_cast<const uint8_t*>(m_Transfer->Body().data());
}

bool HostWebRequestBackend::GetResponseHeaders(WebHeaderMap& headers, int& status)
{
    headers.clear();
    for (const HostHttpField& field : m_Transfer->Fields())
        headers[field.name] = field.value;
    // The status is filled in even when the result is false.
    status = m_Transfer->Status();
    return m_Transfer->Succeeded();
}
}  // namespace TavixEngine::CloudWebService
