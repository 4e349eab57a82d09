/*
 * Holds an object's name, which starts empty, and transfers it after the base class's data.
 */
#include "Runtime/ObjectModel/NamedObject.h"

#include <cstring>

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(NamedObject);

NamedObject::NamedObject(MemLabelIdentifier label, ObjectCreationMode mode)
    : EditorExtension(label, mode)
{
    m_Name.Reset();
}

void NamedObject::SetName(const char* name)
{
    // The name must not be null. Equal text skips the assignment; new text is stored under the
    // object's memory label.
    if (std::strcmp(m_Name.c_str(), name) != 0)
        m_Name.Assign(name, GetMemoryLabel());
}

template <class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Name, "m_Name");
}

TAVIX_IMPLEMENT_TRANSFER(NamedObject);
