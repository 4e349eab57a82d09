/*
 * Turns the fields of a script class into a flat command list and runs such a list on an object or
 * struct. BuildScriptCommands walks base classes first, filters and classifies each field, and
 * appends a command with the backend's handler. Commands of a nested class follow directly behind
 * the command that owns them, with their number in its payload. Running relies on that layout: one
 * cursor moves through the list, and handlers of nested fields and class arrays cut their counted
 * run out of it. If count and layout disagreed, commands would run on the wrong target. Finished
 * lists are cached per class.
 */
#include "Runtime/ScriptFields/SerializationCommands.h"

#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/MainThread.h"
#include "Runtime/ScriptFields/ScriptArrays.h"
#include "Runtime/ScriptFields/ScriptFieldBackend.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptCommandCacheSlot.h"
#include "Runtime/Scripting/ScriptFieldCalls.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
constexpr int32_t kDepthLimit = 8;
// Each key here gets one entry per class, so the entries array of SerializationCommandCache needs
// room for five. A key that is not listed, such as kCommandListSwappedBinaryRead, gets null from
// GetCachedSerializationCommands.
constexpr CommandListKey kCachedKeys[] = {kCommandListBinaryRead, kCommandListBinaryWrite,
                                          kCommandListTypeTree, kCommandListRemap,
                                          kCommandListTypeTreeRead};

void ReportDepthLimit(ScriptingClassPtr klass)
{
    const char* nameSpace = ScriptingClassGetNamespace(klass);
    // A class in namespace Game is shown as "Game::Item", one without a namespace as "Item".
    EngineString name = nameSpace != nullptr && nameSpace[0] != '\0'
                            ? FormatString("%s::%s", nameSpace, ScriptingClassGetName(klass))
                            : EngineString(ScriptingClassGetName(klass));
    int instanceID = 0;
    const auto scriptInstanceID = g_ScriptFieldHostQueries->scriptInstanceIDForClass;
    // The host is asked for the script's ID only on the main thread. Elsewhere the message is
    // still logged, with ID 0.
    if (CurrentThreadIsMainThread() && scriptInstanceID != nullptr)
        instanceID = scriptInstanceID(klass);
    ErrorStringObject(FormatString("Serialization depth limit exceeded at '%s'. There may be an "
                                   "object composition cycle in one or more of your serialized "
                                   "classes.",
                                   name.c_str())
                          .c_str(),
                      instanceID);
}

ScriptFieldDescriptor InitScriptFieldDescriptor(const ScriptFieldInfo& info, uint32_t metaFlags,
                                                ScriptingClassPtr valueClass, int32_t valueTypeCode)
{
    ScriptFieldDescriptor d{};
    d.field = info.field;
    d.fieldName = info.name;
    // The type members describe the declared field and the value members what one handler call
    // works on. They are equal for single fields; for an int array, typeCode is 29 and
    // valueTypeCode is 8.
    d.typeName = ScriptingClassGetName(info.klass);
    d.typeClass = info.klass;
    d.typeCode = info.typeCode;
    d.offset = ScriptingFieldGetOffset(info.field);
    d.metaFlags = metaFlags;
    d.valueClass = valueClass;
    d.valueTypeCode = valueTypeCode;
    return d;
}

