#include "Platform/ClassLibrary/GenericLinkedList.h"

#include "Platform/ClassLibrary/SystemException.h"
#include "Platform/ClassLibrary/SystemString.h"

namespace System
{
void ThrowEmptyLinkedListException()
{
    Throw(New<InvalidOperationException>(String::New("The LinkedList is empty.")));
}
}  // namespace System
