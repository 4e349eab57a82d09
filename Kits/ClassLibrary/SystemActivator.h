#pragma once
// System.Activator: makes objects of classes known at run time.

#include "Kits/ClassLibrary/SystemObject.h"

namespace System
{
class Type;

#define ACTIVATOR_MEMBERS(X)                                                                       \
    X(Flags, kScriptingTypeAbstract | kScriptingTypeSealed)                                        \
    X(Method, CreateInstance)

class Activator final : public Object
{
    TAVIX_MANAGED_CLASS(Activator, Object)

    // A new object of the type through its public parameterless constructor (a
    // value type: a zeroed box). A null type raises ArgumentNullException; an
    // abstract class, an interface or a class without that constructor raises
    // MissingMethodException; an exception of the constructor comes wrapped in
    // TargetInvocationException.
    static Object* CreateInstance(Type* type);

private:
    [[noreturn]] static void ThrowMissingConstructor(const ScriptingClass* klass);

    TAVIX_MANAGED_MEMBERS(ACTIVATOR_MEMBERS)
};
}  // namespace System
