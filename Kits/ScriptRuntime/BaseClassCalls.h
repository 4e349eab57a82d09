#pragma once
// What the runtime asks of the base classes over it (System.Object, Exception
// and Type, which the class library registers): it runs finalizers, fills in
// the exceptions it raises and ties a type object to its class. The class
// library (TavixClassLibrary) installs these from its static constructor
// (Kits/ClassLibrary/SystemObject.cpp), before the runtime starts. The runtime
// itself lays out strings and arrays (ScriptingObjectLayout.h).

#include "Foundation/CallTable/CallTable.h"

struct ScriptingClass;
namespace System
{
class Object;
class Exception;
class String;
class Type;
}  // namespace System

struct BaseClassCalls
{
    // Runs the object's Finalize (its class's override); a managed exception
    // of the finalizer passes through.
    void (*finalize)(System::Object* object);
    void (*setExceptionMessage)(System::Exception* exception, System::String* message);
    void (*setExceptionStackTrace)(System::Exception* exception, System::String* stackTrace);
    // Ties a new type object to the class it describes, and reads it back.
    void (*setClassOfType)(System::Type* type, ScriptingClass* klass);
    ScriptingClass* (*classOfType)(const System::Type* type);
};

extern constinit CallTable<BaseClassCalls> g_BaseClassCalls;
