#include "Platform/ClassLibrary/GenericStack.h"

#include "Platform/ClassLibrary/SystemException.h"
#include "Platform/ClassLibrary/SystemString.h"

namespace System
{
void ThrowEmptyStackException()
{
    Throw(New<InvalidOperationException>(String::New("Stack empty.")));
}
}  // namespace System

TAVIX_MANAGED_CLASS_REGISTRATION(System::Collections::Stack, "mscorlib", "System.Collections",
                                 "Stack", COLLECTIONS_STACK_MEMBERS);
