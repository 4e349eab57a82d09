#pragma once
// A script the samples put on their cameras (assembly Game.Samples): each
// sample is laid out for its own screen, and on a narrower one its camera
// would keep the height and cut the sides.

#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Camera;
}

namespace Game::Samples
{
// The orthographic size or vertical field of view (degrees) that shows the
// width a camera of that size shows at designAspect, on a screen of the
// given aspect; the size itself at designAspect or wider.
float WidenedOrthographicSize(float size, float designAspect, float aspect);
float WidenedFieldOfView(float fieldOfView, float designAspect, float aspect);

#define FIT_WIDTH_TO_SCREEN_MEMBERS(X)                                                             \
    X(Field, float, designAspect, kScriptingFieldPublic)                                           \
    X(Field, TavixEngine::Camera*, camera, kScriptingFieldPrivate)                                 \
    X(Field, float, storedSize, kScriptingFieldPrivate)                                            \
    X(Field, float, storedFieldOfView, kScriptingFieldPrivate)                                     \
    X(Field, float, fittedAspect, kScriptingFieldPrivate)                                          \
    X(Methods, Start, LateUpdate)

// Keeps the layout's width in view on screens narrower than designAspect
// (width over height): from Start, and again whenever the camera's aspect
// changes, its size (orthographic) or field of view (perspective) is the one
// it was stored with, widened to that width. At designAspect and wider the
// camera draws as stored.
class FitWidthToScreen : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(FitWidthToScreen, TavixEngine::MonoBehaviour)

    void Start();
    void LateUpdate();
    void Fit();

    TAVIX_MANAGED_MEMBERS(FIT_WIDTH_TO_SCREEN_MEMBERS)
};
}  // namespace Game::Samples
