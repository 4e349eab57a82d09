#pragma once
// The base of every interactive control: its interaction state from pointer,
// selection and interactability; the look of that state by tint, sprite swap
// or animator trigger; the neighbour a move selects; and the canvas groups
// above it that may forbid interaction.

#include <cstddef>
#include <cstdint>

#include "Platform/ClassLibrary/GenericList.h"
#include "Runtime/ScriptingAPI/Color.h"
#include "Runtime/ScriptingAPI/Vector.h"
#include "Runtime/UI/ColorBlock.h"
#include "Runtime/UI/EventDispatcher.h"

namespace TavixEngine
{
class Animator;
class CanvasGroup;
class RectTransform;
class Sprite;
}  // namespace TavixEngine

namespace TavixEngine::UI
{
class Graphic;
class Image;
class Selectable;

enum class Transition : int32_t
{
    None = 0,
    ColorTint = 1,
    SpriteSwap = 2,
    Animation = 3,
};
TAVIX_MANAGED_ENUM(Transition)

enum class SelectionState : int32_t
{
    Normal = 0,
    Highlighted = 1,
    Pressed = 2,
    Disabled = 3,
};
TAVIX_MANAGED_ENUM(SelectionState)

// Horizontal and Vertical are bits; Automatic has both.
enum class NavigationMode : int32_t
{
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Automatic = 3,
    Explicit = 4,
};
TAVIX_MANAGED_ENUM(NavigationMode)

struct NavigationSettings
{
    TAVIX_MANAGED_STRUCT(NavigationSettings)

    NavigationMode get_mode() const { return m_Mode; }
    void set_mode(NavigationMode value) { m_Mode = value; }
    Selectable* get_selectOnUp() const { return m_SelectOnUp; }
    void set_selectOnUp(Selectable* value) { m_SelectOnUp = value; }
    Selectable* get_selectOnDown() const { return m_SelectOnDown; }
    void set_selectOnDown(Selectable* value) { m_SelectOnDown = value; }
    Selectable* get_selectOnLeft() const { return m_SelectOnLeft; }
    void set_selectOnLeft(Selectable* value) { m_SelectOnLeft = value; }
    Selectable* get_selectOnRight() const { return m_SelectOnRight; }
    void set_selectOnRight(Selectable* value) { m_SelectOnRight = value; }

    // Automatic, without neighbours.
    static NavigationSettings get_defaultNavigation();
    bool EqualsValue(const NavigationSettings& other) const;

    NavigationMode m_Mode;
    Selectable* m_SelectOnUp;
    Selectable* m_SelectOnDown;
    Selectable* m_SelectOnLeft;
    Selectable* m_SelectOnRight;
};
static_assert(offsetof(NavigationSettings, m_SelectOnUp) == 8);
static_assert(sizeof(NavigationSettings) == 40);

struct SpriteState
{
    TAVIX_MANAGED_STRUCT(SpriteState)

    Sprite* get_highlightedSprite() const { return m_HighlightedSprite; }
    void set_highlightedSprite(Sprite* value) { m_HighlightedSprite = value; }
    Sprite* get_pressedSprite() const { return m_PressedSprite; }
    void set_pressedSprite(Sprite* value) { m_PressedSprite = value; }
    Sprite* get_disabledSprite() const { return m_DisabledSprite; }
    void set_disabledSprite(Sprite* value) { m_DisabledSprite = value; }

    bool EqualsValue(const SpriteState& other) const;

