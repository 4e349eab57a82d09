#pragma once
// A managed reference used without a test, as script code does: null raises
// System.NullReferenceException instead of touching memory. Live is the test
// the board's code makes instead: an engine object that still exists.

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

namespace Game::Board
{
[[noreturn]] inline void ThrowNullReference()
{
    Throw(New<System::NullReferenceException>(System::String::New("")));
}

inline bool Live(TavixEngine::Object* object)
{
    return TavixEngine::Object::op_Implicit(object);
}

template <class T>
T* Deref(T* reference)
{
    if (reference == nullptr)
        ThrowNullReference();
    return reference;
}
}  // namespace Game::Board
