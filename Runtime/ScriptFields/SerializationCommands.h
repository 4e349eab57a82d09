#pragma once
// Script fields are moved through a transfer by command lists: for each
// managed class and each backend the class is walked once into a flat array of
// commands, one per stored field (nested serializable classes and structs
// inlined as header-plus-body runs, serialization callbacks around them).
// Running a list on an instance transfers that instance's field values; it
// needs no allocation and no reflection. A class's lists are built once, on the
// first transfer of any instance, and installed in its class's slot
// (ScriptCommandCacheSlot.h) with one compare-and-swap.

#include <cstddef>
#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"
#include "Runtime/Scripting/ScriptFieldCalls.h"

class ScriptCommandCacheSlot;
struct CommonScriptingClasses;
struct ScriptArrayView;

// What a stored field is; every backend decides it the same way
// (ClassifyScriptField) and picks its handler by it.
enum ScriptFieldKind : uint8_t
{
    kScriptFieldNone,  // no command
    kScriptFieldSInt8,
    kScriptFieldUInt8,
    kScriptFieldSInt16,
    kScriptFieldUInt16,
    kScriptFieldSInt32,
    kScriptFieldUInt32,
    kScriptFieldSInt64,
    kScriptFieldUInt64,
    kScriptFieldFloat,
    kScriptFieldDouble,
    kScriptFieldString,
    kScriptFieldVector3,
    kScriptFieldVector2,
    kScriptFieldVector4,
    kScriptFieldRect,
    kScriptFieldQuaternion,
    kScriptFieldMatrix4x4,
    kScriptFieldBounds,
    kScriptFieldColor,
    kScriptFieldColor32,
    kScriptFieldLayerMask,
    kScriptFieldAnimationCurve,
    kScriptFieldGradient,
    kScriptFieldRectOffset,
    kScriptFieldGUIStyle,
    kScriptFieldObjectReference,
    kScriptFieldNested,  // a serializable class or struct: a nested run
    kScriptFieldKindCount
};

// Whether fields of the kind can hold object references (the remap list keeps
// only those).
inline bool ScriptFieldKindHoldsReferences(ScriptFieldKind kind)
{
    return kind == kScriptFieldObjectReference || kind == kScriptFieldGUIStyle;
}

// Meta flags of script fields.
enum : uint32_t
{
    kScriptFieldMetaFlags = 0x800,
    kScriptFieldBooleanMetaFlag = 0x100,
    kScriptFieldCharMetaFlag = 0x2000000,
};

// Stored bytes of bool fields (metaFlags with kScriptFieldBooleanMetaFlag) as
// bools: any byte but 0 is true, stored as 1.
inline void KeepStoredBools(uint32_t metaFlags, uint8_t* bytes, size_t count)
{
    if ((metaFlags & kScriptFieldBooleanMetaFlag) != 0)
        for (size_t i = 0; i < count; ++i)
            bytes[i] = bytes[i] != 0;
}

// The prepared description of one field.
struct ScriptFieldDescriptor
{
    ScriptingFieldPtr field;
    const char* fieldName;  // runtime-owned
    const char* typeName;   // class name of the field's type, runtime-owned
    ScriptingClassPtr typeClass;
    int32_t typeCode;  // element type code of the field's type
    int32_t offset;    // in its object, header included
    uint32_t metaFlags;
    ScriptingClassPtr valueClass;  // the type class; arrays and lists: the element class
    int32_t valueTypeCode;
};

// Where commands act. An object: a field lives at instance + offset. Unboxed
// struct data (a struct in a field, an array element): at instance + offset
// - 16, the managed object header not being there.
struct CommandTarget
{
    bool isObject;
    void* instance;
    ScriptingClassPtr klass;

    uint8_t* FieldAddress(int32_t offset) const
    {
        return static_cast<uint8_t*>(instance) + offset - (isObject ? 0 : 16);
    }
};

struct SerializationCommand;

struct CommandRunState
{
    const SerializationCommand* begin;
    const SerializationCommand* cursor;  // the next command; handlers may move it on
    const SerializationCommand* end;
    int32_t remaining;  // commands after the current one
    int32_t total;
};

struct CommandRunContext
{
    CommandTarget target;
    CommandRunState* state;
    void* transfer;  // the backend of the list
};

// An array command's element handler sees the field's array view besides.
struct ArrayRunContext : CommandRunContext
{
    ScriptArrayView* view;
};

struct SerializationCommandPayload;
using CommandHandler = void (*)(const SerializationCommandPayload& payload,
                                CommandRunContext& context);
using ArrayElementHandler = void (*)(const SerializationCommandPayload& payload,
                                     ArrayRunContext& context);

struct SerializationCommandPayload
{
    ScriptFieldDescriptor descriptor;
    union
    {
        // A nested run: the commands of the nested class that follow.
        struct
        {
            int32_t count;
        } nested;
        // A callback command (its descriptor stays zero).
        struct
        {
            ScriptingMethodRef method;
            bool isBeforeSerialize;
            bool isAfterDeserialize;
        } callback;
        // An array or list field.
        struct
        {
            const char* elementClassName;  // arrays of serializable classes or structs only
            ArrayElementHandler elementHandler;
            int32_t count;  // arrays of serializable classes or structs: the element commands
        } array;
    };
};

