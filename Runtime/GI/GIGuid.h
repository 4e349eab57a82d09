#pragma once
// The texts of GI hashes and GUIDs. Both are 16 bytes laid out as two 64-bit
// words and convert into each other by copying them.

#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/Hash128.h"

// 32 lowercase hex digits, two per byte in memory order.
EngineString GIHashToString(const Hash128& hash);
// 32 lowercase hex digits: the high and low halves of the first word, then of
// the second, eight digits each.
EngineString GIGuidToString(const Hash128& guid);
