// The internal-call map: engine functions under the names the managed side
// binds to. Filled before the runtime starts; never emptied.

#include <cstring>
#include <unordered_map>

#include "Foundation/Threads/Mutex.h"
#include "Foundation/Utilities/EngineString.h"
#include "Kits/ScriptRuntime/ScriptRuntimeInternal.h"

namespace
{
struct EngineStringHash
{
    // Hashes the characters, not the object, so two strings with equal text get the same hash, as
    // the map's std::equal_to requires.
    size_t operator()(const EngineString& s) const { return std::hash<std::string_view>()(s); }
};

struct InternalCallMap
{
    Mutex lock;
    std::unordered_map<
        EngineString, const void*, EngineStringHash, std::equal_to<EngineString>,
        stl_allocator<std::pair<const EngineString, const void*>, kMemScriptingNativeRuntime>>
        functions;
};

InternalCallMap& Map()
{
    return ScriptImmortal<InternalCallMap>();
}
}  // namespace

void ScriptRuntimeAddInternalCall(const char* name, const void* function)
{
    InternalCallMap& map = Map();
    Mutex::AutoLock lock(map.lock);
    // A second registration under the same name replaces the first function.
    map.functions[EngineString(name)] = function;
}

const void* ScriptRuntimeResolveInternalCall(const char* key)
{
    InternalCallMap& map = Map();
    Mutex::AutoLock lock(map.lock);
    // The full key is tried first, so an entry registered with its parameter list wins. Otherwise
    // the text before the first parenthesis is looked up: for "Time::Get(int)" that is
    // "Time::Get", which serves the overloads that have no entry of their own.
    auto found = map.functions.find(EngineString(key));
    if (found != map.functions.end())
        return found->second;
    const char* parenthesis = std::strchr(key, '(');
    if (parenthesis == nullptr)
        return nullptr;
    found = map.functions.find(EngineString(key, static_cast<size_t>(parenthesis - key)));
    return found != map.functions.end() ? found->second : nullptr;
}
