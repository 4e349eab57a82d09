#pragma once
// The machine's memory.

// Installed memory in MB, read once; 0 when it cannot be determined.
int GetPhysicalMemoryMB();
