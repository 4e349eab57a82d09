/*
 * Numbers the messages, gathers handlers per class and delivers messages to objects. The order of
 * calls matters: CreateMessageHandler gives the records their IDs, class registration then stores
 * callbacks under those IDs, and ResolveMessageHandlers adds inherited callbacks and builds a bit
 * table of which class supports which message. SendMessageToObject reads that table first and
 * calls a handler only when the bit is set. Registrations wait in a separate list that is moved
 * into the handler when resolved.
 */
#include "Runtime/ObjectModel/MessageHandler.h"

#include <cstdio>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectTypes/Object.h"

namespace
{
MessageHandler* s_MessageHandler = nullptr;
// Handlers registered by class init functions, until ResolveMessageHandlers.
ClassMessageHandlersList* s_Registered = nullptr;

// Makes the list on first use, so a registration does not depend on CreateMessageHandler having
// made it.
ClassMessageHandlersList& Registered()
{
    if (s_Registered == nullptr)
        s_Registered = TAVIX_NEW(ClassMessageHandlersList, kMemBaseObject)();
    return *s_Registered;
}

void ReportConflict(const char* text)
{
    LogMessage(text, 0, "", __LINE__, kModeError, 0, 0, 0);
}

// Never shrinks: registering a low ID after a high one leaves the entries already stored in place.
template <typename Vector, typename Value>
void GrowTo(Vector& vector, size_t size, Value value)
{
    if (vector.size() < size)
        vector.resize(size, value);
}
}  // namespace

// Picks the records whose kNotNumbered option matches the argument and keeps one per name. The
// first record of a name wins; later ones are only compared with it, and a difference is logged
// without stopping the collection.
MessageIdentifierMap CollectMessageIdentifiers(MessageIdentifierList records, bool notNumbered)
{
    MessageIdentifierMap map;
    for (int i = 0; i < records.count; ++i)
    {
        const MessageIdentifier& record = *records.records[i];
        if (((record.options & MessageIdentifier::kNotNumbered) != 0) != notNumbered)
            continue;
        auto [it, inserted] = map.emplace(record.name, record);
        if (inserted)
            continue;
        const MessageIdentifier& first = it->second;
        EngineString conflict = EngineString("There are conflicting definitions of the message: ") +
                                record.name +
                                ". The parameter of one message has to be the same across all "
                                "definitions of that message.";
        if (first.parameterKind != record.parameterKind)
            ReportConflict(conflict.c_str());
        // A null type name means that no type was given. Two names are compared by their text, and
        // only when both exist, since strcmp must not get null.
        bool firstHasType = first.parameterTypeName != nullptr;
        bool recordHasType = record.parameterTypeName != nullptr;
        if (firstHasType != recordHasType ||
            (firstHasType && std::strcmp(first.parameterTypeName, record.parameterTypeName) != 0))
            ReportConflict(conflict.c_str());
        if (first.options != record.options)
            ReportConflict(
                (EngineString("There are conflicting options of the message: ") + record.name)
                    .c_str());
    }
    return map;
}

// Gives IDs from 0 upwards without gaps, so that an ID is also the index into m_Records. They
// follow the order of the map, not that of the list.
void MessageHandler::Initialize(MessageIdentifierList records)
{
    MessageIdentifierMap numbered = CollectMessageIdentifiers(records, false);
    m_Records.clear();
    m_NameToID.clear();
    m_Records.reserve(numbered.size());
    for (auto& [name, record] : numbered)
    {
        int id = static_cast<int>(m_Records.size());
        m_Records.push_back(record);
        m_Records.back().messageID = id;
        m_NameToID.emplace(m_Records.back().name, id);
    }
    m_MessageCount = static_cast<int>(m_Records.size());
    // Writes the IDs back into the listed records, which registration and sending read. Records of
    // the same name get the same ID, including the duplicates that the map dropped.
    for (int i = 0; i < records.count; ++i)
    {
        auto it = m_NameToID.find(records.records[i]->name);
        if (it != m_NameToID.end())
            records.records[i]->messageID = it->second;
    }
}

