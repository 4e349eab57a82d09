#pragma once
// The send-message queue: native code on any thread queues a message for the
// scripts of a named game object; once per frame the player loop delivers
// every queued message on the main thread. Messages queued during delivery on
// the main thread are delivered in the same pass.

#include <cstdint>
#include <string>
#include <vector>

#include "Foundation/Threads/Mutex.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"

struct MessageArgument
{
    enum Type : int32_t
    {
        kInteger = 2,
        kFloat = 3,
        kText = 4,
        kArray = 5,
    };

    int32_t type = kText;
    int32_t integer = -1;
    float number = -1.0f;
    std::string text;
    std::vector<MessageArgument> elements;
};

struct ScriptMessage
{
    std::string objectName;  // a name or a "/"-separated path
    std::string methodName;
    MessageArgument argument;
};

struct ScriptMessageQueue
{
    Mutex mutex;  // held while a message is appended and for a whole delivery
    std::vector<ScriptMessage> messages;
};

// Any thread. A null object or method name reads as empty, a null message too.
void QueueScriptMessage(const char* objectName, const char* methodName, const char* message);
// Made on first use, never destroyed.
ScriptMessageQueue& GetScriptMessageQueue();
// Main thread: each message to the scripts of its game object, in order.
void DeliverQueuedScriptMessages(ScriptMessageQueue& queue);
// A boxed integer or float, a string, an object array of the converted
// elements; null for other types and beyond 10 nested levels.
ScriptingObjectPtr ConvertMessageArgument(const MessageArgument& argument);
// Makes the player loop deliver the queue each frame.
void InstallScriptMessageDelivery();
