#pragma once
// The engine's optional modules. They register their classes and their
// lifecycle functions in fixed orders (ModuleRegistration.h); the core never
// names what is inside them.

enum ModuleID : int
{
    kModuleCore = -1,  // not a module: the engine's own class list
    kModuleUI = 0,
    kModuleEmpty,  // has no classes and does nothing
    kModuleAnimation,
    kModuleParticleSystem,
    kModuleLegacyParticles,
    kModuleTerrain,
    kModuleNavigation,
    kModuleTerrainPhysics,
    kModulePhysics,
    kModulePhysics2D,
    kModuleAudio,
    kModuleTextRendering,
    kModuleOcclusion,
    kModuleVR,
    kModuleCount
};
