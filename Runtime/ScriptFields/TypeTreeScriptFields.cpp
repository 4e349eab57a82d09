// The script-field handlers of type tree generation: one node per stored field,
// in command order, after the script component's own nodes. Array and list
// fields give "vector" / "Array" / "data"; arrays of serializable classes and
// structs give the element class's name / "Array" / "data" "Generic Mono".

#include <cstdint>

#include "Runtime/ScriptFields/ScriptArrays.h"
#include "Runtime/ScriptFields/ScriptFieldValueForms.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace
{
TypeTreeTransfer& TransferOf(CommandRunContext& context)
{
    return *static_cast<TypeTreeTransfer*>(context.transfer);
}

// The field's address as recorded in the tree: its offset from null when the
// target has no instance (the tree then gets no byte offset for it).
void* TreeAddress(const CommandTarget& target, int32_t offset)
{
    return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(target.instance) +
                                   uintptr_t(offset) - (target.isObject ? 0 : 16));
}

// Values of the built-in managed kinds are described by a default engine
// value; the managed object is not read.
template <class Value>
constexpr bool kDescribedByDefault =
    std::is_same_v<Value, AnimationCurve> || std::is_same_v<Value, Gradient> ||
    std::is_same_v<Value, ::RectOffset> || std::is_same_v<Value, GUIStyleValue>;

// 1- and 2-byte numbers are followed by alignment.
template <class Value>
constexpr bool kIsSmallNumber = std::is_arithmetic_v<Value> && sizeof(Value) <= 2;

// The node of one value: a field (its name and flags) or an array element
// ("data", no flags). address: the value in the target, or null.
template <class Value>
void AddValueNode(TypeTreeTransfer& transfer, const char* name, void* address, uint32_t metaFlags,
                  const ScriptFieldDescriptor& descriptor)
{
    if constexpr (std::is_same_v<Value, PPtr<Object>>)
    {
        EngineString typeName("PPtr<$");
        typeName += ScriptingClassGetName(descriptor.valueClass);
        typeName += '>';
        transfer.TransferObjectReference(name, typeName.c_str(), address, metaFlags);
    }
    else if constexpr (std::is_same_v<Value, TempString> || kDescribedByDefault<Value>)
    {
        Value value{};
        auto&& form = FormOf(value);
        transfer.Transfer(form, name, metaFlags);
    }
    else
    {
        Value local{};
        Value& value = address != nullptr ? *static_cast<Value*>(address) : local;
        auto&& form = FormOf(value);
        transfer.Transfer(form, name, metaFlags | kValueNodeMetaFlags<Value>);
    }
}

template <class Value>
struct TypeTreeHandlers
{
    static void Field(const SerializationCommandPayload& payload, CommandRunContext& context)
    {
        TypeTreeTransfer& transfer = TransferOf(context);
        const ScriptFieldDescriptor& descriptor = payload.descriptor;
        void* address = context.target.instance != nullptr
                            ? TreeAddress(context.target, descriptor.offset)
                            : nullptr;
        AddValueNode<Value>(transfer, descriptor.fieldName, address, descriptor.metaFlags,
                            descriptor);
        if (kIsSmallNumber<Value>)
            transfer.Align();
    }

    static void Array(const SerializationCommandPayload& payload, ArrayRunContext& context)
    {
        TypeTreeTransfer& transfer = TransferOf(context);
        const ScriptFieldDescriptor& descriptor = payload.descriptor;
        void* address = TreeAddress(context.target, descriptor.offset);
        transfer.BeginField(descriptor.fieldName, "vector", address, descriptor.metaFlags);
        transfer.BeginArray("Array", "Array", address, kNoFieldMetaFlags);
        AddValueNode<Value>(transfer, "data", nullptr, kNoFieldMetaFlags, descriptor);
        transfer.EndArray();
        if (std::is_same_v<Value, uint8_t>)
            transfer.Align();
        transfer.EndField();
        if (kIsSmallNumber<Value>)
            transfer.Align();
    }
};

void AddNestedNodes(const SerializationCommandPayload& payload, CommandRunContext& context)
{
    TypeTreeTransfer& transfer = TransferOf(context);
    const ScriptFieldDescriptor& descriptor = payload.descriptor;
    transfer.BeginField(descriptor.fieldName, descriptor.typeName,
                        TreeAddress(context.target, descriptor.offset), descriptor.metaFlags);
    RunNestedRun(payload, context);
    transfer.EndField();
}

// The element class's fields, once, under "data" "Generic Mono" (the element
// target has neither instance nor class).
void AddClassArrayNodes(const SerializationCommandPayload& payload, ArrayRunContext& context)
{
    TypeTreeTransfer& transfer = TransferOf(context);
    const ScriptFieldDescriptor& descriptor = payload.descriptor;
    void* address = TreeAddress(context.target, descriptor.offset);
    CommandRunState run = TakeNestedCommands(*context.state, payload.array.count);
    transfer.BeginField(descriptor.fieldName, payload.array.elementClassName, address,
                        descriptor.metaFlags);
    transfer.BeginArray("Array", "Array", address, kNoFieldMetaFlags);
    transfer.BeginField("data", "Generic Mono", nullptr, kNoFieldMetaFlags);
    RunNestedCommands(run, context.transfer, CommandTarget{true, nullptr, nullptr});
    transfer.EndField();
    transfer.EndArray();
    transfer.EndField();
}

void IgnoreCallback(const SerializationCommandPayload&, CommandRunContext&)
{
}

constexpr ScriptFieldBackend MakeTypeTreeBackend()
{
    ScriptFieldBackend backend{};
    FillValueKindHandlers<TypeTreeHandlers>(backend);
    backend.fieldHandlers[kScriptFieldNested] = &AddNestedNodes;
    backend.arrayHandlers[kScriptFieldNested] = &AddClassArrayNodes;
    backend.arrayCommand = &RunArrayFieldCommand<false, ArrayStoreBack::kNever>;
    backend.callback = &IgnoreCallback;
    return backend;
}
}  // namespace

constinit const ScriptFieldBackend g_TypeTreeScriptFields = MakeTypeTreeBackend();
