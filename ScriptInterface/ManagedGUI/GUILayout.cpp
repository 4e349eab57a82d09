#include "ScriptInterface/ManagedGUI/GUILayout.h"

#include <string>

#include "Kits/ClassLibrary/SystemActivator.h"
#include "Kits/ClassLibrary/SystemType.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptInterface/ManagedGUI/GUIUtility.h"
#include "ScriptInterface/ScriptingAPI/GUIContent.h"
#include "ScriptInterface/ScriptingAPI/GUIEvent.h"
#include "ScriptInterface/ScriptingAPI/GUISkin.h"
#include "ScriptInterface/ScriptingAPI/GUIStyleMeasuring.h"
#include "ScriptInterface/ScriptingAPI/Input.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/Screen.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace TavixEngine
{
namespace
{
constexpr int32_t kLayoutEvent = 8;
constexpr int32_t kUsedEvent = 12;

int32_t EventType()
{
    return GUILayoutUtility::CurrentEventType();
}

[[noreturn, gnu::cold, gnu::noinline]] void RaiseMismatchedGroup(int32_t eventType)
{
    const std::string text = "GUILayout: Mismatched LayoutGroup." + std::to_string(eventType);
    Throw(New<System::ArgumentException>(System::String::New(text.c_str(), text.size())));
}

// The recorded entry as the group it must be. A managed class derives from
// the group class exactly when its C++ class does: a plain group (its first
// word is the group class's vtable) at once, else the C++ cast.
GUILayoutGroup* RecordedGroup(GUILayoutEntry* entry, int32_t eventType)
{
    const void* groupVTable = GUILayoutGroup::GetScriptingClassStatic()->vtables[0].vtable;
    if (entry != nullptr && ScriptingVTableOfObject(entry) == groupVTable)
        return static_cast<GUILayoutGroup*>(entry);
    auto* group = dynamic_cast<GUILayoutGroup*>(entry);
    if (group == nullptr) [[unlikely]]
        RaiseMismatchedGroup(eventType);
    return group;
}

Rect MakeRect(float x, float y, float width, float height)
{
    Rect r;
    r.ctor(x, y, width, height);
    return r;
}

GUILayoutOptions* OneOption(GUILayoutOption* option)
{
    GUILayoutOptions* options = GUILayoutOptions::New(1);
    options->Data()[0] = option;
    return options;
}

GUILayoutOption* NewOption(int32_t type, System::Object* value)
{
    return New<GUILayoutOption>(type, value);
}

System::Object* BoxFloat(float value)
{
    return ScriptRuntimeBox(ScriptingClassOfType<float>(), &value);
}

System::Object* BoxInt(int32_t value)
{
    return ScriptRuntimeBox(ScriptingClassOfType<int32_t>(), &value);
}

GUISkin& SkinOrRaise(GUISkin* skin)
{
    if (skin == nullptr)
        RaiseNullReferenceForObject(nullptr);
    return *skin;
}

GUISkin& Skin()
{
    return SkinOrRaise(GUI::get_skin());
}

// The skin getter's value after its GUI-pass check was made.
GUISkin& SkinInPass()
{
    return SkinOrRaise(GUI::s_Skin);
}

System::Type* GroupType()
{
    return System::TypeOf<GUILayoutGroup>();
}

void NoneStatics()
{
    ScriptRuntimeEnsureClassInitialized(GUIContent::GetScriptingClassStatic());
}

// At a layout event: gives the cache's trees back and makes it and the current
// tree a new top-level group, the only open one, and a new group for the areas
// and windows. Both are replaced before anything that can throw (a window's
// null style), so that the cache never keeps a group it has given back.
void StartTrees(LayoutCache* cache)
{
    LayoutCache* current = GUILayoutUtility::current;
    current->layoutGroups->Clear();
    GUILayoutRecycler::Recycle(cache->windows);
    GUILayoutRecycler::Recycle(cache->topLevel);
    cache->topLevel = current->topLevel = GUILayoutRecycler::NewGroup();
    current->layoutGroups->Push(current->topLevel);
    cache->windows = current->windows = GUILayoutRecycler::NewGroup();
}
}  // namespace

void LayoutCache::ctor()
{
    topLevel = New<GUILayoutGroup>();
    layoutGroups = New<System::Collections::Stack>();
    windows = New<GUILayoutGroup>();
    layoutGroups->Push(topLevel);
}

void GUILayoutUtility::cctor()
{
    s_StoredLayouts = New<Caches>();
    s_StoredWindows = New<Caches>();
    current = New<LayoutCache>();
    kDummyRect = MakeRect(0.0f, 0.0f, 1.0f, 1.0f);
}

LayoutCache* GUILayoutUtility::SelectLayoutCache(int32_t instanceID, bool isWindow)
{
    EnsureInitialized();
    Caches* caches = isWindow ? s_StoredWindows : s_StoredLayouts;
    LayoutCache* cache = nullptr;
    if (!caches->TryGetValue(instanceID, cache) || cache == nullptr)
    {
        cache = New<LayoutCache>();
        caches->set_Item(instanceID, cache);
    }
    current->topLevel = cache->topLevel;
    current->layoutGroups = cache->layoutGroups;
    current->windows = cache->windows;
    return cache;
}

void GUILayoutUtility::BeginLayoutPass(int32_t instanceID)
{
    LayoutCache* cache = SelectLayoutCache(instanceID, false);
    if (EventType() == kLayoutEvent)
        StartTrees(cache);
    else
    {
        current->topLevel = cache->topLevel;
        current->layoutGroups = cache->layoutGroups;
        current->windows = cache->windows;
    }
}

void GUILayoutUtility::BeginWindow(int32_t windowID, GUIStyle* style, GUILayoutOptions* options)
{
    LayoutCache* cache = SelectLayoutCache(windowID, true);
    if (EventType() == kLayoutEvent)
    {
        StartTrees(cache);
        current->topLevel->set_style(style);
        current->topLevel->windowID = windowID;
        if (options != nullptr)
            current->topLevel->ApplyOptions(options);
    }
    else
    {
        current->topLevel = cache->topLevel;
        current->layoutGroups = cache->layoutGroups;
        current->windows = cache->windows;
    }
}

void GUILayoutUtility::Layout()
{
    EnsureInitialized();
    GUILayoutGroup* top = current->topLevel;
    if (top->windowID == -1)
    {
        top->CalcWidth();
        const float width = float(Screen::get_width());
        top->SetHorizontal(0.0f, width < top->maxWidth ? width : top->maxWidth);
        top->CalcHeight();
        const float height = float(Screen::get_height());
        top->SetVertical(0.0f, height < top->maxHeight ? height : top->maxHeight);
    }
    else
        LayoutOneGroup(top);
    LayoutFreeGroups(current->windows);
}

void GUILayoutUtility::LayoutFreeGroups(GUILayoutGroup* group)
{
    for (int32_t i = 0; i < group->Entries().get_Count(); ++i)
        LayoutOneGroup(static_cast<GUILayoutGroup*>(System::CheckedCast(
            group->Entries().get_Item(i), GUILayoutGroup::GetScriptingClassStatic())));
    group->ResetCursor();
}

void GUILayoutUtility::LayoutOneGroup(GUILayoutGroup* group)
{
    auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
    if (!group->isWindow)
    {
        const float minWidth = group->minWidth;
        const float maxWidth = group->maxWidth;
        group->CalcWidth();
        group->SetHorizontal(group->rect.m_XMin, clamp(group->maxWidth, minWidth, maxWidth));
        const float minHeight = group->minHeight;
        const float maxHeight = group->maxHeight;
        group->CalcHeight();
        group->SetVertical(group->rect.m_YMin, clamp(group->maxHeight, minHeight, maxHeight));
        return;
    }
    group->CalcWidth();
    const Rect window = GetWindowRect(group->windowID);
    group->SetHorizontal(window.m_XMin, clamp(window.m_Width, group->minWidth, group->maxWidth));
    group->CalcHeight();
    group->SetVertical(window.m_YMin, clamp(window.m_Height, group->minHeight, group->maxHeight));
    MoveWindow(group->windowID, group->rect);
}

Rect GUILayoutUtility::GetWindowRect(int32_t windowID)
{
    return InternalCall(GUILayoutUtility_Internal_GetWindowRect)(windowID);
}

void GUILayoutUtility::MoveWindow(int32_t windowID, Rect rect)
{
    InternalCall(GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow)(windowID, rect);
}

GUILayoutGroup* GUILayoutUtility::CreateGroup(System::Type* type)
{
    ScriptingClass* group = GUILayoutGroup::GetScriptingClassStatic();
    ScriptingClass* klass = type != nullptr ? type->GetScriptingClassOfType() : nullptr;
    if (klass != group && (klass == nullptr || !ScriptingClassIsSubclassOf(klass, group)))
        Throw(New<System::ArgumentException>(
            System::String::New("The type given for a layout group is not a layout group")));
    // The engine's own groups are made directly (the same constructors run, a
    // plain group's on one of a replaced tree); a script's group class goes
    // through the activator.
    if (klass == group)
        return GUILayoutRecycler::NewGroup();
    if (klass == GUIScrollGroup::GetScriptingClassStatic())
        return New<GUIScrollGroup>();
    return static_cast<GUILayoutGroup*>(System::Activator::CreateInstance(type));
}

namespace
{
// A new group's style set. A group of the layout's own class comes from its
// constructor with the none style applied (its stretch flags and margin read
// from that style); setting that same style again, with nothing run in
// between, would read the same values and write them back, so they are kept as
// read. Any other style, and any other class, goes through the style setter.
void SetNewGroupStyle(GUILayoutGroup* group, GUIStyle* style)
{
    const void* plain = GUILayoutGroup::GetScriptingClassStatic()->vtables[0].vtable;
    if (style == group->m_Style && style == GUIStyle::get_none() &&
        ScriptingVTableOfObject(group) == plain)
        return;
    group->set_style(style);
}
}  // namespace

GUILayoutGroup* GUILayoutUtility::BeginLayoutGroup(GUIStyle* style, GUILayoutOptions* options,
                                                   System::Type* type)
{
    EnsureInitialized();
    const int32_t eventType = EventType();
    GUILayoutGroup* group;
    if (eventType == kLayoutEvent || eventType == kUsedEvent)
    {
        group = CreateGroup(type);
        SetNewGroupStyle(group, style);
        if (options != nullptr)
            group->ApplyOptions(options);
        current->topLevel->Add(group);
    }
    else
    {
        group = RecordedGroup(current->topLevel->GetNext(), eventType);
        group->ResetCursor();
    }
    current->layoutGroups->Push(group);
    current->topLevel = group;
    return group;
}

void GUILayoutUtility::EndLayoutGroup()
{
    EnsureInitialized();
    EventType();
    current->layoutGroups->Pop();
    current->topLevel = static_cast<GUILayoutGroup*>(current->layoutGroups->Peek());
}

GUILayoutGroup* GUILayoutUtility::BeginLayoutArea(GUIStyle* style, System::Type* type)
{
    EnsureInitialized();
    const int32_t eventType = EventType();
    GUILayoutGroup* group;
    if (eventType == kLayoutEvent || eventType == kUsedEvent)
    {
        group = CreateGroup(type);
        SetNewGroupStyle(group, style);
        current->windows->Add(group);
    }
    else
    {
        group = RecordedGroup(current->windows->GetNext(), eventType);
        group->ResetCursor();
    }
    current->layoutGroups->Push(group);
    current->topLevel = group;
    return group;
}

namespace
{
[[gnu::noinline]] void AddWordWrapSizer(GUILayoutGroup* top, GUIContent* content, GUIStyle* style,
                                        GUILayoutOptions* options)
{
    top->Add(New<GUIWordWrapSizer>(style, content, options));
}
}  // namespace

// The style's isHeightDependantOnWidth and CalcSize inline, as the style's
// members make them.
void GUILayoutUtility::RecordMeasuredEntry(GUIContent* content, GUIStyle* style,
                                           GUILayoutOptions* options)
{
    if (style == nullptr)
        RaiseNullReferenceForObject(nullptr);
    GUILayoutGroup* top = current->topLevel;
    if (StyleHeightDependsOnWidth(*style))
    {
        AddWordWrapSizer(top, content, style, options);
        return;
    }
    const Vector2 size = StyleCalcSize(*style, content);
    top->Add(GUILayoutRecycler::NewEntry(size.x, size.x, size.y, size.y, style, options));
}

Rect GUILayoutUtility::GetRect(float width, float height, GUIStyle* style,
                               GUILayoutOptions* options)
{
    return GetRect(width, width, height, height, style, options);
}

Rect GUILayoutUtility::GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight,
                               GUIStyle* style, GUILayoutOptions* options)
{
    EnsureInitialized();
    const int32_t eventType = EventType();
    if (eventType == kLayoutEvent)
    {
        current->topLevel->Add(
            GUILayoutRecycler::NewEntry(minWidth, maxWidth, minHeight, maxHeight, style, options));
        return kDummyRect;
    }
    if (eventType == kUsedEvent)
        return kDummyRect;
    return current->topLevel->GetNext()->rect;
}

