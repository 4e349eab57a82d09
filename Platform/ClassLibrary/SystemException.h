#pragma once
// System.Exception and the exceptions that the engine raises, and the C++
// exception that carries a managed exception through C++ frames.

#include "Platform/ClassLibrary/SystemObject.h"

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
    X(Method, get_Message)                                                                         \
    X(Method, get_InnerException)                                                                  \
    X(Method, get_StackTrace)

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

class SystemException : public Exception
{
    TAVIX_MANAGED_CLASS(SystemException, Exception)
};

class NullReferenceException : public SystemException
{
    TAVIX_MANAGED_CLASS(NullReferenceException, SystemException)
};

class ArgumentException : public SystemException
{
    TAVIX_MANAGED_CLASS(ArgumentException, SystemException)
};

class ArgumentNullException : public ArgumentException
{
    TAVIX_MANAGED_CLASS(ArgumentNullException, ArgumentException)
};

class ArgumentOutOfRangeException : public ArgumentException
{
    TAVIX_MANAGED_CLASS(ArgumentOutOfRangeException, ArgumentException)
};

class IndexOutOfRangeException : public SystemException
{
    TAVIX_MANAGED_CLASS(IndexOutOfRangeException, SystemException)
};

class FormatException : public SystemException
{
    TAVIX_MANAGED_CLASS(FormatException, SystemException)
};

class InvalidOperationException : public SystemException
{
    TAVIX_MANAGED_CLASS(InvalidOperationException, SystemException)
};

class ObjectDisposedException : public InvalidOperationException
{
    TAVIX_MANAGED_CLASS(ObjectDisposedException, InvalidOperationException)
};

class ArithmeticException : public SystemException
{
    TAVIX_MANAGED_CLASS(ArithmeticException, SystemException)
};

class OverflowException : public ArithmeticException
{
    TAVIX_MANAGED_CLASS(OverflowException, ArithmeticException)
};

class InvalidCastException : public SystemException
{
    TAVIX_MANAGED_CLASS(InvalidCastException, SystemException)
};

class MemberAccessException : public SystemException
{
    TAVIX_MANAGED_CLASS(MemberAccessException, SystemException)
};

class MissingMemberException : public MemberAccessException
{
    TAVIX_MANAGED_CLASS(MissingMemberException, MemberAccessException)
};

class MissingMethodException : public MissingMemberException
{
    TAVIX_MANAGED_CLASS(MissingMethodException, MissingMemberException)
};

class NotSupportedException : public SystemException
{
    TAVIX_MANAGED_CLASS(NotSupportedException, SystemException)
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
};
}  // namespace Collections::Generic

namespace Reflection
{
// Wraps an exception that a method invoked through reflection raised.
class TargetInvocationException : public Exception
{
    TAVIX_MANAGED_CLASS(TargetInvocationException, Exception)
};

class AmbiguousMatchException : public SystemException
{
    TAVIX_MANAGED_CLASS(AmbiguousMatchException, SystemException)
};
}  // namespace Reflection

namespace Security
{
class SecurityException : public SystemException
{
    TAVIX_MANAGED_CLASS(SecurityException, SystemException)
};
}  // namespace Security
}  // namespace System

// What a managed exception is thrown as. It holds the exception object through
// a pinned GC handle: the collector does not scan C++ exception objects.
// Managed code catches it and tests the exception's class:
//   catch (const ScriptingThrownException& e)
//   {
//       if (auto* a = As<System::ArgumentException>(e.GetException())) ... else throw;
//   }
class ScriptingThrownException
{
public:
    explicit ScriptingThrownException(System::Exception* exception);
    ScriptingThrownException(const ScriptingThrownException& other);
    ScriptingThrownException& operator=(const ScriptingThrownException&) = delete;
    ~ScriptingThrownException();

    System::Exception* GetException() const;

private:
    uint32_t m_Handle;
};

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
