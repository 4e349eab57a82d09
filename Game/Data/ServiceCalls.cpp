/*
 * Defines the shared service call table, constant-initialised, with every entry required.
 */
#include "Game/Data/ServiceCalls.h"

namespace Game::Data
{
constinit CallTable<ServiceCalls> g_ServiceCalls{"ServiceCalls", CallTableEntries::kAllRequired};
}  // namespace Game::Data
