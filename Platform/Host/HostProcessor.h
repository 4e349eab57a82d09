#pragma once
// Facts about the machine's processors.

// The number of processors the system reports; read once and kept after the
// first positive answer.
int GetProcessorCount();
