/*
 * Collects class registrations during static construction and later feeds them to the registry.
 * Each node's constructor links itself into one global list; RegisterAllClasses then passes the
 * core classes to RegisterClass, followed by the module classes in the order of kModuleClassOrder.
 */
#include "Runtime/ObjectModel/ClassRegistration.h"

namespace
{
// Filled by static constructors, so it needs no constructor itself.
constinit ClassRegistrationNode* s_FirstNode = nullptr;

// The order in which the module class lists are registered.
constexpr ModuleID kModuleClassOrder[] = {
    kModuleUI,
    kModuleEmpty,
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
};

void RegisterClassList(ModuleID list)
{
    // Scans the whole list for each module and picks out its nodes. Within a module the classes
    // come in reverse order of construction, which does not affect where they land, since
    // RegisterClass files them by class ID.
    for (const ClassRegistrationNode* node = s_FirstNode; node != nullptr; node = node->next)
    {
        if (node->registeredBy == list)
            RegisterClass(node->classID, node->functions.registerInfo, node->functions.init,
                          node->functions.postInit, node->functions.cleanup);
    }
}
}  // namespace

ClassRegistrationNode::ClassRegistrationNode(int classID_, ModuleID registeredBy_,
                                             ClassRegisterInfoFunc registerInfo, ClassCallback init,
                                             ClassCallback postInit, ClassCallback cleanup)
    : classID(classID_),
      registeredBy(registeredBy_), functions{registerInfo, init, postInit, cleanup},
      next(s_FirstNode)
{
    // The initialiser list has already stored the old first node in next, so this puts the new
    // node in front.
    s_FirstNode = this;
}

void RegisterAllClasses()
{
    RegisterClassList(kModuleCore);
    RegisterModuleClasses();
}

void RegisterModuleClasses()
{
    for (ModuleID module : kModuleClassOrder)
        RegisterClassList(module);
}
