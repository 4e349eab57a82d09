/*
 * Raises the empty-list exception outside the template, whose header then needs neither the
 * exception nor the string header.
 */
#include "Kits/ClassLibrary/GenericLinkedList.h"

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace System
{
void ThrowEmptyLinkedListException()
{
    Throw(New<InvalidOperationException>(String::New("The LinkedList is empty.")));
}
}  // namespace System
