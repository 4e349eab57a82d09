/*
 * Raises the common managed exceptions with their fixed messages, writes an exception as text,
 * checks casts and registers the exception classes. The helpers build the managed message string,
 * wrap it in a new exception and throw it, so control does not come back to the caller. A failed
 * checked cast goes through the same path, naming both types in its message.
 */
#include "Kits/ClassLibrary/SystemException.h"

#include "Kits/ClassLibrary/SystemNotImplementedException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptRuntimeMetadata.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

#include <string>

namespace System
{
void ThrowArgumentOutOfRangeException()
{
    Throw(New<ArgumentOutOfRangeException>(String::New(
        "Index was out of range. Must be non-negative and less than the size of the collection.")));
}

// The name goes on a second line of the message: "key" gives "Value cannot be null." and then
// "Parameter name: key". parameterName must not be null, since it is appended to a std::string.
void ThrowArgumentNullException(const char* parameterName)
{
    std::string message = std::string("Value cannot be null.\nParameter name: ") + parameterName;
    Throw(New<ArgumentNullException>(String::New(message.c_str())));
}

// Hands the inner exception to the new one along with the message, so that the original failure
// travels with it.
void ThrowTargetInvocationException(Exception* inner)
{
    Throw(New<Reflection::TargetInvocationException>(
        String::New("Exception has been thrown by the target of an invocation."), inner));
}

void ThrowNotSupportedException()
{
    Throw(New<NotSupportedException>(String::New("Specified method is not supported.")));
}

void ThrowNotImplementedException()
{
    Throw(New<NotImplementedException>(String::New("The method or operation is not implemented.")));
}

// Gives the type's full name, then a colon and the message, as in "System.FormatException: Bad
// digit". A null or empty message leaves the name alone, without the colon.
String* Exception::ToString()
{
    std::string text = TypeFullName(GetScriptingClass());
    if (m_Message != nullptr && m_Message->get_Length() > 0)
    {
        text += ": ";
        text += m_Message->ToUTF8();
    }
    return String::New(text.c_str(), text.size());
}

// Null passes any cast. ScriptRuntimeCastTo serves only as the test here: the caller gets back the
// pointer it gave, not the one the cast answers.
Object* CheckedCast(Object* object, ScriptingClass* klass)
{
    if (object == nullptr || ScriptRuntimeCastTo(object, klass) != nullptr)
        return object;
    // No return follows because ThrowInvalidCast always throws.
    ThrowInvalidCast(ScriptRuntimeObjectGetClass(object), klass);
}

// Takes classes rather than objects, so both must be non-null; CheckedCast calls it only once it
// has a real object to take the source class from.
void ThrowInvalidCast(const ScriptingClass* from, const ScriptingClass* to)
{
    std::string message = "Cannot cast from source type " + TypeFullName(from) +
                          " to destination type " + TypeFullName(to) + ".";
    Throw(New<InvalidCastException>(String::New(message.c_str())));
}
}  // namespace System

TAVIX_MANAGED_CLASS_REGISTRATION(System::Exception, "mscorlib", "System", "Exception",
                                 EXCEPTION_MEMBERS);

// Registers an exception that has no member list of its own: all of these share
// DERIVED_EXCEPTION_MEMBERS and the mscorlib assembly. One with other members needs the full
// registration macro, as Exception has above.
#define TAVIX_EXCEPTION_REGISTRATION(Type, nameSpace, name)                                        \
    TAVIX_MANAGED_CLASS_REGISTRATION(Type, "mscorlib", nameSpace, name, DERIVED_EXCEPTION_MEMBERS);
// The C++ type and its managed namespace and name are written separately, so a rename has to
// change both.
TAVIX_EXCEPTION_REGISTRATION(System::SystemException, "System", "SystemException")
TAVIX_EXCEPTION_REGISTRATION(System::NullReferenceException, "System", "NullReferenceException")
TAVIX_EXCEPTION_REGISTRATION(System::ArgumentException, "System", "ArgumentException")
TAVIX_EXCEPTION_REGISTRATION(System::ArgumentNullException, "System", "ArgumentNullException")
TAVIX_EXCEPTION_REGISTRATION(System::ArgumentOutOfRangeException, "System",
                             "ArgumentOutOfRangeException")
TAVIX_EXCEPTION_REGISTRATION(System::IndexOutOfRangeException, "System", "IndexOutOfRangeException")
TAVIX_EXCEPTION_REGISTRATION(System::FormatException, "System", "FormatException")
TAVIX_EXCEPTION_REGISTRATION(System::InvalidOperationException, "System",
                             "InvalidOperationException")
TAVIX_EXCEPTION_REGISTRATION(System::ArithmeticException, "System", "ArithmeticException")
TAVIX_EXCEPTION_REGISTRATION(System::OverflowException, "System", "OverflowException")
TAVIX_EXCEPTION_REGISTRATION(System::InvalidCastException, "System", "InvalidCastException")
TAVIX_EXCEPTION_REGISTRATION(System::MemberAccessException, "System", "MemberAccessException")
TAVIX_EXCEPTION_REGISTRATION(System::MissingMemberException, "System", "MissingMemberException")
TAVIX_EXCEPTION_REGISTRATION(System::MissingMethodException, "System", "MissingMethodException")
TAVIX_EXCEPTION_REGISTRATION(System::NotSupportedException, "System", "NotSupportedException")
TAVIX_EXCEPTION_REGISTRATION(System::ObjectDisposedException, "System", "ObjectDisposedException")
TAVIX_EXCEPTION_REGISTRATION(System::NotImplementedException, "System", "NotImplementedException")
TAVIX_EXCEPTION_REGISTRATION(System::Collections::Generic::KeyNotFoundException,
                             "System.Collections.Generic", "KeyNotFoundException")
TAVIX_EXCEPTION_REGISTRATION(System::Reflection::TargetInvocationException, "System.Reflection",
                             "TargetInvocationException")
TAVIX_EXCEPTION_REGISTRATION(System::Reflection::AmbiguousMatchException, "System.Reflection",
                             "AmbiguousMatchException")
TAVIX_EXCEPTION_REGISTRATION(System::Security::SecurityException, "System.Security",
                             "SecurityException")
#undef TAVIX_EXCEPTION_REGISTRATION
