#pragma once
// The core and the modules reach optional modules only through these
// interfaces. Each has one process-wide slot, filled by its module during
// engine start-up and null while the module is absent: callers ask the getter
// and skip their work on null. The module owns its interface object.

class IAnimationStateNetworkProvider;
class IAnimation;
class IEnlighten;
class IPhysics2D;
class IPhysics;
namespace TextRendering
{
class ITextRendering;
}
class IRaycast;
class ITerrainManager;
class ITerrainPhysics;
class IAudio;
class IUmbra;
class IParticleSystem;
class IVRDevice;

#define MODULE_INTERFACE(type, name)                                                               \
    type* Get##name();                                                                             \
    void Set##name(type* implementation);
#include "Runtime/ObjectModel/ModuleInterfaces.def"
#undef MODULE_INTERFACE
