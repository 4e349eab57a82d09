#pragma once
// TavixEngine.UI.ListPool<T>: one pool of growable lists per element type.
// A list given back is emptied and keeps its capacity.

#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/UI/ObjectPool.h"

namespace TavixEngine::UI
{
#define LIST_POOL_MEMBERS(X)                                                                       \
    X(GenericArgument, ScriptingClassOfType<T>)                                                    \
    X(Flags, kScriptingTypeAbstract | kScriptingTypeSealed)                                        \
    X(StaticInline, Pool*, s_ListPool, kScriptingFieldPrivate, nullptr)                            \
    X(StaticInline, Events::EventAction<List*>*, s_ClearOnRelease, kScriptingFieldPrivate,         \
      nullptr)                                                                                     \
    X(Methods, Get, Release)

template <typename T>
class ListPool : public System::Object
{
public:
    using List = System::Collections::Generic::List<T>;
    using Pool = ObjectPool<List*>;

    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(ListPool, System::Object, "TavixEngine.UI",
                                             "TavixEngine.UI", "ListPool`1", LIST_POOL_MEMBERS)

    static List* Get() { return Instance()->Get(); }
    static void Release(List* list) { ReleaseTo(Instance(), list); }

    // For a loop that takes and gives back many lists: the pool, fetched
    // once, and the give-back to it.
    static Pool* GetPool() { return Instance(); }
    static void ReleaseTo(Pool* pool, List* list)
    {
        pool->template ReleaseKnowing<&ListPool::ClearList>(list);
    }

    // The give-back action.
    static void ClearList(List* list) { list->Clear(); }

    TAVIX_MANAGED_MEMBERS(LIST_POOL_MEMBERS)

private:
    static Pool* Instance()
    {
        if (s_ListPool == nullptr)
        {
            s_ClearOnRelease = Events::EventAction<List*>::template Bind<&ListPool::ClearList>();
            s_ListPool = New<Pool>(nullptr, s_ClearOnRelease);
        }
        return s_ListPool;
    }
};
}  // namespace TavixEngine::UI
