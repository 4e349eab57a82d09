/*
 * Looks up a managed method by name on each call and invokes it without arguments on one style,
 * returning quietly when anything it needs is absent.
 */
#include "Runtime/ScriptFields/ScriptBuiltinValues.h"

#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

void CallGUIStyleAfterDeserialize(ScriptingObjectPtr style)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    // The style can be null when its slot holds no wrapper.
    if (style == nullptr || common == nullptr || common->guiStyle == nullptr)
        return;
    ScriptingMethodPtr method = ScriptingClassFindMethod(
        common->guiStyle, "InternalOnAfterDeserialize", -1, kScriptingFindInstanceOnly);
    if (method == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = style;
    invocation.Invoke();
}
