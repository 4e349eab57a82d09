#pragma once
// A managed reference used without a test, as script code does: null raises
// System.NullReferenceException instead of touching memory.

#include "Platform/ClassLibrary/SystemException.h"
#include "Platform/ClassLibrary/SystemString.h"

namespace Game::Puzzle
{
[[noreturn]] inline void ThrowNullReference()
{
    Throw(New<System::NullReferenceException>(System::String::New("")));
}

template <class T>
T* Deref(T* reference)
{
    if (reference == nullptr)
        ThrowNullReference();
    return reference;
}
}  // namespace Game::Puzzle
