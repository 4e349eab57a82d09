/*
 * Declares two self-sizing components that share a pattern: serialized settings, a cached rect
 * transform and a tracker of driven properties. They differ in when they act. ContentSizeFitter
 * turns a change into a rebuild request and waits for the layout pass to call its two axis steps,
 * horizontal first. AspectRatioFitter sends setters, enabling and dimension changes straight to
 * UpdateRect and leaves the pass methods empty.
 */
#pragma once
// Components that size their own rect: the content size fitter to the
// object's minimum or preferred size during the layout pass, the aspect
// ratio fitter to a fixed ratio at once.

#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/EventData.h"
#include "ScriptInterface/UI/LayoutRebuilder.h"

namespace TavixEngine::UI
{
// Chosen separately for each axis. Fields of this type are serialized, so the numbers must stay as
// they are for saved data to keep its meaning.
enum class FitMode : int32_t
{
    // The fitter neither sizes nor tracks the axis.
    Unconstrained = 0,
    MinSize = 1,
    // Also the branch taken by any value that is neither Unconstrained nor MinSize.
    PreferredSize = 2,
};
TAVIX_MANAGED_ENUM(FitMode)

#define CONTENT_SIZE_FITTER_MEMBERS(X)                                                             \
    X(ClassAttribute, TavixEngine::MenuPathAttribute,                                              \
      &InitMenuPath<kContentSizeFitterMenuPath, 141>)                                              \
    X(ClassAttribute, TavixEngine::NeedsComponentsAttribute, &InitNeedsRectTransform)              \
    X(Interface, LayoutController)                                                                 \
    X(Interface, LayoutSelfController)                                                             \
    X(Field, FitMode, m_HorizontalFit, kScriptingFieldFamily)                                      \
    X(Attribute, SerializeField)                                                                   \
    X(Field, FitMode, m_VerticalFit, kScriptingFieldFamily)                                        \
    X(Attribute, SerializeField)                                                                   \
    X(Field, RectTransform*, m_Rect, kScriptingFieldPrivate)                                       \
    X(Field, DrivenRectTracker, m_Tracker, kScriptingFieldPrivate)                                 \
    X(Methods, get_horizontalFit, set_horizontalFit, get_verticalFit, set_verticalFit)             \
    X(Method, get_rectTransform, kScriptingMethodPrivate)                                          \
    X(Method, OnEnable, kScriptingMethodFamily)                                                    \
    X(Method, OnDisable, kScriptingMethodFamily)                                                   \
    X(Method, OnRectTransformDimensionsChange, kScriptingMethodFamily)                             \
    X(Methods, SetLayoutHorizontal, SetLayoutVertical)                                             \
    X(Method, HandleSelfFittingAlongAxis, kScriptingMethodPrivate)                                 \
    X(Method, SetDirty, kScriptingMethodFamily)

class ContentSizeFitter : public UIComponent, public LayoutSelfController
{
    TAVIX_MANAGED_CLASS(ContentSizeFitter, UIComponent)

    FitMode get_horizontalFit() { return m_HorizontalFit; }
    // Stores the mode and requests a rebuild on change; the rect keeps its old size until the
    // layout pass runs.
    void set_horizontalFit(FitMode value);
    FitMode get_verticalFit() { return m_VerticalFit; }
    void set_verticalFit(FitMode value);
    // Goes through m_Rect, which is not serialized, unlike the two fit modes.
    RectTransform* get_rectTransform() { return CachedRectTransform(this, m_Rect); }

    void OnEnable() override;
    void OnDisable() override;
    // Asks for a new layout pass when the rect's dimensions change, without resizing anything
    // inside the callback.
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    // Starts a round: it empties the tracker and then fits the width. It must run before
    // SetLayoutVertical, which only adds to the tracker.
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override { HandleSelfFittingAlongAxis(1); }
    // Does nothing while the component is inactive; enabling it requests the rebuild.
    void SetDirty();

