/*
 * Sets the map camera from an anchor chosen by level, and switches objects according to whether a
 * map root exists. Refresh searches for the root anew each time, and its order matters: Place
 * stores the root that ApplyVisibility then tests. When no root or anchor is found, the camera
 * keeps its position and field of view.
 */
#include "Game/Map/MapCamera.h"

#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Map/LevelMapRoot.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Map
{
using namespace Game::Board;
using namespace Game::Data;

const char* const kNoCameraAnchorWarning = "MapCameraPlacer: no camera anchor covers level ";
const char* const kNoCameraAnchorWarningEnd = "; the first one is used";

using TavixEngine::Object;

namespace
{
// Start hands this to Invoke as a method name, so it has to match Refresh in the placer's member
// list.
const char* const kRefreshStep = "Refresh";
constexpr float kRefreshDelay = 0.3f;

void SetActive(TavixEngine::GameObject* object, bool active)
{
    if (Object::op_Implicit(object))
        object->SetActive(active);
}

// Switches the whole object that holds the component, not the component alone.
void SetActive(TavixEngine::Component* component, bool active)
{
    if (Object::op_Implicit(component))
        component->get_gameObject()->SetActive(active);
}
}  // namespace

void MapCameraAnchor::ctor()
{
    FieldOfView = 60.0f;
}

void MapCameraAnchor::Apply(TavixEngine::Camera* camera)
{
    if (!Object::op_Implicit(camera))
        return;
    camera->set_fieldOfView(FieldOfView);
    const TavixEngine::Vector3 at = get_transform()->get_position();
    camera->get_transform()->set_position({at.x + Offset.x, at.y + Offset.y, at.z + Offset.z});
}

void MapCameraPlacer::Start()
{
    Refresh();
    Invoke(System::String::New(kRefreshStep), kRefreshDelay);
}

void MapCameraPlacer::Refresh()
{
    Place();
    ApplyVisibility();
}

void MapCameraPlacer::Place()
{
    PlacedCamera = GetComponent<TavixEngine::Camera>();
    MapRoot = Object::FindObjectOfType<LevelMapRoot>();
    if (Object::op_Implicit(MapRoot))
        MapRoot->get_gameObject()->SetActive(true);
    Anchor = FindAnchor(MapRoot);
    if (Object::op_Implicit(Anchor))
        Anchor->Apply(PlacedCamera);
}

MapCameraAnchor* MapCameraPlacer::FindAnchor(LevelMapRoot* root)
{
    if (!Object::op_Implicit(root) || root->CameraAnchors == nullptr ||
        root->CameraAnchors->get_Count() == 0)
        return nullptr;
    LevelCatalog* catalog = LevelCatalog::get_Instance();
    // Without a catalogue the level is 0, which usually matches no range and so ends in the
    // fallback below.
    const int32_t level = catalog != nullptr ? catalog->get_CurrentLevel() : 0;
    MapCameraAnchorList* anchors = root->CameraAnchors;
    for (int32_t i = 0; i < anchors->get_Count(); ++i)
    {
        MapCameraAnchor* anchor = anchors->get_Item(i);
        // Both ends belong to the range: with anchors for 1 to 20 and 21 to 40, level 20 takes the
        // first and level 21 the second. Where ranges overlap, the earlier anchor in the list
        // wins.
        if (Object::op_Implicit(anchor) && anchor->FirstLevel <= level &&
            level <= anchor->LastLevel)
            return anchor;
    }
    const std::string warning =
        kNoCameraAnchorWarning + std::to_string(level) + kNoCameraAnchorWarningEnd;
    GameLog::LogWarning(System::String::New(warning.c_str()), this);
    // The count was checked above, so item 0 exists. It may still be an empty entry, which Place
    // tests for before applying it.
    return anchors->get_Item(0);
}

void MapCameraPlacer::ApplyVisibility()
{
    const bool noMap = !Object::op_Implicit(MapRoot);
    SetActive(MapObjectA, !noMap);
    SetActive(MapObjectB, !noMap);
    SetActive(FallbackObjectA, noMap);
    SetActive(FallbackObjectB, noMap);
}

void MapCameraPlacer::Dismiss()
{
    if (Object::op_Implicit(MapRoot))
        Object::Destroy(MapRoot->get_gameObject());
    // Happens whether or not a map root was found.
    get_gameObject()->SetActive(false);
}
}  // namespace Game::Map

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Map::MapCameraAnchor, "Game.Data", "Game.Puzzle",
                                 "MapCameraAnchor", MAP_CAMERA_ANCHOR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Map::MapCameraPlacer, "Game.Data", "Game.Puzzle",
                                 "MapCameraPlacer", MAP_CAMERA_PLACER_MEMBERS);
