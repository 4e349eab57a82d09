#pragma once
// The root behaviour of a group's map prefab; so far the camera anchors that
// the map's camera placer chooses from.

#include "Platform/ClassLibrary/GenericList.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Puzzle
{
class MapCameraAnchor;
using MapCameraAnchorList = System::Collections::Generic::List<MapCameraAnchor*>;

class LevelMapRoot : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelMapRoot, TavixEngine::MonoBehaviour)

    MapCameraAnchorList* CameraAnchors;
};
}  // namespace Game::Puzzle