    Sprite* m_HighlightedSprite;
    Sprite* m_PressedSprite;
    Sprite* m_DisabledSprite;
};
static_assert(sizeof(SpriteState) == 24);

class Selectable : public UIComponent,
                   public MoveHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public SelectHandler,
                   public DeselectHandler
{
    TAVIX_MANAGED_CLASS(Selectable, UIComponent)

    using List = System::Collections::Generic::List<Selectable*>;
    using GroupList = System::Collections::Generic::List<CanvasGroup*>;

    void ctor();

    // Every enabled selectable, in the order they were enabled.
    static List* get_allSelectables();

    // The setters re-evaluate the look only on a change.
    NavigationSettings get_navigation() const { return m_Navigation; }
    void set_navigation(NavigationSettings value);
    Transition get_transition() const { return m_Transition; }
    void set_transition(Transition value);
    ColorBlock get_colors() const { return m_Colors; }
    void set_colors(ColorBlock value);
    SpriteState get_spriteState() const { return m_SpriteState; }
    void set_spriteState(SpriteState value);
    AnimationTriggers* get_animationTriggers() const { return m_AnimationTriggers; }
    void set_animationTriggers(AnimationTriggers* value);
    Graphic* get_targetGraphic() const { return m_TargetGraphic; }
    void set_targetGraphic(Graphic* value);
    bool get_interactable() const { return m_Interactable; }
    void set_interactable(bool value);
    bool get_isPointerInside() const { return m_IsPointerInside; }
    void set_isPointerInside(bool value) { m_IsPointerInside = value; }
    bool get_isPointerDown() const { return m_IsPointerDown; }
    void set_isPointerDown(bool value) { m_IsPointerDown = value; }
    bool get_hasSelection() const { return m_HasSelection; }
    void set_hasSelection(bool value) { m_HasSelection = value; }
    // The target graphic when it is an image; setting it sets the target graphic.
    Image* get_image();
    void set_image(Image* value);
    // The animator of this object, looked up on every call.
    Animator* get_animator();
    SelectionState get_currentSelectionState() const { return m_CurrentSelectionState; }

    virtual bool IsInteractable();
    virtual void InstantClearState();
    virtual void DoStateTransition(SelectionState state, bool instant);
    virtual Selectable* FindSelectableOnLeft();
    virtual Selectable* FindSelectableOnRight();
    virtual Selectable* FindSelectableOnUp();
    virtual Selectable* FindSelectableOnDown();

    bool IsPressed();
    // Kept for old scripts; the record is ignored.
    bool IsPressed(EventData* eventData);
    bool IsHighlighted(EventData* eventData);
    void UpdateSelectionState(EventData* eventData);
    void EvaluateAndTransitionToSelectionState(EventData* eventData);
    // Shows the stored state, or Disabled while active and not interactable.
    void InternalEvaluateAndTransitionToSelectionState(bool instant);

    // The best live, interactable, navigable selectable in that world direction.
    Selectable* FindSelectable(Vector3 dir);
    // The point of the rect's edge in that direction, rect-local; the corner
    // for a diagonal.
    static Vector3 GetPointOnRectEdge(RectTransform* rect, Vector2 dir);
    // Nothing without an event system or while it is selecting.
    virtual void Select();

    void OnMove(MoveEventData* eventData) override;
    void OnPointerDown(PointerEventData* eventData) override;
    void OnPointerUp(PointerEventData* eventData) override;
    void OnPointerEnter(PointerEventData* eventData) override;
    void OnPointerExit(PointerEventData* eventData) override;
    void OnSelect(EventData* eventData) override;
    void OnDeselect(EventData* eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCanvasGroupChanged() override;
    void OnDidApplyAnimationProperties() override { OnSetProperty(); }

    NavigationSettings m_Navigation;
    Transition m_Transition;
    ColorBlock m_Colors;
    SpriteState m_SpriteState;
    AnimationTriggers* m_AnimationTriggers;
    bool m_Interactable;
    Graphic* m_TargetGraphic;
    bool m_GroupsAllowInteraction;
    SelectionState m_CurrentSelectionState;
    GroupList* m_CanvasGroupCache;
    bool m_IsPointerInside;
    bool m_IsPointerDown;
    bool m_HasSelection;

    static List* s_List;

    void OnSetProperty() { InternalEvaluateAndTransitionToSelectionState(false); }
    void Navigate(EventData* eventData, Selectable* target);
    void StartColorTween(Color targetColor, bool instant);
    void DoSpriteSwap(Sprite* newSprite);
    void TriggerAnimation(System::String* triggerName);

private:
    Selectable* FindAlong(NavigationMode axis, Selectable* explicitTarget, Vector3 localDir);
};
}  // namespace TavixEngine::UI
