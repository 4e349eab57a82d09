#pragma once
// System.AppDomain: the one application domain of the runtime, with its
// unhandled-exception event. The event is raised for an exception that leaves
// managed code with no handler of its own (a finalizer's, here).

#include "Platform/ClassLibrary/SystemDelegate.h"

namespace System
{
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

    Object* m_ExceptionObject;
    bool m_IsTerminating;
};

class UnhandledExceptionEventHandler final
    : public TypedDelegate<UnhandledExceptionEventHandler,
                           void(Object* sender, UnhandledExceptionEventArgs* e)>
{
    TAVIX_MANAGED_CLASS(UnhandledExceptionEventHandler, MulticastDelegate)
};

class AppDomain : public Object
{
    TAVIX_MANAGED_CLASS(AppDomain, Object)

    static AppDomain* get_CurrentDomain();

    void add_UnhandledException(UnhandledExceptionEventHandler* handler);
    void remove_UnhandledException(UnhandledExceptionEventHandler* handler);

    // Raises the event of the current domain with the exception object; false
    // when it has no handler.
    static bool RaiseUnhandledException(Object* exception);

    UnhandledExceptionEventHandler* m_UnhandledException;

    static AppDomain* s_CurrentDomain;
};
}  // namespace System
