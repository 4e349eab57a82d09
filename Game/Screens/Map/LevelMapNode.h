#pragma once
// The level selection map's level button and its controller, so far what the
// map's group view needs: a button shows a level number; the controller is
// the map's singleton with the group id it shows.

#include "Game/Board/Shared/SingletonBehaviour.h"

namespace Game::Puzzle
{
class LevelMapNode : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelMapNode, TavixEngine::MonoBehaviour)

    // The button shows that level.
    virtual void SetLevel(int32_t level) { LevelNumber = level; }

    int32_t LevelNumber;
};

class LevelMapController : public SingletonBehaviour<LevelMapController>
{
    TAVIX_MANAGED_CLASS(LevelMapController, SingletonBehaviour<LevelMapController>)

    int32_t get_CurrentGroupId() { return CurrentGroupId; }
    void set_CurrentGroupId(int32_t value) { CurrentGroupId = value; }

    int32_t CurrentGroupId;
};
}  // namespace Game::Puzzle
