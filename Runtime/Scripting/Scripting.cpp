/*
 * Carries engine requests to the script runtime: most wrappers forward to one runtime call, while
 * the metadata getters read the runtime's class, method and field records directly. Lookups by
 * name walk from a class up its parent chain and answer pointers into those records, not copies.
 * Creating an object and initialising a class swallow managed exceptions here, whereas invocations
 * hand them back through an out parameter. The one piece of state kept here is the list class last
 * recognised by ScriptingClassIsGenericList.
 */
#include "Runtime/Scripting/Scripting.h"

#include <cxxabi.h>

#include <atomic>
#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Scripting/ScriptingArguments.h"

// --- Objects ---

ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass)
{
    try
    {
        return ScriptRuntimeNewObject(klass);
    }
    catch (abi::__forced_unwind&)
    {
        // Thread cancellation unwinds the stack as a forced unwind, and the C++ runtime aborts the
        // process if a catch-all swallows it. It therefore has its own handler, ahead of the
        // catch-all, that passes it on.
        throw;
    }
    catch (...)
    {
        return nullptr;
    }
}

void ScriptingObjectInvokeDefaultConstructor(ScriptingObjectPtr object,
                                             ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    // The constructor is looked up on the object's actual class. A class without a parameterless
    // one leaves the object as it was and *exception null, which callers can't tell from a
    // constructor that ran without throwing.
    if (ScriptingMethodPtr constructor =
            ScriptRuntimeClassGetDefaultConstructor(ScriptRuntimeObjectGetClass(object)))
        ScriptRuntimeInvoke(constructor, object, nullptr, exception);
}

ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object)
{
    return ScriptRuntimeObjectGetClass(object);
}

ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingObjectPtr object,
                                                   ScriptingMethodPtr method)
{
    return ScriptRuntimeObjectGetVirtualMethod(object, method);
}

ScriptingObjectPtr ScriptingObjectSetInstanceID(ScriptingObjectPtr object, int32_t instanceID)
{
    // The ID goes straight into the object's memory at a fixed offset, the same one
    // ScriptingObjectGetInstanceID reads. Unlike that getter, this has no null check. Returning
    // the object lets calls be chained.
    std::memcpy(reinterpret_cast<char*>(object) + kScriptingEngineObjectInstanceIDOffset,
                &instanceID, sizeof instanceID);
    return object;
}

ScriptingObjectPtr ScriptingObjectSetEnginePtr(ScriptingObjectPtr object, Object* enginePtr)
{
    // Copies the pointer value, not the engine object, so nothing here keeps enginePtr alive; it
    // has to be overwritten when the engine object goes away.
    std::memcpy(reinterpret_cast<char*>(object) + kScriptingEngineObjectEnginePtrOffset, &enginePtr,
                sizeof enginePtr);
    return object;
}

ScriptingObjectPtr ScriptingNullObjectOfClass(ScriptingClassPtr)
{
    // A null reference carries no class, so the argument is ignored.
    return nullptr;
}

void* ScriptingObjectUnbox(ScriptingObjectPtr box)
{
    return ScriptRuntimeUnbox(box);
}

// --- Assemblies and classes ---

ScriptingImagePtr ScriptingAssemblyOpen(ScriptingDomainPtr, const char* fileName)
{
    return ScriptRuntimeFindImage(fileName);
}

ScriptingClassPtr ScriptingClassFromImage(ScriptingImagePtr image, const char* nameSpace,
                                          const char* name)
{
    // Lets the result of a failed ScriptingAssemblyOpen be passed straight in; the lookup then
    // fails quietly too.
    if (image == nullptr)
        return nullptr;
    ScriptingClassPtr klass = ScriptRuntimeClassFromName(image, nameSpace, name);
    if (klass == nullptr)
        return nullptr;
    // A throwing initialiser doesn't fail the lookup: the class is still returned, with whatever
    // statics it had set by then. Null therefore means only that the image or the class was not
    // found.
    try
    {
        ScriptRuntimeRunClassInitializer(klass);
    }
    catch (abi::__forced_unwind&)
    {
        throw;
    }
    catch (...)
    {
        // The initialiser's exception stays in the scripts' world.
    }
    return klass;
}

ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type)
{
    return type->klass;
}

ScriptingClassPtr ScriptingClassFromSystemType(ScriptingSystemTypeObjectPtr type)
{
    return ScriptRuntimeClassFromSystemType(type);
}

