// A response head as the URL loading reads it: the input is split into lines
// at each line feed, the first being the status line. The status is 0 or a
// three-digit code, no two fields share a name (whatever its case), and no
// name is empty or holds a blank, a colon or a line break.

#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Fuzz/FuzzSeeds.h"
#include "Platform/Host/HostHttpResponse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    HostHttpResponseHead head;
    while (!text.empty())
    {
        size_t end = text.find('\n');
        end = end == std::string_view::npos ? text.size() : end + 1;
        head.AddLine(text.substr(0, end));
        text.remove_prefix(end);
    }
    if (head.GetStatus() != 0 && (head.GetStatus() < 100 || head.GetStatus() > 999))
        __builtin_trap();
    const auto& fields = head.GetFields();
    for (size_t i = 0; i < fields.size(); ++i)
    {
        if (fields[i].name.empty() || fields[i].name.find_first_of(" \t:\r\n") != std::string::npos)
            __builtin_trap();
        if (fields[i].value.find('\n') != std::string::npos)
            __builtin_trap();
        for (size_t j = 0; j < i; ++j)
            if (strcasecmp(fields[i].name.c_str(), fields[j].name.c_str()) == 0)
                __builtin_trap();
    }
    HostHttpReasonPhrase(head.GetStatus());
    return 0;
}

// Answers with fields, repeated and folded fields, a redirect, a challenge,
// broken status lines and lines without names.
FuzzSeeds MakeFuzzSeeds()
{
    using namespace std::literals;
    static const FuzzTextSeed seeds[] = {
        {"ok", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-One: 1\r\n\r\n"},
        {"repeated", "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nset-cookie: b=2\r\n\r\n"},
        {"folded", "HTTP/1.0 200 OK\nX-Long: one\n\ttwo\n  three\n\n"},
        {"redirect", "HTTP/1.1 302 Found\r\nLocation: /next\r\n\r\n"},
        {"challenge", "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n\r\n"},
        {"bad-status", "HTTP/1.1 20x OK\r\nA: b\r\n\r\n"},
        {"no-status", "Content-Type: text/plain\r\n\r\n"},
        {"nameless", "HTTP/2 204\r\n: value\r\nBad Name: x\r\nno colon\r\n\r\n"},
        {"zero-bytes", "HTTP/1.1 200 OK\r\nA\0B: c\0d\r\n\r\n"sv},
    };
    return FuzzTextSeeds(seeds);
}