    TAVIX_MANAGED_MEMBERS(CONTENT_SIZE_FITTER_MEMBERS)

private:
    // Axis 0 is width with m_HorizontalFit, axis 1 is height with m_VerticalFit. The number is
    // cast straight to RectTransform::Axis.
    void HandleSelfFittingAlongAxis(int32_t axis);
};

// Says which side is given and which is derived. The mode is serialized, so existing numbers must
// not be reassigned.
enum class AspectMode : int32_t
{
    // Releases the driven properties and leaves the rect as it is.
    None = 0,
    // Drives the height only: width 300 at ratio 1.5 gives height 200.
    WidthControlsHeight = 1,
    // Drives the width only: height 200 at ratio 1.5 gives width 300.
    HeightControlsWidth = 2,
    // The largest rect of the ratio that stays within the parent. Anchors, position and both sizes
    // are driven.
    FitInParent = 3,
    // The smallest rect of the ratio that covers the parent, so on one axis it may reach beyond
    // it. It drives the same properties as FitInParent.
    EnvelopeParent = 4,
};
TAVIX_MANAGED_ENUM(AspectMode)

#define ASPECT_RATIO_FITTER_MEMBERS(X)                                                             \
    X(ClassAttribute, TavixEngine::MenuPathAttribute,                                              \
      &InitMenuPath<kAspectRatioFitterMenuPath, 142>)                                              \
    X(ClassAttribute, TavixEngine::NeedsComponentsAttribute, &InitNeedsRectTransform)              \
    X(Interface, LayoutController)                                                                 \
    X(Interface, LayoutSelfController)                                                             \
    X(Field, AspectMode, m_AspectMode, kScriptingFieldPrivate)                                     \
    X(Attribute, SerializeField)                                                                   \
    X(Field, float, m_AspectRatio, kScriptingFieldPrivate)                                         \
    X(Attribute, SerializeField)                                                                   \
    X(Field, RectTransform*, m_Rect, kScriptingFieldPrivate)                                       \
    X(Field, DrivenRectTracker, m_Tracker, kScriptingFieldPrivate)                                 \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_aspectMode, set_aspectMode, get_aspectRatio, set_aspectRatio)                   \
    X(Method, get_rectTransform, kScriptingMethodPrivate)                                          \
    X(Method, OnEnable, kScriptingMethodFamily)                                                    \
    X(Method, OnDisable, kScriptingMethodFamily)                                                   \
    X(Method, OnRectTransformDimensionsChange, kScriptingMethodFamily)                             \
    X(Methods, SetLayoutHorizontal, SetLayoutVertical)                                             \
    X(Method, UpdateRect, kScriptingMethodPrivate)                                                 \
    X(Method, GetSizeDeltaToProduceSize, kScriptingMethodPrivate)                                  \
    X(Method, SetDirty, kScriptingMethodFamily)

// The one layout component that resizes at once, not in the layout pass.
class AspectRatioFitter : public UIComponent, public LayoutSelfController
{
    TAVIX_MANAGED_CLASS(AspectRatioFitter, UIComponent)

    void ctor() { m_AspectRatio = 1.0f; }

    AspectMode get_aspectMode() { return m_AspectMode; }
    void set_aspectMode(AspectMode value);
    // Width divided by height.
    float get_aspectRatio() { return m_AspectRatio; }
    // The ratio divides in some modes and multiplies in others, so zero has no meaningful result.
    // A changed value resizes the rect before the setter returns if the component is active.
    void set_aspectRatio(float value);
    RectTransform* get_rectTransform() { return CachedRectTransform(this, m_Rect); }

    void OnEnable() override;
    void OnDisable() override;
    // Keeps the derived side in step with the given one. In the two parent modes the rect is
    // stretched over the parent, so a parent resize changes this rect too and leads here.
    void OnRectTransformDimensionsChange() override { UpdateRect(); }
    // Both pass methods are empty because UpdateRect has already set the size by the time a layout
    // pass runs.
    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {}
    // The name matches the other layout components, but here it resizes immediately and queues
    // nothing.
    void SetDirty() { UpdateRect(); }

    TAVIX_MANAGED_MEMBERS(ASPECT_RATIO_FITTER_MEMBERS)

private:
    // Clears the tracker and then drives what the current mode needs, so it can be called
    // repeatedly without piling up entries.
    void UpdateRect();
    // The size delta on the axis that gives the rect that size under its anchors.
    float GetSizeDeltaToProduceSize(float size, int32_t axis);
    // (0, 0) without a rect-transform parent.
    Vector2 GetParentSize();
};
}  // namespace TavixEngine::UI
