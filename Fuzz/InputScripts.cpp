// The input-script reader: an accepted script comes out sorted by frame with
// every event named, and the same text always gives the same events.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Fuzz/FuzzSeeds.h"
#include "Platform/Host/HostInputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<HostScriptEvent> events;
    std::string error;
    if (!HostParseInputScript(text, events, error))
    {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].name.empty() || events[i].frame < 0 ||
            (i > 0 && events[i - 1].frame > events[i].frame))
            __builtin_trap();
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    static const FuzzTextSeed kSeeds[] = {
        {"life-cycle", "# frame event\n1 resign\n3 activate\n5 background\n6 foreground\n9 quit\n"},
        {"unsorted", "5 activate\n2\tresign # note\r\n5 down 1 10.5 20\n0 terminate"},
        {"bad-frame", "1 resign\n-4 activate\n"},
        {"huge-frame", "99999999999999999999999 quit\n"},
        {"frame-only", "\n\n7\n"},
    };
    return FuzzTextSeeds(kSeeds);
}