// Appends a field's prepared command: alone, or for a nested class or struct
// (kind nested) followed by the commands of runClass, whose number goes to
// *runCount. The references-only rule may drop either. One depth report per
// list, arrays of classes included.
void AppendFieldCommand(SerializationCommandList& list, SerializationCommand& command,
                        ScriptFieldKind kind, const ScriptFieldInfo& info,
                        ScriptingClassPtr runClass, int32_t runDepth, int32_t* runCount)
{
    bool referencesOnly = IsReferencesOnly(info.key);
    if (kind != kScriptFieldNested)
    {
        // In a references-only list an int or string field leaves no command, while an object
        // reference does.
        if (!referencesOnly || ScriptFieldKindHoldsReferences(kind))
            list.Append() = command;
        return;
    }
    // The nested commands are collected in a list of their own because their number must be known
    // before the owner is appended. Starting with the caller's flag keeps a depth error from being
    // reported again.
    SerializationCommandList nested(list.depthErrorReported);
    BuildScriptCommands(CommandBuildContext{runClass, runClass, info.common, runDepth, info.key},
                        nested, false);
    if (nested.depthErrorReported)
        list.depthErrorReported = true;
    // Other lists keep an owner with an empty run, with count 0.
    if (referencesOnly && nested.Size() == 0)
        return;
    *runCount = int32_t(nested.Size());
    // runCount points into this command, which is copied here, so the count has to be written
    // before this line.
    list.Append() = command;
    // The copies come from a separate list, so growing the target list cannot invalidate the loop.
    for (const SerializationCommand& copy : nested.commands)
        list.Append() = copy;
}

// An array or list field: one array command, followed, for arrays of
// serializable classes or structs, by the element class's commands.
void AddArrayCommands(ScriptFieldInfo& info, SerializationCommandList& list,
                      const ScriptFieldBackend& backend)
{
    ScriptArrayFieldAccessor accessor;
    // No object exists while building. The accessor is opened without an instance, just to learn
    // the element class.
    accessor.Open(CommandTarget{true, nullptr, nullptr}, info.field);
    ScriptFieldInfo element = info;
    // An array counts as a level itself: for a field at depth 2 the element class is walked at
    // depth 3, the same as for a single nested field.
    element.depth += 1;
    element.elementClass = accessor.GetElementClass();
    element.elementTypeCode = ScriptingTypeGetType(ScriptingClassGetType(element.elementClass));
    if (IsArrayOrList(element.elementClass))
        return;  // arrays of arrays are not stored
    // Classification adds to a local copy, so flags that depend on the element type end up in the
    // descriptor and leave the field info alone.
    uint32_t metaFlags = element.metaFlags;
    ScriptFieldKind kind =
        ClassifyScriptField(element, element.elementClass, element.elementTypeCode, metaFlags);
    if (kind == kScriptFieldNone || backend.arrayCommand == nullptr ||
        backend.arrayHandlers[kind] == nullptr)
        return;
    SerializationCommand command{};
    command.handler = backend.arrayCommand;
    SerializationCommandPayload& payload = command.payload;
    payload.descriptor = InitScriptFieldDescriptor(element, metaFlags, element.elementClass,
                                                   element.elementTypeCode);
    // The array command runs once for the field; this handler is the part that deals with its
    // elements.
    payload.array.elementHandler = backend.arrayHandlers[kind];
    if (kind == kScriptFieldNested)
        payload.array.elementClassName = ScriptingClassGetName(element.elementClass);
    // Only class or struct elements get a count here. For value kinds it stays 0 from the
    // initialization above.
    AppendFieldCommand(list, command, kind, element, element.elementClass, element.depth,
                       &payload.array.count);
}

// The per-field builder, the same for every backend.
void AddFieldCommands(ScriptFieldInfo& info, SerializationCommandList& list,
                      const ScriptFieldBackend& backend)
{
    // Must come first, because ClassifyScriptField judges a single value and has no kind for an
    // array or list.
    if (IsArrayOrList(info.klass))
    {
        AddArrayCommands(info, list, backend);
        return;
    }
    uint32_t metaFlags = info.metaFlags;
    ScriptFieldKind kind = ClassifyScriptField(info, info.klass, info.typeCode, metaFlags);
    if (kind == kScriptFieldNone || backend.fieldHandlers[kind] == nullptr)
        return;
    SerializationCommand command{};
    command.handler = backend.fieldHandlers[kind];
    command.payload.descriptor =
        InitScriptFieldDescriptor(info, metaFlags, info.klass, info.typeCode);
    AppendFieldCommand(list, command, kind, info, info.klass, info.depth + 1,
                       &command.payload.nested.count);
}