GUIStyle* GUILayoutUtility::get_spaceStyle()
{
    if (s_SpaceStyle == nullptr)
        s_SpaceStyle = New<GUIStyle>();
    s_SpaceStyle->set_stretchWidth(false);
    return s_SpaceStyle;
}

void LayoutWindowFunction::ctor(GUI::WindowFunction* function, Rect rect, GUIContent*,
                                GUILayoutOptions* options, GUIStyle* style)
{
    m_Func = function;
    m_Rect = rect;
    m_Options = options;
    m_Style = style;
}

void LayoutWindowFunction::DoWindow(int32_t windowID)
{
    GUILayoutGroup* top = GUILayoutUtility::current->topLevel;
    if (EventType() == kLayoutEvent)
    {
        top->resetCoords = true;
        top->rect = m_Rect;
        if (m_Options != nullptr)
            top->ApplyOptions(m_Options);
        top->isWindow = true;
        top->windowID = windowID;
        top->set_style(m_Style);
    }
    else
        top->ResetCursor();
    if (m_Func == nullptr)
        RaiseNullReferenceForObject(nullptr);
    m_Func->Invoke(windowID);
}

// The layout controls below take the skin's style and then their layout
// rectangle: both the skin getter and GetRect make the GUI-pass check, and
// nothing between the two (the shared text content) changes the GUI depth, so
// the check is made once, first.
void GUILayout::Label(System::String* text, GUILayoutOptions* options)
{
    GUIUtility::CheckOnGUI();
    GUIStyle* style = SkinInPass().get_label();
    GUIContent* content = GUIContent::Temp(text);
    GUI::Label(GUILayoutUtility::GetRectInPass(content, style, options), content, style);
}

