/*
 * Climbs from a changed rect to its layout root, queues that root with the canvas update registry,
 * and later recomputes the tree below it. Marking hands the registry a LayoutRebuilder, whose
 * Rebuild runs four passes: sizes, then rects, for one axis after the other. The passes share two
 * recursive walks, one for sizes and one for rects, and the delegate given to a walk selects the
 * axis. Those delegates and the predicate that filters out disabled behaviours are statics set in
 * ClassInit, so it has to run before any marking.
 */
#include "ScriptInterface/UI/LayoutRebuilder.h"

#include <string>

#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/UI/EventData.h"
#include "ScriptInterface/UI/ListPool.h"

namespace TavixEngine::UI
{
namespace
{
using ComponentPredicate = System::Predicate<Component*>;
using Components = ListPool<Component*>;

// Class-wide data, static fields of the managed class so that the collector sees them.
LayoutRebuilder::Pass* s_HorizontalInput;
LayoutRebuilder::Pass* s_HorizontalLayout;
LayoutRebuilder::Pass* s_VerticalInput;
LayoutRebuilder::Pass* s_VerticalLayout;
ComponentPredicate* s_IsDisabledBehaviour;
RectTransform::ReapplyDrivenProperties* s_Reapply;

// These four adapters take a Component because the walks hold component lists. The casts hold
// since each list was fetched by the interface its adapter casts to.
void CalculateHorizontal(Component* source)
{
    As<LayoutSizeSource>(source)->CalculateLayoutInputHorizontal();
}
void CalculateVertical(Component* source)
{
    As<LayoutSizeSource>(source)->CalculateLayoutInputVertical();
}
void LayoutHorizontal(Component* controller)
{
    As<LayoutController>(controller)->SetLayoutHorizontal();
}
void LayoutVertical(Component* controller)
{
    As<LayoutController>(controller)->SetLayoutVertical();
}

bool IsAlive(TavixEngine::Object* object)
{
    return TavixEngine::Object::op_Implicit(object);
}
}  // namespace

// Also bound as the RemoveAll predicate, where true means that the component is dropped from the
// list.
bool IsDisabledBehaviour(Component* component)
{
    // The class test has to come before the static_cast, which does no check of its own.
    if (!ScriptRuntimeClassIsSubclassOf(component->GetScriptingClass(),
                                        Behaviour::GetScriptingClassStatic()))
        return false;
    auto* behaviour = static_cast<Behaviour*>(component);
    return !behaviour->get_enabled() || !behaviour->get_isActiveAndEnabled();
}

// The cache belongs to the caller. If the transform is not a RectTransform the cache stays null,
// and the next call looks again.
RectTransform* CachedRectTransform(Component* component, RectTransform*& cache)
{
    if (cache == nullptr)
        cache = As<RectTransform>(component->get_transform());
    return cache;
}

void LayoutRebuilder::ClassInit()
{
    s_HorizontalInput = Pass::Bind<&CalculateHorizontal>();
    s_HorizontalLayout = Pass::Bind<&LayoutHorizontal>();
    s_VerticalInput = Pass::Bind<&CalculateVertical>();
    s_VerticalLayout = Pass::Bind<&LayoutVertical>();
    s_IsDisabledBehaviour = ComponentPredicate::Bind<&IsDisabledBehaviour>();
    s_Reapply =
        RectTransform::ReapplyDrivenProperties::Bind<&LayoutRebuilder::ReapplyDrivenProperties>();
    // Subscribing in the class initializer, which runs once, keeps a driven rect from being marked
    // several times for one event.
    RectTransform::add_reapplyDrivenProperties(s_Reapply);
}

void LayoutRebuilder::ctor(RectTransform* controller)
{
    m_ToRebuild = controller;
    // Read once, so the hash cannot change while the rebuilder is queued, whatever becomes of the
    // rect. The controller must not be null here; MarkLayoutRootForRebuild checks that.
    m_CachedHashFromTransform = controller->GetHashCode();
}

bool LayoutRebuilder::IsDestroyed()
{
    return !IsAlive(m_ToRebuild);
}

// Compares the rects and not the rebuilders, in step with GetHashCode, whose value comes from the
// rect too.
bool LayoutRebuilder::Equals(System::Object* other)
{
    auto* rebuilder = As<LayoutRebuilder>(other);
    return rebuilder != nullptr &&
           TavixEngine::Object::op_Equality(m_ToRebuild, rebuilder->m_ToRebuild);
}

System::String* LayoutRebuilder::ToString()
{
    const std::string text = "Layout rebuild of " + ObjectOrNullText(m_ToRebuild);
    return System::String::New(text.c_str());
}

void LayoutRebuilder::ReapplyDrivenProperties(RectTransform* driven)
{
    MarkLayoutForRebuild(driven);
}

void LayoutRebuilder::StripDisabledBehavioursFromList(ComponentList* components)
{
    components->RemoveAll(s_IsDisabledBehaviour);
}

// Counts what is left after disabled behaviours are removed, so a group that is switched off is
// the same as no group. A null rect answers false, which ends the climb in MarkLayoutForRebuild at
// the top of the hierarchy.
bool LayoutRebuilder::HasEnabled(RectTransform* rect, System::Type* kind)
{
    if (rect == nullptr)
        return false;
    ComponentList* components = Components::Get();
    rect->GetComponents(kind, components);
    StripDisabledBehavioursFromList(components);
    const bool found = components->get_Count() > 0;
    Components::Release(components);
    return found;
}

bool LayoutRebuilder::ValidLayoutGroup(RectTransform* parent)
{
    return HasEnabled(parent, System::TypeOf<LayoutGroupController>());
}

bool LayoutRebuilder::ValidController(RectTransform* layoutRoot)
{
    return HasEnabled(layoutRoot, System::TypeOf<LayoutController>());
}

// With groups on A and B, and C under B under A, marking C queues A. If the group on B is
// disabled, the climb stops at C although A has one, and C is queued only if it has an enabled
// controller itself.
void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect)
{
    // A caller may be the first to touch this class, and ValidLayoutGroup needs
    // s_IsDisabledBehaviour to be set.
    ScriptRuntimeRunClassInitializer(GetScriptingClassStatic());
    if (!IsAlive(rect))
        return;
    RectTransform* layoutRoot = rect;
    while (true)
    {
        // A parent that is a plain Transform casts to null and ends the climb just as a missing
        // parent does.
        auto* parent = As<RectTransform>(layoutRoot->get_parent());
        if (!ValidLayoutGroup(parent))
            break;
        layoutRoot = parent;
    }
    // Nothing lays out a rect with no group above and no controller of its own.
    if (layoutRoot == rect && !ValidController(layoutRoot))
        return;
    MarkLayoutRootForRebuild(layoutRoot);
}