// Tested on the parent and not on the class being walked, so the walk ends below these classes and
// their own fields are never added.
bool IsWalkStop(ScriptingClassPtr klass, const CommonScriptingClasses& common)
{
    return klass == common.monoBehaviour || klass == common.scriptableObject ||
           klass == common.systemObject;
}
}  // namespace

SerializationCommand& SerializationCommandList::Append()
{
    // Capacity grows 1, 2, 4, 8 and so on. Growing may move the commands, so a reference returned
    // earlier is valid only until the next Append.
    if (commands.size() == commands.capacity())
        commands.reserve(commands.capacity() == 0 ? 1 : commands.capacity() * 2);
    SerializationCommand& command = commands.emplace_back_uninitialized();
    // The new slot holds raw bytes. Zeroing them gives null pointers and zero counts, which
    // requires SerializationCommand to stay plain data.
    std::memset(static_cast<void*>(&command), 0, sizeof(command));
    return command;
}

// --- Field filter and kinds ---

bool IsArrayOrList(ScriptingClassPtr klass)
{
    return ScriptingTypeGetType(ScriptingClassGetType(klass)) == 29 ||
           ScriptingClassIsGenericList(klass);
}

bool IsSerializableScriptClass(ScriptingClassPtr klass)
{
    // Abstract classes and interfaces are refused because running a nested field may have to
    // create an instance of its class.
    if ((ScriptingClassGetFlags(klass) & 0x2000) == 0 || ScriptingClassIsAbstract(klass) ||
        ScriptingClassIsInterface(klass))
        return false;
    ScriptingImagePtr image = ScriptingClassGetImage(klass);
    if (image == ScriptingCorlibImage())
        return false;
    // The host decides which images hold scripts. Without its query no class counts as
    // serializable, and nested fields are left out.
    const auto isScriptAssembly = g_ScriptFieldHostQueries->isScriptAssembly;
    return isScriptAssembly != nullptr && isScriptAssembly(image);
}

bool ShouldSerializeScriptField(SerializationCommandList& list, ScriptingClassPtr walkedClass,
                                int32_t depth, ScriptFieldInfo& info,
                                const CommonScriptingClasses& common)
{
    // Set before any test, as this is the base value to which ClassifyScriptField adds its flags.
    info.metaFlags = kScriptFieldMetaFlags;
    if ((info.attributes & (0x10 | 0x20 | 0x80)) != 0)
        return false;
    if (info.typeCode == 18)
    {
        if (ScriptingClassIsSubclassOf(info.klass, common.multicastDelegate))
            return false;
        // A class with a field of its own type, such as a node with a next node, would nest until
        // the depth limit. Engine objects may do this, since they are stored as references and not
        // walked.
        if (info.klass == ScriptingFieldGetParent(info.field) &&
            !ScriptingClassIsSubclassOf(info.klass, common.engineObject))
            return false;
    }
    // Fields at depths 0 to 7 pass. From 8 on, classes and arrays are dropped, since they can form
    // cycles. Structs still pass: a struct cannot contain itself, so that nesting ends without a
    // limit.
    if (depth >= kDepthLimit && (info.typeCode == 18 || IsArrayOrList(info.klass)))
    {
        if (!list.depthErrorReported)
        {
            ReportDepthLimit(walkedClass);
            list.depthErrorReported = true;
        }
        return false;
    }
    if (std::strchr(info.name, '.') != nullptr)
        return false;
    if (ScriptingFieldIsPublic(info.attributes))
        return true;
    // The class asked is the one being walked. During a base walk that is the base class, so a
    // derived class is not consulted for its base's private fields.
    if (common.serializePrivateVariables != nullptr &&
        ScriptingClassHasAttribute(walkedClass, common.serializePrivateVariables))
        return true;
    return common.serializeField != nullptr &&
           ScriptingFieldHasAttribute(info.field, common.serializeField);
}

