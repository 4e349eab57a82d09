/*
 * Links module records into a list while static constructors run, then copies their functions into
 * the lifecycle lists in a fixed order. Initialisation and cleanup both go through
 * RunModuleInitializationOnce, so the lists are filled once, whichever comes first.
 */
#include "Runtime/ObjectModel/ModuleRegistration.h"

#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
StaticObjectHolder<ModuleLifecycleCallbacks> s_ModuleLifecycleCallbacks("ModuleLifecycleCallbacks",
                                                                        "", kMemManager,
                                                                        kStaticCreateOnFirstAccess);

// constinit sets the head before any static constructor runs, so records from different source
// files can link themselves in whatever their construction order.
constinit ModuleRegistration* s_FirstModule = nullptr;

// The order in which modules enter the lifecycle lists.
constexpr ModuleID kModuleLifecycleOrder[] = {
    kModuleUI,
    kModuleEmpty,
    kModuleNavigation,
    kModuleAnimation,
    kModuleAudio,
    kModuleParticleSystem,
    kModuleLegacyParticles,
    kModulePhysics,
    kModulePhysics2D,
    kModuleTerrain,
    kModuleTerrainPhysics,
    kModuleTextRendering,
    kModuleUI,
    kModuleOcclusion,
    kModuleVR,
};

// The empty module: it has no classes and its functions do nothing.
void DoNothing()
{
}
ModuleRegistration s_EmptyModule(kModuleEmpty, &DoNothing, &DoNothing);
}  // namespace

ModuleLifecycleCallbacks& GetModuleLifecycleCallbacks()
{
    return s_ModuleLifecycleCallbacks.Get();
}

ModuleRegistration::ModuleRegistration(ModuleID module_, Function initialize_, Function cleanup_)
    : module(module_), initialize(initialize_), cleanup(cleanup_), next(s_FirstModule)
{
    s_FirstModule = this;
}

void InitializeModules(ModuleLifecycleCallbacks& callbacks)
{
    for (ModuleID module : kModuleLifecycleOrder)
    {
        // Walks the whole list for each position, so a module that is not linked in adds nothing.
        // Records are linked at the front, so within one module the last constructed comes first.
        for (const ModuleRegistration* r = s_FirstModule; r != nullptr; r = r->next)
        {
            if (r->module != module)
                continue;
            callbacks.initialize.Register(r->initialize);
            callbacks.cleanup.Register(r->cleanup);
        }
    }
}

void RunModuleInitializationOnce(ModuleLifecycleCallbacks& callbacks)
{
    if (callbacks.done)
        return;
    InitializeModules(callbacks);
    RunRuntimeInitializeCallbacks();
    // These callbacks run before the modules' own initialise functions, which
    // InitializeEngineModules invokes after this function returns.
    callbacks.afterInitialize.Invoke();
    callbacks.done = true;
}

void InitializeEngineModules()
{
    ModuleLifecycleCallbacks& callbacks = GetModuleLifecycleCallbacks();
    RunModuleInitializationOnce(callbacks);
    callbacks.initialize.Invoke();
}

void CleanupEngineModules()
{
    ModuleLifecycleCallbacks& callbacks = GetModuleLifecycleCallbacks();
    RunModuleInitializationOnce(callbacks);
    callbacks.cleanup.Invoke();
}
