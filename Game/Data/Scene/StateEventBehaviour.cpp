/*
 * Defines the default state name shared by all StateEventBehaviour<T> instantiations.
 */
#include "Game/Data/Scene/StateEventBehaviour.h"

namespace Game::Data
{
const char* const kStateEventDefaultStateName = "Open";
}  // namespace Game::Data