// Class and type code are passed apart from info because arrays ask about their element. info then
// still describes the field, which the error message needs.
ScriptFieldKind ClassifyScriptField(const ScriptFieldInfo& info, ScriptingClassPtr klass,
                                    int32_t typeCode, uint32_t& metaFlags)
{
    // Indexed by type code minus 2: code 2 gives entry 0, UInt8; code 8 gives entry 6, SInt32;
    // code 14 gives the last entry, String.
    static constexpr ScriptFieldKind kPrimitiveKinds[] = {
        kScriptFieldUInt8,  kScriptFieldUInt16, kScriptFieldSInt8,  kScriptFieldUInt8,
        kScriptFieldSInt16, kScriptFieldUInt16, kScriptFieldSInt32, kScriptFieldUInt32,
        kScriptFieldSInt64, kScriptFieldUInt64, kScriptFieldFloat,  kScriptFieldDouble,
        kScriptFieldString};
    if (typeCode >= 2 && typeCode <= 14)
    {
        // Codes 2 and 3 share their kinds with codes 5 and 7, so only this flag still tells them
        // apart.
        if (typeCode == 2)
            metaFlags |= kScriptFieldBooleanMetaFlag;
        else if (typeCode == 3)
            metaFlags |= kScriptFieldCharMetaFlag;
        return kPrimitiveKinds[typeCode - 2];
    }
    const CommonScriptingClasses& common = *info.common;
    const std::pair<ScriptingClassPtr, ScriptFieldKind> kValueClasses[] = {
        {common.vector3, kScriptFieldVector3},       {common.vector2, kScriptFieldVector2},
        {common.vector4, kScriptFieldVector4},       {common.rect, kScriptFieldRect},
        {common.quaternion, kScriptFieldQuaternion}, {common.matrix4x4, kScriptFieldMatrix4x4},
        {common.bounds, kScriptFieldBounds},         {common.color, kScriptFieldColor},
        {common.color32, kScriptFieldColor32},       {common.layerMask, kScriptFieldLayerMask}};
    for (const auto& [valueClass, kind] : kValueClasses)
        if (valueClass != nullptr && klass == valueClass)
            return kind;
    if (ScriptingClassIsEnum(klass))
    {
        // An enum is stored as its base integer, and only base codes 8 and 5 are supported. Any
        // other, such as 6, logs an error and the field gets no command.
        int32_t baseCode = ScriptingTypeGetType(ScriptingClassEnumBaseType(klass));
        if (baseCode == 8)
            return kScriptFieldSInt32;
        if (baseCode == 5)
            return kScriptFieldUInt8;
        char* typeName = ScriptingTypeGetName(ScriptingClassGetType(klass));
        ErrorString(FormatString("Unsupported enum type '%s' used for field '%s' in class '%s'",
                                 typeName, info.name,
                                 ScriptingClassGetName(ScriptingFieldGetParent(info.field)))
                        .c_str());
        // The name was allocated for this call, so it is released here, after the message has been
        // formatted.
        ScriptingFree(typeName);
        return kScriptFieldNone;
    }
    const std::pair<ScriptingClassPtr, ScriptFieldKind> kBuiltinClasses[] = {
        {common.animationCurve, kScriptFieldAnimationCurve},
        {common.gradient, kScriptFieldGradient},
        {common.rectOffset, kScriptFieldRectOffset},
        {common.guiStyle, kScriptFieldGUIStyle}};
    for (const auto& [builtinClass, kind] : kBuiltinClasses)
        if (builtinClass != nullptr && klass == builtinClass)
            return kind;
    // Has to precede the nested test: an engine object class from a script assembly could pass
    // that one too and would then be embedded instead of referenced.
    if (typeCode == 18 && common.engineObject != nullptr &&
        ScriptingClassIsSubclassOf(klass, common.engineObject))
        return kScriptFieldObjectReference;
    if ((typeCode == 17 || typeCode == 18) && IsSerializableScriptClass(klass))
        return kScriptFieldNested;
    return kScriptFieldNone;
}

