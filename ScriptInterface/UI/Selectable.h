/*
 * Declares the data a control carries and the virtual methods through which it reacts. Pointer,
 * selection and move events arrive through the handler interfaces. Three flags record what the
 * events said, an evaluation step works out a SelectionState, and DoStateTransition is given the
 * state to show. Navigation runs beside this: the FindSelectableOn methods look for a neighbour,
 * which a move then selects. Fields are declared through the member lists, so a list and its class
 * or struct have to be changed together. Live controls share one static list, which ties OnEnable
 * and OnDisable together.
 */
#pragma once
// The base of every interactive control: its interaction state from pointer,
// selection and interactability; the look of that state by tint, sprite swap
// or animator trigger; the neighbour a move selects; and the canvas groups
// above it that may forbid interaction.

#include <cstddef>
#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"
#include "ScriptInterface/UI/ColorBlock.h"
#include "ScriptInterface/UI/EventDispatcher.h"

namespace TavixEngine
{
// Forward declarations are enough here, because this header uses these types only through
// pointers.
class Animator;
class CanvasGroup;
class RectTransform;
class Sprite;
}  // namespace TavixEngine

namespace TavixEngine::UI
{
class Graphic;
class Image;
// Declared ahead of its definition because NavigationSettings holds Selectable pointers and is
// itself a field type of Selectable.
class Selectable;

// The numbers are part of the saved data, since m_Transition is a serialized field. Add new kinds
// with new numbers; renumbering would give stored controls another look.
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
    // Zero, so a state field filled with zeros reads as Normal.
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
    // Shares no bit with the two axes: 4 & 1 and 4 & 2 are both 0, while Automatic gives 1 and 2.
    // A mask test for an axis therefore misses Explicit, which needs a comparison of its own.
    Explicit = 4,
};
TAVIX_MANAGED_ENUM(NavigationMode)

#define NAVIGATION_SETTINGS_MEMBERS(X)                                                             \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, NavigationMode, m_Mode, kScriptingFieldPrivate)                                       \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, Former<kMode>)                                     \
    X(Field, Selectable*, m_SelectOnUp, kScriptingFieldPrivate)                                    \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, Former<kSelectOnUp>)                               \
    X(Field, Selectable*, m_SelectOnDown, kScriptingFieldPrivate)                                  \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, Former<kSelectOnDown>)                             \
    X(Field, Selectable*, m_SelectOnLeft, kScriptingFieldPrivate)                                  \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, Former<kSelectOnLeft>)                             \
    X(Field, Selectable*, m_SelectOnRight, kScriptingFieldPrivate)                                 \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, Former<kSelectOnRight>)                            \
    X(Methods, get_mode, set_mode, get_selectOnUp, set_selectOnUp, get_selectOnDown,               \
      set_selectOnDown, get_selectOnLeft, set_selectOnLeft, get_selectOnRight, set_selectOnRight,  \
      get_defaultNavigation)

struct NavigationSettings
{
    TAVIX_MANAGED_STRUCT(NavigationSettings)

    NavigationMode get_mode() const { return m_Mode; }
    // Changes this record only. Selectable::get_navigation returns a copy, so a new mode reaches a
    // control only once the whole record is given to set_navigation.
    void set_mode(NavigationMode value) { m_Mode = value; }
    Selectable* get_selectOnUp() const { return m_SelectOnUp; }
    // Stores the pointer as given, null included, and sets no link back: making B the upper
    // neighbour of A leaves the lower neighbour of B as it was. The other three neighbour setters
    // work the same way.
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

    // Declares the fields in the order of the list. Moving a Field row moves the field in memory,
    // which the assertions below are there to catch.
    TAVIX_MANAGED_MEMBERS(NAVIGATION_SETTINGS_MEMBERS)
};
// The mode takes bytes 0 to 3, and 4 bytes of padding follow so that the first pointer is aligned
// to 8.
static_assert(offsetof(NavigationSettings, m_SelectOnUp) == 8);
// 8 bytes for the mode and its padding plus 4 pointers of 8 bytes make 40. The sum holds only for
// 64-bit pointers, so a 32-bit build stops here.
static_assert(sizeof(NavigationSettings) == 40);