ScriptingTypePtr ScriptingClassGetType(ScriptingClassPtr klass)
{
    // The type is embedded in the class record, so the pointer is valid for as long as the class
    // and must not be freed.
    return &klass->type;
}

ScriptingSystemTypeObjectPtr ScriptingClassGetSystemType(ScriptingClassPtr klass)
{
    return ScriptRuntimeClassGetSystemType(klass);
}

const char* ScriptingClassGetName(ScriptingClassPtr klass)
{
    return klass->name;
}

const char* ScriptingClassGetNamespace(ScriptingClassPtr klass)
{
    return klass->nameSpace;
}

const char* ScriptingClassGetAssemblyName(ScriptingClassPtr klass)
{
    return klass->image->name;
}

ScriptingImagePtr ScriptingClassGetImage(ScriptingClassPtr klass)
{
    return klass->image;
}

ScriptingImagePtr ScriptingCorlibImage()
{
    return ScriptRuntimeCorlibImage();
}

ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass)
{
    return klass->parent;
}

bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return ScriptRuntimeClassIsSubclassOf(klass, base);
}

bool ScriptingClassIsEnum(ScriptingClassPtr klass)
{
    return (klass->flags & kScriptingClassEnum) != 0;
}

bool ScriptingClassIsValueType(ScriptingClassPtr klass)
{
    return (klass->flags & kScriptingClassValueType) != 0;
}

bool ScriptingClassIsGeneric(ScriptingClassPtr klass)
{
    return (klass->flags & kScriptingClassGenericDefinition) != 0;
}

bool ScriptingClassIsInterface(ScriptingClassPtr klass)
{
    // Generic parameters count as interfaces here as well. The two tests read different words:
    // typeFlags for the interface bit, flags for the parameter bit.
    return (klass->typeFlags & kScriptingTypeInterface) != 0 ||
           (klass->flags & kScriptingClassGenericParameter) != 0;
}

bool ScriptingClassIsAbstract(ScriptingClassPtr klass)
{
    return (klass->typeFlags & kScriptingTypeAbstract) != 0;
}

uint32_t ScriptingClassGetFlags(ScriptingClassPtr klass)
{
    // This is the typeFlags word that the abstract test reads, not the flags word behind the enum,
    // value type and generic tests; the constants of one must not be tested against the other.
    return klass->typeFlags;
}

int32_t ScriptingClassGetInstanceSize(ScriptingClassPtr klass)
{
    return klass->instanceSize;
}

int32_t ScriptingClassGetElementSize(ScriptingClassPtr arrayClass)
{
    // Expects the class of the array itself, not that of its elements.
    return arrayClass->elementSize;
}

int32_t ScriptingClassArrayElementSize(ScriptingClassPtr klass)
{
    return ScriptRuntimeClassArrayElementSize(klass);
}

ScriptingTypePtr ScriptingClassEnumBaseType(ScriptingClassPtr klass)
{
    // An enum's elementClass is its underlying integer class, so an enum declared over byte
    // answers the type of byte. Other classes use elementClass differently, hence the null for
    // them.
    return ScriptingClassIsEnum(klass) ? &klass->elementClass->type : nullptr;
}

ScriptingClassPtr ScriptingArrayClassGet(ScriptingClassPtr elementClass, int32_t rank)
{
    return ScriptRuntimeArrayClassGet(elementClass, rank);
}

void ScriptingClassGetMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& methods)
{
    for (int32_t i = 0; i < klass->methodCount; ++i)
        methods.push_back(klass->methods[i]);
}

void ScriptingClassGetFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& fields)
{
    // Stores addresses inside the class's own field array, so they stay valid with the class.
    // Entries already in the output are kept.
    for (int32_t i = 0; i < klass->fieldCount; ++i)
        fields.push_back(&klass->fields[i]);
}