bool GUILayout::Button(System::String* text, GUILayoutOptions* options)
{
    GUIUtility::CheckOnGUI();
    GUIStyle* style = SkinInPass().get_button();
    GUIContent* content = GUIContent::Temp(text);
    return GUI::Button(GUILayoutUtility::GetRectInPass(content, style, options), content, style);
}

bool GUILayout::Toggle(bool value, System::String* text, GUILayoutOptions* options)
{
    GUIUtility::CheckOnGUI();
    GUIStyle* style = SkinInPass().get_toggle();
    GUIContent* content = GUIContent::Temp(text);
    return GUI::Toggle(GUILayoutUtility::GetRectInPass(content, style, options), value, content,
                       style);
}

float GUILayout::HorizontalSlider(float value, float leftValue, float rightValue,
                                  GUILayoutOptions* options)
{
    GUIStyle* slider = Skin().get_horizontalSlider();
    GUIStyle* thumb = Skin().get_horizontalSliderThumb();
    const Rect rect =
        GUILayoutUtility::GetRect(GUIContent::Temp(System::String::New("mmmmm")), slider, options);
    return GUI::HorizontalSlider(rect, value, leftValue, rightValue, slider, thumb);
}

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, GUILayoutOptions* options)
{
    GUISkin& skin = Skin();
    return BeginScrollView(scrollPosition, false, false, skin.get_horizontalScrollbar(),
                           skin.get_verticalScrollbar(), skin.get_scrollView(), options);
}

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal,
                                   bool alwaysShowVertical, GUIStyle* horizontalScrollbar,
                                   GUIStyle* verticalScrollbar, GUIStyle* background,
                                   GUILayoutOptions* options)
{
    GUIUtility::CheckOnGUI();
    auto* group = static_cast<GUIScrollGroup*>(
        GUILayoutUtility::BeginLayoutGroup(background, nullptr, System::TypeOf<GUIScrollGroup>()));
    if (EventType() == kLayoutEvent)
    {
        group->resetCoords = true;
        group->isVertical = true;
        group->stretchWidth = 1;
        group->stretchHeight = 1;
        group->verticalScrollbar = verticalScrollbar;
        group->horizontalScrollbar = horizontalScrollbar;
        group->needsVerticalScrollbar = alwaysShowVertical;
        group->needsHorizontalScrollbar = alwaysShowHorizontal;
        group->ApplyOptions(options);
    }
    return GUI::BeginScrollView(group->rect, scrollPosition,
                                MakeRect(0.0f, 0.0f, group->clientWidth, group->clientHeight),
                                alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar,
                                verticalScrollbar, background);
}

