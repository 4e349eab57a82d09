#pragma once
// The engine's only way to the script runtime: one plain function per runtime
// operation. The wrappers that read a field of an object answer a neutral
// value for null (ScriptingObjectGetInstanceID, ScriptingObjectGetEnginePtr,
// ScriptingArrayLength, ScriptingStringToStdString, ScriptingClassGetSystemType,
// ScriptingClassFromSystemType); all others expect valid handles. No managed
// exception crosses a wrapper: invocations catch them into an out parameter.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"
#include "Kits/ScriptRuntime/ScriptingObjectLayout.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"

class Object;
struct ScriptingArguments;

// --- Objects ---

// A new object of the class with all fields zeroed; no constructor runs. Null
// when the runtime throws while making it (a failing class initialiser).
ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass);
// Runs the class's parameterless constructor on the object (a value type's on
// its data); a managed exception goes to *exception.
void ScriptingObjectInvokeDefaultConstructor(ScriptingObjectPtr object,
                                             ScriptingExceptionPtr* exception);
ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object);
// The override that the object's class uses for a virtual or interface method;
// a non-virtual method comes back unchanged.
ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingObjectPtr object,
                                                   ScriptingMethodPtr method);
// The instance ID and cached engine pointer of a managed engine object; the
// getters are read on every internal call, so they are inline.
inline int32_t ScriptingObjectGetInstanceID(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return 0;
    int32_t instanceID;
    std::memcpy(&instanceID,
                reinterpret_cast<const char*>(object) + kScriptingEngineObjectInstanceIDOffset,
                sizeof instanceID);
    return instanceID;
}
ScriptingObjectPtr ScriptingObjectSetInstanceID(ScriptingObjectPtr object, int32_t instanceID);
inline Object* ScriptingObjectGetEnginePtr(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return nullptr;
    Object* enginePtr;
    std::memcpy(&enginePtr,
                reinterpret_cast<const char*>(object) + kScriptingEngineObjectEnginePtrOffset,
                sizeof enginePtr);
    return enginePtr;
}
ScriptingObjectPtr ScriptingObjectSetEnginePtr(ScriptingObjectPtr object, Object* enginePtr);
ScriptingObjectPtr ScriptingNullObjectOfClass(ScriptingClassPtr klass);
// The data of a boxed value type.
void* ScriptingObjectUnbox(ScriptingObjectPtr box);

// --- Assemblies and classes ---

// The image of the assembly file of that name ("TavixEngine.dll"; the runtime
// has its images built in, so the name is all it looks at); null when absent.
ScriptingImagePtr ScriptingAssemblyOpen(ScriptingDomainPtr domain, const char* fileName);

// The class of the image by exact namespace and name, its class initialiser
// run; null when absent or when there is no image (a runtime not started has
// no core library).
ScriptingClassPtr ScriptingClassFromImage(ScriptingImagePtr image, const char* nameSpace,
                                          const char* name);
ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type);
ScriptingClassPtr ScriptingClassFromSystemType(ScriptingSystemTypeObjectPtr type);
ScriptingTypePtr ScriptingClassGetType(ScriptingClassPtr klass);
ScriptingSystemTypeObjectPtr ScriptingClassGetSystemType(ScriptingClassPtr klass);
const char* ScriptingClassGetName(ScriptingClassPtr klass);
const char* ScriptingClassGetNamespace(ScriptingClassPtr klass);
const char* ScriptingClassGetAssemblyName(ScriptingClassPtr klass);
ScriptingImagePtr ScriptingClassGetImage(ScriptingClassPtr klass);
ScriptingImagePtr ScriptingCorlibImage();
ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass);
// True when the class is the base, derives from it, or implements it.
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base);
bool ScriptingClassIsEnum(ScriptingClassPtr klass);
bool ScriptingClassIsValueType(ScriptingClassPtr klass);
bool ScriptingClassIsGeneric(ScriptingClassPtr klass);
bool ScriptingClassIsInterface(ScriptingClassPtr klass);
bool ScriptingClassIsAbstract(ScriptingClassPtr klass);
uint32_t ScriptingClassGetFlags(ScriptingClassPtr klass);
int32_t ScriptingClassGetInstanceSize(ScriptingClassPtr klass);
int32_t ScriptingClassGetElementSize(ScriptingClassPtr arrayClass);
int32_t ScriptingClassArrayElementSize(ScriptingClassPtr klass);
ScriptingTypePtr ScriptingClassEnumBaseType(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingArrayClassGet(ScriptingClassPtr elementClass, int32_t rank);
// Appends the class's own methods (fields), not its bases', in metadata order.
void ScriptingClassGetMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& methods);
void ScriptingClassGetFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& fields);

// ScriptingClassFindMethod flags.
enum ScriptingFindMethodFlags
{
    kScriptingFindInstanceOnly = 1,
    kScriptingFindStaticOnly = 2,
    kScriptingFindNoParameters = 4,
    kScriptingFindNoBaseClasses = 8,
};
// The first method of the class (then of each base, unless flag 8) with the
// name, the parameter count (-1: any) and the flags' restrictions; never an
// open generic method. Null when none.
ScriptingMethodPtr ScriptingClassFindMethod(ScriptingClassPtr klass, const char* name,
                                            int32_t parameterCount, int32_t flags);