ScriptingMethodPtr ScriptingClassFindMethod(ScriptingClassPtr klass, const char* name,
                                            int32_t parameterCount, int32_t flags)
{
    // Derived classes are searched first, so a method hides one of the same name and matching
    // parameters in a base. For example, flags 9 (1 + 8) with count -1 finds the first instance
    // method of that name declared in klass itself, whatever its parameters. Flags 1 and 2
    // together match nothing.
    for (ScriptingClassPtr c = klass; c != nullptr; c = c->parent)
    {
        for (int32_t i = 0; i < c->methodCount; ++i)
        {
            ScriptingMethodPtr m = c->methods[i];
            // With count -1 the first overload in metadata order wins, so callers that care which
            // overload they get must pass the count.
            if (std::strcmp(m->name, name) != 0 ||
                (parameterCount != -1 && m->parameterCount != parameterCount) ||
                (m->runtimeFlags & kScriptingMethodGenericDefinition) != 0)
                continue;
            bool isStatic = (m->flags & kScriptingMethodStatic) != 0;
            if ((flags & kScriptingFindStaticOnly) != 0 && !isStatic)
                continue;
            if ((flags & kScriptingFindInstanceOnly) != 0 && isStatic)
                continue;
            if ((flags & kScriptingFindNoParameters) != 0 && m->parameterCount != 0)
                continue;
            return m;
        }
        // Tested only after the class's own methods have been searched, so the flag stops the
        // climb and not the search of klass.
        if ((flags & kScriptingFindNoBaseClasses) != 0)
            return nullptr;
    }
    return nullptr;
}

ScriptingFieldPtr ScriptingClassGetFieldByName(ScriptingClassPtr klass, const char* name)
{
    // The nearest declaration wins: a field in a derived class hides a base field of the same
    // name.
    for (ScriptingClassPtr c = klass; c != nullptr; c = c->parent)
        for (int32_t i = 0; i < c->fieldCount; ++i)
            if (std::strcmp(c->fields[i].name, name) == 0)
                return &c->fields[i];
    return nullptr;
}

namespace
{
bool HasAttribute(const ScriptingAttribute* attributes, int32_t count,
                  ScriptingClassPtr attributeClass)
{
    // Compares class pointers, so an attribute derived from attributeClass doesn't match. With a
    // count of 0 the array is never read.
    for (int32_t i = 0; i < count; ++i)
        if (attributes[i].klass == attributeClass)
            return true;
    return false;
}
}  // namespace

bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass)
{
    return HasAttribute(klass->attributes, klass->attributeCount, attributeClass);
}

bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass)
{
    return HasAttribute(method->attributes, method->attributeCount, attributeClass);
}

bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass)
{
    return HasAttribute(field->attributes, field->attributeCount, attributeClass);
}

bool ScriptingClassIsGenericList(ScriptingClassPtr klass)
{
    // Component queries ask this for every list they fill: the last list class
    // answers without comparing names (classes live as long as the runtime).
    static std::atomic<ScriptingClassPtr> s_LastList{nullptr};
    // Relaxed order is enough, because the cached pointer is only compared and never followed.
    // Threads that race here merely overwrite each other's entry, which costs a name comparison
    // later.
    if (klass == s_LastList.load(std::memory_order_relaxed))
        return true;
    // The metadata name carries the number of type parameters after the backtick, so it is the
    // same whatever the element type. The image test keeps out a class of that name defined in
    // another assembly.
    const bool isList =
        std::strcmp(klass->name, "List`1") == 0 && klass->image == ScriptRuntimeCorlibImage();
    if (isList)
        s_LastList.store(klass, std::memory_order_relaxed);
    return isList;
}

ScriptingFieldPtr ScriptingGenericListItemsField(ScriptingClassPtr klass)
{
    if (!ScriptingClassIsGenericList(klass))
        return nullptr;
    TAVIX_FAIL_IF(klass->fieldCount < 2, "The generic list class has no item array field", nullptr);
    // Picks the field by position, not by name, so it depends on the field order of the core
    // library's list class; reordering its fields there means changing the index here.
    return &klass->fields[1];
}

EngineString FormatUnsupportedEnumTypeMessage(ScriptingFieldPtr field)
{
    char* typeName = ScriptingTypeGetName(field->type);
    EngineString message =
        FormatString("Unsupported enum type '%s' used for field '%s' in class '%s'", typeName,
                     field->name, field->parent->name);
    // The name is runtime memory and must outlive the formatting above, so it is released only
    // once the message holds its own text.
    ScriptingFree(typeName);
    return message;
}

// --- Methods, fields, types ---

const char* ScriptingMethodGetName(ScriptingMethodPtr method)
{
    return method->name;
}

int32_t ScriptingMethodGetParameterCount(ScriptingMethodPtr method)
{
    return method->parameterCount;
}

ScriptingTypePtr ScriptingMethodGetParameterType(ScriptingMethodPtr method, int32_t index)
{
    // For a method with two parameters, 0 and 1 are valid, while -1 and 2 answer null.
    if (index < 0 || index >= method->parameterCount)
        return nullptr;
    return method->parameterTypes[index];
}

