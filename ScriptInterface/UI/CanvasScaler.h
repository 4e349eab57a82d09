/*
 * Holds the scaler's settings, its memory of the two values the canvas last received, and the
 * member list that describes both to the scripting side. Changing a setting does not touch the
 * canvas; the new value counts when Handle next runs, from OnEnable or Update. Which settings are
 * read depends on the canvas's render mode and on m_UiScaleMode, and the others simply keep their
 * values. The mode fields are plain int32_t, so the enums below name their values but do not limit
 * them.
 */
#pragma once
// CanvasScaler: decides a root canvas's scale factor and reference pixels per
// unit every frame: a constant pixel size, a size that scales with the screen
// against a reference resolution, or a constant physical size from the
// screen's dots per inch; a world-space canvas gets a fixed dynamic pixels per
// unit instead.

#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/UI/EventData.h"

namespace TavixEngine::UI
{
// One list, expanded both inside the class and by the registration in the source file, so a member
// added here reaches both. An Attribute entry belongs to the Field just before it. The last three
// fields carry no SerializeField: the canvas pointer is found again in OnEnable, and the two
// remembered values describe what was pushed at run time, not a setting. kMenuPath has to be
// declared ahead of the registration.
#define CANVAS_SCALER_MEMBERS(X)                                                                   \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kMenuPath>)                    \
    X(Field, int32_t, m_UiScaleMode, kScriptingFieldPrivate)                                       \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Field, float, m_ReferencePixelsPerUnit, kScriptingFieldPrivate)                              \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Field, float, m_ScaleFactor, kScriptingFieldPrivate)                                         \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Field, Vector2, m_ReferenceResolution, kScriptingFieldPrivate)                               \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Field, int32_t, m_ScreenMatchMode, kScriptingFieldPrivate)                                   \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Field, float, m_MatchWidthOrHeight, kScriptingFieldPrivate)                                  \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Field, int32_t, m_PhysicalUnit, kScriptingFieldPrivate)                                      \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Field, float, m_FallbackScreenDPI, kScriptingFieldPrivate)                                   \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Field, float, m_DefaultSpriteDPI, kScriptingFieldPrivate)                                    \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Field, float, m_DynamicPixelsPerUnit, kScriptingFieldPrivate)                                \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Field, Canvas*, m_Canvas, kScriptingFieldPrivate)                                            \
    X(Field, float, m_PrevScaleFactor, kScriptingFieldPrivate)                                     \
    X(Field, float, m_PrevReferencePixelsPerUnit, kScriptingFieldPrivate)                          \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_uiScaleMode, set_uiScaleMode, get_referencePixelsPerUnit,                       \
      set_referencePixelsPerUnit, get_scaleFactor, set_scaleFactor, get_referenceResolution,       \
      set_referenceResolution, get_screenMatchMode, set_screenMatchMode, get_matchWidthOrHeight,   \
      set_matchWidthOrHeight, get_physicalUnit, set_physicalUnit, get_fallbackScreenDPI,           \
      set_fallbackScreenDPI, get_defaultSpriteDPI, set_defaultSpriteDPI, get_dynamicPixelsPerUnit, \
      set_dynamicPixelsPerUnit)                                                                    \
    X(Method, OnEnable, kScriptingMethodFamily)                                                    \
    X(Method, OnDisable, kScriptingMethodFamily)                                                   \
    X(Method, Update, kScriptingMethodFamily)                                                      \
    X(Method, Handle, kScriptingMethodFamily)                                                      \
    X(Method, SetScaleFactor, kScriptingMethodFamily)                                              \
    X(Method, SetReferencePixelsPerUnit, kScriptingMethodFamily)

class CanvasScaler : public UIComponent
{
    TAVIX_MANAGED_CLASS(CanvasScaler, UIComponent)