void GUILayout::EndScrollView()
{
    EndScrollView(true);
}

void GUILayout::EndScrollView(bool handleScrollWheel)
{
    GUILayoutUtility::EndLayoutGroup();
    GUI::EndScrollView(handleScrollWheel);
}

namespace
{
System::String* DoTextField(System::String* text, int32_t maxLength, bool multiline,
                            GUIStyle* style, GUILayoutOptions* options)
{
    const int32_t id = GUIUtility::GetControlID(0, 1);
    const bool focused = GUIUtility::get_keyboardControl() == id;
    GUIContent* content = GUIContent::Temp(text);
    if (focused)
    {
        const std::string composed = ToUTF8(text) + ToUTF8(Input::get_compositionString());
        content = GUIContent::Temp(System::String::New(composed.c_str(), composed.size()));
    }
    const Rect rect = GUILayoutUtility::GetRect(content, style, options);
    if (focused)
        content = GUIContent::Temp(text);
    GUI::TextField(rect, id, content, multiline, maxLength, style, nullptr, u'\0');
    return content->m_Text;
}
}  // namespace

System::String* GUILayout::TextField(System::String* text, GUILayoutOptions* options)
{
    return DoTextField(text, -1, false, Skin().get_textField(), options);
}

System::String* GUILayout::TextField(System::String* text, GUIStyle* style,
                                     GUILayoutOptions* options)
{
    return DoTextField(text, -1, false, style, options);
}

