#pragma once
// Number parsing and formatting of the class library (Int32.Parse and
// TryParse, UInt64.TryParse, Single and Double TryParse and ToString), all in
// the invariant culture, so that a number's text is the same on every machine.

#include <cstdint>

#include "Foundation/Utilities/Annotations.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace System
{
// A base-10 32-bit integer with optional white space around it and one
// leading sign, as Int32.Parse reads it with the invariant culture. Throws
// System.ArgumentNullException for null, System.FormatException for any other
// text, System.OverflowException for a value outside the 32-bit range.
int32_t Int32Parse(String* text);

// Int32.TryParse: the same text as Int32Parse reads; false (and 0) otherwise.
bool Int32TryParse(String* text, int32_t& value);

// Double.TryParse and Single.TryParse with every number style: white space
// around, a leading or trailing sign or parentheses, the currency sign U+00A4,
// thousands separators (','), a decimal point ('.'), an exponent, and the
// words Infinity, -Infinity and NaN. False (and 0) for anything else, and for
// a single whose value lies beyond the float range.
bool DoubleTryParse(String* text, double& value);
bool SingleTryParse(String* text, float& value);

// The shortest text that reads back to the same value ("1.5", "0.1", "1E+20",
// "Infinity", "NaN").
String* DoubleToText(double value);
String* SingleToText(float value);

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
