#pragma once
// The class of the managed exception that a call throws, null when it throws none.

#include "Kits/ClassLibrary/SystemException.h"

namespace ClassLibraryTests
{
template <class F>
ScriptingClass* ThrownClass(F&& call)
{
    try
    {
        call();
    }
    catch (const ScriptingThrownException& e)
    {
        return e.GetException()->GetScriptingClass();
    }
    return nullptr;
}
}  // namespace ClassLibraryTests