System::String* GUILayout::TextArea(System::String* text, GUILayoutOptions* options)
{
    return DoTextField(text, -1, true, Skin().get_textArea(), options);
}

void GUILayout::Space(float pixels)
{
    GUIUtility::CheckOnGUI();
    GUILayoutUtility::EnsureInitialized();
    GUIStyle* space = GUILayoutUtility::get_spaceStyle();
    if (GUILayoutUtility::current->topLevel->isVertical)
        GUILayoutUtility::GetRect(0.0f, pixels, space, OneOption(Height(pixels)));
    else
        GUILayoutUtility::GetRect(pixels, 0.0f, space, OneOption(Width(pixels)));
}

void GUILayout::FlexibleSpace()
{
    GUIUtility::CheckOnGUI();
    GUILayoutUtility::EnsureInitialized();
    GUILayoutOption* option =
        GUILayoutUtility::current->topLevel->isVertical ? ExpandHeight(true) : ExpandWidth(true);
    option->value = BoxInt(10000);
    GUILayoutUtility::GetRect(0.0f, 0.0f, GUILayoutUtility::get_spaceStyle(), OneOption(option));
}

namespace
{
// BeginHorizontal once the none content's class is initialized.
void HorizontalGroup(GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
{
    GUILayoutGroup* group = GUILayoutUtility::BeginLayoutGroup(style, options, GroupType());
    group->isVertical = false;
    if (style != GUIStyle::get_none() || content != GUIContent::none)
        GUI::Box(group->rect, content, style);
}
}  // namespace

void GUILayout::BeginHorizontal(GUILayoutOptions* options)
{
    NoneStatics();
    HorizontalGroup(GUIContent::none, GUIStyle::get_none(), options);
}

void GUILayout::BeginHorizontal(GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
{
    NoneStatics();
    HorizontalGroup(content, style, options);
}

void GUILayout::EndHorizontal()
{
    GUILayoutUtility::EndLayoutGroup();
}

void GUILayout::BeginVertical(GUILayoutOptions* options)
{
    NoneStatics();
    BeginVertical(GUIContent::none, GUIStyle::get_none(), options);
}

void GUILayout::BeginVertical(GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
{
    GUILayoutGroup* group = GUILayoutUtility::BeginLayoutGroup(style, options, GroupType());
    group->isVertical = true;
    if (style != GUIStyle::get_none())
        GUI::Box(group->rect, content, style);
}

void GUILayout::EndVertical()
{
    GUILayoutUtility::EndLayoutGroup();
}

void GUILayout::BeginArea(Rect screenRect)
{
    NoneStatics();
    BeginArea(screenRect, GUIContent::none, GUIStyle::get_none());
}

void GUILayout::BeginArea(Rect screenRect, GUIContent* content, GUIStyle* style)
{
    GUIUtility::CheckOnGUI();
    GUILayoutGroup* group = GUILayoutUtility::BeginLayoutArea(style, GroupType());
    if (EventType() == kLayoutEvent)
    {
        group->resetCoords = true;
        group->minWidth = group->maxWidth = screenRect.m_Width;
        group->minHeight = group->maxHeight = screenRect.m_Height;
        const float xMax = group->rect.m_XMin + group->rect.m_Width;
        const float yMax = group->rect.m_YMin + group->rect.m_Height;
        group->rect = MakeRect(screenRect.m_XMin, screenRect.m_YMin, xMax - screenRect.m_XMin,
                               yMax - screenRect.m_YMin);
    }
    GUI::BeginGroup(group->rect, content, style);
}

void GUILayout::EndArea()
{
    GUIUtility::CheckOnGUI();
    if (EventType() == kUsedEvent)
        return;
    LayoutCache* current = GUILayoutUtility::current;
    current->layoutGroups->Pop();
    current->topLevel = static_cast<GUILayoutGroup*>(current->layoutGroups->Peek());
    GUI::EndGroup();
}

Rect GUILayout::Window(int32_t id, Rect screenRect, GUI::WindowFunction* function,
                       System::String* text, GUILayoutOptions* options)
{
    return DoWindow(id, screenRect, function, GUIContent::Temp(text), Skin().get_window(), options);
}

Rect GUILayout::DoWindow(int32_t id, Rect screenRect, GUI::WindowFunction* function,
                         GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
{
    GUIUtility::CheckOnGUI();
    auto* adapter = New<LayoutWindowFunction>(function, screenRect, content, options, style);
    return GUI::Window(id, screenRect,
                       GUI::WindowFunction::Bind<&LayoutWindowFunction::DoWindow>(adapter), content,
                       style);
}

GUILayoutOption* GUILayout::Width(float width)
{
    return NewOption(GUILayoutOption::fixedWidth, BoxFloat(width));
}

GUILayoutOption* GUILayout::Height(float height)
{
    return NewOption(GUILayoutOption::fixedHeight, BoxFloat(height));
}

GUILayoutOption* GUILayout::MinWidth(float minWidth)
{
    return NewOption(GUILayoutOption::minWidth, BoxFloat(minWidth));
}

GUILayoutOption* GUILayout::MinHeight(float minHeight)
{
    return NewOption(GUILayoutOption::minHeight, BoxFloat(minHeight));
}

GUILayoutOption* GUILayout::ExpandWidth(bool expand)
{
    return NewOption(GUILayoutOption::stretchWidth, BoxInt(expand ? 1 : 0));
}

GUILayoutOption* GUILayout::ExpandHeight(bool expand)
{
    return NewOption(GUILayoutOption::stretchHeight, BoxInt(expand ? 1 : 0));
}
}  // namespace TavixEngine

using namespace TavixEngine;

TAVIX_MANAGED_CLASS_REGISTRATION(LayoutCache, "TavixEngine", "TavixEngine",
                                 "GUILayoutUtility/LayoutCache", LAYOUT_CACHE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GUILayoutUtility, "TavixEngine", "TavixEngine", "GUILayoutUtility",
                                 GUI_LAYOUT_UTILITY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(LayoutWindowFunction, "TavixEngine", "TavixEngine",
                                 "GUILayout/LayoutedWindow", LAYOUT_WINDOW_FUNCTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GUILayout, "TavixEngine", "TavixEngine", "GUILayout",
                                 TAVIX_NO_MEMBERS);