// An Attribute row belongs to the Field row above it, so the two must move together. The
// highlighted sprite carries two former names, and data saved under either one depends on both
// rows staying.
#define SPRITE_STATE_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, Sprite*, m_HighlightedSprite, kScriptingFieldPrivate)                                 \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, Former<kHighlightedSprite>)                        \
    X(Attribute, FormerlySerializedAsAttribute, Former<kSelectedSprite>)                           \
    X(Field, Sprite*, m_PressedSprite, kScriptingFieldPrivate)                                     \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, Former<kPressedSprite>)                            \
    X(Field, Sprite*, m_DisabledSprite, kScriptingFieldPrivate)                                    \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, Former<kDisabledSprite>)                           \
    X(Methods, get_highlightedSprite, set_highlightedSprite, get_pressedSprite, set_pressedSprite, \
      get_disabledSprite, set_disabledSprite)

// Sprites for three of the four selection states; Normal has no entry. Like the navigation record
// it is handled by value, so a sprite set on the result of get_spriteState changes a copy until
// that copy is passed to set_spriteState.
struct SpriteState
{
    TAVIX_MANAGED_STRUCT(SpriteState)

    Sprite* get_highlightedSprite() const { return m_HighlightedSprite; }
    void set_highlightedSprite(Sprite* value) { m_HighlightedSprite = value; }
    Sprite* get_pressedSprite() const { return m_PressedSprite; }
    void set_pressedSprite(Sprite* value) { m_PressedSprite = value; }
    Sprite* get_disabledSprite() const { return m_DisabledSprite; }
    void set_disabledSprite(Sprite* value) { m_DisabledSprite = value; }

    // Takes the other record by reference and changes neither side. It has no row in
    // SPRITE_STATE_MEMBERS, so it is there for C++ callers.
    bool EqualsValue(const SpriteState& other) const;

    TAVIX_MANAGED_MEMBERS(SPRITE_STATE_MEMBERS)
};
// 3 pointers of 8 bytes. A field added to the list breaks the build here until the number is
// adjusted on purpose.
static_assert(sizeof(SpriteState) == 24);

