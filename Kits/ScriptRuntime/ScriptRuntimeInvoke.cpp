// Invocation of registered methods, and managed exceptions: thrown as C++
// exceptions that hold the exception object through a pinned GC handle, and
// caught at every invocation from the engine.

#include <cxxabi.h>

#include <cstring>
#include <exception>

#include "Foundation/Utilities/Logging.h"
#include "Kits/ScriptRuntime/BaseClassCalls.h"
#include "Kits/ScriptRuntime/ScriptRuntimeInternal.h"
#include "Kits/ScriptRuntime/ScriptingThrownException.h"

namespace
{
// An exception object starts with its System.Object part.
System::Object* ExceptionObject(System::Exception* exception)
{
    return reinterpret_cast<System::Object*>(exception);
}
}  // namespace

// The pinned handle keeps the exception object alive while the C++ exception is in flight. A null
// exception takes a handle too, and GetException then gives null.
ScriptingThrownException::ScriptingThrownException(System::Exception* exception)
    : m_Handle(ScriptRuntimeGCHandleNewPinned(ExceptionObject(exception)))
{
}

// A copy takes a handle of its own, because each destructor frees the one it holds. With a shared
// handle the first destructor would free the slot, and the surviving copy would read null or
// whatever object was pinned there next.
ScriptingThrownException::ScriptingThrownException(const ScriptingThrownException& other)
    : m_Handle(ScriptRuntimeGCHandleNewPinned(ExceptionObject(other.GetException())))
{
}

ScriptingThrownException::~ScriptingThrownException()
{
    ScriptRuntimeGCHandleFree(m_Handle);
}

System::Exception* ScriptingThrownException::GetException() const
{
    return reinterpret_cast<System::Exception*>(ScriptRuntimeGCHandleGetTarget(m_Handle));
}

// The innermost invocation of this thread. Frames link outwards through caller, so a walk from
// here lists the latest method first and ends at null.
__thread const ScriptRuntimeInvokeFrame* g_ScriptRuntimeInvokeTop = nullptr;

namespace
{
EngineString InvokedFramesText()
{
    EngineString text;
    for (const ScriptRuntimeInvokeFrame* frame = g_ScriptRuntimeInvokeTop; frame != nullptr;
         frame = frame->caller)
        ScriptRuntimeAppendInvokedFrame(text, frame->method);
    return text;
}

// A native exception reached the boundary: its frames are gone, the invoked
// methods are what is left.
System::Exception* WithStackTrace(System::Exception* exception)
{
    if (exception != nullptr)
    {
        EngineString text = InvokedFramesText();
        g_BaseClassCalls.Filled().setExceptionStackTrace(
            exception, ScriptRuntimeNewStringUTF8(text.c_str(), text.size()));
    }
    return exception;
}
}  // namespace

System::String* ScriptRuntimeStackTrace()
{
    void* frames[kScriptRuntimeStackTraceDepth];
    int32_t count = ScriptRuntimeCaptureNativeStack(frames, kScriptRuntimeStackTraceDepth);
    EngineString text;
    ScriptRuntimeAppendManagedFrames(text, frames, count);
    if (text.empty())
        text = InvokedFramesText();
    return ScriptRuntimeNewStringUTF8(text.c_str(), text.size());
}

void ScriptRuntimeThrow(System::Exception* exception)
{
    // The trace is taken before the throw, while the throwing frames are still on the stack; by
    // the time a handler runs they are unwound.
    if (exception != nullptr)
        g_BaseClassCalls.Filled().setExceptionStackTrace(exception, ScriptRuntimeStackTrace());
    throw ScriptingThrownException(exception);
}

System::Exception* ScriptRuntimeExceptionFromName(ScriptingImage* image, const char* nameSpace,
                                                  const char* name, const char* message)
{
    ScriptingClass* klass =
        image != nullptr ? ScriptRuntimeClassFromName(image, nameSpace, name) : nullptr;
    ScriptingClass* exceptionClass = g_ScriptingBuiltinClasses[kScriptingBuiltinException];
    // A missing image, a class that is not found or one that is not an exception ends up as the
    // built-in exception class, so the cast below holds.
    if (klass == nullptr || !ScriptRuntimeClassIsSubclassOf(klass, exceptionClass))
        klass = exceptionClass;
    auto* exception = reinterpret_cast<System::Exception*>(ScriptRuntimeNewObject(klass));
    if (const ScriptingMethod* constructor = ScriptRuntimeClassGetDefaultConstructor(klass))
        constructor->invoker(constructor, exception, nullptr);
    // Set after the constructor so that it replaces any message the constructor stored; null
    // leaves that one in place.
    if (message != nullptr)
        g_BaseClassCalls.Filled().setExceptionMessage(
            exception, ScriptRuntimeNewStringUTF8(message, std::strlen(message)));
    return exception;
}

