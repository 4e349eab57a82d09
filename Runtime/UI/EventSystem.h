#pragma once
// The per-scene hub of UI input: chooses the active input module each frame,
// owns the selection and orders what lies under a pointer.

#include "Platform/ClassLibrary/GenericList.h"
#include "Runtime/UI/EventData.h"
#include "Runtime/UI/InputModule.h"

namespace TavixEngine::UI
{
class EventSystem : public UIComponent
{
    TAVIX_MANAGED_CLASS(EventSystem, UIComponent)

    using Modules = System::Collections::Generic::List<InputModule*>;
    using Results = System::Collections::Generic::List<RaycastResult>;

    void ctor();

    static EventSystem* get_current() { return s_Current; }
    static void set_current(EventSystem* value) { s_Current = value; }
    bool get_sendNavigation() const { return m_sendNavigation; }
    void set_sendNavigation(bool value) { m_sendNavigation = value; }
    int32_t get_pixelDragThreshold() const { return m_DragThreshold; }
    void set_pixelDragThreshold(int32_t value) { m_DragThreshold = value; }
    GameObject* get_firstSelectedGameObject() const { return m_FirstSelected; }
    void set_firstSelectedGameObject(GameObject* value) { m_FirstSelected = value; }
    GameObject* get_currentSelectedGameObject() const { return m_CurrentSelected; }
    InputModule* get_currentInputModule() const { return m_CurrentInputModule; }
    bool get_alreadySelecting() const { return m_SelectionGuard; }
    // No longer supported: always null.
    GameObject* get_lastSelectedGameObject() const { return nullptr; }

    void UpdateModules();
    void SetSelectedGameObject(GameObject* selected, EventData* pointer);
    void SetSelectedGameObject(GameObject* selected);
    void RaycastAll(PointerEventData* eventData, Results* raycastResults);
    bool IsPointerOverGameObject() { return IsPointerOverGameObject(-1); }
    bool IsPointerOverGameObject(int32_t pointerId);

    void OnEnable() override;
    void OnDisable() override;
    virtual void Update();
    // The selection, a blank line, then the current module's text.
    System::String* ToString() override;

    // Negative when the left hit comes first.
    static int32_t RaycastComparer(RaycastResult lhs, RaycastResult rhs);

    Modules* m_SystemInputModules;
    InputModule* m_CurrentInputModule;
    GameObject* m_FirstSelected;
    bool m_sendNavigation;
    int32_t m_DragThreshold;
    GameObject* m_CurrentSelected;
    bool m_SelectionGuard;
    EventData* m_DummyData;

    static EventSystem* s_Current;

private:
    void TickModules();
    void ChangeEventModule(InputModule* module);
    EventData* BaseEventDataCache();
};
}  // namespace TavixEngine::UI
