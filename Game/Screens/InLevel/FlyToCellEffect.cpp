/*
 * Flies an effect from an interface element to a board piece's cell and then removes it. Launch
 * fixes both ends in the board camera's world and starts the move through Show. Update then
 * advances it, eased along a straight line or along a CurvePath, until it is close enough. Arrival
 * runs the callback, and the next update schedules DestroySelf.
 */
#include "Game/Screens/InLevel/FlyToCellEffect.h"

#include <cmath>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Screens/Widgets/CurvePath.h"
#include "Game/Services/LevelController.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Random.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Screens
{
using Game::Audio::GameSoundPlayer;
using Game::Board::Deref;
using Game::Board::Live;
using Game::Services::LevelController;
using TavixEngine::Vector3;

// Invoke finds the method by this string, so it has to match the name of DestroySelf.
const char* const kFlyDestroyName = "DestroySelf";

namespace
{
constexpr float kArrivalDistance = 0.2f;
constexpr float kHalfPi = 1.5707963267948966f;
}  // namespace

void FlyToCellEffect::ctor()
{
    easeMode = true;
    easeDuration = 1.0f;
    curveDuration = 1.5f;
    activeEaseDuration = 1.0f;
}

void FlyToCellEffect::Launch(TavixEngine::Component* element, DefaultTile* tile)
{
    LevelController* level = Deref(LevelController::get_Instance());
    TavixEngine::Camera* interfaceCamera = Deref(level->InterfaceCamera);
    TavixEngine::Camera* boardCamera = Deref(level->BoardViewCamera);
    // Viewport coordinates are the common ground of the two cameras, so the element's place is
    // carried over through them. The depth is set apart: with the board camera at z -10, start
    // lies at z 0.
    const Vector3 viewport =
        interfaceCamera->WorldToViewportPoint(Deref(element)->get_transform()->get_position());
    const Vector3 onBoard = boardCamera->ViewportToWorldPoint(viewport);
    start = Vector3{onBoard.x, onBoard.y, boardCamera->get_transform()->get_position().z + 10.0f};
    destination = Deref(Deref(tile)->get_Cell())->get_transform()->get_position();
    if (!easeMode)
    {
        path = Deref(GetComponent<CurvePath>());
        const float r1 = TavixEngine::Random::Range(bendXMin, bendXMax);
        const float r2 = TavixEngine::Random::Range(bendYMin, bendYMax);
        const Vector3 p1{start.x - r1, start.y - r2, start.z};
        // Points must hold at least four entries, as they are written without a length test.
        Vector3* points = Deref(path->Points)->Data();
        points[0] = start;
        points[1] = p1;
        points[2] = Vector3{p1.x - 1.0f, p1.y + 1.0f, start.z};
        points[3] = destination;
        curveProgress = 0.0f;
        curveDuration = TavixEngine::Random::Range(curveDurationMin, curveDurationMax);
    }
    get_transform()->set_position(start);
    Show();
}

void FlyToCellEffect::Show()
{
    get_gameObject()->SetActive(true);
    moving = true;
    if (Live(launchSound))
        GameSoundPlayer::get_Instance()->PlayClip(launchSound);
}

void FlyToCellEffect::DestroySelf()
{
    TavixEngine::Object::Destroy(get_gameObject());
}

void FlyToCellEffect::Update()
{
    // An effect that is active but not launched also lands here and gets destroyed, so Launch has
    // to come before its first update. The flag keeps Invoke to one call.
    if (!moving)
    {
        if (!destroyScheduled)
            Invoke(System::String::New(kFlyDestroyName), 1.0f);
        destroyScheduled = true;
        return;
    }
    activeEaseDuration = easeDuration;
    TavixEngine::Transform* own = get_transform();
    if (Vector3::Distance(own->get_position(), destination) <= kArrivalDistance)
    {
        if (arrivedCallback != nullptr)
            arrivedCallback->Invoke();
        moving = false;
        return;
    }
    const float frame = TavixEngine::Time::get_deltaTime();
    elapsed = std::fmin(elapsed + frame, activeEaseDuration);
    if (easeMode)
    {
        // Slow start, fast end: at half the duration the cosine is about 0.71, so 0.29 of the way
        // is covered; at the full duration it is about 0 and the destination is reached.
        const float e = std::cos(elapsed / activeEaseDuration * kHalfPi);
        totalTime += frame;
        own->set_position(Vector3::Lerp(start, destination, 1.0f - e));
    }
    else
    {
        curveProgress = std::fmin(curveProgress + frame / curveDuration, 1.0f);
        own->set_localPosition(Deref(path)->GetPoint(curveProgress));
    }
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::FlyToCellEffect, "Game.Screens", "Game.Screens",
                                 "FlyToCellEffect", FLY_TO_CELL_EFFECT_MEMBERS);
