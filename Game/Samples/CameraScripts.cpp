/*
 * Widens a camera's view on narrow screens so that the designed width stays visible. Start stores
 * the camera's settings and fits once; LateUpdate fits again when the aspect changes.
 */
#include "Game/Samples/CameraScripts.h"

#include <cmath>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"

namespace Game::Samples
{
namespace
{
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
}

float WidenedOrthographicSize(float size, float designAspect, float aspect)
{
    // Written as a negation so that NaN is turned away along with zero and negative aspects.
    if (!(aspect > 0.0f) || aspect >= designAspect)
        return size;
    // Size 5 designed for 1.5 becomes 10 at 0.75: the half-width stays 7.5.
    return size * designAspect / aspect;
}

float WidenedFieldOfView(float fieldOfView, float designAspect, float aspect)
{
    if (!(aspect > 0.0f) || aspect >= designAspect)
        return fieldOfView;
    // Width grows with the tangent of the half angle, not the angle: 60 degrees at half the design
    // aspect becomes about 98, not 120.
    const float halfTangent = std::tan(fieldOfView * 0.5f * kDegreesToRadians);
    return 2.0f * std::atan(halfTangent * designAspect / aspect) / kDegreesToRadians;
}

void FitWidthToScreen::Start()
{
    camera = GetComponent<TavixEngine::Camera>();
    if (camera == nullptr)
        return;
    // Every fit starts from these stored values, so repeated changes don't compound.
    storedSize = camera->get_orthographicSize();
    storedFieldOfView = camera->get_fieldOfView();
    Fit();
}

void FitWidthToScreen::LateUpdate()
{
    if (camera != nullptr && camera->get_aspect() != fittedAspect)
        Fit();
}

void FitWidthToScreen::Fit()
{
    fittedAspect = camera->get_aspect();
    if (camera->get_orthographic())
        camera->set_orthographicSize(
            WidenedOrthographicSize(storedSize, designAspect, fittedAspect));
    else
        camera->set_fieldOfView(WidenedFieldOfView(storedFieldOfView, designAspect, fittedAspect));
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::FitWidthToScreen, "Game.Samples", "Game.Samples",
                                 "FitWidthToScreen", FIT_WIDTH_TO_SCREEN_MEMBERS);