// One row per thing the scripting side is told about this class. Attribute rows apply to the row
// before them: the obsolete notice belongs to the IsPressed overload that takes an event, and
// would mark another method if a row were put between them. That name is overloaded, so its rows
// use MethodAs with a cast to choose one signature; a plain Method row could not tell them apart.
// The state fields at the end of the Field rows carry no SerializeField, unlike the settings above
// them.
#define SELECTABLE_MEMBERS(X)                                                                      \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kMenuPath, 70>)                \
    X(Interface, MoveHandler)                                                                      \
    X(Interface, PointerDownHandler)                                                               \
    X(Interface, PointerUpHandler)                                                                 \
    X(Interface, PointerEnterHandler)                                                              \
    X(Interface, PointerExitHandler)                                                               \
    X(Interface, SelectHandler)                                                                    \
    X(Interface, DeselectHandler)                                                                  \
    X(Static, List*, s_List, kScriptingFieldPrivate)                                               \
    X(Field, NavigationSettings, m_Navigation, kScriptingFieldPrivate)                             \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, Former<kNavigation>)                               \
    X(Field, Transition, m_Transition, kScriptingFieldPrivate)                                     \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, Former<kTransition>)                               \
    X(Field, ColorBlock, m_Colors, kScriptingFieldPrivate)                                         \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, Former<kColors>)                                   \
    X(Field, SpriteState, m_SpriteState, kScriptingFieldPrivate)                                   \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, Former<kSpriteState>)                              \
    X(Field, AnimationTriggers*, m_AnimationTriggers, kScriptingFieldPrivate)                      \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, Former<kAnimationTriggers>)                        \
    X(Field, bool, m_Interactable, kScriptingFieldPrivate)                                         \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, TavixEngine::TooltipText, &InitInteractableTooltip)                               \
    X(Field, Graphic*, m_TargetGraphic, kScriptingFieldPrivate)                                    \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, Former<kHighlightGraphic>)                         \
    X(Attribute, FormerlySerializedAsAttribute, Former<kHighlightGraphicOld>)                      \
    X(Field, bool, m_GroupsAllowInteraction, kScriptingFieldPrivate)                               \
    X(Field, SelectionState, m_CurrentSelectionState, kScriptingFieldPrivate)                      \
    X(Field, GroupList*, m_CanvasGroupCache, kScriptingFieldPrivate)                               \
    X(Field, bool, m_IsPointerInside, kScriptingFieldPrivate)                                      \
    X(Field, bool, m_IsPointerDown, kScriptingFieldPrivate)                                        \
    X(Field, bool, m_HasSelection, kScriptingFieldPrivate)                                         \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_allSelectables, get_navigation, set_navigation, get_transition, set_transition, \
      get_colors, set_colors, get_spriteState, set_spriteState, get_animationTriggers,             \
      set_animationTriggers, get_targetGraphic, set_targetGraphic, get_interactable,               \
      set_interactable)                                                                            \
    X(Method, get_isPointerInside, kScriptingMethodFamily)                                         \
    X(Method, set_isPointerInside, kScriptingMethodFamily)                                         \
    X(Method, get_isPointerDown, kScriptingMethodFamily)                                           \
    X(Method, set_isPointerDown, kScriptingMethodFamily)                                           \
    X(Method, get_hasSelection, kScriptingMethodFamily)                                            \
    X(Method, set_hasSelection, kScriptingMethodFamily)                                            \
    X(Methods, get_image, set_image, get_animator)                                                 \
    X(Method, get_currentSelectionState, kScriptingMethodFamily)                                   \
    X(Method, IsInteractable)                                                                      \
    X(Method, InstantClearState, kScriptingMethodFamily)                                           \
    X(Method, DoStateTransition, kScriptingMethodFamily)                                           \
    X(Methods, FindSelectableOnLeft, FindSelectableOnRight, FindSelectableOnUp,                    \
      FindSelectableOnDown)                                                                        \
    X(MethodAs, "IsPressed", static_cast<bool (Selectable::*)()>(&Selectable::IsPressed),          \
      kScriptingMethodFamily)                                                                      \
    X(MethodAs, "IsPressed",                                                                       \
      static_cast<bool (Selectable::*)(EventData*)>(&Selectable::IsPressed),                       \
      kScriptingMethodFamily)                                                                      \
    X(Attribute, TavixEngine::ObsoleteText, &InitIsPressedObsolete)                                \
    X(Method, IsHighlighted, kScriptingMethodFamily)                                               \
    X(Method, UpdateSelectionState, kScriptingMethodFamily)                                        \
    X(Method, EvaluateAndTransitionToSelectionState, kScriptingMethodPrivate)                      \
    X(Method, InternalEvaluateAndTransitionToSelectionState, kScriptingMethodPrivate)              \
    X(Method, FindSelectable)                                                                      \
    X(Method, GetPointOnRectEdge, kScriptingMethodPrivate)                                         \
    X(Method, Navigate, kScriptingMethodPrivate)                                                   \
    X(Method, StartColorTween, kScriptingMethodPrivate)                                            \
    X(Method, DoSpriteSwap, kScriptingMethodPrivate)                                               \
    X(Method, TriggerAnimation, kScriptingMethodPrivate)                                           \
    X(Method, OnSetProperty, kScriptingMethodPrivate)                                              \
    X(Methods, Select, OnMove, OnPointerDown, OnPointerUp, OnPointerEnter, OnPointerExit,          \
      OnSelect, OnDeselect)                                                                        \
    X(Method, Awake, kScriptingMethodFamily)                                                       \
    X(Method, OnEnable, kScriptingMethodFamily)                                                    \
    X(Method, OnDisable, kScriptingMethodFamily)                                                   \
    X(Method, OnCanvasGroupChanged, kScriptingMethodFamily)                                        \
    X(Method, OnDidApplyAnimationProperties, kScriptingMethodFamily)

