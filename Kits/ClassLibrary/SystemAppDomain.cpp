#include "Kits/ClassLibrary/SystemAppDomain.h"

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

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

TAVIX_MANAGED_CLASS_REGISTRATION(System::UnhandledExceptionEventArgs, "mscorlib", "System",
                                 "UnhandledExceptionEventArgs",
                                 UNHANDLED_EXCEPTION_EVENT_ARGS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(System::UnhandledExceptionEventHandler, "mscorlib", "System",
                                 "UnhandledExceptionEventHandler", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(System::AppDomain, "mscorlib", "System", "AppDomain",
                                 APP_DOMAIN_MEMBERS);