// The tables grow on demand: class 4 with message 9 needs 5 classes and 10 entries in both arrays
// of that class. A second registration for the same pair replaces the first. A negative message ID
// is ignored.
void MessageHandler::SetHandler(ClassMessageHandlersList& classes, int classID, int messageID,
                                MessageCallback handler, int declaredKind)
{
    if (messageID < 0)
        return;
    GrowTo(classes, static_cast<size_t>(classID) + 1, ClassMessageHandlers{});
    ClassMessageHandlers& entry = classes[classID];
    GrowTo(entry.handlers, static_cast<size_t>(messageID) + 1, MessageCallback{nullptr});
    GrowTo(entry.declaredKinds, static_cast<size_t>(messageID) + 1, 0);
    entry.handlers[messageID] = handler;
    entry.declaredKinds[messageID] = declaredKind;
}

void MessageHandler::SetDefaultHandler(ClassMessageHandlersList& classes, int classID,
                                       MessageCallback handler, CanHandleMessageCallback canHandle)
{
    GrowTo(classes, static_cast<size_t>(classID) + 1, ClassMessageHandlers{});
    classes[classID].defaultHandler = handler;
    classes[classID].canHandle = canHandle;
}

void MessageHandler::ResolveCallbacks(ClassMessageHandlersList& registered)
{
    // IDs start at 0, so the highest one plus one covers all classes. The resize gives classes
    // without registrations an empty entry, which makes the indexing below valid.
    m_ClassCount = GetHighestRegisteredClassID() + 1;
    registered.resize(static_cast<size_t>(m_ClassCount));

    for (int classID = 0; classID < m_ClassCount; ++classID)
    {
        const ClassInfo* info = Object::FindClassInfo(classID);
        if (info == nullptr)
            continue;
        ClassMessageHandlers& own = registered[classID];
        // Walks from the nearest ancestor upwards and fills only empty entries, so the closest
        // override wins. It makes no difference whether an ancestor was resolved earlier: its
        // inherited entries are the same ones this walk would find further up.
        for (const ClassInfo* ancestor = info->base; ancestor != nullptr && ancestor->classID != 0;
             ancestor = ancestor->base)
        {
            const ClassMessageHandlers& inherited = registered[ancestor->classID];
            GrowTo(own.handlers, inherited.handlers.size(), MessageCallback{nullptr});
            GrowTo(own.declaredKinds, inherited.declaredKinds.size(), 0);
            for (size_t id = 0; id < inherited.handlers.size(); ++id)
            {
                // The declared kind travels with its callback, so the parameter check below tests
                // an inherited handler as well.
                if (own.handlers[id] == nullptr && inherited.handlers[id] != nullptr)
                {
                    own.handlers[id] = inherited.handlers[id];
                    own.declaredKinds[id] =
                        id < inherited.declaredKinds.size() ? inherited.declaredKinds[id] : 0;
                }
            }
            // The default handler and its canHandle are taken as a pair from the same ancestor;
            // mixing them would ask one class about another's handler.
            if (own.defaultHandler == nullptr)
            {
                own.defaultHandler = inherited.defaultHandler;
                own.canHandle = inherited.canHandle;
            }
        }
    }

    m_MessageCount = static_cast<int>(m_NameToID.size());
    size_t bitCount = static_cast<size_t>(m_ClassCount) * static_cast<size_t>(m_MessageCount);
    // One bit per class and message, rounded up to whole 32-bit words: 100 classes and 50 messages
    // need 5000 bits, so (5000 + 31) / 32 = 157 words.
    m_SupportBits.assign((bitCount + 31) / 32, 0u);
    for (int classID = 0; classID < m_ClassCount; ++classID)
    {
        const ClassMessageHandlers& handlers = registered[classID];
        for (int messageID = 0; messageID < m_MessageCount; ++messageID)
        {
            const MessageIdentifier& message = m_Records[messageID];
            if (!HasHandler(handlers, message))
                continue;
            if (static_cast<size_t>(messageID) < handlers.declaredKinds.size())
            {
                int declared = handlers.declaredKinds[messageID];
                // A declared kind of 0 is not checked. On a mismatch the bit stays clear, so
                // SendMessageToObject does not call this handler with data of the wrong type.
                if (declared != 0 && declared != message.parameterKind)
                {
                    char text[4096];
                    std::snprintf(text, sizeof(text),
                                  "The message: %s in the class with classID: %d uses a parameter "
                                  "type that is "
                                  "different from the message's parameter type: %d != %d.",
                                  message.name, classID, declared, message.parameterKind);
                    LogMessage(text, 0, "", __LINE__, kModeError, 0, 0, 0);
                    continue;
                }
            }
            // The classes of one message lie side by side. With 100 classes, class 3 and message 2
            // give bit 203, which is bit 11 of word 6.
            unsigned bit = static_cast<unsigned>(classID + m_ClassCount * messageID);
            m_SupportBits[bit >> 5] |= 1u << (bit & 31);
        }
    }

    // From here on sends read m_Classes. Later registrations land in the emptied list and have no
    // effect on delivery.
    m_Classes = std::move(registered);
    registered.clear();
}

