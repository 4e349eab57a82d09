#pragma once
// Module lifecycle: each optional module declares one ModuleRegistration with
// its lifecycle functions. At engine start the functions are put into the
// module lifecycle lists in a fixed module order; the initialise functions run
// at engine initialisation and the cleanup functions at engine shutdown.

#include "Runtime/ObjectModel/CallbackArray.h"
#include "Runtime/ObjectTypes/EngineModules.h"

struct ModuleLifecycleCallbacks
{
    CallbackArray<void()> initialize;
    CallbackArray<void()> cleanup;
    CallbackArray<void()> afterInitialize;  // run once after module initialisation
    bool done = false;
};

// Created on first access, freed by the runtime cleanup.
ModuleLifecycleCallbacks& GetModuleLifecycleCallbacks();

// A module's lifecycle functions, linked in while static constructors run.
// Declare one at namespace scope in the module's code.
struct ModuleRegistration
{
    using Function = void (*)();
    ModuleRegistration(ModuleID module, Function initialize, Function cleanup);

    ModuleID module;
    Function initialize;
    Function cleanup;
    ModuleRegistration* next;
};

// Puts every present module's functions into the initialise and cleanup lists,
// module by module in the fixed order (the UI module twice).
void InitializeModules(ModuleLifecycleCallbacks& callbacks);
// Once per table: InitializeModules, the runtime initialise pass (inits not yet
// run), then the after-initialise list.
void RunModuleInitializationOnce(ModuleLifecycleCallbacks& callbacks);

// Engine initialisation: registers the modules once and runs their initialise
// functions. Engine shutdown: runs their cleanup functions.
void InitializeEngineModules();
void CleanupEngineModules();
