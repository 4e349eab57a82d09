#pragma once
// System.AppDomain: the one application domain of the runtime, with its
// unhandled-exception event. The event is raised for an exception that leaves
// managed code with no handler of its own (a finalizer's, here).

#include "Kits/ClassLibrary/SystemDelegate.h"

namespace System
{
#define UNHANDLED_EXCEPTION_EVENT_ARGS_MEMBERS(X)                                                  \
    X(Field, Object*, m_ExceptionObject, kScriptingFieldPrivate)                                   \
    X(Field, bool, m_IsTerminating, kScriptingFieldPrivate)                                        \
    X(Constructor)                                                                                 \
    X(Methods, get_ExceptionObject, get_IsTerminating)

class UnhandledExceptionEventArgs : public Object
{
    TAVIX_MANAGED_CLASS(UnhandledExceptionEventArgs, Object)

    void ctor(Object* exception, bool isTerminating)
    {
        m_ExceptionObject = exception;
        m_IsTerminating = isTerminating;
    }
    Object* get_ExceptionObject() { return m_ExceptionObject; }
    bool get_IsTerminating() { return m_IsTerminating; }

    TAVIX_MANAGED_MEMBERS(UNHANDLED_EXCEPTION_EVENT_ARGS_MEMBERS)
};

class UnhandledExceptionEventHandler final
    : public TypedDelegate<UnhandledExceptionEventHandler,
                           void(Object* sender, UnhandledExceptionEventArgs* e)>
{
    TAVIX_MANAGED_CLASS(UnhandledExceptionEventHandler, MulticastDelegate)
};

#define APP_DOMAIN_MEMBERS(X)                                                                      \
    X(Field, UnhandledExceptionEventHandler*, m_UnhandledException, kScriptingFieldPrivate)        \
    X(Static, AppDomain*, s_CurrentDomain, kScriptingFieldPrivate)                                 \
    X(Method, get_CurrentDomain)                                                                   \
    X(Event, UnhandledException)

class AppDomain : public Object
{
    TAVIX_MANAGED_CLASS(AppDomain, Object)

    static AppDomain* get_CurrentDomain();

    void add_UnhandledException(UnhandledExceptionEventHandler* handler);
    void remove_UnhandledException(UnhandledExceptionEventHandler* handler);

    // Raises the event of the current domain with the exception object; false
    // when it has no handler.
    static bool RaiseUnhandledException(Object* exception);

    TAVIX_MANAGED_MEMBERS(APP_DOMAIN_MEMBERS)
};
}  // namespace System