ScriptingTypePtr ScriptingMethodGetReturnType(ScriptingMethodPtr method)
{
    return method->returnType;
}

ScriptingClassPtr ScriptingMethodGetClass(ScriptingMethodPtr method)
{
    return method->klass;
}

bool ScriptingMethodIsInstance(ScriptingMethodPtr method)
{
    return (method->flags & kScriptingMethodStatic) == 0;
}

ScriptingObjectPtr ScriptingMethodInvoke(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                         ScriptingArguments& arguments,
                                         ScriptingExceptionPtr* exception, bool convert)
{
    // Only the converting call is given the argument count. The plain one gets bare pointers, so
    // the block must already hold one suitable argument for each parameter.
    if (convert)
        return ScriptRuntimeInvokeConverting(method, target, arguments.GetArgs(),
                                             arguments.GetCount(), exception);
    return ScriptRuntimeInvoke(method, target, arguments.GetArgs(), exception);
}

ScriptingObjectPtr ScriptingMethodInvokeArgs(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                             ScriptingArguments& arguments,
                                             ScriptingExceptionPtr* exception)
{
    // Does the same as ScriptingMethodInvoke with convert false.
    return ScriptRuntimeInvoke(method, target, arguments.GetArgs(), exception);
}

const char* ScriptingFieldGetName(ScriptingFieldPtr field)
{
    return field->name;
}

ScriptingTypePtr ScriptingFieldGetType(ScriptingFieldPtr field)
{
    return field->type;
}

ScriptingClassPtr ScriptingFieldGetParent(ScriptingFieldPtr field)
{
    return field->parent;
}

int32_t ScriptingFieldGetOffset(ScriptingFieldPtr field)
{
    return field->offset;
}

uint16_t ScriptingFieldGetFlags(ScriptingFieldPtr field)
{
    return field->flags;
}

bool ScriptingFieldIsPublic(uint16_t fieldFlags)
{
    // The low four bits hold a single access value, not independent flags, so they are masked out
    // and compared whole. Testing with & alone could match other access levels that share a bit.
    return (fieldFlags & 0xF) == kScriptingFieldPublic;
}

int32_t ScriptingTypeGetType(ScriptingTypePtr type)
{
    return type->elementType;
}

ScriptingClassPtr ScriptingTypeGetClassOrElementClass(ScriptingTypePtr type)
{
    // Strips one array level only: int[] gives int, and int[][] gives int[]. A generic list is not
    // an array and answers its own class.
    if ((type->klass->flags & kScriptingClassArray) != 0)
        return type->klass->elementClass;
    return type->klass;
}

char* ScriptingTypeGetName(ScriptingTypePtr type)
{
    return ScriptRuntimeTypeGetName(type);
}

void ScriptingFree(void* memory)
{
    ScriptRuntimeFree(memory);
}

// --- Strings and arrays ---

ScriptingStringPtr ScriptingStringNew(const char* text)
{
    // The text ends at its first zero byte and must not be null; ScriptingStringNewLen takes text
    // with embedded zeros or without a terminator.
    return ScriptRuntimeNewStringUTF8(text, std::strlen(text));
}

ScriptingStringPtr ScriptingStringNewLen(const char* text, size_t length)
{
    return ScriptRuntimeNewStringUTF8(text, length);
}

EngineString ScriptingStringToStdString(ScriptingStringPtr string)
{
    if (string == nullptr)
        return EngineString();
    // A UTF-16 unit needs at most three bytes in UTF-8 and a surrogate pair four, so four per unit
    // always suffices: "abc" reserves 4 * 3 + 1 = 13. The cast comes before the multiplication so
    // that long strings don't overflow 32 bits.
    size_t capacity = 4 * static_cast<size_t>(string->get_Length()) + 1;
    char* buffer = static_cast<char*>(TAVIX_MALLOC(kMemTempAlloc, capacity));
    size_t used = ScriptRuntimeUTF16ToUTF8(string->GetChars(), string->get_Length(), buffer);
    // Built from the byte count, not from a terminator, so zero characters inside the string
    // survive. The text has to be copied out before the buffer is freed.
    EngineString text(buffer, used);
    TAVIX_FREE(kMemTempAlloc, buffer);
    return text;
}

ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, int32_t, size_t count)
{
    // Array lengths are reported as int32_t, so 2147483647 is the largest count accepted and
    // anything above gives null. The element size argument is ignored.
    if (count > static_cast<size_t>(INT32_MAX))
        return nullptr;
    return ScriptRuntimeNewArray(elementClass, static_cast<int64_t>(count));
}

