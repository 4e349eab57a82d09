// UTF-8 text of serialized files made into managed strings and back. The
// strings must be well-formed UTF-16 (ill-formed input becomes U+FFFD), and
// the text that comes back must decode to the same string.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Fuzz/FuzzSeeds.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Scripting/Scripting.h"

// Makes a managed string from the input, walks its units for unpaired surrogates, then converts it
// to UTF-8 and back and compares the two strings. The script runtime is started once, on the first
// run, before a string is made. The comparison is between strings, not with the input, because
// replaced bytes do not come back as they were.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = ScriptRuntimeInitialize("Fuzz Domain");
    (void)started;

    ScriptingStringPtr string = ScriptingStringNewLen(reinterpret_cast<const char*>(data), size);
    // Holds for empty input too: a string object must exist, with a zero unit after its last one.
    if (string == nullptr || string->GetChars()[string->get_Length()] != 0)
        __builtin_trap();
    const char16_t* units = string->GetChars();
    for (int32_t i = 0; i < string->get_Length(); ++i)
    {
        bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF;
        bool low = units[i] >= 0xDC00 && units[i] <= 0xDFFF;
        // A proper pair is stepped over whole, so a low surrogate met here has no partner. The
        // index test comes first to keep units[i + 1] inside the string.
        if (low || (high && (i + 1 >= string->get_Length() || units[i + 1] < 0xDC00 ||
                             units[i + 1] > 0xDFFF)))
            __builtin_trap();
        if (high)
            ++i;
    }

    EngineString text = ScriptingStringToStdString(string);
    ScriptingStringPtr again = ScriptingStringNewLen(text.data(), text.size());
    // Equal lengths are settled first, which keeps memcmp inside both strings.
    if (again->get_Length() != string->get_Length() ||
        std::memcmp(again->GetChars(), units,
                    sizeof(char16_t) * static_cast<size_t>(string->get_Length())) != 0)
        __builtin_trap();
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    using namespace std::string_view_literals;
    // The sv suffix keeps the embedded zeros, which would otherwise end the text at "a". The space
    // after a hex escape also counts: without it, the "e" of "end" would join the escape.
    static const FuzzTextSeed kSeeds[] = {
        {"ascii", "plain ascii text"},
        {"cut-short", "\xE2\x82 cut short \xF0\x9F\x98"},
        {"embedded-zeros", "a\0b\0"sv},
        {"empty", ""},
        {"encoded-surrogates", "\xED\xA0\x80\xED\xBF\xBF surrogates"},
        {"lone-continuations", "\x80\xBF lone continuations"},
        {"outside-basic-plane", "smile \xF0\x9F\x98\x80 end"},
        {"overlong", "\xC0\x80\xC1\xBF overlong"},
        {"past-the-last-code-point", "\xF4\x90\x80\x80 \xF5\xFF too high"},
        {"two-and-three-bytes", "caf\xC3\xA9 \xE2\x82\xAC 100"},
    };
    return FuzzTextSeeds(kSeeds);
}
