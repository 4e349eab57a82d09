/*
 * Resizes the component's own rect transform in two different ways. The content size fitter only
 * requests a rebuild when something changes and does its sizing later, when the layout pass calls
 * its horizontal and then its vertical step. The aspect ratio fitter does its work inside
 * UpdateRect, which its setters, enabling and size changes all reach. Both record in m_Tracker
 * which rect properties they drive, and both clear it before driving again and on disable.
 */
#include "ScriptInterface/UI/LayoutFitters.h"

#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/UI/ComponentAttributes.h"
#include "ScriptInterface/UI/LayoutQuery.h"
#include "ScriptInterface/UI/PropertySetter.h"

namespace TavixEngine::UI
{
void ContentSizeFitter::set_horizontalFit(FitMode value)
{
    // A rebuild is requested only if the stored value really changed.
    if (PropertySetter::Set(m_HorizontalFit, value))
        SetDirty();
}

void ContentSizeFitter::set_verticalFit(FitMode value)
{
    if (PropertySetter::Set(m_VerticalFit, value))
        SetDirty();
}

void ContentSizeFitter::OnEnable()
{
    UIComponent::OnEnable();
    SetDirty();
}

void ContentSizeFitter::OnDisable()
{
    // Releases the driven properties first. The rebuild is then requested directly, not through
    // SetDirty, so that SetDirty's IsActive check cannot swallow it while the component is being
    // switched off.
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIComponent::OnDisable();
}

void ContentSizeFitter::SetLayoutHorizontal()
{
    // Cleared in the horizontal step only. SetLayoutVertical adds to the same tracker, so clearing
    // there would drop the width entry just made, and running the vertical step first would lose
    // the height entry here.
    m_Tracker.Clear();
    HandleSelfFittingAlongAxis(0);
}

void ContentSizeFitter::HandleSelfFittingAlongAxis(int32_t axis)
{
    const FitMode fitting = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    // An unconstrained axis is left out of the tracker too, so its size stays free to edit.
    if (fitting == FitMode::Unconstrained)
        return;
    RectTransform* rect = get_rectTransform();
    m_Tracker.Add(this, rect, axis == 0 ? Driven::SizeDeltaX : Driven::SizeDeltaY);
    const float size = fitting == FitMode::MinSize ? LayoutQuery::GetMinSize(rect, axis)
                                                   : LayoutQuery::GetPreferredSize(rect, axis);
    rect->SetSizeAlongAxis(static_cast<RectTransform::Axis>(axis), size);
}

void ContentSizeFitter::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void AspectRatioFitter::set_aspectMode(AspectMode value)
{
    if (PropertySetter::Set(m_AspectMode, value))
        SetDirty();
}

void AspectRatioFitter::set_aspectRatio(float value)
{
    if (PropertySetter::Set(m_AspectRatio, value))
        SetDirty();
}

void AspectRatioFitter::OnEnable()
{
    UIComponent::OnEnable();
    SetDirty();
}

void AspectRatioFitter::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIComponent::OnDisable();
}

void AspectRatioFitter::UpdateRect()
{
    // An inactive fitter changes nothing; OnEnable calls this again through SetDirty.
    if (!IsActive())
        return;
    // Clearing before the switch lets a change of mode release what the former mode drove. With
    // None, nothing is added back and the rect keeps its present size.
    m_Tracker.Clear();
    RectTransform* rect = get_rectTransform();
    switch (m_AspectMode)
    {
        case AspectMode::WidthControlsHeight:
            m_Tracker.Add(this, rect, Driven::SizeDeltaY);
            // Ratio is width over height, so a width of 200 at ratio 2 gives a height of 100.
            rect->SetSizeAlongAxis(RectTransform::Axis::Vertical,
                                   rect->get_rect().m_Width / m_AspectRatio);
            break;
        case AspectMode::HeightControlsWidth:
            m_Tracker.Add(this, rect, Driven::SizeDeltaX);
            rect->SetSizeAlongAxis(RectTransform::Axis::Horizontal,
                                   rect->get_rect().m_Height * m_AspectRatio);
            break;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent:
        {
            m_Tracker.Add(this, rect,
                          Driven::Anchors | Driven::AnchoredPosition | Driven::SizeDelta);
            // Anchors go to the parent's corners before any size delta is computed, because
            // GetSizeDeltaToProduceSize reads them back.
            rect->set_anchorMin(Vector2::get_zero());
            rect->set_anchorMax(Vector2::get_one());
            rect->set_anchoredPosition(Vector2::get_zero());
            // Under stretched anchors a zero delta means exactly the parent's size, so only one
            // axis needs a correction below.
            Vector2 sizeDelta = Vector2::get_zero();
            const Vector2 parentSize = GetParentSize();
            // Picks the axis to correct; the exclusive-or flips the choice between the modes. Take
            // a 200 by 100 parent and ratio 1: 100 < 200 is true. FitInParent turns that to false
            // and sets the width to 100, inside the parent. EnvelopeParent keeps it true and sets
            // the height to 200, covering the parent.
            if ((parentSize.y * m_AspectRatio < parentSize.x) ^
                (m_AspectMode == AspectMode::FitInParent))
                sizeDelta.y = GetSizeDeltaToProduceSize(parentSize.x / m_AspectRatio, 1);
            else
                sizeDelta.x = GetSizeDeltaToProduceSize(parentSize.y * m_AspectRatio, 0);
            rect->set_sizeDelta(sizeDelta);
            break;
        }
        default:
            break;
    }
}

float AspectRatioFitter::GetSizeDeltaToProduceSize(float size, int32_t axis)
{
    RectTransform* rect = get_rectTransform();
    // The anchors already span part of the parent, and the delta adds the rest. For a wanted width
    // of 100 in a 200 wide parent with anchors 0 and 1, it is 100 - 200 * 1 = -100.
    return size - GetParentSize().get_Item(axis) *
                      (rect->get_anchorMax().get_Item(axis) - rect->get_anchorMin().get_Item(axis));
}

Vector2 AspectRatioFitter::GetParentSize()
{
    auto* parent = As<RectTransform>(get_rectTransform()->get_parent());
    if (parent == nullptr)
        return Vector2::get_zero();
    const Rect rect = parent->get_rect();
    return Vector2{rect.m_Width, rect.m_Height};
}

TAVIX_MANAGED_ENUM_METADATA(FitMode, "TavixEngine.UI", "TavixEngine.UI",
                            "ContentSizeFitter/FitMode");
TAVIX_MANAGED_ENUM_METADATA(AspectMode, "TavixEngine.UI", "TavixEngine.UI",
                            "AspectRatioFitter/AspectMode");
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
constexpr char kContentSizeFitterMenuPath[] = "Layout/Content Size Fitter";
constexpr char kAspectRatioFitterMenuPath[] = "Layout/Aspect Ratio Fitter";
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(ContentSizeFitter, "TavixEngine.UI", "TavixEngine.UI",
                                 "ContentSizeFitter", CONTENT_SIZE_FITTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(AspectRatioFitter, "TavixEngine.UI", "TavixEngine.UI",
                                 "AspectRatioFitter", ASPECT_RATIO_FITTER_MEMBERS);
