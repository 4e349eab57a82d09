// The text parsers that read outside text: version texts, hex digits, numbers
// of shader text, separated lists. The first byte picks the separator and the
// piece limit of the split; the whole input is the text of every parser.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Foundation/Utilities/Version.h"
#include "Foundation/Utilities/Word.h"
#include "Fuzz/FuzzSeeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    VersionStringToNumber(text);

    uint8_t bytes[64];
    HexToBytes(text, size / 2 < sizeof(bytes) ? size / 2 : sizeof(bytes), bytes);
    HexToBytes(text, sizeof(bytes), bytes);

    std::string terminated(text);  // the float reader takes C strings
    int consumed = 0;
    SimpleStringToFloat(terminated.c_str(), &consumed);
    if (consumed < 0 || size_t(consumed) > terminated.size())
        __builtin_trap();

    if (size > 0)
    {
        EngineStringVector pieces;
        int maxCount = int(data[0] % 8) - 1;
        SplitString(text.substr(1), char(data[0] >> 3 | 0x20), pieces, maxCount);
        if (maxCount > 0 && pieces.size() > size_t(maxCount))
            __builtin_trap();
    }
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    static const FuzzTextSeed kSeeds[] = {
        {"empty", ""},
        {"float-dot-at-end", "+7."},
        {"float-fraction", "-12.5x"},
        {"hex-bad-digit", "0g1"},
        {"hex-mixed-case", "0aFf7C9e"},
        {"split-limited", "Ka,,b,c"},
        {"version-dot-at-end", "5."},
        {"version-release", "5.1.3f1"},
        {"version-two-digit-major", "10.2.0b12"},
        {"version-with-hash", "2.6.1f3 (b0a23b31c3d8)"},
    };
    return FuzzTextSeeds(kSeeds);
}
