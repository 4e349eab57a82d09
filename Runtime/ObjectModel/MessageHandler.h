#pragma once
// The message registry. At start-up the messages are numbered in byte-wise
// name order; engine classes register native handlers per message from their
// init functions; then every class inherits its ancestors' handlers and a
// class-by-message support table is built, so that a send costs one bit test
// per receiver and one indirect call.

#include <map>
#include <vector>

#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"

class Object;

using MessageCallback = void (*)(Object* receiver, int messageID, MessageData& data);
// Asked before a default handler counts as handling a message for this receiver.
using CanHandleMessageCallback = bool (*)(Object* receiver, int messageID);

struct ClassMessageHandlers
{
    std::vector<MessageCallback, stl_allocator<MessageCallback, kMemBaseObject>>
        handlers;  // by message ID
    std::vector<int, stl_allocator<int, kMemBaseObject>>
        declaredKinds;                         // by message ID; 0: none declared
    MessageCallback defaultHandler = nullptr;  // for every message without an own handler
    CanHandleMessageCallback canHandle = nullptr;
};

using ClassMessageHandlersList =
    std::vector<ClassMessageHandlers, stl_allocator<ClassMessageHandlers, kMemBaseObject>>;

// Byte-wise order of message names.
struct MessageNameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

class MessageHandler
{
public:
    // Numbers the records that are not kNotNumbered and writes each ID back.
    void Initialize(MessageIdentifierList records);

    // Takes the handlers registered per class (and empties that list): every
    // class inherits its ancestors' handlers, the nearest ancestor first, then
    // the support table is built. A declared parameter kind that differs from
    // the message's is reported and the class does not get that message.
    void ResolveCallbacks(ClassMessageHandlersList& registered);

    // Registration into a per-class list, indexed by class ID.
    static void SetHandler(ClassMessageHandlersList& classes, int classID, int messageID,
                           MessageCallback handler, int declaredKind);
    static void SetDefaultHandler(ClassMessageHandlersList& classes, int classID,
                                  MessageCallback handler, CanHandleMessageCallback canHandle);

    static bool HasHandler(const ClassMessageHandlers& handlers, const MessageIdentifier& message);
    static bool CanHandleNow(const ClassMessageHandlers& handlers, Object* receiver,
                             const MessageIdentifier& message);
    static void Dispatch(const ClassMessageHandlers& handlers, Object* receiver, int messageID,
                         MessageData& data);

    // Whether class classID handles message messageID (after ResolveCallbacks).
    bool HasMessageSupport(int classID, int messageID) const
    {
        if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
            return false;
        unsigned bit = static_cast<unsigned>(classID + m_ClassCount * messageID);
        return (m_SupportBits[bit >> 5] >> (bit & 31)) & 1u;
    }
    // Sets or clears that bit of the support table (after ResolveCallbacks):
    // while it is clear, the message reaches no component of the class. A
    // class without a handler for the message never gains the bit.
    void SetMessageEnabled(int classID, int messageID, bool enabled)
    {
        if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
            return;
        enabled = enabled && m_Classes[classID].handlers.size() > size_t(messageID) &&
                  m_Classes[classID].handlers[messageID] != nullptr;
        const unsigned bit = static_cast<unsigned>(classID + m_ClassCount * messageID);
        if (enabled)
            m_SupportBits[bit >> 5] |= 1u << (bit & 31);
        else
            m_SupportBits[bit >> 5] &= ~(1u << (bit & 31));
    }
    const ClassMessageHandlers& GetClassHandlers(int classID) const { return m_Classes[classID]; }

    int GetMessageCount() const { return m_MessageCount; }
    int GetClassCount() const { return m_ClassCount; }
    const char* GetMessageName(int messageID) const { return m_Records[messageID].name; }
    int GetMessageParameterKind(int messageID) const { return m_Records[messageID].parameterKind; }
    const MessageIdentifier& GetMessageIdentifier(int messageID) const
    {
        return m_Records[messageID];
    }

private:
    std::vector<MessageIdentifier, stl_allocator<MessageIdentifier, kMemBaseObject>> m_Records;
    std::map<const char*, int, MessageNameLess,
             stl_allocator<std::pair<const char* const, int>, kMemBaseObject>>
        m_NameToID;
    int m_MessageCount = 0;
    int m_ClassCount = 0;
    ClassMessageHandlersList m_Classes;
    std::vector<uint32_t, stl_allocator<uint32_t, kMemBaseObject>> m_SupportBits;
};

// The records of one option value (kNotNumbered set or clear), by name in
// byte-wise order; the first record of a name wins, and a later one that
// disagrees with it is reported.
using MessageIdentifierMap =
    std::map<const char*, MessageIdentifier, MessageNameLess,
             stl_allocator<std::pair<const char* const, MessageIdentifier>, kMemBaseObject>>;
MessageIdentifierMap CollectMessageIdentifiers(MessageIdentifierList records, bool notNumbered);

// The process-wide registry: created and numbered during engine initialisation,
// before the class init pass; resolved during graphics initialisation.
void CreateMessageHandler();
MessageHandler& GetMessageHandler();
void CleanupMessageHandler();

// From class init functions: an own handler for one message, with the parameter
// kind it expects (0: none declared), or a default handler for all messages.
void RegisterMessageHandler(int classID, const MessageIdentifier& message, MessageCallback handler,
                            int declaredKind);
void RegisterAllMessagesHandler(int classID, MessageCallback handler,
                                CanHandleMessageCallback canHandle);
void ResolveMessageHandlers();

// Dispatches to the object when its class handles the message.
void SendMessageToObject(Object& object, const MessageIdentifier& message, MessageData& data);
