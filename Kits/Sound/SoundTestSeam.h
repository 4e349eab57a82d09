#pragma once
// For tests only: watch every kit call in order, and make a chosen call fail.

#include "Kits/Sound/SoundTypes.h"

namespace sound::testing
{
// `observer(call, userData)` hears every call of the kit by its name, such as
// "System::init" or "Channel::setVolume", on the thread that makes it. Null stops.
using CallObserver = void (*)(const char* call, void* userData);
void SetCallObserver(CallObserver observer, void* userData);
// Every call named `call` answers `result` (without doing anything) until
// ClearFailures; null or kOK clears.
void FailCall(const char* call, Result result);
void ClearFailures();

// The number of output devices the kit sees, as if the device list had changed
// (-1: the real list again). update() reports a change to the system callback.
void OverrideDriverCount(int count);
int DriverCountOverride();

// The entry of every call: the observer hears it; the chosen fault, else kOK.
Result EnterCall(const char* call);
}  // namespace sound::testing
