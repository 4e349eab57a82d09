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

TAVIX_MANAGED_CLASS_METADATA(System::Collections::Stack, "mscorlib", "System.Collections", "Stack")
{
    b.Flags(kScriptingTypeSerializable);
    System::DescribeStack(b);
}
