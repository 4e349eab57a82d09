/*
 * Stores a named object with two further fields, m_Assets and m_Dependencies, which follow the
 * base class's data in that order when reading and writing alike.
 */
#include "Runtime/Streaming/PreloadData.h"

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(PreloadData);

PreloadData::PreloadData(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

template <class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
}
TAVIX_IMPLEMENT_TRANSFER(PreloadData);