void LayoutRebuilder::MarkLayoutRootForRebuild(RectTransform* controller)
{
    if (controller == nullptr)
        return;
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(New<LayoutRebuilder>(controller));
}

void LayoutRebuilder::Rebuild(CanvasUpdateStage executing)
{
    if (executing != CanvasUpdateStage::Layout)
        return;
    // The order of the four passes matters. Heights can depend on widths, as with wrapped text, so
    // the widths are set before the vertical sizes are calculated.
    PerformLayoutCalculation(m_ToRebuild, s_HorizontalInput);
    PerformLayoutControl(m_ToRebuild, s_HorizontalLayout);
    PerformLayoutCalculation(m_ToRebuild, s_VerticalInput);
    PerformLayoutControl(m_ToRebuild, s_VerticalLayout);
}

void LayoutRebuilder::PerformLayoutCalculation(RectTransform* rect, Pass* action)
{
    if (!IsAlive(rect))
        return;
    // The list stays in use across the recursion, so each level takes one of its own and gives it
    // back at the end.
    ComponentList* components = Components::Get();
    rect->GetComponents(System::TypeOf<LayoutSizeSource>(), components);
    StripDisabledBehavioursFromList(components);
    if (components->get_Count() > 0)
    {
        // A parent's source may add up the sizes of its children, so theirs have to be up to date
        // first.
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            PerformLayoutCalculation(As<RectTransform>(rect->GetChild(i)), action);
        for (int32_t i = 0; i < components->get_Count(); ++i)
            action->Invoke(components->get_Item(i));
    }
    Components::Release(components);
}

void LayoutRebuilder::PerformLayoutControl(RectTransform* rect, Pass* action)
{
    if (!IsAlive(rect))
        return;
    ComponentList* components = Components::Get();
    rect->GetComponents(System::TypeOf<LayoutController>(), components);
    StripDisabledBehavioursFromList(components);
    if (components->get_Count() > 0)
    {
        // Self-controllers settle this rect's own size before a group divides it among the
        // children. The two loops test opposite conditions, so a component is invoked in just one
        // of them.
        for (int32_t i = 0; i < components->get_Count(); ++i)
            if (As<LayoutSelfController>(components->get_Item(i)) != nullptr)
                action->Invoke(components->get_Item(i));
        for (int32_t i = 0; i < components->get_Count(); ++i)
            if (As<LayoutSelfController>(components->get_Item(i)) == nullptr)
                action->Invoke(components->get_Item(i));
        // Children come last because their controllers work within the rects that this level has
        // just set.
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            PerformLayoutControl(As<RectTransform>(rect->GetChild(i)), action);
    }
    Components::Release(components);
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

TAVIX_MANAGED_CLASS_REGISTRATION(LayoutSizeSource, "TavixEngine.UI", "TavixEngine.UI",
                                 "LayoutSizeSource", LAYOUT_SIZE_SOURCE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(LayoutController, "TavixEngine.UI", "TavixEngine.UI",
                                 "LayoutController", LAYOUT_CONTROLLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(LayoutSelfController, "TavixEngine.UI", "TavixEngine.UI",
                                 "LayoutSelfController", LAYOUT_SELF_CONTROLLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(LayoutGroupController, "TavixEngine.UI", "TavixEngine.UI",
                                 "LayoutGroupController", LAYOUT_GROUP_CONTROLLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(LayoutIgnorer, "TavixEngine.UI", "TavixEngine.UI", "LayoutIgnorer",
                                 LAYOUT_IGNORER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(LayoutRebuilder, "TavixEngine.UI", "TavixEngine.UI",
                                 "LayoutRebuilder", LAYOUT_REBUILDER_MEMBERS);
