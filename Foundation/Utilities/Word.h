#pragma once
// Small text routines over bytes. Case folding touches only the ASCII letters.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Foundation/Utilities/EngineString.h"

using EngineStringVector = std::vector<EngineString, stl_allocator<EngineString, kMemSTL>>;

// Comparison.
bool BeginsWith(std::string_view text, std::string_view prefix);
int StrCmp(const char* a, const char* b);   // difference of the first unequal unsigned bytes
int StrICmp(const char* a, const char* b);  // the same after folding A-Z to a-z

// Copy with 'a'-'z' raised to 'A'-'Z'; every other byte unchanged.
EngineString ToUpper(std::string_view text);

// Conversion.
int StringToInt(const char* text);
EngineString IntToString(int value);
// Sign, digits, optionally '.' and digits; no exponent, no blanks. consumed (may
// be null) receives the number of characters read.
float SimpleStringToFloat(const char* text, int* consumed);
EngineString BytesToHexString(const uint8_t bytes[16]);
void BytesToHex(const void* bytes, size_t count, char* out);  // writes 2 * count characters
EngineString BytesToHex(const void* bytes, size_t count);
// Reads count bytes from 2 * count hex digits, high nibble first. Answers false,
// writing nothing, when the text ends early or holds a character that is not a
// hex digit.
bool HexToBytes(std::string_view text, size_t count, void* out);

// Editing.
EngineString Trim(std::string_view text, std::string_view characters);
// Appends the non-empty pieces between separators to out. Once maxCount - 1
// pieces are taken, the rest of the text after that piece's separator is
// appended whole; maxCount <= 0 means no limit.
void SplitString(std::string_view text, char separator, EngineStringVector& out, int maxCount = 0);
EngineString JoinWithSeparator(std::string_view a, std::string_view separator, std::string_view b);
EngineString ConcatenateStrings(const char* a, const char* b);
EngineString ConcatenateStrings(const EngineString& a, const char* b);