int32_t ScriptingArrayLength(ScriptingArrayPtr array)
{
    return array != nullptr ? array->get_Length() : 0;
}

void* ScriptingArrayElementAddress(ScriptingArrayPtr array, int32_t elementSize, int32_t index)
{
    // Widening before the multiplication keeps large arrays correct: 16-byte elements at index
    // 200000000 lie 3200000000 bytes in, beyond what int32_t can hold.
    return static_cast<char*>(array->GetData()) + static_cast<ptrdiff_t>(elementSize) * index;
}

bool ScriptingArrayHoldsInterfaces(ScriptingArrayPtr array)
{
    return (ScriptRuntimeObjectGetClass(array)->elementClass->flags & kScriptingClassInterface) !=
           0;
}

void ScriptingArraySetReference(ScriptingArrayPtr array, int32_t index, ScriptingObjectPtr object)
{
    // An array of an interface holds the interface parts of its objects.
    ScriptingClassPtr element = ScriptRuntimeObjectGetClass(array)->elementClass;
    // In an ordinary array the element is the object's own address. For an interface array the
    // cast yields the address of the matching part instead, and storing the plain object there
    // would give scripts a wrong reference. Null needs no cast and is stored as it is.
    void* reference = object;
    if (object != nullptr && (element->flags & kScriptingClassInterface) != 0)
        reference = ScriptRuntimeCastTo(object, element);
    // Writes the pointer's bytes with no check of the index or of the object's class; both are up
    // to the caller.
    std::memcpy(ScriptingArrayElementAddress(array, sizeof(void*), index), &reference,
                sizeof reference);
}

ScriptingObjectPtr ScriptingArrayGetReference(ScriptingArrayPtr array, int32_t index)
{
    void* reference;
    std::memcpy(&reference, ScriptingArrayElementAddress(array, sizeof(void*), index),
                sizeof reference);
    // An interface array yields an interface part, so the reference is taken back to the start of
    // its object. Callers thus get the same object that ScriptingArraySetReference was given,
    // whichever kind of array it is.
    return ScriptingObjectStart(reference);
}

// --- Handles, heap, threads ---

ScriptingGCHandle ScriptingGCHandleNewPinned(ScriptingObjectPtr object)
{
    // The object stays alive and in place until the handle is passed to ScriptingGCHandleFree, so
    // each handle needs exactly one matching free.
    return ScriptRuntimeGCHandleNewPinned(object);
}

ScriptingObjectPtr ScriptingGCHandleGetTarget(ScriptingGCHandle handle)
{
    return ScriptRuntimeGCHandleGetTarget(handle);
}

void ScriptingGCHandleFree(ScriptingGCHandle handle)
{
    ScriptRuntimeGCHandleFree(handle);
}

void ScriptingGCCollect()
{
    ScriptRuntimeCollect();
}

ScriptingDomainPtr ScriptingDomainGet()
{
    return ScriptRuntimeDomainGet();
}

ScriptingThreadPtr ScriptingThreadCurrent()
{
    return ScriptRuntimeThreadCurrent();
}

ScriptingThreadPtr ScriptingThreadAttach(ScriptingDomainPtr domain)
{
    return ScriptRuntimeThreadAttach(domain);
}

void ScriptingThreadDetach(ScriptingThreadPtr thread)
{
    ScriptRuntimeThreadDetach(thread);
}

ScriptingLivenessState* ScriptingLivenessBegin(ScriptingClassPtr filter, int32_t maximumCount,
                                               ScriptingLivenessCallback callback, void* userData)
{
    // The state returned here is passed to the statics and root passes and finally to
    // ScriptingLivenessEnd, after which it must not be used. userData goes with the callback and
    // has to stay valid until then.
    return ScriptRuntimeLivenessBegin(filter, maximumCount, callback, userData);
}

void ScriptingLivenessFromStatics(ScriptingLivenessState* state)
{
    ScriptRuntimeLivenessFromStatics(state);
}

void ScriptingLivenessFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* state)
{
    ScriptRuntimeLivenessFromRoot(root, state);
}

void ScriptingLivenessEnd(ScriptingLivenessState* state)
{
    ScriptRuntimeLivenessEnd(state);
}
