#pragma once
// The C++ exception that carries a managed exception through C++ frames.

#include <cstdint>

namespace System
{
class Exception;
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