// --- Building ---

ScriptFieldInfo MakeScriptFieldInfo(ScriptingFieldPtr field, const CommandBuildContext& context)
{
    // The element members stay zero here and are filled by AddArrayCommands; metaFlags is set by
    // ShouldSerializeScriptField.
    ScriptFieldInfo info{};
    info.field = field;
    info.type = ScriptingFieldGetType(field);
    info.klass = ScriptingClassFromType(info.type);
    info.typeCode = ScriptingTypeGetType(info.type);
    info.attributes = ScriptingFieldGetFlags(field);
    info.name = ScriptingFieldGetName(field);
    info.key = context.key;
    info.depth = context.depth;
    info.common = context.common;
    return info;
}

void BuildScriptCommands(const CommandBuildContext& context, SerializationCommandList& list,
                         bool baseWalk)
{
    const CommonScriptingClasses& common = *context.common;
    const ScriptFieldBackend* backend = GetScriptFieldBackend(context.key);
    if (backend == nullptr)
        return;
    // Only the outermost call adds callbacks, so they are not repeated for each base class. For C
    // derived from B the list is: before callback, fields of B, fields of C, after callback.
    if (!baseWalk)
        AddSerializationCallbackCommand(common.onBeforeSerialize,
                                        common.iSerializationCallbackReceiver, context.klass, list,
                                        false, true, context.key);
    ScriptingClassPtr parent = ScriptingClassGetParent(context.klass);
    if (parent != nullptr && !IsWalkStop(parent, common))
    {
        // The copied context keeps its depth, because inheritance is not nesting and must not use
        // up the depth limit.
        CommandBuildContext base = context;
        base.klass = parent;
        BuildScriptCommands(base, list, true);
    }
    dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
    ScriptingClassGetFields(context.klass, fields);
    for (ScriptingFieldPtr field : fields)
    {
        ScriptFieldInfo info = MakeScriptFieldInfo(field, context);
        if (ShouldSerializeScriptField(list, context.klass, context.depth, info, common))
            AddFieldCommands(info, list, *backend);
    }
    // Comes last, so that the callback finds the fields, nested ones included, already processed.
    if (!baseWalk)
        AddSerializationCallbackCommand(common.onAfterDeserialize,
                                        common.iSerializationCallbackReceiver, context.klass, list,
                                        true, false, context.key);
}

void AddSerializationCallbackCommand(ScriptingMethodPtr method, ScriptingClassPtr interfaceClass,
                                     ScriptingClassPtr klass, SerializationCommandList& list,
                                     bool isAfter, bool isBefore, CommandListKey key)
{
    const ScriptFieldBackend* backend = GetScriptFieldBackend(key);
    if (method == nullptr || interfaceClass == nullptr || backend == nullptr ||
        backend->callback == nullptr || !ScriptingClassIsSubclassOf(klass, interfaceClass))
        return;
    // Finding the override needs an object, so one is created without running its constructor.
    // This happens once while building; runs use the stored method.
    ScriptingObjectPtr probe = ScriptingObjectNew(klass);
    ScriptingMethodPtr resolved =
        probe != nullptr ? ScriptingObjectGetVirtualMethod(probe, method) : nullptr;
    if (resolved == nullptr)
        return;
    SerializationCommand& command = list.Append();
    command.handler = backend->callback;
    command.payload.callback.method.method = resolved;
    command.payload.callback.isBeforeSerialize = isBefore;
    command.payload.callback.isAfterDeserialize = isAfter;
}