struct SerializationCommand
{
    CommandHandler handler;
    SerializationCommandPayload payload;
};

struct SerializationCommandList
{
    explicit SerializationCommandList(bool reported = false) : depthErrorReported(reported) {}

    // One zeroed command more.
    SerializationCommand& Append();
    size_t Size() const { return commands.size(); }

    dynamic_array<SerializationCommand> commands{kMemSerialization};
    // While the list is built: the depth error was reported already.
    bool depthErrorReported;
};

// The lists of one class, one per cached key, in the order 1, 3, 6, 263, 5.
class SerializationCommandCache
{
public:
    static constexpr int kEntryCount = 7;
    struct Entry
    {
        CommandListKey key = 0;
        SerializationCommandList list;
    };

    int32_t count = 0;
    Entry entries[kEntryCount];
};

// The build-time record of one field.
struct ScriptFieldInfo
{
    ScriptingFieldPtr field;
    ScriptingClassPtr klass;  // of the field's type
    ScriptingTypePtr type;
    int32_t typeCode;
    uint16_t attributes;
    const char* name;
    CommandListKey key;
    uint32_t metaFlags;
    int32_t depth;  // 0 for the script class and its bases, +1 per nesting
    const CommonScriptingClasses* common;
    // Arrays and lists: the element class and its type code.
    ScriptingClassPtr elementClass;
    int32_t elementTypeCode;
};

// The state of one class walk.
struct CommandBuildContext
{
    ScriptingClassPtr klass;
    ScriptingClassPtr rootClass;
    const CommonScriptingClasses* common;
    int32_t depth;
    CommandListKey key;
};

// --- Building ---

// The commands of the key for the class of the slot, building and installing
// the class's cache on first use; null without a slot and
// for keys that are never cached. *reported: carried into the build and set
// when a depth error was reported.
const SerializationCommandList* GetCachedSerializationCommands(ScriptCommandCacheSlot* cache,
                                                               CommandListKey key, bool* reported);
// Appends the commands of one class (its bases first) to the list.
void BuildScriptCommands(const CommandBuildContext& context, SerializationCommandList& list,
                         bool baseWalk);
// The record of a field of the walked class.
ScriptFieldInfo MakeScriptFieldInfo(ScriptingFieldPtr field, const CommandBuildContext& context);
// Whether the field is stored; sets its meta flags to 0x800. Reports the depth
// limit once per list.
bool ShouldSerializeScriptField(SerializationCommandList& list, ScriptingClassPtr walkedClass,
                                int32_t depth, ScriptFieldInfo& info,
                                const CommonScriptingClasses& common);
// The kind of a single field (not an array) of class and type code; adds the
// boolean and char meta flags. Logs the unsupported enum type.
ScriptFieldKind ClassifyScriptField(const ScriptFieldInfo& info, ScriptingClassPtr klass,
                                    int32_t typeCode, uint32_t& metaFlags);
bool IsArrayOrList(ScriptingClassPtr klass);
bool IsSerializableScriptClass(ScriptingClassPtr klass);
void AddSerializationCallbackCommand(ScriptingMethodPtr method, ScriptingClassPtr interfaceClass,
                                     ScriptingClassPtr klass, SerializationCommandList& list,
                                     bool isAfter, bool isBefore, CommandListKey key);
void FreeSerializationCommandCache(SerializationCommandCache* cache);

// --- Running ---

void RunSerializationCommands(const SerializationCommandList& list, void* transfer,
                              const CommandTarget& target);
// Runs the state's commands from its cursor to its end on the target.
void RunNestedCommands(CommandRunState& state, void* transfer, const CommandTarget& target);
// The target of a nested class or struct field of the parent's target.
CommandTarget GetNestedCommandTarget(const ScriptFieldDescriptor& descriptor,
                                     const CommandRunContext& parent);
// The object held in a class field of the parent, a new default-constructed
// one when it holds null (stored in the field when store is set).
CommandTarget GetOrCreateFieldObject(ScriptingFieldPtr field, const CommandTarget& parent,
                                     bool store);
// Takes the count commands after the parent's current one off its run: a run
// state over them, the parent's cursor moved past them.
CommandRunState TakeNestedCommands(CommandRunState& parent, int32_t count);
// The body of every nested-run handler: takes the N commands after the
// current one off the parent's run and runs them on the nested target.
void RunNestedRun(const SerializationCommandPayload& payload, CommandRunContext& context);

// A new object of the class made with its parameterless constructor (an
// exception there is logged).
ScriptingObjectPtr NewConstructedObject(ScriptingClassPtr klass);

// The target of element index of an array of a serializable class or struct: a
// struct element in place, a class element's object (a new default-constructed
// one stored into a null slot).
CommandTarget ClassArrayElementTarget(ScriptingArrayPtr array, ScriptingClassPtr elementClass,
                                      int32_t index);
// Runs the N element commands that follow an array command on each of the
// view's elements in turn, and moves the parent's cursor past them.
void RunClassArrayElementCommands(const SerializationCommandPayload& payload,
                                  ArrayRunContext& context);
