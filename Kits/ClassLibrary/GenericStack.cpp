/*
 * Raises the empty-stack exception for both stacks and registers the non-generic one, whose member
 * list comes from the header.
 */
#include "Kits/ClassLibrary/GenericStack.h"

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace System
{
void ThrowEmptyStackException()
{
    Throw(New<InvalidOperationException>(String::New("Stack empty.")));
}
}  // namespace System

TAVIX_MANAGED_CLASS_REGISTRATION(System::Collections::Stack, "mscorlib", "System.Collections",
                                 "Stack", COLLECTIONS_STACK_MEMBERS);
