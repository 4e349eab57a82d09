/*
 * Pairs the class with one member list, EVENT_SYSTEM_MEMBERS, which is expanded in the class body
 * and again by the registration in the .cpp. The instance state falls into three groups: the
 * module list with its active module, the selection with its guard and cached event record, and
 * the settings kept in serialized fields. The static s_Current is shared by all instances and
 * decides which of them does work in Update.
 */
#pragma once
// The per-scene hub of UI input: chooses the active input module each frame,
// owns the selection and orders what lies under a pointer.

#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/UI/EventData.h"
#include "ScriptInterface/UI/InputModule.h"

namespace TavixEngine::UI
{
// Each row describes one member to the scripting side, and an Attribute row applies to the Field
// row above it. So m_FirstSelected, m_sendNavigation and m_DragThreshold are serialized, while the
// module list, the selection and the guard are runtime state. The casts in the MethodAs rows pick
// one overload, since the bare name would be ambiguous. StaticAt exposes the address of s_Current,
// so scripts and native code share one variable.
#define EVENT_SYSTEM_MEMBERS(X)                                                                    \
    X(Field, Modules*, m_SystemInputModules, kScriptingFieldPrivate)                               \
    X(Field, InputModule*, m_CurrentInputModule, kScriptingFieldPrivate)                           \
    X(Field, GameObject*, m_FirstSelected, kScriptingFieldPrivate)                                 \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Field, bool, m_sendNavigation, kScriptingFieldPrivate)                                       \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Field, int32_t, m_DragThreshold, kScriptingFieldPrivate)                                     \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Field, GameObject*, m_CurrentSelected, kScriptingFieldPrivate)                               \
    X(Field, bool, m_SelectionGuard, kScriptingFieldPrivate)                                       \
    X(Field, EventData*, m_DummyData, kScriptingFieldPrivate)                                      \
    X(StaticAt, "<current>k__BackingField", &s_Current, kScriptingFieldPrivate)                    \
    X(Constructor)                                                                                 \
    X(Methods, get_current, set_current, UpdateModules)                                            \
    X(MethodAs, "SetSelectedGameObject",                                                           \
      static_cast<void (EventSystem::*)(GameObject*, EventData*)>(                                 \
          &EventSystem::SetSelectedGameObject))                                                    \
    X(MethodAs, "SetSelectedGameObject",                                                           \
      static_cast<void (EventSystem::*)(GameObject*)>(&EventSystem::SetSelectedGameObject))        \
    X(Method, RaycastAll)                                                                          \
    X(MethodAs, "IsPointerOverGameObject",                                                         \
      static_cast<bool (EventSystem::*)(int32_t)>(&EventSystem::IsPointerOverGameObject))          \
    X(Method, OnEnable, kScriptingMethodFamily)                                                    \
    X(Method, OnDisable, kScriptingMethodFamily)                                                   \
    X(Method, Update, kScriptingMethodFamily)                                                      \
    X(Method, ToString)

// The fields have no declarations in this body; they come from the Field rows through
// TAVIX_MANAGED_MEMBERS. Add a field there rather than here.
class EventSystem : public UIComponent
{
    TAVIX_MANAGED_CLASS(EventSystem, UIComponent)

    using Modules = System::Collections::Generic::List<InputModule*>;
    using Results = System::Collections::Generic::List<RaycastResult>;

    void ctor();

    static EventSystem* get_current() { return s_Current; }
    // Replaces the current instance without any check. The previous one stays enabled, but its
    // Update returns at once from then on.
    static void set_current(EventSystem* value) { s_Current = value; }
    bool get_sendNavigation() const { return m_sendNavigation; }
    // Only stores the flag; code that sends navigation events has to ask for it through the
    // getter.
    void set_sendNavigation(bool value) { m_sendNavigation = value; }
    int32_t get_pixelDragThreshold() const { return m_DragThreshold; }
    // Stored as given, with no range check. The constructor starts it at 5.
    void set_pixelDragThreshold(int32_t value) { m_DragThreshold = value; }
    GameObject* get_firstSelectedGameObject() const { return m_FirstSelected; }
    // Only records the object. Nothing is selected until SetSelectedGameObject is called with it.
    void set_firstSelectedGameObject(GameObject* value) { m_FirstSelected = value; }
    GameObject* get_currentSelectedGameObject() const { return m_CurrentSelected; }
    InputModule* get_currentInputModule() const { return m_CurrentInputModule; }
    // True while deselect and select handlers run. A handler can test it first, because
    // SetSelectedGameObject refuses a nested call.
    bool get_alreadySelecting() const { return m_SelectionGuard; }
    // No longer supported: always null.
    GameObject* get_lastSelectedGameObject() const { return nullptr; }

    // Rebuilds the list from the components on this object and drops the inactive ones. Call it
    // after a module is added, removed, enabled or disabled.
    void UpdateModules();
    // Passing null clears the selection: the old object is still sent its deselect event.
    void SetSelectedGameObject(GameObject* selected, EventData* pointer);
    // Uses the cached event record, for callers that have no event of their own.
    void SetSelectedGameObject(GameObject* selected);
    void RaycastAll(PointerEventData* eventData, Results* raycastResults);
    // Passes -1 as the pointer id; what that id means is up to the current module.
    bool IsPointerOverGameObject() { return IsPointerOverGameObject(-1); }
    bool IsPointerOverGameObject(int32_t pointerId);

    void OnEnable() override;
    void OnDisable() override;
    // Does nothing unless this instance is the current one.
    virtual void Update();
    // The selection, a blank line, then the current module's text.
    System::String* ToString() override;

    // Negative when the left hit comes first.
    static int32_t RaycastComparer(RaycastResult lhs, RaycastResult rhs);

    TAVIX_MANAGED_MEMBERS(EVENT_SYSTEM_MEMBERS)

    static EventSystem* s_Current;  // the scripts' <current>k__BackingField

private:
    void TickModules();
    // Accepts null, which leaves no module active. A call with the module that is already current
    // changes nothing.
    void ChangeEventModule(InputModule* module);
    EventData* BaseEventDataCache();
};
}  // namespace TavixEngine::UI
