#pragma once
// Random UUIDs, standing in for the platform's UUID generator.

#include <cstdint>

// 16 random bytes (a version-4 UUID) from libuuid.
void HostGenerateUUID(uint8_t bytes[16]);
