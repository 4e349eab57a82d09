#pragma once
// System.Exception and the exceptions that the engine raises, and the C++
// exception that carries a managed exception through C++ frames.

#include "Kits/ClassLibrary/SystemObject.h"
#include "Kits/ScriptRuntime/ScriptingThrownException.h"

namespace System
{
#define EXCEPTION_MEMBERS(X)                                                                       \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, String*, m_Message, kScriptingFieldPrivate)                                           \
    X(Field, Exception*, m_InnerException, kScriptingFieldPrivate)                                 \
    X(Field, String*, m_StackTrace, kScriptingFieldPrivate)                                        \
    X(MethodAs, ".ctor", static_cast<void (Exception::*)()>(&Exception::ctor))                     \
    X(MethodAs, ".ctor", static_cast<void (Exception::*)(System::String*)>(&Exception::ctor))      \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (Exception::*)(System::String*, Exception*)>(&Exception::ctor))             \
    X(Methods, get_Message, get_InnerException, get_StackTrace)

class Exception : public Object
{
    TAVIX_MANAGED_CLASS(Exception, Object)

    void ctor() {}
    void ctor(String* message) { m_Message = message; }
    void ctor(String* message, Exception* innerException)
    {
        m_Message = message;
        m_InnerException = innerException;
    }

    String* get_Message() { return m_Message; }
    Exception* get_InnerException() { return m_InnerException; }
    String* get_StackTrace() { return m_StackTrace; }
    // The class's full name, then ": " and the message when there is one.
    String* ToString() override;

    TAVIX_MANAGED_MEMBERS(EXCEPTION_MEMBERS)
};

// The exceptions below add nothing to Exception but their class.
#define DERIVED_EXCEPTION_MEMBERS(X) X(Flags, kScriptingTypeSerializable)

class SystemException : public Exception
{
    TAVIX_MANAGED_CLASS(SystemException, Exception)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};

class NullReferenceException : public SystemException
{
    TAVIX_MANAGED_CLASS(NullReferenceException, SystemException)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};

class ArgumentException : public SystemException
{
    TAVIX_MANAGED_CLASS(ArgumentException, SystemException)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};

class ArgumentNullException : public ArgumentException
{
    TAVIX_MANAGED_CLASS(ArgumentNullException, ArgumentException)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};

class ArgumentOutOfRangeException : public ArgumentException
{
    TAVIX_MANAGED_CLASS(ArgumentOutOfRangeException, ArgumentException)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};

class IndexOutOfRangeException : public SystemException
{
    TAVIX_MANAGED_CLASS(IndexOutOfRangeException, SystemException)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};

class FormatException : public SystemException
{
    TAVIX_MANAGED_CLASS(FormatException, SystemException)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};

class InvalidOperationException : public SystemException
{
    TAVIX_MANAGED_CLASS(InvalidOperationException, SystemException)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};

class ObjectDisposedException : public InvalidOperationException
{
    TAVIX_MANAGED_CLASS(ObjectDisposedException, InvalidOperationException)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};

class ArithmeticException : public SystemException
{
    TAVIX_MANAGED_CLASS(ArithmeticException, SystemException)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};

class OverflowException : public ArithmeticException
{
    TAVIX_MANAGED_CLASS(OverflowException, ArithmeticException)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};

class InvalidCastException : public SystemException
{
    TAVIX_MANAGED_CLASS(InvalidCastException, SystemException)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};

class MemberAccessException : public SystemException
{
    TAVIX_MANAGED_CLASS(MemberAccessException, SystemException)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};

class MissingMemberException : public MemberAccessException
{
    TAVIX_MANAGED_CLASS(MissingMemberException, MemberAccessException)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};

class MissingMethodException : public MissingMemberException
{
    TAVIX_MANAGED_CLASS(MissingMethodException, MissingMemberException)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};

class NotSupportedException : public SystemException
{
    TAVIX_MANAGED_CLASS(NotSupportedException, SystemException)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};

// Throws System.ArgumentOutOfRangeException with the collections' message.
[[noreturn]] void ThrowArgumentOutOfRangeException();

// Throws System.ArgumentNullException naming the parameter.
[[noreturn]] void ThrowArgumentNullException(const char* parameterName);

// Throws System.Reflection.TargetInvocationException around an exception that
// an invoked method raised.
[[noreturn]] void ThrowTargetInvocationException(Exception* inner);

// Throws System.NotSupportedException with the runtime's message.
[[noreturn]] void ThrowNotSupportedException();

namespace Collections::Generic
{
class KeyNotFoundException : public SystemException
{
    TAVIX_MANAGED_CLASS(KeyNotFoundException, SystemException)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};
}  // namespace Collections::Generic

namespace Reflection
{
// Wraps an exception that a method invoked through reflection raised.
class TargetInvocationException : public Exception
{
    TAVIX_MANAGED_CLASS(TargetInvocationException, Exception)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};

class AmbiguousMatchException : public SystemException
{
    TAVIX_MANAGED_CLASS(AmbiguousMatchException, SystemException)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};
}  // namespace Reflection

namespace Security
{
class SecurityException : public SystemException
{
    TAVIX_MANAGED_CLASS(SecurityException, SystemException)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};
}  // namespace Security
}  // namespace System

// Throws the exception into the scripts (the managed "throw").
[[noreturn]] inline void Throw(System::Exception* exception)
{
    ScriptRuntimeThrow(exception);
}

namespace System
{
// The managed cast to a class: null stays null, an object of the class or a
// derived class passes, any other object raises InvalidCastException naming
// both classes.
Object* CheckedCast(Object* object, ScriptingClass* klass);
// Raises InvalidCastException naming the object's class and the class asked for.
[[noreturn]] void ThrowInvalidCast(const ScriptingClass* from, const ScriptingClass* to);
}  // namespace System
