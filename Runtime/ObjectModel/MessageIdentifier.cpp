/*
 * Defines one static record for each built-in message and keeps a list of pointers to the
 * registered ones. The runtime initialise pass fills the list through RegisterBuiltinMessages, and
 * FreeMessageList deletes the list but not the records.
 */
#include "Runtime/ObjectModel/MessageIdentifier.h"

#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Foundation/Utilities/STLAllocator.h"

using enum MessageIdentifier::Options;

#define MESSAGE(name, kind, options, typeName)                                                     \
    constinit MessageIdentifier k##name(#name, kind, options, typeName);
#include "Runtime/ObjectModel/MessageIdentifiers.def"
#undef MESSAGE

namespace
{
using RecordList =
    std::vector<MessageIdentifier*, stl_allocator<MessageIdentifier*, kMemBaseObject>>;
RecordList* s_Records = nullptr;

RecordList& Records()
{
    // Created on first use, so a record can be registered before or after the built-in ones.
    if (s_Records == nullptr)
        s_Records = TAVIX_NEW(RecordList, kMemBaseObject)();
    return *s_Records;
}

void RegisterBuiltinMessages(void*)
{
#define MESSAGE(name, kind, options, typeName) RegisterMessageIdentifier(k##name);
#include "Runtime/ObjectModel/MessageIdentifiers.def"
#undef MESSAGE
}

void FreeMessageList(void*)
{
    TAVIX_DELETE(s_Records, kMemBaseObject);
    s_Records = nullptr;
}

InitCleanupRegistration s_BuiltinMessagesRegistration(&RegisterBuiltinMessages, &FreeMessageList,
                                                      0);
}  // namespace

MessageIdentifierList GetMessageIdentifierList()
{
    // The result points into the vector's own storage, so a later registration may move it and
    // leave the view stale.
    RecordList& records = Records();
    return MessageIdentifierList{records.data(), static_cast<int>(records.size())};
}

void RegisterMessageIdentifier(MessageIdentifier& record)
{
    Records().push_back(&record);
}
