#include "Game/Data/ServiceCalls.h"

namespace Game::Puzzle
{
ServiceCalls& GetServiceCalls()
{
    static ServiceCalls calls;
    return calls;
}
}  // namespace Game::Puzzle
