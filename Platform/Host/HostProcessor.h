#pragma once
// Facts about the machine's processors.

// The number of processors this process may run on (its CPU affinity, so a
// process started under taskset or in a container limited to two cores counts
// two); read once and kept after the first positive answer.
int GetProcessorCount();

// The same count read now for the calling thread, uncached: the processors of
// its affinity mask, or the online processors when the mask cannot be read.
int CountUsableProcessors();