const ScriptingMethod* ScriptRuntimeClassGetDefaultConstructor(const ScriptingClass* klass)
{
    // The search goes from the class to its bases, so the nearest parameterless instance
    // constructor wins, and a class that declares none gets an inherited one.
    for (const ScriptingClass* c = klass; c != nullptr; c = c->parent)
        for (int32_t i = 0; i < c->methodCount; ++i)
        {
            const ScriptingMethod* m = c->methods[i];
            if (m->parameterCount == 0 && (m->flags & kScriptingMethodStatic) == 0 &&
                std::strcmp(m->name, ".ctor") == 0)
                return m;
        }
    return nullptr;
}

namespace
{
System::Exception* CorlibException(const char* name, const char* message)
{
    return ScriptRuntimeExceptionFromName(ScriptRuntimeCorlibImage(), "System", name, message);
}

// The method that runs for the target, and the pointer its function expects;
// throws a managed exception when the call cannot be made.
const ScriptingMethod* Resolve(const ScriptingMethod* method, System::Object* target, void** self)
{
    // The short path skips the checks below. The adjustment is in bytes: an object at 0x1000 with
    // a thisAdjust of 16 gives a self of 0x1010.
    if (ScriptRuntimeMethodCallsDirectly(method, target))
    {
        *self = reinterpret_cast<char*>(target) + method->thisAdjust;
        return method;
    }
    if ((method->runtimeFlags & kScriptingMethodGenericDefinition) != 0)
        ScriptRuntimeThrow(CorlibException("ArgumentException",
                                           "Late bound operations cannot be performed on types or "
                                           "methods for which ContainsGenericParameters is true."));
    if ((method->flags & kScriptingMethodStatic) != 0)
    {
        // The initializer has to run before the static method does. Resolve is called inside
        // CatchAll, so an exception from the initializer reaches the engine like one from the
        // method.
        ScriptRuntimeRunClassInitializer(method->klass);
        *self = nullptr;
        return method;
    }
    if (target == nullptr)
        ScriptRuntimeThrow(CorlibException("NullReferenceException", nullptr));
    if ((method->klass->flags & kScriptingClassInterface) != 0)
    {
        // Only an interface method is looked up on the target; a method of a class runs as given.
        // The adjustment below is read from the method found, since method was reassigned.
        method = ScriptRuntimeObjectGetVirtualMethod(target, method);
        if (method == nullptr)
            ScriptRuntimeThrow(
                CorlibException("ArgumentException", "Object does not match target type."));
    }
    *self = reinterpret_cast<char*>(target) + method->thisAdjust;
    return method;
}

// Runs call() and turns every exception into the managed exception in *exception.
template <typename Call>
System::Object* CatchAll(System::Exception** exception, Call call)
{
    *exception = nullptr;
    try
    {
        return call();
    }
    catch (...)
    {
        ScriptRuntimeCatchException(exception);
    }
    return nullptr;
}

// Converts an argument given as an object to the parameter's form.
void* ConvertArgument(const ScriptingMethod* method, int32_t index, System::Object* argument,
                      void** referenceSlot, void* zeroValue)
{
    ScriptingClass* parameter = method->parameterTypes[index]->klass;
    // One bit per parameter, the lowest for the first: a mask of 5 marks parameters 0 and 2.
    bool byRef = (method->byRefMask >> index & 1) != 0;
    ScriptingClass* argumentClass = argument != nullptr ? ScriptClassOf(argument) : nullptr;
    if ((parameter->flags & kScriptingClassValueType) != 0)
    {
        if (argument == nullptr)
            return zeroValue;
        // The class must match exactly, with no numeric widening: a boxed 32-bit integer is
        // refused for a 64-bit parameter. By reference or not, the unboxed pointer is passed.
        if (argumentClass == parameter)
            return ScriptRuntimeUnbox(argument);
    }
    else if (argument == nullptr || ScriptRuntimeClassIsSubclassOf(argumentClass, parameter))
    {
        if (!byRef)
            return argument;
        *referenceSlot = argument;
        return referenceSlot;
    }
    // A null argument has returned by now, so argumentClass is not null here.
    char* parameterName = ScriptRuntimeTypeGetName(&parameter->type);
    char* argumentName = ScriptRuntimeTypeGetName(&argumentClass->type);
    EngineString message = FormatString("Object of type '%s' cannot be converted to type '%s'.",
                                        argumentName, parameterName);
    ScriptRuntimeFree(parameterName);
    ScriptRuntimeFree(argumentName);
    ScriptRuntimeThrow(CorlibException("ArgumentException", message.c_str()));
}
}  // namespace

