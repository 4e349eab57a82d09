#pragma once
// The opaque handles through which the engine sees the script runtime. Lean:
// include it wherever a handle is stored; the operations are in
// Runtime/Scripting/Scripting.h.

#include <cstdint>

struct ScriptingClass;
struct ScriptingMethod;
struct ScriptingField;
struct ScriptingType;
struct ScriptingImage;
struct ScriptingDomain;
struct ScriptingThread;
struct ScriptingLivenessState;

namespace System
{
class Object;
class String;
class Array;
class Exception;
class Type;
}  // namespace System

using ScriptingObjectPtr = System::Object*;
using ScriptingStringPtr = System::String*;
using ScriptingArrayPtr = System::Array*;
using ScriptingExceptionPtr = System::Exception*;
using ScriptingSystemTypeObjectPtr = System::Type*;
using ScriptingClassPtr = ScriptingClass*;
using ScriptingMethodPtr = const ScriptingMethod*;
using ScriptingFieldPtr = const ScriptingField*;
using ScriptingTypePtr = const ScriptingType*;
using ScriptingImagePtr = ScriptingImage*;
using ScriptingDomainPtr = ScriptingDomain*;
using ScriptingThreadPtr = ScriptingThread*;
using ScriptingGCHandle = uint32_t;

// A method as the engine stores and passes it: the runtime's method and a
// second word, which is always 0.
struct ScriptingMethodRef
{
    ScriptingMethodPtr method = nullptr;
    uintptr_t second = 0;
};
