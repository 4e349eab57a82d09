// The UI module's entry in the module lifecycle lists. Its classes register
// through their rows; the canvas class makes the canvas manager.

#include "Runtime/ObjectModel/ModuleRegistration.h"

namespace
{
void DoNothing()
{
}
ModuleRegistration s_UIModule(kModuleUI, &DoNothing, &DoNothing);
}  // namespace
