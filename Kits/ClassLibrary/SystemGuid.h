#pragma once
// System.Guid, as far as scripts make fresh ones: NewGuid's random (version 4)
// identifier in its 36-character hyphenated text form.

#include "Kits/ClassLibrary/SystemString.h"

namespace System
{
// Guid.NewGuid().ToString(): 32 lower-case hexadecimal digits in groups of
// 8, 4, 4, 4 and 12, from the system's random source.
String* NewGuidText();
}  // namespace System
