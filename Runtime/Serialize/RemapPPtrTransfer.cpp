/*
 * Tracks the meta flags in force while a transfer walks references, and collects the IDs of
 * reachable objects. CollectReferencedObjectIDs seeds a collector with the root object, then
 * Collect transfers pending objects with the collector as functor. Followed references thus come
 * back through RemapID, which may queue more objects.
 */
#include "Runtime/Serialize/RemapPPtrTransfer.h"

#include "Runtime/Serialize/ObjectModelCalls.h"

PPtrRemapTransfer::PPtrRemapTransfer(uint32_t options, bool writeBack)
    : m_Options(options), m_MetaFlagStack(kMemSerialization), m_WriteBack(writeBack)
{
    m_MetaFlagStack.reserve(4);
    // This bottom 0 must stay, as PopMetaFlags reads back() after removing an entry.
    m_MetaFlagStack.push_back(0);
}

void PPtrRemapTransfer::PushMetaFlags(uint32_t flags)
{
    m_CurrentMetaFlags |= flags;
    m_MetaFlagStack.push_back(m_CurrentMetaFlags);
}

void PPtrRemapTransfer::PopMetaFlags()
{
    m_MetaFlagStack.pop_back();
    m_CurrentMetaFlags = m_MetaFlagStack.back();
}

int PPtrRemapTransfer::RemapInstanceID(int instanceID)
{
    return m_Functor->RemapID(instanceID, m_CurrentMetaFlags);
}

int IDCollectorFunctor::RemapID(int instanceID, uint32_t metaFlags)
{
    if ((metaFlags & kFieldFollowReference) == 0)
        return instanceID;
    Object* object = GetObjectModelCalls().instanceIDToObject(instanceID);
    if (object == nullptr)
        return instanceID;
    // Only a first insert queues the object, so reference cycles end.
    if (m_IDs.insert(instanceID).second)
        m_Pending.push_back(object);
    return instanceID;
}

void IDCollectorFunctor::Collect()
{
    while (!m_Pending.empty())
    {
        Object* object = m_Pending.back();
        // Popped before the transfer, which may append to m_Pending.
        m_Pending.pop_back();
        PPtrRemapTransfer transfer(kNoTransferOptions, false);
        transfer.SetGenerateIDFunctor(this);
        object->VirtualTransfer(transfer);
    }
}

void CollectReferencedObjectIDs(Object* object, IDCollectorFunctor::IDSet& set)
{
    IDCollectorFunctor collector(set);
    collector.RemapID(object != nullptr ? object->GetInstanceID() : 0, kFieldFollowReference);
    collector.Collect();
}