// By exact name, in the class and then its bases.
ScriptingFieldPtr ScriptingClassGetFieldByName(ScriptingClassPtr klass, const char* name);
// True when one of its custom attributes is of exactly that class.
bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass);
bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass);
bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass);
bool ScriptingClassIsGenericList(ScriptingClassPtr klass);
// A generic list class's second field (its item array); null for other classes.
ScriptingFieldPtr ScriptingGenericListItemsField(ScriptingClassPtr klass);
EngineString FormatUnsupportedEnumTypeMessage(ScriptingFieldPtr field);

// --- Methods, fields, types ---

const char* ScriptingMethodGetName(ScriptingMethodPtr method);
int32_t ScriptingMethodGetParameterCount(ScriptingMethodPtr method);
ScriptingTypePtr ScriptingMethodGetParameterType(ScriptingMethodPtr method, int32_t index);
ScriptingTypePtr ScriptingMethodGetReturnType(ScriptingMethodPtr method);
ScriptingClassPtr ScriptingMethodGetClass(ScriptingMethodPtr method);
bool ScriptingMethodIsInstance(ScriptingMethodPtr method);
// Calls the method with the block's argument pointers; with convert set every
// argument is an object converted to its parameter's type. Virtual and
// interface methods run the target's override. The result is the returned
// object (value types boxed), null without a result and when the method threw:
// then the exception is in *exception, which is cleared first.
ScriptingObjectPtr ScriptingMethodInvoke(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                         ScriptingArguments& arguments,
                                         ScriptingExceptionPtr* exception, bool convert);
ScriptingObjectPtr ScriptingMethodInvokeArgs(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                             ScriptingArguments& arguments,
                                             ScriptingExceptionPtr* exception);
const char* ScriptingFieldGetName(ScriptingFieldPtr field);
ScriptingTypePtr ScriptingFieldGetType(ScriptingFieldPtr field);
ScriptingClassPtr ScriptingFieldGetParent(ScriptingFieldPtr field);
// From the start of the object, header included.
int32_t ScriptingFieldGetOffset(ScriptingFieldPtr field);
uint16_t ScriptingFieldGetFlags(ScriptingFieldPtr field);
bool ScriptingFieldIsPublic(uint16_t fieldFlags);
// The element type code (2 boolean ... 14 string, 17 value type, 18 class, 20
// array, 21 generic instance, 28 object, 29 one-dimensional array).
int32_t ScriptingTypeGetType(ScriptingTypePtr type);
ScriptingClassPtr ScriptingTypeGetClassOrElementClass(ScriptingTypePtr type);
// The full type name, allocated by the runtime: free it with ScriptingFree.
char* ScriptingTypeGetName(ScriptingTypePtr type);
void ScriptingFree(void* memory);

// --- Strings and arrays ---

ScriptingStringPtr ScriptingStringNew(const char* text);
ScriptingStringPtr ScriptingStringNewLen(const char* text, size_t length);
// UTF-16 to UTF-8; null gives an empty text.
EngineString ScriptingStringToStdString(ScriptingStringPtr string);
// A one-dimensional array with zeroed elements (the element size is the class's).
ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, int32_t elementSize,
                                    size_t count);
int32_t ScriptingArrayLength(ScriptingArrayPtr array);
// No bounds check: callers check.
void* ScriptingArrayElementAddress(ScriptingArrayPtr array, int32_t elementSize, int32_t index);
void ScriptingArraySetReference(ScriptingArrayPtr array, int32_t index, ScriptingObjectPtr object);
// Whether the array's elements are of an interface (it holds the objects' interface parts).
bool ScriptingArrayHoldsInterfaces(ScriptingArrayPtr array);
ScriptingObjectPtr ScriptingArrayGetReference(ScriptingArrayPtr array, int32_t index);

// --- Handles, heap, threads ---

ScriptingGCHandle ScriptingGCHandleNewPinned(ScriptingObjectPtr object);
ScriptingObjectPtr ScriptingGCHandleGetTarget(ScriptingGCHandle handle);
void ScriptingGCHandleFree(ScriptingGCHandle handle);
void ScriptingGCCollect();
ScriptingDomainPtr ScriptingDomainGet();
ScriptingThreadPtr ScriptingThreadCurrent();
ScriptingThreadPtr ScriptingThreadAttach(ScriptingDomainPtr domain);
void ScriptingThreadDetach(ScriptingThreadPtr thread);

// The liveness pass: every reachable object of the filter class (or derived),
// reported once, in batches of at most maximumCount.
using ScriptingLivenessCallback = void (*)(ScriptingObjectPtr* objects, int32_t count,
                                           void* userData);
ScriptingLivenessState* ScriptingLivenessBegin(ScriptingClassPtr filter, int32_t maximumCount,
                                               ScriptingLivenessCallback callback, void* userData);
void ScriptingLivenessFromStatics(ScriptingLivenessState* state);
void ScriptingLivenessFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* state);
void ScriptingLivenessEnd(ScriptingLivenessState* state);
