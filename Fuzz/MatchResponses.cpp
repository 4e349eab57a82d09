// The matchmaking service's JSON answers as the client parses them into each
// response class. Parsing may only fail with a format, overflow or cast
// error, and every response must give its text afterwards.

#include <cstddef>
#include <cstdint>

#include "Fuzz/FuzzSeeds.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "ScriptInterface/ScriptingAPI/MatchMessages.h"

namespace
{
using namespace TavixEngine::Networking::Match;

// Each call parses into a fresh response, so nothing carries over between classes. An exception of
// another C++ type is not caught here and ends the process.
template <typename T>
void ParseAs(System::Object* value)
{
    T* response = New<T>();
    try
    {
        response->Parse(value);
    }
    catch (const ScriptingThrownException& e)
    {
        System::Exception* exception = e.GetException();
        // As gives null when the object is not of that class, so the trap fires only when none of
        // the three fits.
        if (As<System::FormatException>(exception) == nullptr &&
            As<System::OverflowException>(exception) == nullptr &&
            As<System::InvalidCastException>(exception) == nullptr)
            __builtin_trap();
    }
    // Also reached after a failed parse: a response filled only part way must still give its text.
    if (response->ToString() == nullptr)
        __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Runs once, before the first managed string or response is created.
    static bool started = ScriptRuntimeInitialize("Fuzz Domain");
    (void)started;

    System::Object* value = nullptr;
    // The length is passed along because the input has no terminator. Bytes that are not JSON end
    // the run here.
    if (!TryParseJSON(System::String::New(reinterpret_cast<const char*>(data), size), value))
        return 0;
    // All six classes get the same value, so each also meets answers shaped for the others.
    ParseAs<BasicMatchResponse>(value);
    ParseAs<CreateMatchResponse>(value);
    ParseAs<JoinMatchResponse>(value);
    ParseAs<ListMatchResponse>(value);
    ParseAs<MatchDesc>(value);
    ParseAs<MatchDirectConnectInfo>(value);
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    // The values sit at or past the edges of number types: 18446744073709551615 is the largest
    // unsigned 64-bit value, 70000 needs more than 16 bits, and -1 has no unsigned form.
    static const FuzzTextSeed kSeeds[] = {
        {"create",
         R"({"success":true,"extendedInfo":"","address":"10.0.0.1","port":7777,)"
         R"("networkId":18446744073709551615,"accessTokenString":"t","nodeId":3,"usingRelay":true})"},
        {"failed", R"({"success":false,"extendedInfo":"match is full"})"},
        {"list", R"({"success":true,"extendedInfo":null,"matches":[{"networkId":9,"name":"room",)"
                 R"("maxSize":4,"currentSize":2,"isPrivate":true,"directConnectInfos":)"
                 R"([{"nodeId":5,"publicAddress":"p","privateAddress":"q"}]}]})"},
        {"kinds", R"({"success":"True","port":2.5,"nodeId":70000,"networkId":-1,"matches":{}})"},
        {"not-object", "[1,\"two\",null]"},
    };
    return FuzzTextSeeds(kSeeds);
}
