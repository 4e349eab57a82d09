/*
 * Makes a graphic act as a mask: supplies a modified material for it, flags its canvas renderer,
 * and tells maskable elements on other objects when the mask state changes. Enabling and disabling
 * both go through NotifyMaskStateChanged, which reads the current state from MaskEnabled. The mask
 * owns at most one material copy, held in m_MaskMaterial.
 */
#include "ScriptInterface/UI/Mask.h"

#include <string>

#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/RectTransformUtility.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/UI/ComponentAttributes.h"
#include "ScriptInterface/UI/ListPool.h"

namespace TavixEngine::UI
{
namespace
{
constexpr int32_t kHideAndDontSave = 61;
constexpr int32_t kAllColorChannels = 15;
}  // namespace

Graphic* Mask::get_graphic()
{
    // A failed lookup is not remembered, so a graphic added later is still found.
    if (Object::op_Equality(m_Graphic, nullptr))
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

RectTransform* Mask::get_rectTransform()
{
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

void Mask::set_showMaskGraphic(bool value)
{
    if (m_ShowMaskGraphic == value)
        return;
    m_ShowMaskGraphic = value;
    // The flag takes effect in GetModifiedMaterial, so the material has to be marked dirty for a
    // change to show.
    if (Object::op_Implicit(get_graphic()))
        get_graphic()->SetMaterialDirty();
}

bool Mask::MaskEnabled()
{
    return IsActive() && Object::op_Implicit(get_graphic());
}

bool Mask::IsRaycastLocationValid(Vector2 sp, Camera* eventCamera)
{
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), sp, eventCamera);
}

Material* Mask::GetModifiedMaterial(Material* baseMaterial)
{
    // Drops the copy of the previous call, even when the mask is now off. A caller must not go on
    // using a material it got earlier.
    ClearCachedMaterial();
    if (!MaskEnabled())
        return baseMaterial;
    auto* copy = New<Material>(baseMaterial);
    copy->set_name(FromUTF8("Mask of " + ToUTF8(baseMaterial->get_name()) + " (stencil)"));
    copy->set_hideFlags(kHideAndDontSave);
    m_MaskMaterial = copy;
    if (copy->HasProperty(System::String::New("_ColorMask")))
    {
        // With 0 the graphic writes no color and is unseen, though it is still rendered.
        copy->SetInt(System::String::New("_ColorMask"), m_ShowMaskGraphic ? kAllColorChannels : 0);
    }
    else
    {
        const std::string text = "The mask material made from " + ToUTF8(baseMaterial->get_name()) +
                                 " has no \"_ColorMask\" property; the mask graphic is drawn.";
        Debug::LogWarning(FromUTF8(text), baseMaterial);
    }
    return copy;
}

void Mask::ClearCachedMaterial()
{
    // The pointer is reset below in either case, so a copy already destroyed elsewhere is not
    // destroyed twice.
    if (Object::op_Implicit(m_MaskMaterial))
        UIDestroy::DestroyUIObject(m_MaskMaterial);
    m_MaskMaterial = nullptr;
}

void Mask::NotifyMaskStateChanged()
{
    if (Graphic* graphic = get_graphic(); Object::op_Implicit(graphic))
    {
        graphic->get_canvasRenderer()->set_isMask(MaskEnabled());
        graphic->SetMaterialDirty();
    }
    using ComponentPool = ListPool<Component*>;
    auto* components = ComponentPool::Get();
    GameObject* own = get_gameObject();
    own->GetComponentsInternal(System::TypeOf<Component>(), false, true, false, false, components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
    {
        Component* component = components->get_Item(i);
        // Dead entries are ruled out before get_gameObject is called on them. Components on the
        // mask's own object are passed over, as its graphic was handled above.
        if (!Object::op_Implicit(component) || component->get_gameObject() == own)
            continue;
        if (MaskableElement* element = As<MaskableElement>(component))
            element->ParentMaskStateChanged();
    }
    ComponentPool::Release(components);
}

void Mask::OnEnable()
{
    UIComponent::OnEnable();
    NotifyMaskStateChanged();
}

void Mask::OnDisable()
{
    UIComponent::OnDisable();
    ClearCachedMaterial();
    NotifyMaskStateChanged();
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
constexpr char kMenuPath[] = "UI/Mask";
constexpr char kFormerShowName[] = "m_ShowGraphic";
// Pairs the former serialized name with the present one, so that data holding m_ShowGraphic can
// still fill m_ShowMaskGraphic.
const FormerFieldName s_FormerShowName(kFormerShowName, "m_ShowMaskGraphic");
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(Mask, "TavixEngine.UI", "TavixEngine.UI", "Mask", MASK_MEMBERS);
