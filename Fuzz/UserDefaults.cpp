// The user-defaults file reader: whatever it accepts must survive a write and
// a second read unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Fuzz/FuzzSeeds.h"
#include "Platform/Host/HostUserDefaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A cut last line is warned about: quietly here.
    HostDefaultsSetWarningHandler([](const char*) {});
    HostDefaultsReload();
    HostDefaultsParse(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string first = HostDefaultsFormat();
    HostDefaultsReload();
    HostDefaultsParse(first);
    if (HostDefaultsFormat() != first)
        __builtin_trap();
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    static const FuzzTextSeed kSeeds[] = {
        {"escapes", "s\tkey\\twith tab\tline\\nbreak\\\\\n"},
        {"malformed", "i\tbig\t99999999999999999999\ns\tbad\t\\q\nx\tkind\t1\n"},
        {"repeated-key", "s\tsame\ta\ns\tsame\tb\n"},
        {"two-entries", "s\tname\tvalue\ni\tlevel\t-42\n"},
        {"carriage-return-before-crlf", "s\tk\ta\r\r\n"},
    };
    return FuzzTextSeeds(kSeeds);
}
