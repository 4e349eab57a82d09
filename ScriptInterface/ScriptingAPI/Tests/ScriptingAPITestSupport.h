#pragma once
// Helpers of the scripting interface's tests.

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Foundation/Utilities/DynamicArray.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostURLLoading.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/ObjectTypes/Object.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace ScriptingAPITests
{
// The class name of the managed exception that f throws, "" when none.
template <typename F>
std::string ThrownClass(F&& f)
{
    try
    {
        f();
    }
    catch (const ScriptingThrownException& e)
    {
        char* name = ScriptRuntimeTypeGetName(&e.GetException()->GetScriptingClass()->type);
        std::string text = name;
        ScriptRuntimeFree(name);
        return text;
    }
    return "";
}

// The class name (without its namespace) and the message of the managed
// exception that f throws; two empty texts when none.
template <typename F>
std::pair<std::string, std::string> ThrownWithMessage(F&& f)
{
    try
    {
        f();
    }
    catch (const ScriptingThrownException& e)
    {
        System::Exception* exception = e.GetException();
        return {exception->GetScriptingClass()->name, TavixEngine::ToUTF8(exception->m_Message)};
    }
    return {"", ""};
}

// A value boxed as the runtime boxes it.
template <typename T>
System::Object* Box(const T& value)
{
    return ScriptRuntimeBox(T::GetScriptingClassStatic(), &value);
}

inline std::string Text(System::String* text)
{
    return TavixEngine::ToUTF8(text);
}

// For its scope every object alive at its making is never unloaded as unused:
// what other tests left alive is not a test's unused-asset scan to unload.
class KeepLiveObjectsLoaded
{
public:
    KeepLiveObjectsLoaded()
    {
        dynamic_array<::Object*> objects(kMemTempAlloc);
        ::Object::FindAllDerivedObjects(ClassID(Object), &objects, false);
        for (::Object* object : objects)
        {
            m_HideFlags.push_back({object->GetInstanceID(), object->GetHideFlags()});
            object->SetHideFlags(object->GetHideFlags() | kHideFlagDontUnloadUnusedAsset);
        }
    }
    ~KeepLiveObjectsLoaded()
    {
        for (const auto& [instanceID, hideFlags] : m_HideFlags)
            if (::Object* object = ::Object::IDToPointer(instanceID))
                object->SetHideFlags(hideFlags);
    }
    KeepLiveObjectsLoaded(const KeepLiveObjectsLoaded&) = delete;
    KeepLiveObjectsLoaded& operator=(const KeepLiveObjectsLoaded&) = delete;

private:
    std::vector<std::pair<int, int>> m_HideFlags;
};

inline uint32_t Bits(float value)
{
    return std::bit_cast<uint32_t>(value);
}
// Turns of the main run loop (main-thread tasks, URL loading, then eachTurn)
// until done holds; false after 20 seconds.
inline bool TurnUntil(const std::function<bool()>& done, const std::function<void()>& eachTurn = {})
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        HostRunMainThreadTasks();
        if (HostPumpURLConnections(0.01) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (eachTurn)
            eachTurn();
    }
    return true;
}
}  // namespace ScriptingAPITests