// Answers for the class as a whole: an own or inherited callback counts, and so does a default
// handler when the message has kSendToScripts.
bool MessageHandler::HasHandler(const ClassMessageHandlers& handlers,
                                const MessageIdentifier& message)
{
    size_t id = static_cast<size_t>(message.messageID);
    if (message.messageID >= 0 && id < handlers.handlers.size() && handlers.handlers[id] != nullptr)
        return true;
    return handlers.defaultHandler != nullptr &&
           (message.options & MessageIdentifier::kSendToScripts) != 0;
}

// Makes the same choice as HasHandler but for one object: where only the default handler applies,
// canHandle may still decline for this receiver. A null canHandle means yes.
bool MessageHandler::CanHandleNow(const ClassMessageHandlers& handlers, Object* receiver,
                                  const MessageIdentifier& message)
{
    size_t id = static_cast<size_t>(message.messageID);
    if (message.messageID >= 0 && id < handlers.handlers.size() && handlers.handlers[id] != nullptr)
        return true;
    if (handlers.defaultHandler != nullptr &&
        (message.options & MessageIdentifier::kSendToScripts) != 0)
        return handlers.canHandle == nullptr || handlers.canHandle(receiver, message.messageID);
    return false;
}

// A specific callback comes before the default handler. Neither the support bit nor kSendToScripts
// is tested here, so the caller has to know that the class supports the message; otherwise a
// default handler could get messages not meant for it.
void MessageHandler::Dispatch(const ClassMessageHandlers& handlers, Object* receiver, int messageID,
                              MessageData& data)
{
    size_t id = static_cast<size_t>(messageID);
    if (id < handlers.handlers.size() && handlers.handlers[id] != nullptr)
        handlers.handlers[id](receiver, messageID, data);
    else if (handlers.defaultHandler != nullptr)
        handlers.defaultHandler(receiver, messageID, data);
}

void CreateMessageHandler()
{
    s_MessageHandler = TAVIX_NEW(MessageHandler, kMemBaseObject)();
    Registered();
    s_MessageHandler->Initialize(GetMessageIdentifierList());
}

MessageHandler& GetMessageHandler()
{
    return *s_MessageHandler;
}

// Deletes the handler and the registration list, so references from GetMessageHandler end here.
void CleanupMessageHandler()
{
    TAVIX_DELETE(s_MessageHandler, kMemBaseObject);
    s_MessageHandler = nullptr;
    TAVIX_DELETE(s_Registered, kMemBaseObject);
    s_Registered = nullptr;
}

// The ID is read from the record at the time of the call, so the messages must have been numbered
// before classes register.
void RegisterMessageHandler(int classID, const MessageIdentifier& message, MessageCallback handler,
                            int declaredKind)
{
    MessageHandler::SetHandler(Registered(), classID, message.messageID, handler, declaredKind);
}

void RegisterAllMessagesHandler(int classID, MessageCallback handler,
                                CanHandleMessageCallback canHandle)
{
    MessageHandler::SetDefaultHandler(Registered(), classID, handler, canHandle);
}

// Needs the handler from CreateMessageHandler and should run once the classes have registered,
// since it fixes the tables used for sending.
void ResolveMessageHandlers()
{
    s_MessageHandler->ResolveCallbacks(Registered());
}

// Does nothing when the class lacks support. The support bit is the only test: canHandle is not
// asked, so a default handler is called even for a receiver that would decline.
void SendMessageToObject(Object& object, const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler& handler = *s_MessageHandler;
    if (handler.HasMessageSupport(object.GetClassID(), message.messageID))
        MessageHandler::Dispatch(handler.GetClassHandlers(object.GetClassID()), &object,
                                 message.messageID, data);
}
