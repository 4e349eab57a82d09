#pragma once
// System.Convert: the general conversions of an object to a number or a
// Boolean, with the base library's errors, and Base64 text of bytes.

#include <cstdint>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace System
{
// Null gives 0 or false. A boxed Boolean, integer or floating-point number
// converts by value (floating-point rounded to even); a value outside the
// target's range raises System.OverflowException; a string is parsed
// (System.FormatException when it does not read as the target); an object of
// any other class raises System.InvalidCastException.
int32_t ConvertToInt32(Object* value);
uint16_t ConvertToUInt16(Object* value);
uint64_t ConvertToUInt64(Object* value);
bool ConvertToBoolean(Object* value);

// The standard Base64 alphabet with '=' padding; null raises
// System.ArgumentNullException.
String* ConvertToBase64String(ArrayOf<uint8_t>* bytes);
// The bytes of Base64 text (white space ignored, '=' padding); text that is
// not Base64 raises System.FormatException, null System.ArgumentNullException.
ArrayOf<uint8_t>* ConvertFromBase64String(String* text);
}  // namespace System
