#pragma once
// Number parsing of the class library (Int32.Parse, UInt64.TryParse).

#include <cstdint>

#include "Platform/ClassLibrary/SystemString.h"
#include "Runtime/Utilities/Annotations.h"

namespace System
{
// A base-10 32-bit integer with optional white space around it and one
// leading sign, as Int32.Parse reads it with the invariant culture. Throws
// System.ArgumentNullException for null, System.FormatException for any other
// text, System.OverflowException for a value outside the 32-bit range.
int32_t Int32Parse(String* text);

enum TAVIX_NODISCARD NumberParseResult
{
    kNumberParsed,
    kNumberNotANumber,
    kNumberOverflow,
};
// A base-10 unsigned 64-bit integer with optional white space around it and
// an optional '+' (UInt64.TryParse reads "-0" too). Null is not a number.
NumberParseResult UInt64Parse(String* text, uint64_t& value);
}  // namespace System
