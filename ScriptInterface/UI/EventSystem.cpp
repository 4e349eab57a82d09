/*
 * Runs UI input once per frame for the instance held in s_Current. Update ticks the live modules,
 * settles which one is active, and lets that one process input only in a frame without a switch.
 * The modules come from a list that UpdateModules refills, so a change among them shows only after
 * it has run again. Selection goes through SetSelectedGameObject, which sends the deselect and
 * select events under a guard. RaycastAll gathers the hits of the active raycasters and sorts them
 * with RaycastComparer.
 */
#include "ScriptInterface/UI/EventSystem.h"

#include <string>

#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/UI/EventDispatcher.h"

namespace TavixEngine::UI
{
EventSystem* EventSystem::s_Current = nullptr;

namespace
{
bool Alive(TavixEngine::Object* object)
{
    // Asks the engine's own conversion operator rather than testing the pointer, so the engine
    // decides what counts as a usable object.
    return TavixEngine::Object::op_Implicit(object);
}

bool Same(TavixEngine::Object* a, TavixEngine::Object* b)
{
    return TavixEngine::Object::op_Equality(a, b);
}

// Higher first for the priorities, sorting keys and depth.
int32_t HigherFirst(int32_t lhs, int32_t rhs)
{
    // Compares instead of subtracting, so values far apart cannot overflow. For 5 and 2 the result
    // is -1, which puts the 5 first.
    return lhs == rhs ? 0 : (lhs < rhs ? 1 : -1);
}

// The mirror of HigherFirst, for floats: 1.5 against 4.0 gives -1, so the smaller value comes
// first.
int32_t LowerFirst(float lhs, float rhs)
{
    return lhs == rhs ? 0 : (lhs < rhs ? -1 : 1);
}

System::Comparison<RaycastResult>* s_RaycastComparer;
}  // namespace

void EventSystem::ctor()
{
    // UpdateModules hands this list to GetComponents and Update reads its count, so it has to
    // exist before either runs.
    m_SystemInputModules = New<Modules>();
    m_sendNavigation = true;
    m_DragThreshold = 5;
}

void EventSystem::UpdateModules()
{
    GetComponents(System::TypeOf<InputModule>(), m_SystemInputModules);
    // Goes backwards because RemoveAt moves the later items down by one; a forward walk would step
    // over the item after each removed one.
    for (int32_t i = m_SystemInputModules->get_Count() - 1; i >= 0; --i)
    {
        InputModule* module = m_SystemInputModules->get_Item(i);
        if (!Alive(module) || !module->IsActive())
            m_SystemInputModules->RemoveAt(i);
    }
}

EventData* EventSystem::BaseEventDataCache()
{
    // One record is made on first use and handed out again afterwards, so successive selection
    // changes without their own event data share the same object.
    if (m_DummyData == nullptr)
        m_DummyData = New<EventData>(this);
    return m_DummyData;
}

void EventSystem::SetSelectedGameObject(GameObject* selected)
{
    SetSelectedGameObject(selected, BaseEventDataCache());
}

void EventSystem::SetSelectedGameObject(GameObject* selected, EventData* pointer)
{
    // Reached when a select or deselect handler calls back into this method. The nested request is
    // logged and dropped, and the outer change carries on.
    if (m_SelectionGuard)
    {
        const std::string name = selected != nullptr ? ToUTF8(selected->get_name()) : "null";
        Debug::LogError(System::String::New(
            ("Cannot select " + name + " while another selection change is running.").c_str()));
        return;
    }
    m_SelectionGuard = true;
    // Selecting the object that is already selected sends no events.
    if (!Same(selected, m_CurrentSelected))
    {
        // The deselect event goes out while m_CurrentSelected still names the old object; the
        // field is switched before the select event, so a select handler already reads the new
        // one.
        EventDispatcher::Execute<DeselectHandler>(m_CurrentSelected, pointer,
                                                  EventDispatcher::get_deselectHandler());
        m_CurrentSelected = selected;
        EventDispatcher::Execute<SelectHandler>(m_CurrentSelected, pointer,
                                                EventDispatcher::get_selectHandler());
    }
    m_SelectionGuard = false;
}

int32_t EventSystem::RaycastComparer(RaycastResult lhs, RaycastResult rhs)
{
    // The keys in this block belong to the module, so they can only separate hits of different
    // modules. Hits of one module go straight to the keys below.
    if (!Same(lhs.module, rhs.module))
    {
        Camera* lhsCamera = lhs.module->get_eventCamera();
        Camera* rhsCamera = rhs.module->get_eventCamera();
        // Camera depth counts only if both modules have a camera. The arguments are swapped to put
        // the higher depth first: with 1 on the left and 0 on the right, LowerFirst(0, 1) gives
        // -1.
        if (lhsCamera != nullptr && rhsCamera != nullptr &&
            lhsCamera->get_depth() != rhsCamera->get_depth())
            return LowerFirst(rhsCamera->get_depth(), lhsCamera->get_depth());
        // A nonzero order settles the comparison; zero means a tie and falls through to the next
        // key. The later keys follow the same pattern.
        if (int32_t order = HigherFirst(lhs.module->get_sortOrderPriority(),
                                        rhs.module->get_sortOrderPriority()))
            return order;
        if (int32_t order = HigherFirst(lhs.module->get_renderOrderPriority(),
                                        rhs.module->get_renderOrderPriority()))
            return order;
    }
    if (int32_t order = HigherFirst(lhs.sortingLayer, rhs.sortingLayer))
        return order;
    if (int32_t order = HigherFirst(lhs.sortingOrder, rhs.sortingOrder))
        return order;
    if (int32_t order = HigherFirst(lhs.depth, rhs.depth))
        return order;
    if (int32_t order = LowerFirst(lhs.distance, rhs.distance))
        return order;
    // The last key separates hits that tie on everything else, as a list sort does not promise to
    // keep equal items in their old order.
    return LowerFirst(lhs.index, rhs.index);
}

void EventSystem::RaycastAll(PointerEventData* eventData, Results* raycastResults)
{
    // The caller's list is reused, and whatever it held before is lost.
    raycastResults->Clear();
    RaycasterRegistry::List* raycasters = RaycasterRegistry::Get();
    for (int32_t i = 0; i < raycasters->get_Count(); ++i)
    {
        Raycaster* raycaster = raycasters->get_Item(i);
        if (!Alive(raycaster) || !raycaster->IsActive())
            continue;
        raycaster->Raycast(eventData, raycastResults);
    }
    // Built at the first raycast and then shared by all event systems.
    if (s_RaycastComparer == nullptr)
        s_RaycastComparer =
            System::Comparison<RaycastResult>::Bind<&EventSystem::RaycastComparer>();
    raycastResults->Sort(s_RaycastComparer);
}

bool EventSystem::IsPointerOverGameObject(int32_t pointerId)
{
    if (m_CurrentInputModule == nullptr)
        return false;
    return m_CurrentInputModule->IsPointerOverGameObject(pointerId);
}

void EventSystem::OnEnable()
{
    UIComponent::OnEnable();
    // An event system enabled while another is current does not displace it.
    if (Same(s_Current, nullptr))
        s_Current = this;
}

void EventSystem::OnDisable()
{
    // The module is deactivated while this component is still enabled, before the base class
    // handles the disabling.
    if (m_CurrentInputModule != nullptr)
    {
        m_CurrentInputModule->DeactivateModule();
        m_CurrentInputModule = nullptr;
    }
    if (s_Current == this)
        s_Current = nullptr;
    UIComponent::OnDisable();
}

void EventSystem::TickModules()
{
    // Ticks the inactive modules too, so each has been updated before Update asks whether it wants
    // to be activated.
    for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
    {
        InputModule* module = m_SystemInputModules->get_Item(i);
        if (Alive(module))
            module->UpdateModule();
    }
}

void EventSystem::ChangeEventModule(InputModule* module)
{
    if (m_CurrentInputModule == module)
        return;
    // The old module is shut down before the new one starts, and the field changes last, so during
    // both calls m_CurrentInputModule still names the old module.
    if (m_CurrentInputModule != nullptr)
        m_CurrentInputModule->DeactivateModule();
    if (module != nullptr)
        module->ActivateModule();
    m_CurrentInputModule = module;
}

void EventSystem::Update()
{
    if (s_Current != this)
        return;
    TickModules();

    bool changedModule = false;
    for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
    {
        InputModule* module = m_SystemInputModules->get_Item(i);
        // The first module in list order that is supported and wants control wins. The loop stops
        // there even if that module is already current, so later ones cannot take over.
        if (module->IsModuleSupported() && module->ShouldActivateModule())
        {
            if (m_CurrentInputModule != module)
            {
                ChangeEventModule(module);
                changedModule = true;
            }
            break;
        }
    }

    // With no module active and none asking, the first supported one is taken as a fallback. It
    // does not process input until a later Update.
    if (m_CurrentInputModule == nullptr)
    {
        for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
        {
            InputModule* module = m_SystemInputModules->get_Item(i);
            if (module->IsModuleSupported())
            {
                ChangeEventModule(module);
                changedModule = true;
                break;
            }
        }
        return;
    }

    // A module activated in this frame gets its first Process call in a later frame.
    if (!changedModule && m_CurrentInputModule != nullptr)
        m_CurrentInputModule->Process();
}

System::String* EventSystem::ToString()
{
    std::string text = "Selected: " + ObjectOrNullText(m_CurrentSelected) + "\n\n";
    text += m_CurrentInputModule != nullptr ? ToUTF8(m_CurrentInputModule->ToString())
                                            : "No input module";
    return FromUTF8(text);
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

TAVIX_MANAGED_CLASS_REGISTRATION(EventSystem, "TavixEngine.UI", "TavixEngine.EventSystems",
                                 "EventSystem", EVENT_SYSTEM_MEMBERS);
