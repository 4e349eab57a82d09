/*
 * Collects UI elements in two queues and rebuilds them in one go when the canvases are about to
 * render. The static calls forward to a single instance, whose constructor subscribes
 * PerformUpdate to the canvas event. PerformUpdate drops dead elements, sorts and runs the layout
 * queue, then runs the graphic queue, clearing each after its pass. Two flags mark the running
 * pass, and the queue calls consult them, because a pass walks its queue by index. A graphic
 * rebuild requested during layout still runs in the same update.
 */
#include "ScriptInterface/UI/CanvasUpdateRegistry.h"

#include <string>

#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/UI/EventData.h"

namespace TavixEngine::UI
{
namespace
{
using Element = CanvasUpdateElement;
using ElementComparison = System::Comparison<Element*>;
using ElementPredicate = System::Predicate<Element*>;

// Class-wide data, static fields of the managed class so that the collector sees them.
CanvasUpdateRegistry* s_Instance;
ElementComparison* s_SortLayoutFunction;
ElementPredicate* s_LayoutRebuildQueueCleanup;
ElementPredicate* s_GraphicRebuildQueueCleanup;

// Whether the objects of one C++ vtable, which has one script class, are
// engine objects: a pass asks it once for the elements that share it.
struct EngineClassMemo
{
    // Null matches no real object, so the first element always fills the memo.
    const void* vtable = nullptr;
    bool engineObject = false;
};

// Elements that are not engine objects count as valid once they are not null; engine objects must
// also still be alive.
bool ValidForUpdate(Element* element, EngineClassMemo& memo)
{
    if (element == nullptr)
        return false;
    System::Object* object = ObjectOf(element);
    const void* vtable = ScriptingVTableOfObject(object);
    // The memo holds one class only. Runs of elements of one class cost a single subclass test,
    // and each change of class costs another.
    if (vtable != memo.vtable)
        memo = {vtable,
                ScriptRuntimeClassIsSubclassOf(object->GetScriptingClass(),
                                               TavixEngine::Object::GetScriptingClassStatic())};
    // The cast relies on the subclass test before it, which the short circuit guarantees.
    return !memo.engineObject ||
           TavixEngine::Object::op_Implicit(static_cast<TavixEngine::Object*>(object));
}

void LogRefused(const char* what, Element* element)
{
    const std::string message = std::string(what) + ObjectOrNullText(ObjectOf(element)) + ".";
    Debug::LogError(System::String::New(message.c_str()));
}
}  // namespace

CanvasUpdateRegistry* CanvasUpdateRegistry::get_instance()
{
    // Even a mere query such as IsRebuildingLayout creates the instance, and with it the event
    // subscription.
    if (s_Instance == nullptr)
        s_Instance = New<CanvasUpdateRegistry>();
    return s_Instance;
}

void CanvasUpdateRegistry::ctor()
{
    // Both queues must exist before the subscription, because PerformUpdate uses them without a
    // check.
    m_LayoutRebuildQueue = New<Queue>();
    m_GraphicRebuildQueue = New<Queue>();
    Canvas::add_canvasesWillRender(
        Canvas::WillRenderCanvases::Bind<&CanvasUpdateRegistry::PerformUpdate>(this));
}

bool CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(Element* element)
{
    return get_instance()->InternalRegisterCanvasElementForLayoutRebuild(element);
}

bool CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(Element* element)
{
    return get_instance()->InternalRegisterCanvasElementForGraphicRebuild(element);
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(Element* element)
{
    // Each queue decides for itself: during the layout pass the first call is refused and logged
    // while the second still takes effect.
    CanvasUpdateRegistry* instance = get_instance();
    instance->InternalUnRegisterCanvasElementForLayoutRebuild(element);
    instance->InternalUnRegisterCanvasElementForGraphicRebuild(element);
}

bool CanvasUpdateRegistry::IsRebuildingLayout()
{
    return get_instance()->m_PerformingLayoutUpdate;
}

bool CanvasUpdateRegistry::IsRebuildingGraphics()
{
    return get_instance()->m_PerformingGraphicUpdate;
}

bool CanvasUpdateRegistry::InternalRegisterCanvasElementForLayoutRebuild(Element* element)
{
    // No check of the flag: the layout loop reads the count again at each step, so it can take in
    // newcomers. A request made during the graphic pass waits for the next update, as the layout
    // queue has been run and cleared by then.
    return m_LayoutRebuildQueue->AddUnique(element);
}

bool CanvasUpdateRegistry::InternalRegisterCanvasElementForGraphicRebuild(Element* element)
{
    // The queue is cleared when its pass ends, so an element accepted now could be lost without
    // its rebuild.
    if (m_PerformingGraphicUpdate)
    {
        LogRefused("Cannot queue a graphic rebuild while the graphic rebuild pass runs: ", element);
        return false;
    }
    return m_GraphicRebuildQueue->AddUnique(element);
}

void CanvasUpdateRegistry::InternalUnRegisterCanvasElementForLayoutRebuild(Element* element)
{
    // Removing an element would change which element an index stands for, and the running loop
    // could skip one.
    if (m_PerformingLayoutUpdate)
    {
        LogRefused("Cannot leave the rebuild queue while its rebuild pass runs: ", element);
        return;
    }
    m_LayoutRebuildQueue->Remove(element);
}

void CanvasUpdateRegistry::InternalUnRegisterCanvasElementForGraphicRebuild(Element* element)
{
    if (m_PerformingGraphicUpdate)
    {
        LogRefused("Cannot leave the rebuild queue while its rebuild pass runs: ", element);
        return;
    }
    m_GraphicRebuildQueue->Remove(element);
}

bool CanvasUpdateRegistry::ObjectValidForUpdate(Element* element)
{
    // A fresh memo, so a single check saves nothing; RebuildQueue shares one over its whole pass.
    EngineClassMemo memo;
    return ValidForUpdate(element, memo);
}

bool CanvasUpdateRegistry::IsNullOrDestroyed(Element* element)
{
    // Asks the element itself, unlike ValidForUpdate, which asks the engine whether the object is
    // alive.
    return element == nullptr || element->IsDestroyed();
}

int32_t CanvasUpdateRegistry::ParentCount(Transform* child)
{
    if (child == nullptr)
        return 0;
    int32_t count = 0;
    // Counts ancestors up to the root: a root gives 0, its grandchild 2.
    for (Transform* parent = child->get_parent(); parent != nullptr; parent = parent->get_parent())
        ++count;
    return count;
}

int32_t CanvasUpdateRegistry::SortLayoutList(Element* x, Element* y)
{
    // Negative puts x first: a root against a grandchild gives 0 - 2 = -2, so parents come before
    // their children. Elements at equal depth compare as equal, whatever tree they are in.
    return ParentCount(x->get_transform()) - ParentCount(y->get_transform());
}

void CanvasUpdateRegistry::RebuildQueue(Queue* queue, CanvasUpdateStage first,
                                        CanvasUpdateStage last)
{
    EngineClassMemo memo;
    // Stages are the outer loop: the whole queue finishes one stage before any element starts the
    // next. An element that joins during a later stage does not get the earlier ones.
    for (auto stage = static_cast<int32_t>(first); stage <= static_cast<int32_t>(last); ++stage)
    {
        for (int32_t j = 0; j < queue->get_Count(); ++j)
        {
            Element* element = queue->get_Item(j);
            try
            {
                // Checked anew at each stage, since an earlier rebuild may have destroyed the
                // element.
                if (ValidForUpdate(element, memo))
                    element->Rebuild(static_cast<CanvasUpdateStage>(stage));
            }
            catch (...)
            {
                // One failing element must not stop the others or leave the caller's flag set, so
                // the exception is turned into a script exception and logged, and the loop goes
                // on. The element also stays queued for its later stages.
                System::Exception* exception = nullptr;
                ScriptRuntimeCatchException(&exception);
                if (exception != nullptr)
                    Debug::LogException(exception, element->get_transform());
            }
        }
    }
}

void CanvasUpdateRegistry::PerformUpdate()
{
    // The three delegates are made together on the first update and then reused, so this one test
    // covers them all.
    if (s_LayoutRebuildQueueCleanup == nullptr)
    {
        s_SortLayoutFunction = ElementComparison::Bind<&CanvasUpdateRegistry::SortLayoutList>();
        s_LayoutRebuildQueueCleanup =
            ElementPredicate::Bind<&CanvasUpdateRegistry::IsNullOrDestroyed>();
        s_GraphicRebuildQueueCleanup =
            ElementPredicate::Bind<&CanvasUpdateRegistry::IsNullOrDestroyed>();
    }
    // Must precede the sort, which calls get_transform on the elements without a null check.
    m_LayoutRebuildQueue->RemoveAll(s_LayoutRebuildQueueCleanup);
    m_GraphicRebuildQueue->RemoveAll(s_GraphicRebuildQueueCleanup);

    // Raised before the sort, so removals are refused from there until the queue has been cleared.
    m_PerformingLayoutUpdate = true;
    m_LayoutRebuildQueue->Sort(s_SortLayoutFunction);
    RebuildQueue(m_LayoutRebuildQueue, CanvasUpdateStage::BeforeLayout,
                 CanvasUpdateStage::AfterLayout);
    m_LayoutRebuildQueue->Clear();
    m_PerformingLayoutUpdate = false;

    m_PerformingGraphicUpdate = true;
    // This queue is not sorted; graphics are rebuilt in the order the queue holds them.
    RebuildQueue(m_GraphicRebuildQueue, CanvasUpdateStage::BeforeRender,
                 CanvasUpdateStage::LateBeforeRender);
    m_GraphicRebuildQueue->Clear();
    m_PerformingGraphicUpdate = false;
}

TAVIX_MANAGED_ENUM_METADATA(CanvasUpdateStage, "TavixEngine.UI", "TavixEngine.UI",
                            "CanvasUpdateStage");
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

TAVIX_MANAGED_CLASS_REGISTRATION(CanvasUpdateElement, "TavixEngine.UI", "TavixEngine.UI",
                                 "CanvasUpdateElement", CANVAS_UPDATE_ELEMENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(CanvasUpdateRegistry, "TavixEngine.UI", "TavixEngine.UI",
                                 "CanvasUpdateRegistry", CANVAS_UPDATE_REGISTRY_MEMBERS);