// Base class for controls, which extend it by overriding its virtual methods and handlers. Each of
// the seven handler bases has a matching Interface row in SELECTABLE_MEMBERS; a handler added in
// one place has to be added in the other as well. An override that replaces a handler or lifecycle
// method should pass the call on to this class when it still wants the shared state handling, as
// Slider does in OnPointerDown, OnEnable and OnDisable.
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

    // An ordinary method and not a C++ constructor, so the language does not chain it. A derived
    // class has to call it itself before setting its own defaults, as Slider::ctor does.
    void ctor();

    // Every enabled selectable, in the order they were enabled.
    static List* get_allSelectables();

    // The setters re-evaluate the look only on a change.
    NavigationSettings get_navigation() const { return m_Navigation; }
    // Takes the complete record. To change one neighbour, read the record with get_navigation,
    // edit the copy and pass it back here.
    void set_navigation(NavigationSettings value);
    Transition get_transition() const { return m_Transition; }
    void set_transition(Transition value);
    ColorBlock get_colors() const { return m_Colors; }
    // The getter hands out a copy of the block, so editing that copy leaves the control as it is
    // until it comes back through this setter.
    void set_colors(ColorBlock value);
    SpriteState get_spriteState() const { return m_SpriteState; }
    void set_spriteState(SpriteState value);
    AnimationTriggers* get_animationTriggers() const { return m_AnimationTriggers; }
    // Triggers are held by pointer, unlike the colours and sprites. Editing the object returned by
    // get_animationTriggers changes what this control uses at once, but does not pass through this
    // setter, so the look is not evaluated again.
    void set_animationTriggers(AnimationTriggers* value);
    Graphic* get_targetGraphic() const { return m_TargetGraphic; }
    void set_targetGraphic(Graphic* value);
    // The control's own switch alone. What the canvas groups allow is kept apart in
    // m_GroupsAllowInteraction, so code that must know whether the control may react asks
    // IsInteractable, as Slider::MayDrag does.
    bool get_interactable() const { return m_Interactable; }
    void set_interactable(bool value);
    bool get_isPointerInside() const { return m_IsPointerInside; }
    // A plain store, as are the setters for the pointer-down and selection flags. Unlike the
    // property setters above, they do not refresh the look; a caller that wants the change to show
    // has to start an evaluation afterwards.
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
    // Returns the stored state, which can differ from the one on screen: a control stored as
    // Highlighted that is active but not interactable shows Disabled.
    SelectionState get_currentSelectionState() const { return m_CurrentSelectionState; }

    // Virtual, so an override also decides what derived classes accept: Slider checks it on a
    // press and again on each drag event.
    virtual bool IsInteractable();
    virtual void InstantClearState();
    // Receives the state to show as an argument because it may not be the stored one. An override
    // that reads get_currentSelectionState instead would miss the Disabled look of a control that
    // is not interactable.
    virtual void DoStateTransition(SelectionState state, bool instant);
    // The four lookups are separate virtual methods, so a derived control can change the answer
    // for one direction and leave the other three alone.
    virtual Selectable* FindSelectableOnLeft();
    virtual Selectable* FindSelectableOnRight();
    virtual Selectable* FindSelectableOnUp();
    virtual Selectable* FindSelectableOnDown();

    // Judged from the control's own state, with no event needed. The overload below exists beside
    // it, so taking the address of IsPressed needs a cast, as in the member list.
    bool IsPressed();
    // Kept for old scripts; the record is ignored.
    bool IsPressed(EventData* eventData);
    bool IsHighlighted(EventData* eventData);
    // The stored state has to be current before InternalEvaluateAndTransitionToSelectionState
    // runs, since that method gets no event and shows what is stored.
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

    // A derived control may use the move for itself: Slider passes it to
    // TrackControl::StepOrNavigate, because a move can mean a step of the value as well as a
    // change of selection.
    void OnMove(MoveEventData* eventData) override;
    // Slider calls this version only after its own checks pass, so a press it refuses does not
    // reach the shared press handling.
    void OnPointerDown(PointerEventData* eventData) override;
    void OnPointerUp(PointerEventData* eventData) override;
    void OnPointerEnter(PointerEventData* eventData) override;
    void OnPointerExit(PointerEventData* eventData) override;
    void OnSelect(EventData* eventData) override;
    void OnDeselect(EventData* eventData) override;

    void Awake() override;
    // Enabling is what puts a control among those returned by get_allSelectables. An override has
    // to call this version, or navigation cannot find the control; Slider calls it first, before
    // its own setup.
    void OnEnable() override;
    // The counterpart of OnEnable. An override that does not call it would leave a disabled
    // control in the shared list; Slider undoes its own work first and calls this last.
    void OnDisable() override;
    void OnCanvasGroupChanged() override;
    // An animation writes the fields directly and bypasses the setters, so the look is evaluated
    // here once the writes are done.
    void OnDidApplyAnimationProperties() override { OnSetProperty(); }

    // s_List is static and shared by all selectables, while the other fields belong to one
    // control.
    TAVIX_MANAGED_MEMBERS(SELECTABLE_MEMBERS)

    void OnSetProperty() { InternalEvaluateAndTransitionToSelectionState(false); }
    void Navigate(EventData* eventData, Selectable* target);
    // Serves the ColorTint transition, as DoSpriteSwap serves SpriteSwap and TriggerAnimation
    // serves Animation. A new Transition value needs a helper of its own kind. Of the three, only
    // this one is told whether to change at once, since a tint can fade.
    void StartColorTween(Color targetColor, bool instant);
    void DoSpriteSwap(Sprite* newSprite);
    void TriggerAnimation(System::String* triggerName);

private:
    // Common part of the four directional lookups: the axis bit to look for in the mode, the
    // neighbour to use for Explicit, and a direction local to this control. FindSelectable expects
    // a world direction, so the control's rotation has to be applied in between. It has no row in
    // the member list and stays a C++ helper.
    Selectable* FindAlong(NavigationMode axis, Selectable* explicitTarget, Vector3 localDir);
};
}  // namespace TavixEngine::UI
