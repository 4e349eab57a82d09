/*
 * Carries messages from native code to script methods. A caller's strings are copied into a record
 * and appended under the queue's mutex; the installed frame step later takes the records in order,
 * finds each game object, converts the argument to a script object and calls the method. A message
 * that finds no object or no receiver is reported on the console and dropped.
 */
#include "Classes/EntryPoints/ScriptMessageQueue.h"

#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/Mono/ScriptObjectQueries.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectModel/TransformHierarchy.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Scripting.h"

namespace
{
constexpr int kMaxArgumentNesting = 10;

GameObject* FindGameObjectByPath(const std::string& path)
{
    // The lookup goes by active transforms, so a message to an inactive object counts as not
    // found.
    Transform* transform = FindActiveTransformByPath(path.c_str());
    return transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
}

// Copies the raw value into a new script object, so the size must be that of the class's value
// type. Null means there was no class or no object could be made.
ScriptingObjectPtr Box(ScriptingClassPtr klass, const void* value, size_t size)
{
    ScriptingObjectPtr box = klass != nullptr ? ScriptingObjectNew(klass) : nullptr;
    if (box != nullptr)
        std::memcpy(ScriptingObjectUnbox(box), value, size);
    return box;
}

ScriptingObjectPtr Convert(const CommonScriptingClasses& common, const MessageArgument& argument,
                           int depth)
{
    // The outermost argument is level 1, so level 10 is still converted. An array at level 10
    // keeps its length, but its elements are null.
    if (depth > kMaxArgumentNesting)
        return nullptr;
    switch (argument.type)
    {
        case MessageArgument::kInteger:
            return Box(common.int32, &argument.integer, sizeof(argument.integer));
        case MessageArgument::kFloat:
            return Box(common.floatSingle, &argument.number, sizeof(argument.number));
        case MessageArgument::kText:
            return ScriptingStringNewLen(argument.text.data(), argument.text.size());
        case MessageArgument::kArray:
        {
            const size_t count = argument.elements.size();
            // The element type is the base object class, so integers, strings and nested arrays
            // can share one array.
            ScriptingArrayPtr array = ScriptingArrayNew(common.systemObject, sizeof(void*), count);
            for (size_t i = 0; i < count; ++i)
                ScriptingArraySetReference(array, int32_t(i),
                                           Convert(common, argument.elements[i], depth + 1));
            return array;
        }
        default:
            return nullptr;
    }
}

void Deliver(const ScriptMessage& message)
{
    GameObject* gameObject = FindGameObjectByPath(message.objectName);
    if (gameObject == nullptr)
    {
        PrintfConsole("SendMessage: object %s not found!\n", message.objectName.c_str());
        return;
    }
    ScriptingObjectPtr argument = ConvertMessageArgument(message.argument);
    if (!SendMessageToScripts(*gameObject, message.methodName.c_str(), argument))
        PrintfConsole("SendMessage: object %s does not have receiver for function %s!\n",
                      message.objectName.c_str(), message.methodName.c_str());
}
}  // namespace

void QueueScriptMessage(const char* objectName, const char* methodName, const char* message)
{
    ScriptMessage record;
    record.objectName = objectName != nullptr ? objectName : "";
    record.methodName = methodName != nullptr ? methodName : "";
    // The argument's type is left at its default, kText, so receivers get a string.
    record.argument.text = message != nullptr ? message : "";
    ScriptMessageQueue& queue = GetScriptMessageQueue();
    // The strings are copied before the lock is taken, which keeps the time under it short.
    Mutex::AutoLock lock(queue.mutex);
    queue.messages.push_back(std::move(record));
}

ScriptMessageQueue& GetScriptMessageQueue()
{
    // Made once even when the first message and the first frame race.
    static ScriptMessageQueue* const s_Queue = new ScriptMessageQueue;
    return *s_Queue;
}

void DeliverQueuedScriptMessages(ScriptMessageQueue& queue)
{
    // Held throughout, so other threads wait until the pass ends. A receiver that queues a message
    // locks again on this same thread, which the mutex has to allow.
    Mutex::AutoLock lock(queue.mutex);
    // A receiver may queue more: the count is read again each step, and the
    // record is copied since the list may grow under it.
    for (size_t i = 0; i < queue.messages.size(); ++i)
    {
        const ScriptMessage message = queue.messages[i];
        Deliver(message);
    }
    // Cleared only after the loop, since the index must stay valid while receivers append.
    queue.messages.clear();
}

ScriptingObjectPtr ConvertMessageArgument(const MessageArgument& argument)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    // Without the common classes nothing can be boxed, so the answer is null.
    return common != nullptr ? Convert(*common, argument, 1) : nullptr;
}

void InstallScriptMessageDelivery()
{
    InstallFrameStep(FrameStep::ScriptMessagesDeliver, "TavixEntryPoints",
                     [] { DeliverQueuedScriptMessages(GetScriptMessageQueue()); });
}
