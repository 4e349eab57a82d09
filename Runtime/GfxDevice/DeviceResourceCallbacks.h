#pragma once
// The graphics device's two resource callback lists: modules put a function
// into the first free of 24 slots of one list for releasing the resources they
// keep on the device and of the other for making them again.

#include "Runtime/ObjectModel/CallbackArray.h"

struct DeviceResourceCallbacks
{
    CallbackArray<void()> releaseResources;
    CallbackArray<void()> recreateResources;
};

DeviceResourceCallbacks& GetDeviceResourceCallbacks();