    enum ScaleMode : int32_t
    {
        // These numbers are what the serialized m_UiScaleMode holds, so renumbering them would
        // change the meaning of stored values.
        kConstantPixelSize = 0,
        // m_ScaleFactor is not read in this mode; the factor comes from the screen size alone.
        kScaleWithScreenSize = 1,
        // The one mode that also converts the reference pixels per unit instead of passing the
        // setting on.
        kConstantPhysicalSize = 2,
    };
    // Read only by ScaleWithScreenSize, so it matters only under kScaleWithScreenSize. The
    // examples below take a 1600 x 900 screen against 800 x 600, which gives a width ratio of 2
    // and a height ratio of 1.5.
    enum ScreenMatchMode : int32_t
    {
        // Match 0 gives the width ratio 2, match 1 the height ratio 1.5, and 0.5 gives about 1.73.
        kMatchWidthOrHeight = 0,
        // Takes the smaller ratio, 1.5: the canvas then spans about 1067 x 600 units, at least the
        // reference size on both axes.
        kExpand = 1,
        // Takes the larger ratio, 2: the canvas then spans 800 x 450 units, at most the reference
        // size on both axes.
        kShrink = 2,
    };

    void ctor();

    // The setters only store.
    int32_t get_uiScaleMode() { return m_UiScaleMode; }
    void set_uiScaleMode(int32_t value) { m_UiScaleMode = value; }
    float get_referencePixelsPerUnit() { return m_ReferencePixelsPerUnit; }
    // In constant physical size mode this is the input of a conversion, not the value the canvas
    // ends up with.
    void set_referencePixelsPerUnit(float value) { m_ReferencePixelsPerUnit = value; }
    float get_scaleFactor() { return m_ScaleFactor; }
    // Not to be confused with SetScaleFactor: this stores the setting for constant pixel size
    // mode, while that one pushes a computed result to the canvas.
    void set_scaleFactor(float value) { m_ScaleFactor = value; }
    Vector2 get_referenceResolution() { return m_ReferenceResolution; }
    // Both components are divisors in ScaleWithScreenSize, so neither may be zero.
    void set_referenceResolution(Vector2 value) { m_ReferenceResolution = value; }
    int32_t get_screenMatchMode() { return m_ScreenMatchMode; }
    void set_screenMatchMode(int32_t value) { m_ScreenMatchMode = value; }
    float get_matchWidthOrHeight() { return m_MatchWidthOrHeight; }
    // Used only under kMatchWidthOrHeight.
    void set_matchWidthOrHeight(float value) { m_MatchWidthOrHeight = value; }
    int32_t get_physicalUnit() { return m_PhysicalUnit; }
    // Selects the number UnitsPerInch returns; a value outside 0 to 4 counts as 1 unit per inch.
    void set_physicalUnit(int32_t value) { m_PhysicalUnit = value; }
    float get_fallbackScreenDPI() { return m_FallbackScreenDPI; }
    // Read only when the screen reports a dpi of 0.
    void set_fallbackScreenDPI(float value) { m_FallbackScreenDPI = value; }
    float get_defaultSpriteDPI() { return m_DefaultSpriteDPI; }
    // A divisor in Handle, so it must not be zero.
    void set_defaultSpriteDPI(float value) { m_DefaultSpriteDPI = value; }
    float get_dynamicPixelsPerUnit() { return m_DynamicPixelsPerUnit; }
    // Becomes the scale factor of a world-space canvas and is ignored for the other render modes.
    void set_dynamicPixelsPerUnit(float value) { m_DynamicPixelsPerUnit = value; }

    void OnEnable() override;
    // Hands scale factor 1 and reference pixels per unit 100 back.
    void OnDisable() override;
    // Keeps the canvas in step with the screen once per frame.
    void Update();
    // Root canvases only.
    void Handle();

    // Each hands the value to the canvas only when it differs from the last
    // one handed over.
    void SetScaleFactor(float value);
    // The comparison is exact, so even the smallest change in the result is pushed.
    void SetReferencePixelsPerUnit(float value);

private:
    // Reads the current screen size on each call and keeps nothing between calls.
    float ScaleWithScreenSize();
    float UnitsPerInch() const;

    TAVIX_MANAGED_MEMBERS(CANVAS_SCALER_MEMBERS)
};
}  // namespace TavixEngine::UI
