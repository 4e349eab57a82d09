#pragma once
// Small components and utilities of the screens: the named entry table (a
// data asset of named object references), a text cut to its length, an
// animator triggered on enable, sorting orders set at once or after a delay,
// the timed advance to the next map level, the UI camera's registration, the
// developer panel, the service stub and two marker components.

#include <cstdint>

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Animator;
class Renderer;
}  // namespace TavixEngine

namespace TavixEngine::UI
{
class Text;
}

namespace Game::Screens
{
extern const char* const kTruncationSuffix;
extern const char* const kEnableTrigger;
extern const char* const kApplyOrderStep;
extern const char* const kAdvanceStep;
extern const char* const kDebugSaveText;

using NameList = System::Collections::Generic::List<System::String*>;

#define NAMED_ENTRY_MEMBERS(X)                                                                     \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, System::String*, Name, kScriptingFieldPublic)                                         \
    X(Field, TavixEngine::Object*, Value, kScriptingFieldPublic)

class NamedEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(NamedEntry, System::Object)

    TAVIX_MANAGED_MEMBERS(NAMED_ENTRY_MEMBERS)
};

#define NAMED_ENTRY_TABLE_MEMBERS(X)                                                               \
    X(Field, System::ArrayOf<NamedEntry*>*, Entries, kScriptingFieldPublic)                        \
    X(Methods, FindEntry, GetNames, GetValue)

class NamedEntryTable : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(NamedEntryTable, TavixEngine::ScriptableObject)

    // The first entry of the name (ordinal); null for a null name, no
    // entries or no match. Null entries and entries without a name are skipped.
    NamedEntry* FindEntry(System::String* name);
    // Every entry's name in order; null without entries.
    NameList* GetNames();
    TavixEngine::Object* GetValue(System::String* name);

    TAVIX_MANAGED_MEMBERS(NAMED_ENTRY_TABLE_MEMBERS)
};

#define TEXT_TRUNCATOR_MEMBERS(X)                                                                  \
    X(Field, int32_t, MaxLength, kScriptingFieldPublic)                                            \
    X(Field, TavixEngine::UI::Text*, Label, kScriptingFieldPrivate)                                \
    X(Constructor)                                                                                 \
    X(Method, Start)

class TextTruncator : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TextTruncator, TavixEngine::MonoBehaviour)

    void ctor() { MaxLength = 10; }
    // A text longer than MaxLength keeps its first MaxLength characters and
    // gets the suffix; without a Text a warning.
    void Start();

    TAVIX_MANAGED_MEMBERS(TEXT_TRUNCATOR_MEMBERS)
};

#define TRIGGER_ON_ENABLE_MEMBERS(X)                                                               \
    X(Field, TavixEngine::Animator*, animator, kScriptingFieldPrivate)                             \
    X(Methods, Awake, OnEnable)

class TriggerOnEnable : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TriggerOnEnable, TavixEngine::MonoBehaviour)

    void Awake();
    // The animator enabled and kEnableTrigger set.
    void OnEnable();

    TAVIX_MANAGED_MEMBERS(TRIGGER_ON_ENABLE_MEMBERS)
};

class TriggerOnEnableB : public TriggerOnEnable
{
    TAVIX_MANAGED_CLASS(TriggerOnEnableB, TriggerOnEnable)
};

#define DELAYED_SORTING_ORDER_MEMBERS(X)                                                           \
    X(Field, TavixEngine::Renderer*, TargetRenderer, kScriptingFieldPublic)                        \
    X(Field, float, Delay, kScriptingFieldPublic)                                                  \
    X(Field, int32_t, Order, kScriptingFieldPublic)                                                \
    X(Methods, Start, ApplyOrder)

class DelayedSortingOrder : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(DelayedSortingOrder, TavixEngine::MonoBehaviour)

    void Start();
    void ApplyOrder();

    TAVIX_MANAGED_MEMBERS(DELAYED_SORTING_ORDER_MEMBERS)
};

#define SORTING_ORDER_SETTER_MEMBERS(X)                                                            \
    X(Field, int32_t, Order, kScriptingFieldPublic)                                                \
    X(Field, TavixEngine::Renderer*, TargetRenderer, kScriptingFieldPrivate)                       \
    X(Constructor)                                                                                 \
    X(Methods, Awake, Start)

class SortingOrderSetter : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SortingOrderSetter, TavixEngine::MonoBehaviour)

    void ctor() { Order = 100; }
    void Awake();
    void Start();

    TAVIX_MANAGED_MEMBERS(SORTING_ORDER_SETTER_MEMBERS)
};

#define TIMED_SCENE_ADVANCE_MEMBERS(X)                                                             \
    X(Field, float, Delay, kScriptingFieldPublic)                                                  \
    X(Constructor)                                                                                 \
    X(Methods, Start, Advance)

class TimedSceneAdvance : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TimedSceneAdvance, TavixEngine::MonoBehaviour)

    void ctor() { Delay = 10.0f; }
    // The music faded out over 2 s, the advance after Delay.
    void Start();
    // The map chooses its group again; the map level one further, never past
    // the last level; then the scene is loaded again.
    void Advance();

    TAVIX_MANAGED_MEMBERS(TIMED_SCENE_ADVANCE_MEMBERS)
};

#define UI_CAMERA_REGISTRAR_MEMBERS(X) X(Method, Awake)

class UICameraRegistrar : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(UICameraRegistrar, TavixEngine::MonoBehaviour)

    // The screens' UI camera is this object's camera.
    void Awake();

    TAVIX_MANAGED_MEMBERS(UI_CAMERA_REGISTRAR_MEMBERS)
};

#define DEBUG_PANEL_MEMBERS(X) X(Methods, OnGUI, get_TestSaveText)

class DebugPanel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(DebugPanel, TavixEngine::MonoBehaviour)

    // The developer buttons, each 100 x 30.
    void OnGUI();
    static System::String* get_TestSaveText();

    TAVIX_MANAGED_MEMBERS(DEBUG_PANEL_MEMBERS)
};

#define SERVICE_STUB_MEMBERS(X) X(Methods, Initialise, Refresh, Report, Shutdown)

class ServiceStub : public Game::Board::SingletonBehaviour<ServiceStub>
{
    TAVIX_MANAGED_CLASS(ServiceStub, Game::Board::SingletonBehaviour<ServiceStub>)

    void Initialise() {}
    void Refresh() {}
    void Report() {}
    void Shutdown() {}

    TAVIX_MANAGED_MEMBERS(SERVICE_STUB_MEMBERS)
};

class ServiceStubRecord : public System::Object
{
    TAVIX_MANAGED_CLASS(ServiceStubRecord, System::Object)
};

// Presence markers. FirstTimeHint shows and hides the object of the first
// MarkerBehaviourA of its scene.
class MarkerBehaviourA : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MarkerBehaviourA, TavixEngine::MonoBehaviour)
};

class MarkerBehaviourB : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MarkerBehaviourB, TavixEngine::MonoBehaviour)
};
}  // namespace Game::Screens
