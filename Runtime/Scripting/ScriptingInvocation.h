#pragma once
// Every call from engine code into a managed method: build one on the stack,
// add arguments, invoke, read the result and the exception. An exception never
// escapes: it is stored, logged with the context object unless logException
// was switched off, and the result is null. The calling thread must be
// attached to the script runtime.

#include "Runtime/ObjectTypes/ScriptingTypes.h"
#include "Runtime/Scripting/ScriptingArguments.h"

class Object;

class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs() = default;
    explicit ScriptingInvocationNoArgs(ScriptingMethodPtr method_) : method(method_) {}
    virtual ~ScriptingInvocationNoArgs() = default;

    // Clears *exception, calls, and answers the result (value types boxed, null
    // without a result or when the method threw).
    virtual ScriptingObjectPtr InvokeWithException(ScriptingExceptionPtr* exception);
    virtual bool Check() { return true; }
    // Inline, so that an invocation whose type the caller knows (a local one,
    // as the script messages use) calls InvokeWithException directly.
    ScriptingObjectPtr Invoke()
    {
        ScriptingExceptionPtr thrown = nullptr;
        return InvokeWithException(&thrown);
    }

    ScriptingMethodPtr method = nullptr;  // null when a lookup by name failed
    ScriptingObjectPtr object = nullptr;  // the target; null for static methods
    int32_t objectInstanceIDContextForException = 0;
    bool logException = true;
    ScriptingExceptionPtr exception = nullptr;  // of the last invocation

protected:
    // Stores and (when asked) logs the exception; the result or null.
    ScriptingObjectPtr Finish(ScriptingObjectPtr result, ScriptingExceptionPtr* thrown);
};

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation() = default;
    explicit ScriptingInvocation(ScriptingMethodPtr method_) : ScriptingInvocationNoArgs(method_) {}
    // The first method of the object's class (bases searched) with the name.
    ScriptingInvocation(ScriptingObjectPtr target, const char* methodName);
    // The class's method with the name; no target.
    ScriptingInvocation(ScriptingClassPtr klass, const char* methodName);
    ScriptingInvocation(const char* assembly, const char* nameSpace, const char* className,
                        const char* methodName);

    void AddBoolean(bool value) { arguments.AddBoolean(value); }
    void AddInt(int32_t value) { arguments.AddInt(value); }
    void AddFloat(float value) { arguments.AddFloat(value); }
    void AddString(const char* text) { arguments.AddString(text); }
    void AddString(const EngineString& text) { arguments.AddString(text); }
    void AddObject(ScriptingObjectPtr value) { arguments.AddObject(value); }
    void AddArray(ScriptingArrayPtr value) { arguments.AddArray(value); }
    void AddStruct(void* data) { arguments.AddStruct(data); }

    ScriptingObjectPtr InvokeWithException(ScriptingExceptionPtr* exception) override;
    // Whether the argument count equals the method's parameter count.
    bool Check() override;
    // True only when no exception came and the method answered true.
    bool InvokeReturnBool();
    // Passes no more arguments than the method has parameters.
    void AdjustArgumentCount();
    // Invokes only when Check passes, else answers null without calling.
    ScriptingObjectPtr CheckAndInvoke();
    // Calls the method with the engine object's wrapper as its one argument.
    static ScriptingObjectPtr InvokeWithEngineObject(ScriptingMethodPtr method, Object* object);

    ScriptingArguments arguments;

private:
    ScriptingObjectPtr InvokeCore(ScriptingExceptionPtr* exception, bool convert);
};