void ScriptRuntimeCatchException(System::Exception** exception)
{
    try
    {
        // Only valid inside a catch handler: with no exception in flight, this bare throw would
        // call std::terminate. The clauses below sort the exception by type; a managed one keeps
        // the trace it got when thrown.
        throw;
    }
    catch (const ScriptingThrownException& e)
    {
        *exception = e.GetException();
    }
    catch (abi::__forced_unwind&)
    {
        // The C++ runtime uses this type to unwind a thread that is cancelled or exits. It must be
        // passed on, since the catch-all below would swallow it and stop the unwinding.
        throw;
    }
    catch (const std::exception& e)
    {
        *exception = WithStackTrace(CorlibException("Exception", e.what()));
    }
    catch (...)
    {
        *exception = WithStackTrace(CorlibException("Exception", "A native exception was thrown."));
    }
}

System::Object* ScriptRuntimeInvoke(const ScriptingMethod* method, System::Object* target,
                                    void** args, System::Exception** exception)
{
    // The frame stands outside CatchAll so that it is still linked while a handler collects the
    // invoked methods. It names the method asked for, not the one Resolve may pick.
    ScriptRuntimeInvokeFrameScope frame(method);
    return CatchAll(exception,
                    [&]
                    {
                        void* self;
                        const ScriptingMethod* m = Resolve(method, target, &self);
                        return m->invoker(m, self, args);
                    });
}

bool ScriptRuntimeInvokeUnboxedResolving(const ScriptingMethod* method, System::Object* target,
                                         void** args, void* result, System::Exception** exception)
{
    ScriptRuntimeInvokeFrameScope frame(method);
    CatchAll(exception,
             [&]
             {
                 void* self;
                 const ScriptingMethod* m = Resolve(method, target, &self);
                 m->unboxedInvoker(m, self, args, result);
                 return static_cast<System::Object*>(nullptr);
             });
    // The lambda's null says nothing about the outcome, so success is read from *exception, which
    // CatchAll cleared first.
    return *exception == nullptr;
}

System::Object* ScriptRuntimeInvokeConverting(const ScriptingMethod* method, System::Object* target,
                                              void** args, int32_t count,
                                              System::Exception** exception)
{
    ScriptRuntimeInvokeFrameScope frame(method);
    return CatchAll(
        exception,
        [&]
        {
            if (count != method->parameterCount)
                ScriptRuntimeThrow(
                    CorlibException("ArgumentException", "Parameter count mismatch."));
            void* converted[32];
            void* references[32];
            // Null for a value type parameter passes a zero value of it.
            size_t zeroSize = 16;
            // Each argument gets a zeroed slot as wide as the largest parameter, at least 16
            // bytes: value sizes 8, 24 and 4 give a width of 24, a buffer of 72 bytes, and offset
            // 48 for the third.
            for (int32_t i = 0; i < count; ++i)
                if (static_cast<size_t>(method->parameterTypes[i]->klass->valueSize) > zeroSize)
                    zeroSize = static_cast<size_t>(method->parameterTypes[i]->klass->valueSize);
            struct ZeroValue
            {
                void* memory;
                // Frees the buffer when the lambda is left, by return after the invoker has
                // finished with it or by an exception from a conversion or the method.
                ~ZeroValue() { TAVIX_FREE(kMemTempAlloc, memory); }
            } zero{
                TAVIX_MALLOC(kMemTempAlloc, zeroSize * static_cast<size_t>(count > 0 ? count : 1))};
            std::memset(zero.memory, 0, zeroSize * static_cast<size_t>(count > 0 ? count : 1));
            for (int32_t i = 0; i < count; ++i)
                converted[i] = ConvertArgument(
                    method, i, static_cast<System::Object*>(args[i]), &references[i],
                    static_cast<char*>(zero.memory) + zeroSize * static_cast<size_t>(i));
            void* self;
            // Conversion comes first, so a bad argument is reported ahead of a null target.
            const ScriptingMethod* m = Resolve(method, target, &self);
            return m->invoker(m, self, converted);
        });
}
