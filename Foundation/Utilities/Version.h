#pragma once
// Packed version numbers: "2.6.1f3" packs to 0x02618003. Most significant
// first: major tens and units, minor, fix, release type, build hundreds, tens,
// units, one hex digit each. Later versions give larger numbers (compare them
// as signed 32-bit integers).

#include <string_view>

int VersionStringToNumber(std::string_view text);