const SerializationCommandList* GetCachedSerializationCommands(ScriptCommandCacheSlot* cache,
                                                               CommandListKey key, bool* reported)
{
    if (cache == nullptr)
        return nullptr;
    SerializationCommandCache* record = cache->GetCommandCache();
    if (record == nullptr)
    {
        const CommonScriptingClasses* common = GetCommonScriptingClasses();
        if (common == nullptr)
            return nullptr;
        // The record is filled completely before it is installed, so the slot never holds a
        // half-built one.
        SerializationCommandCache* built =
            TAVIX_NEW(SerializationCommandCache, kMemSerialization)();
        ScriptingClassPtr klass = cache->GetClass();
        for (CommandListKey cachedKey : kCachedKeys)
        {
            SerializationCommandCache::Entry& entry = built->entries[built->count++];
            entry.key = cachedKey;
            // The flag passes from list to list. A class that is too deep would otherwise be
            // reported again for each cached key.
            entry.list.depthErrorReported = *reported;
            BuildScriptCommands(CommandBuildContext{klass, klass, common, 0, cachedKey}, entry.list,
                                false);
            if (entry.list.depthErrorReported)
                *reported = true;
        }
        // The slot may already have received a record in the meantime. The one it returns is then
        // used and the local one freed.
        record = cache->InstallCommandCache(built);
        if (record != built)
            FreeSerializationCommandCache(built);
    }
    // The returned list belongs to the slot's record, so callers must not free it.
    for (int32_t i = 0; i < record->count; ++i)
        if (record->entries[i].key == key)
            return &record->entries[i].list;
    return nullptr;
}

void FreeSerializationCommandCache(SerializationCommandCache* cache)
{
    if (cache != nullptr)
        TAVIX_DELETE(cache, kMemSerialization);
}

// --- Running ---

void RunNestedCommands(CommandRunState& state, void* transfer, const CommandTarget& target)
{
    CommandRunContext context{target, &state, transfer};
    while (state.cursor != state.end)
    {
        // The cursor moves on before the handler runs. A handler with a nested run therefore finds
        // the first command of that run at the cursor.
        const SerializationCommand& command = *state.cursor++;
        state.remaining = int32_t(state.end - state.cursor);
        command.handler(command.payload, context);
    }
}

void RunSerializationCommands(const SerializationCommandList& list, void* transfer,
                              const CommandTarget& target)
{
    const SerializationCommand* begin = list.commands.data();
    // An empty list gives begin equal to end, and the loop ends without calling a handler.
    CommandRunState state{begin, begin, begin + list.commands.size(), 0,
                          int32_t(list.commands.size())};
    RunNestedCommands(state, transfer, target);
}

CommandRunState TakeNestedCommands(CommandRunState& parent, int32_t count)
{
    // With the parent's cursor at command 3 and a count of 2, the run covers commands 3 and 4 and
    // the parent goes on at 5. The count must not reach past the parent's end.
    CommandRunState run{parent.cursor, parent.cursor, parent.cursor + count, 0, count};
    parent.cursor += count;
    return run;
}

void RunNestedRun(const SerializationCommandPayload& payload, CommandRunContext& context)
{
    // The run is taken whatever target comes back, so the parent never executes the nested
    // commands itself.
    CommandTarget target = GetNestedCommandTarget(payload.descriptor, context);
    CommandRunState run = TakeNestedCommands(*context.state, payload.nested.count);
    RunNestedCommands(run, context.transfer, target);
}

ScriptingObjectPtr NewConstructedObject(ScriptingClassPtr klass)
{
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    ScriptingObjectConstruct(object);
    return object;
}

CommandTarget GetOrCreateFieldObject(ScriptingFieldPtr field, const CommandTarget& parent,
                                     bool store)
{
    ScriptingClassPtr klass = ScriptingClassFromType(ScriptingFieldGetType(field));
    // Without a parent instance there is no field to read, so the target carries only the class.
    if (parent.instance == nullptr)
        return CommandTarget{true, nullptr, klass};
    uint8_t* address = parent.FieldAddress(ScriptingFieldGetOffset(field));
    ScriptingObjectPtr object;
    std::memcpy(&object, address, sizeof object);
    if (object == nullptr)
    {
        object = NewConstructedObject(klass);
        // With store false the caller gets a new object while the parent's field stays null.
        if (store)
            std::memcpy(address, &object, sizeof object);
    }
    return CommandTarget{true, object, klass};
}

