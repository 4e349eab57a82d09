#include "Game/Data/ServiceCalls.h"

namespace Game::Puzzle
{
constinit CallTable<ServiceCalls> g_ServiceCalls{"ServiceCalls", CallTableEntries::kAllRequired};
}  // namespace Game::Puzzle
