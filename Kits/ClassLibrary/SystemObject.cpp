/*
 * Implements the root of the managed classes: equality by identity, a hash from the address, the
 * class name as text, and the helpers that name a class or refuse to create it. The rest is set-up
 * done while static constructors run: the g_BaseClassCalls table through which the runtime reaches
 * the base classes, and the registrations of Object, ValueType, Enum and the primitive types.
 */
#include "Kits/ClassLibrary/SystemObject.h"

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ClassLibrary/SystemType.h"
#include "Kits/ScriptRuntime/BaseClassCalls.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace System
{
bool Object::Equals(Object* other)
{
    return this == other;
}

int32_t Object::GetHashCode()
{
    // Objects never move: the address is stable.
    uintptr_t address = reinterpret_cast<uintptr_t>(this);
    // Shifts of 4 and 36 lie 32 apart, so the address bits that the cast would drop are folded
    // into the low ones. Address 0x7f1234567890 gives 0x23456789 ^ 0x7f1 = 0x23456078.
    return static_cast<int32_t>((address >> 4) ^ (address >> 36));
}

std::string TypeFullName(const ScriptingClass* klass)
{
    char* name = ScriptRuntimeTypeGetName(&klass->type);
    // Copied because the runtime's buffer has to be released with ScriptRuntimeFree before
    // returning.
    std::string text = name;
    ScriptRuntimeFree(name);
    return text;
}

void ThrowCannotCreateInstance(const ScriptingClass* klass)
{
    std::string message = "Cannot create an instance of ";
    // Checked first, since both the flags and TypeFullName read through the pointer.
    if (klass == nullptr)
        message += "a class that is not registered.";
    else
        message +=
            std::string((klass->typeFlags & kScriptingTypeAbstract) != 0 ? "the abstract class "
                                                                         : "") +
            TypeFullName(klass) + ".";
    Throw(New<MissingMethodException>(String::New(message.c_str())));
}

String* Object::ToString()
{
    // Uses the object's own class, so a derived class without an override reports its own name,
    // not that of Object.
    std::string name = TypeFullName(GetScriptingClass());
    return String::New(name.c_str(), name.size());
}

void Object::Finalize()
{
}

Type* Object::GetType()
{
    return ScriptRuntimeClassGetSystemType(GetScriptingClass());
}
}  // namespace System

// A field added to Object changes its size and stops the build here.
static_assert(sizeof(System::Object) == kScriptingObjectHeaderSize);

TAVIX_MANAGED_CLASS_REGISTRATION(System::Object, "mscorlib", "System", "Object",
                                 SYSTEM_OBJECT_MEMBERS);

// What the runtime does with the base classes; installed while static
// constructors run, before the runtime starts.
namespace
{
[[maybe_unused]] const bool s_BaseClassCallsInstalled = []
{
    g_BaseClassCalls.Install(
        "TavixClassLibrary",
        {
            .finalize = [](System::Object* object) { object->Finalize(); },
            .setExceptionMessage = [](System::Exception* exception, System::String* message)
            { exception->m_Message = message; },
            .setExceptionStackTrace = [](System::Exception* exception, System::String* stackTrace)
            { exception->m_StackTrace = stackTrace; },
            .setClassOfType = [](System::Type* type, ScriptingClass* klass)
            { type->m_Handle = klass; },
            .classOfType = [](const System::Type* type) { return type->GetScriptingClassOfType(); },
        });
    return true;
}();
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(System::ValueType, "mscorlib", "System", "ValueType",
                                 VALUE_TYPE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(System::Enum, "mscorlib", "System", "Enum", ENUM_MEMBERS);

// The built-in value types: the C++ arithmetic types, void and void* (IntPtr).
namespace
{
// One use makes both a variable and a registration from Name: TAVIX_PRIMITIVE(int32_t, Int32)
// defines s_Int32 and registers System.Int32 in mscorlib.
#define TAVIX_PRIMITIVE(CppType, Name)                                                             \
    ScriptingClassRegistration s_##Name("mscorlib", "System", #Name,                               \
                                        &ScriptingDescribePrimitive<CppType>)
TAVIX_PRIMITIVE(void, Void);
TAVIX_PRIMITIVE(bool, Boolean);
// char16_t is a type of its own in C++, not an alias of uint16_t, so Char and UInt16 are described
// separately.
TAVIX_PRIMITIVE(char16_t, Char);
TAVIX_PRIMITIVE(int8_t, SByte);
TAVIX_PRIMITIVE(uint8_t, Byte);
TAVIX_PRIMITIVE(int16_t, Int16);
TAVIX_PRIMITIVE(uint16_t, UInt16);
TAVIX_PRIMITIVE(int32_t, Int32);
TAVIX_PRIMITIVE(uint32_t, UInt32);
TAVIX_PRIMITIVE(int64_t, Int64);
TAVIX_PRIMITIVE(uint64_t, UInt64);
TAVIX_PRIMITIVE(float, Single);
TAVIX_PRIMITIVE(double, Double);
TAVIX_PRIMITIVE(void*, IntPtr);
#undef TAVIX_PRIMITIVE
}  // namespace
