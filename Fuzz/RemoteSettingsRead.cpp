// Remote settings documents as the file store reads them, downloaded or
// stored. Whatever the text, the shape check, the version reads and the three
// records' parses answer without raising; a text without a version reads as
// version 0, and a well-formed text is a JSON object.

#include <cstddef>
#include <cstdint>

#include "Foundation/Utilities/JSONReader.h"
#include "Fuzz/FuzzSeeds.h"
#include "Game/Services/JsonFileStore.h"
#include "Kits/ClassLibrary/SystemString.h"

// Takes one text through the store's checks and then through three fresh records, so nothing
// parsed from one input reaches the next. The records parse whatever the shape check said, since a
// malformed text must not make them raise either. What they make of the text is not compared with
// anything; only the shape and version answers are.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Game::Services;
    System::String* text = System::String::New(reinterpret_cast<const char*>(data), size);
    try
    {
        const bool wellFormed = JsonFileStore::IsWellFormed(text);
        JSONValue root;
        // The check goes one way: a text the store calls well formed must parse as an object, but
        // the store may turn down text that the JSON reader takes. The parse uses the string's own
        // UTF-8, the same text the store judged, not the raw input.
        if (wellFormed && !(ParseJSON(text->ToUTF8(), root) && root.IsObject()))
            __builtin_trap();
        // A text that states version 0 also passes, so 0 alone does not tell that the version is
        // absent.
        if (!JsonFileStore::HasVersion(text) && JsonFileStore::VersionOf(text) != 0)
            __builtin_trap();
        auto* notice = New<UpdateNotice>();
        notice->Parse(text);
        notice->IsUpToDate();
        notice->ToString();
        auto* ads = New<AdsConfig>();
        ads->Parse(text);
        ads->ToString();
        auto* achievements = New<AchievementConfig>();
        achievements->Parse(text);
        achievements->ToString();
    }
    catch (const ScriptingThrownException&)
    {
        // Turns a script exception into a crash the fuzzer records.
        __builtin_trap();
    }
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    static const FuzzTextSeed kSeeds[] = {
        {"empty", ""},
        {"not-json", "settings"},
        {"array", "[1, 2]"},
        {"whole", R"({"version":"7","config":{"updateNotice":{"latestVersion":"2.0","repeat":true,)"
                  R"("title":"New","message":"Update"},"ads":{"enabled":true,"promptFromLevel":10,)"
                  R"("promptBlocked":false,"samplePercent":30},"achievements":{"enabled":true}}})"},
        {"number-version", R"({"version":7,"config":{}})"},
        {"huge-version", R"({"version":"99999999999","config":{}})"},
        {"section-array", R"({"version":"1","config":[]})"},
        {"record-text", R"({"config":{"ads":"on"}})"},
        {"fraction", R"({"config":{"ads":{"samplePercent":1.5}}})"},
        {"exponent", R"({"config":{"ads":{"promptFromLevel":1e3}}})"},
        {"wide-number", R"({"config":{"ads":{"promptFromLevel":-2147483649}}})"},
        {"repeated-member", R"({"version":"1","version":"2","config":{"ads":{},"ads":[]}})"},
        {"escaped", R"({"config":{"updateNotice":{"title":"\u00e9\n\"q\""}}})"},
        {"unknown-members", R"({"extra":[{}],"config":{"other":1,"ads":{"x":null}}})"},
    };
    return FuzzTextSeeds(kSeeds);
}