CommandTarget GetNestedCommandTarget(const ScriptFieldDescriptor& descriptor,
                                     const CommandRunContext& parent)
{
    bool isStruct = descriptor.valueTypeCode == 17;
    if (parent.target.instance != nullptr)
    {
        // A struct lies inside its parent, so the target is an address in the parent's memory and
        // writes need no copy back.
        if (isStruct)
            return CommandTarget{false, parent.target.FieldAddress(descriptor.offset),
                                 descriptor.valueClass};
        return GetOrCreateFieldObject(descriptor.field, parent.target, true);
    }
    if (isStruct)
        return CommandTarget{true, nullptr, descriptor.valueClass};
    // With no parent instance, a class gets an unconstructed object that no field refers to, while
    // a struct above gets a null instance. Handlers have to cope with both.
    return CommandTarget{true, ScriptingObjectNew(descriptor.valueClass), descriptor.valueClass};
}

void InvokeSerializationCallback(const SerializationCommandPayload& payload,
                                 const CommandTarget& target)
{
    // Only objects: value types of this runtime implement no interfaces.
    if (!target.isObject || target.instance == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(payload.callback.method.method);
    // The cast holds only because of the test above: for a struct, instance is an address inside
    // another object.
    invocation.object = static_cast<ScriptingObjectPtr>(target.instance);
    invocation.Invoke();
}

const ScriptFieldBackend* GetScriptFieldBackend(CommandListKey key)
{
    switch (key)
    {
        case kCommandListBinaryRead:
            return &g_BinaryReadScriptFields;
        case kCommandListSwappedBinaryRead:
            return &g_SwappedBinaryReadScriptFields;
        case kCommandListBinaryWrite:
            return &g_BinaryWriteScriptFields;
        case kCommandListTypeTreeRead:
            return &g_TypeTreeReadScriptFields;
        case kCommandListTypeTree:
            return &g_TypeTreeScriptFields;
        case kCommandListRemap:
            return &g_RemapScriptFields;
        default:
            return nullptr;
    }
}

CommandTarget ClassArrayElementTarget(ScriptingArrayPtr array, ScriptingClassPtr elementClass,
                                      int32_t index)
{
    // Value type elements lie in the array itself and are used in place.
    if (ScriptingClassIsValueType(elementClass))
        return CommandTarget{false,
                             ScriptingArrayElementAddress(
                                 array, ScriptingClassArrayElementSize(elementClass), index),
                             elementClass};
    ScriptingObjectPtr element = ScriptingArrayGetReference(array, index);
    if (element == nullptr)
    {
        element = NewConstructedObject(elementClass);
        // Stored back so that the array keeps the object: an array holding a and null ends up
        // holding a and a new element.
        ScriptingArraySetReference(array, index, element);
    }
    return CommandTarget{true, element, elementClass};
}

void RunClassArrayElementCommands(const SerializationCommandPayload& payload,
                                  ArrayRunContext& context)
{
    // Taken once, before the loop. Even for an empty array the parent's cursor thus moves past the
    // element commands.
    CommandRunState run = TakeNestedCommands(*context.state, payload.array.count);
    const ScriptArrayView& view = *context.view;
    for (int32_t i = 0; i < view.count; ++i)
    {
        // The same run is replayed for each element, so its cursor is set back first. Three
        // elements with two plain commands give six handler calls; without the reset only the
        // first element would be processed.
        run.cursor = run.begin;
        RunNestedCommands(run, context.transfer,
                          ClassArrayElementTarget(view.array, payload.descriptor.valueClass, i));
    }
}
