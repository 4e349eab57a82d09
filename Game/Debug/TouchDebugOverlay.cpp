/*
 * Shows a marker over each finger the gesture kit tracks, measures the distance between the first
 * two and can list touches, fingers and clusters in a panel. Start builds the markers once, as
 * many as the kit's finger limit, or switches the component off when there is no kit. Update then
 * places and shows them from the kit's current list and stores the pinch distance, which OnGUI
 * only reads. Update and OnGUI fetch the kit afresh and return early if it is gone.
 */
#include "Game/Debug/TouchDebugOverlay.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Game/Board/Shared/NullCheck.h"
#include "GameKits/Gestures/FingerTracking.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ManagedGUI/GUILayout.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/GUIText.h"
#include "ScriptInterface/ScriptingAPI/Input.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

using namespace Game::Board;

namespace Game::Debug
{
const char* const kNoGestureKitLogText = "TouchDebugOverlay: no gesture kit in the scene";

namespace
{
using System::String;
using Tavix::Gestures::Finger;
using Tavix::Gestures::FingerGestures;
using TavixEngine::GUILayout;

const char* const kTooManyFingersError = "TouchDebugOverlay: more fingers than markers";

void Line(const std::string& text)
{
    GUILayout::Label(String::New(text.c_str(), text.size()), nullptr);
}

// Falls back to "null" both for a missing object and for one whose ToString gives nothing, so a
// panel line can always be put together.
std::string Utf8(System::Object* object)
{
    String* text = object != nullptr ? object->ToString() : nullptr;
    return text != nullptr ? text->ToUTF8() : "null";
}

// Joins the fingers with commas; an empty list gives empty text, so its cluster shows as "[]".
std::string FingersText(Tavix::Gestures::FingerList* fingers)
{
    std::string text;
    for (int32_t i = 0; i < fingers->get_Count(); ++i)
        text += (i > 0 ? ", " : "") + Utf8(fingers->get_Item(i));
    return text;
}
}  // namespace

void TouchDebugOverlay::ctor()
{
    panelArea = TavixEngine::Rect{5.0f, 5.0f, 500.0f, 500.0f};
    // Negative means no pinch, so the panel shows no distance before the first Update.
    pinchDistance = -1.0f;
}

void TouchDebugOverlay::Start()
{
    FingerGestures* kit = FingerGestures::get_Instance();
    // The engine's own truth test, which is also false for an object that has been destroyed but
    // is still referenced.
    if (!TavixEngine::Object::op_Implicit(kit))
    {
        TavixEngine::Debug::Log(String::New(kNoGestureKitLogText));
        set_enabled(false);
        return;
    }
    markers = System::ArrayOf<TavixEngine::GUITexture*>::New(kit->get_MaxFingers());
    for (int32_t i = 0; i < markers->get_Length(); ++i)
    {
        TavixEngine::GUITexture* marker = TavixEngine::Object::Instantiate(markerTemplate);
        marker->get_transform()->set_parent(get_transform());
        // Hidden until Update finds a finger for it.
        marker->set_enabled(false);
        markers->Data()[i] = marker;
    }
    // The template is only a pattern; left enabled, it would be drawn as an extra marker that
    // follows no finger.
    Deref(markerTemplate)->set_enabled(false);
}

void TouchDebugOverlay::Update()
{
    FingerGestures* kit = FingerGestures::get_Instance();
    // Markers are missing when Start found no kit. Start does not run a second time, so enabling
    // the component by hand later still ends here.
    if (!TavixEngine::Object::op_Implicit(kit) || markers == nullptr)
        return;
    Tavix::Gestures::FingerList* fingers = kit->get_Fingers();
    const int32_t count = fingers->get_Count();
    // Measured before the check on the number of markers, so the distance stays current even when
    // that check returns early.
    if (count > 1)
    {
        const TavixEngine::Vector2 d =
            fingers->get_Item(0)->Position - fingers->get_Item(1)->Position;
        pinchDistance = std::sqrt(d.x * d.x + d.y * d.y);
    }
    else
        pinchDistance = -1.0f;
    // Logs in every frame in which this holds and leaves the markers as they last were, rather
    // than index past the array.
    if (count > markers->get_Length())
    {
        TavixEngine::Debug::LogError(String::New(kTooManyFingersError));
        return;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        TavixEngine::GUITexture* marker = markers->Data()[i];
        // Works on a copy of the rectangle and changes only its corner, so the marker keeps the
        // template's size. A 20 pixel wide marker for a finger at x = 400 starts at 390.
        TavixEngine::Rect inset = marker->get_pixelInset();
        const TavixEngine::Vector2 at = fingers->get_Item(i)->Position;
        inset.m_XMin = at.x - inset.m_Width * 0.5f;
        inset.m_YMin = at.y - inset.m_Height * 0.5f;
        marker->set_pixelInset(inset);
        marker->set_enabled(true);
    }
    // Markers belong to places in the list, not to particular fingers, so those from count onwards
    // are the unused ones.
    for (int32_t i = count; i < markers->get_Length(); ++i)
        markers->Data()[i]->set_enabled(false);
}

void TouchDebugOverlay::OnGUI()
{
    FingerGestures* kit = FingerGestures::get_Instance();
    // Returns before any group is opened, so each Begin below is matched by its End.
    if (!showPanel || !TavixEngine::Object::op_Implicit(kit))
        return;
    Tavix::Gestures::FingerList* fingers = kit->get_Fingers();
    GUILayout::BeginArea(panelArea);
    GUILayout::BeginVertical(nullptr);
    Line("Touches: " + std::to_string(TavixEngine::Input::get_touchCount()));
    Line("Fingers: " + std::to_string(fingers->get_Count()));
    for (int32_t i = 0; i < fingers->get_Count(); ++i)
    {
        Finger* finger = fingers->get_Item(i);
        Line(Utf8(finger) + " stationary: " + (finger->Phase == 2 ? "True" : "False"));
        for (int32_t j = 0; j < finger->Items->get_Count(); ++j)
            Line(Utf8(finger) + " -> " + Utf8(finger->Items->get_Item(j)));
    }
    // Zero is a real distance, two fingers on one point, and is still shown; only the negative
    // value hides the line.
    if (pinchDistance >= 0.0f)
    {
        char distance[32];
        std::snprintf(distance, sizeof distance, "%.2f", double(pinchDistance));
        Line(std::string("Pinch distance: ") + distance);
    }
    GUILayout::Space(5.0f);
    Tavix::Gestures::FingerClusterManager* clusters = kit->get_ClusterManager();
    Line("Clusters: " + std::to_string(clusters->Clusters->get_Count()) + " now, " +
         std::to_string(clusters->Previous->get_Count()) + " before");
    for (int32_t i = 0; i < clusters->Clusters->get_Count(); ++i)
    {
        Tavix::Gestures::FingerCluster* cluster = clusters->Clusters->get_Item(i);
        Line("Cluster " + std::to_string(cluster->Id) + " -> [" + FingersText(cluster->Fingers) +
             "]");
    }
    GUILayout::EndVertical();
    GUILayout::EndArea();
}
}  // namespace Game::Debug

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Debug::TouchDebugOverlay, "Game.Debug", "Game.Puzzle",
                                 "TouchDebugOverlay", TOUCH_DEBUG_OVERLAY_MEMBERS);
