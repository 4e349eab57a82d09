/*
 * Calls managed methods and gathers their outcome in one place. The constructors find a method,
 * the Add methods fill the argument block, and the invoke paths all end in Finish, which turns an
 * exception into a stored value and a null result. A null result can therefore mean no value, a
 * null value or an exception; the exception field tells the last case apart.
 */
#include "Runtime/Scripting/ScriptingInvocation.h"

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingStackTrace.h"

ScriptingObjectPtr ScriptingInvocationNoArgs::Finish(ScriptingObjectPtr result,
                                                     ScriptingExceptionPtr* thrown)
{
    if (*thrown == nullptr)
        return result;
    // Stored before logging and regardless of logException, so a caller that silenced the log can
    // still inspect it.
    exception = *thrown;
    if (logException)
        LogScriptingException(exception, objectInstanceIDContextForException, "");
    return nullptr;
}

ScriptingObjectPtr ScriptingInvocationNoArgs::InvokeWithException(ScriptingExceptionPtr* thrown)
{
    // The runtime's direct path: no argument block to fill, and no box for a
    // method without a result (the script messages). The arguments stay null.
    static void* none[ScriptingArguments::kMaxArguments] = {};
    // Reads the method's return type before calling, so the method must not be null here.
    if (method->returnType->klass == g_ScriptingBuiltinClasses[kScriptingBuiltinVoid])
    {
        ScriptRuntimeInvokeUnboxed(method, object, none, nullptr, thrown);
        return Finish(nullptr, thrown);
    }
    return Finish(ScriptRuntimeInvoke(method, object, none, thrown), thrown);
}

ScriptingInvocation::ScriptingInvocation(ScriptingObjectPtr target, const char* methodName)
{
    // With a null target the method stays null as well.
    object = target;
    if (target != nullptr)
        method = ScriptingClassFindMethod(ScriptingObjectGetClass(target), methodName, -1, 0);
}

ScriptingInvocation::ScriptingInvocation(ScriptingClassPtr klass, const char* methodName)
{
    method = ScriptingClassFindMethod(klass, methodName, -1, 0);
}

ScriptingInvocation::ScriptingInvocation(const char* assembly, const char* nameSpace,
                                         const char* className, const char* methodName)
{
    // The lookup ignores the assembly name, so a class of the same namespace and name in an
    // earlier assembly wins.
    ScriptingClassPtr klass = ScriptingClassFromName(assembly, nameSpace, className);
    method = klass != nullptr ? ScriptingClassFindMethod(klass, methodName, -1, 0) : nullptr;
}

ScriptingObjectPtr ScriptingInvocation::InvokeCore(ScriptingExceptionPtr* thrown, bool convert)
{
    *thrown = nullptr;
    // Finish judges failure by *thrown alone, so a stale value there would turn a good result into
    // null.
    return Finish(ScriptingMethodInvoke(method, object, arguments, thrown, convert), thrown);
}

ScriptingObjectPtr ScriptingInvocation::InvokeWithException(ScriptingExceptionPtr* thrown)
{
    return InvokeCore(thrown, false);
}

bool ScriptingInvocation::Check()
{
    return arguments.GetCount() == ScriptingMethodGetParameterCount(method);
}

bool ScriptingInvocation::InvokeReturnBool()
{
    ScriptingExceptionPtr thrown = nullptr;
    ScriptingObjectPtr result = InvokeWithException(&thrown);
    // The order matters: unboxing happens after both null tests. The box is read as a bool without
    // a type check, so the method must return one.
    return thrown == nullptr && result != nullptr &&
           *static_cast<const bool*>(ScriptingObjectUnbox(result));
}

void ScriptingInvocation::AdjustArgumentCount()
{
    // Drops arguments from the end: three arguments for a one-parameter method leave the first.
    // Too few are not padded, so Check still fails then.
    int32_t parameters = ScriptingMethodGetParameterCount(method);
    if (arguments.count > parameters)
        arguments.count = parameters;
}

ScriptingObjectPtr ScriptingInvocation::CheckAndInvoke()
{
    return Check() ? Invoke() : nullptr;
}

ScriptingObjectPtr ScriptingInvocation::InvokeWithEngineObject(ScriptingMethodPtr method,
                                                               Object* engineObject)
{
    ScriptingInvocation invocation(method);
    // A null engine object, or one without a wrapper, is passed as a null argument.
    invocation.AddObject(GetOrCreateScriptingObject(engineObject));
    return invocation.Invoke();
}
