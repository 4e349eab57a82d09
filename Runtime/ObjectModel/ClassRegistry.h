#pragma once
// The class registry: per class ID its base, name, instance size and factory,
// the derivation bit table built once at start-up, and the registration table
// of per-class start-up and shutdown functions run in class-ID order.

#include <cstdint>

#include "Runtime/ObjectTypes/ClassInfo.h"

using ClassRegisterInfoFunc = void (*)();
using ClassCallback = void (*)();

struct ClassRegistrationEntry
{
    ClassRegisterInfoFunc registerInfo;
    ClassCallback init;
    ClassCallback postInit;
    ClassCallback cleanup;
};

// Enters a class's functions in the registration table. A second registration
// of an ID is reported and replaces the first; an ID outside 0..302 is refused.
void RegisterClass(int classID, ClassRegisterInfoFunc registerInfo, ClassCallback init,
                   ClassCallback postInit, ClassCallback cleanup);

// Creates the class's record; the first registration of an ID wins. The base
// must already be registered (register-info functions register it first).
void RegisterClassInfo(int classID, int baseClassID, const char* name, int size,
                       ObjectFactory factory, bool isAbstract);
void RegisterObjectClassInfo();

// Sets the third flag of a registered class (the network view class sets its
// own at class initialisation); nothing for an unregistered ID. The engine
// keeps the flag with the class and reads it nowhere.
void MarkClassInfoFlag3(int classID);

// Runs every register-info function in class-ID order, then builds the
// derivation table. Once, after every RegisterClass.
void InitializeAllClasses();

void CallClassInitializers();
void CallClassPostInitializers();
void CallClassCleanupsAndFreeRegistry();

// The highest registered class ID, or -1 when none is registered.
int GetHighestRegisteredClassID();
