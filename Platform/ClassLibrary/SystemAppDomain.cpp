#include "Platform/ClassLibrary/SystemAppDomain.h"

#include "Platform/ClassLibrary/SystemException.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace System
{
AppDomain* AppDomain::s_CurrentDomain = nullptr;

namespace
{
void RaiseForRuntime(Exception* exception)
{
    AppDomain::RaiseUnhandledException(exception);
}
}  // namespace

AppDomain* AppDomain::get_CurrentDomain()
{
    // Made on the main thread by the first caller; the runtime has one domain.
    if (s_CurrentDomain == nullptr)
        s_CurrentDomain = New<AppDomain>();
    return s_CurrentDomain;
}

void AppDomain::add_UnhandledException(UnhandledExceptionEventHandler* handler)
{
    m_UnhandledException = UnhandledExceptionEventHandler::Combine(m_UnhandledException, handler);
    ScriptRuntimeSetUnhandledExceptionHandler(&RaiseForRuntime);
}

void AppDomain::remove_UnhandledException(UnhandledExceptionEventHandler* handler)
{
    m_UnhandledException = UnhandledExceptionEventHandler::Remove(m_UnhandledException, handler);
}

bool AppDomain::RaiseUnhandledException(Object* exception)
{
    UnhandledExceptionEventHandler* handler = get_CurrentDomain()->m_UnhandledException;
    if (handler == nullptr)
        return false;
    handler->Invoke(get_CurrentDomain(), New<UnhandledExceptionEventArgs>(exception, true));
    return true;
}
}  // namespace System

TAVIX_MANAGED_CLASS_METADATA(System::UnhandledExceptionEventArgs, "mscorlib", "System",
                             "UnhandledExceptionEventArgs")
{
    using System::UnhandledExceptionEventArgs;
    b.Field("m_ExceptionObject", &UnhandledExceptionEventArgs::m_ExceptionObject,
            kScriptingFieldPrivate);
    b.Field("m_IsTerminating", &UnhandledExceptionEventArgs::m_IsTerminating,
            kScriptingFieldPrivate);
    b.Method(".ctor", &UnhandledExceptionEventArgs::ctor);
    b.Method("get_ExceptionObject", &UnhandledExceptionEventArgs::get_ExceptionObject);
    b.Method("get_IsTerminating", &UnhandledExceptionEventArgs::get_IsTerminating);
}

TAVIX_MANAGED_CLASS_METADATA(System::UnhandledExceptionEventHandler, "mscorlib", "System",
                             "UnhandledExceptionEventHandler")
{
}

TAVIX_MANAGED_CLASS_METADATA(System::AppDomain, "mscorlib", "System", "AppDomain")
{
    using System::AppDomain;
    b.Field("m_UnhandledException", &AppDomain::m_UnhandledException, kScriptingFieldPrivate);
    b.StaticField("s_CurrentDomain", &AppDomain::s_CurrentDomain, kScriptingFieldPrivate);
    b.Method("get_CurrentDomain", &AppDomain::get_CurrentDomain);
    b.Method("add_UnhandledException", &AppDomain::add_UnhandledException);
    b.Method("remove_UnhandledException", &AppDomain::remove_UnhandledException);
}
