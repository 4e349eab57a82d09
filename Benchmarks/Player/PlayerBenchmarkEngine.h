#pragma once
// The engine of the player benchmarks: started once, as the player starts it
// (no data, no graphics device), on first use, and taken down after the run.

void EnsurePlayerBenchmarkEngine();
