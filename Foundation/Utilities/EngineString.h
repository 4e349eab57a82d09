#pragma once
// The engine's narrow strings: EngineString lives in label String, TempString in
// the calling thread's temporary memory (label TempAlloc) for text that lives
// only within one operation.

#include <string>

#include "Foundation/Utilities/STLAllocator.h"

using EngineString =
    std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemString, 16>>;
using TempString =
    std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemTempAlloc, 16>>;
