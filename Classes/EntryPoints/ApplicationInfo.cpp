/*
 * Answers questions about the application from a JSON file that is parsed once and then kept.
 * Lookups and reloads share one lock around the parsed value; the text and version functions are
 * built on the lookup and take that lock through it.
 */
#include "Classes/EntryPoints/ApplicationInfo.h"

#include <mutex>

#include "Foundation/Files/FileOperations.h"
#include "Foundation/Utilities/JSONReader.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/PathNameUtility.h"
#include "Platform/Host/HostFolders.h"

namespace
{
std::mutex s_Lock;
JSONValue* s_Info = nullptr;

// Call with s_Lock held. A missing or unparsable file is remembered too, so it is not read again
// until a reload.
const JSONValue& Info()
{
    if (s_Info != nullptr)
        return *s_Info;
    static JSONValue info;
    info = JSONValue();
    const EngineString path = AppendPathName(GetPlatformBundlePath(), "Info.json");
    EngineString text;
    if (IsFileCreated(path.c_str()) && ReadStringFromFile(&text, path.c_str()))
    {
        EngineString error;
        if (!ParseJSON(std::string_view(text.data(), text.size()), info, &error))
            ErrorString(("Info.json: " + error).c_str());
    }
    s_Info = &info;
    return info;
}
}  // namespace

const JSONValue* GetApplicationInfoValue(const char* key)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return Info().Find(key);
}

EngineString GetApplicationInfoString(const char* key)
{
    const JSONValue* value = GetApplicationInfoValue(key);
    return value != nullptr ? value->AsString() : EngineString();
}

void ReloadApplicationInfo()
{
    // Just marks the value as stale; the next lookup overwrites it in place, so pointers from
    // earlier lookups must not be kept past a reload.
    std::lock_guard<std::mutex> lock(s_Lock);
    s_Info = nullptr;
}

std::string GetApplicationVersion(std::string& cache)
{
    if (!cache.empty())
        return cache;
    const JSONValue* version = GetApplicationInfoValue("CFBundleVersion");
    // A version that is present but not text also falls back to the short string.
    if (version == nullptr || !version->IsString())
        version = GetApplicationInfoValue("CFBundleShortVersionString");
    if (version != nullptr && version->IsString())
        cache.assign(version->AsString().data(), version->AsString().size());
    return cache;
}

std::string GetApplicationVersion()
{
    static std::mutex lock;
    static std::string cache;
    // Guards the cache; s_Lock is taken inside it, never the other way round.
    std::lock_guard<std::mutex> guard(lock);
    return GetApplicationVersion(cache);
}
