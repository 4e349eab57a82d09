#pragma once
// Once-per-process start-up and shutdown of the runtime, called by the front end
// (and by every test and benchmark executable).

void RuntimeInitialize();
void RuntimeCleanup();
bool IsRuntimeInitialized();
