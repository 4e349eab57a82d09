#pragma once
// The main thread's identity, recorded once by RuntimeInitialize.

void SetCurrentThreadAsMainThread();
bool CurrentThreadIsMainThread();
