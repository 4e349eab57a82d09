#pragma once
// Number parsing of the class library (Int32.Parse).

#include <cstdint>

#include "Platform/ClassLibrary/SystemString.h"

namespace System
{
// A base-10 32-bit integer with optional white space around it and one
// leading sign, as Int32.Parse reads it with the invariant culture. Throws
// System.ArgumentNullException for null, System.FormatException for any other
// text, System.OverflowException for a value outside the 32-bit range.
int32_t Int32Parse(String* text);
}  // namespace System
