// The user-defaults file reader: whatever it accepts must survive a write and
// a second read unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Host/HostUserDefaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HostDefaultsReload();
    HostDefaultsParse(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string first = HostDefaultsFormat();
    HostDefaultsReload();
    HostDefaultsParse(first);
    if (HostDefaultsFormat() != first)
        __builtin_trap();
    return 0;
}
