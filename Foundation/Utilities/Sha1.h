#pragma once
// SHA-1 digests as text (names download-cache entries).

#include <cstddef>
#include <string>

// The SHA-1 digest of the bytes as 40 lowercase hex digits, first byte first.
std::string Sha1HexString(const void* data, size_t length);
