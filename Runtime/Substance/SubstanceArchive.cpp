/*
 * Stores a package's bytes and keeps, per prototype name, one buffer of linked data that
 * PackSubstances fills and points its records at. Those records only borrow the buffer, so
 * FreeLinkedData takes the package out of the SubstanceSystem before it frees anything, and the
 * destructor goes through it. Only the package bytes are serialized; kept copies and link state
 * exist at run time alone.
 */
#include "Runtime/Substance/SubstanceArchive.h"

#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Substance/SubstanceSystem.h"

TAVIX_IMPLEMENT_CLASS(SubstanceArchive);

SubstanceArchive::SubstanceArchive(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_PackageData(kMemSubstance)
{
}

SubstanceArchive::~SubstanceArchive()
{
    FreeLinkedData();
}

template <class TransferFunction>
void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PackageData, "m_PackageData");
    transfer.Align();
}
TAVIX_IMPLEMENT_TRANSFER(SubstanceArchive);

void SubstanceArchive::SetPackageData(const uint8_t* data, size_t size)
{
    m_PackageData.assign(data, data + size);
}

bool SubstanceArchive::HasLinkedData(const std::string& prototype) const
{
    return m_LinkedData.count(prototype) != 0;
}

const uint8_t* SubstanceArchive::GetLinkedData(const std::string& prototype) const
{
    auto found = m_LinkedData.find(prototype);
    return found != m_LinkedData.end() ? found->second.data : nullptr;
}

uint32_t SubstanceArchive::GetLinkedDataSize(const std::string& prototype) const
{
    auto found = m_LinkedData.find(prototype);
    return found != m_LinkedData.end() ? found->second.size : 0;
}

bool SubstanceArchive::SaveLinkedData(const std::string& prototype, const uint8_t* data,
                                      uint32_t size)
{
    // The first copy stays: a record may already point into it, so it can't be swapped for
    // another.
    if (HasLinkedData(prototype))
    {
        WarningString("Trying to save linked substance data to a package that already has it");
        return false;
    }
    // Size 0 still allocates one byte, so null can only mean that memory ran out, and an empty
    // block is kept like any other.
    auto* copy = static_cast<uint8_t*>(AllocateWithLabel(size != 0 ? size : 1, 32, kMemSubstance,
                                                         kAllocateOptionReturnNullIfOutOfMemory,
                                                         __FILE__, __LINE__));
    if (copy == nullptr)
    {
        WarningString("Could not allocate memory for a Substance package linked data");
        return false;
    }
    if (size != 0)
        std::memcpy(copy, data, size);
    m_LinkedData.emplace(prototype, KeptData{copy, size});
    return true;
}

void SubstanceArchive::FreeLinkedData()
{
    // This comes first because records with ownsData false point straight into the buffers freed
    // below. Without a system there is nothing to detach from.
    if (SubstanceSystem* system = GetSubstanceSystemPointer())
        system->RemovePackage(this);
    for (auto& [prototype, kept] : m_LinkedData)
        FreeWithLabel(kept.data, kMemSubstance);
    m_LinkedData.clear();
}

void SubstanceArchive::ResetLinkState()
{
    m_Pushed = false;
    m_PushedNames.clear();
}
