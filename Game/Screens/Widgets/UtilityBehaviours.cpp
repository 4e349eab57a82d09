/*
 * These components are independent of each other and mostly act once, from an engine event such as
 * Awake, Start or OnEnable. The two delayed ones pass a method name to Invoke and do their work in
 * that method later. What has to outlast a component goes to shared singletons: the level number
 * and save text to ProgressManager, the camera to UIRoot. NamedEntryTable stands apart as plain
 * data, with lookups that scan its array.
 */
#include "Game/Screens/Widgets/UtilityBehaviours.h"

#include <string>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Map/LevelMapController.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Game/Services/UIRoot.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ManagedGUI/GUI.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Renderer.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Screens
{
const char* const kTruncationSuffix = "...";
const char* const kEnableTrigger = "Show";
// This name and the next go to Invoke, which finds the method by its text, so each must match the
// name in its class's member list. Renaming a method means changing its string too.
const char* const kApplyOrderStep = "ApplyOrder";
const char* const kAdvanceStep = "Advance";
// Holds a result for level 1 and none for level 3, the two levels that the panel's "Load save"
// button logs.
const char* const kDebugSaveText =
    "{\"Counter\":3,\"Coins\":100,\"Lives\":5,\"LevelResults\":[{\"Level\":1,\"BestStars\":3,"
    "\"BestScore\":1500}]}";

using namespace Game::Board;
using namespace Game::Audio;
using namespace Game::Data;
using namespace Game::Services;
using namespace Game::Map;
using System::String;
using TavixEngine::Object;

NamedEntry* NamedEntryTable::FindEntry(String* name)
{
    if (name == nullptr || Entries == nullptr)
        return nullptr;
    // With duplicate names only the first entry can be reached, although GetNames lists them all.
    for (int32_t i = 0; i < Entries->get_Length(); ++i)
        if (NamedEntry* entry = (*Entries)[i];
            entry != nullptr && entry->Name != nullptr && entry->Name->Equals(name))
            return entry;
    return nullptr;
}

NameList* NamedEntryTable::GetNames()
{
    // An empty array gives null like a missing one, so callers have to check for null and never
    // receive an empty list.
    if (Entries == nullptr || Entries->get_Length() == 0)
        return nullptr;
    auto* names = New<NameList>();
    // One item per entry, so the list's indices match those of Entries. Entries without a name add
    // a null, and null entries are not skipped as they are in FindEntry.
    for (int32_t i = 0; i < Entries->get_Length(); ++i)
        names->Add(Deref((*Entries)[i])->Name);
    return names;
}

Object* NamedEntryTable::GetValue(String* name)
{
    NamedEntry* entry = FindEntry(name);
    // Null can mean a missing entry or an entry whose value is null; FindEntry tells the two
    // apart.
    return entry != nullptr ? entry->Value : nullptr;
}

void TextTruncator::Start()
{
    Label = GetComponent<TavixEngine::UI::Text>();
    if (!Object::op_Implicit(Label))
    {
        GameLog::LogWarning("TextTruncator: no Text on the object");
        return;
    }
    String* text = Label->get_text();
    // The suffix is not counted in MaxLength: with 10, a text of 10 characters stays whole and one
    // of 12 becomes 10 plus three dots, 13 in all. This happens once, so a text set later is not
    // cut.
    if (text != nullptr && text->get_Length() > MaxLength)
        Label->set_text(
            String::Concat(text->Substring(0, MaxLength), String::New(kTruncationSuffix)));
}

void TriggerOnEnable::Awake()
{
    // The engine runs Awake before the first OnEnable of the same object, so the animator is
    // already looked up there.
    animator = GetComponent<TavixEngine::Animator>();
}

// Runs on every enabling, not only the first, so the animation starts again each time the object
// is switched back on.
void TriggerOnEnable::OnEnable()
{
    if (!Object::op_Implicit(animator))
        return;
    animator->set_enabled(true);
    animator->SetTrigger(String::New(kEnableTrigger));
}

void DelayedSortingOrder::Start()
{
    Invoke(String::New(kApplyOrderStep), Delay);
}

void DelayedSortingOrder::ApplyOrder()
{
    // Checked only now because the renderer may have been destroyed during the delay. It is
    // assigned from outside, and without one nothing happens.
    if (Object::op_Implicit(TargetRenderer))
        TargetRenderer->set_sortingOrder(Order);
}

void SortingOrderSetter::Awake()
{
    TargetRenderer = GetComponent<TavixEngine::Renderer>();
}

void SortingOrderSetter::Start()
{
    // The renderer is required here, whereas DelayedSortingOrder skips a missing one.
    Deref(TargetRenderer)->set_sortingOrder(Order);
}

void TimedSceneAdvance::Start()
{
    // The fade and the advance are timed separately. With the default Delay of 10 the music is
    // silent 8 s before the advance, while a Delay below 2 would advance during the fade.
    GameSoundPlayer::get_Instance()->StopMusic(2.0f);
    Invoke(String::New(kAdvanceStep), Delay);
}

void TimedSceneAdvance::Advance()
{
    // The map controller is only looked up, not created, so a scene without a map skips this step.
    // The value -1 stands for no chosen group.
    if (LevelMapController* map = LevelMapController::FindExisting())
        map->set_CurrentGroupId(-1);
    ProgressManager* progress = ProgressManager::get_Instance();
    const int32_t level = progress->GetCurrentLevelNumber();
    LevelCatalog* catalog = Deref(LevelCatalog::get_Instance());
    // Has to come before levelBound is read below.
    catalog->EnsureLoaded();
    // The last level is levelBound - 1. With a bound of 50, level 48 moves on to 49, and level 49
    // stays and is loaded again.
    if (level < catalog->levelBound - 1)
        progress->SetCurrentLevelNumber(level + 1);
    // Comes last, so that the new level number is already stored when the scene loads.
    SceneTransitionManager::get_Instance()->RestartLevel();
}

void UICameraRegistrar::Awake()
{
    // Overwrites whatever camera was set, so with several registrars the last one to wake wins.
    UIRoot::get_Instance()->UICamera = GetComponent<TavixEngine::Camera>();
}

String* DebugPanel::get_TestSaveText()
{
    return String::New(kDebugSaveText);
}

void DebugPanel::OnGUI()
{
    using TavixEngine::GUI;
    // Draws a button and reports its click in the same call, so each button has to be called on
    // every GUI event to stay visible. Columns 110 apart leave a gap of 10 between buttons 100
    // wide.
    auto button = [](float x, float y, const char* label)
    {
        TavixEngine::Rect position{};
        position.ctor(x, y, 100.0f, 30.0f);
        return GUI::Button(position, String::New(label));
    };
    if (button(10, 70, "Screen 1"))
        UIRoot::get_Instance()->ShowScreen(static_cast<ScreenKind>(1), false);
    // The results of these two are dropped, so clicking them does nothing.
    button(120, 70, "-");
    button(230, 70, "-");
    if (button(340, 70, "Map"))
        SceneTransitionManager::get_Instance()->LoadLevel(1, false);
    // Acts on the click itself, with no confirmation, and removes every stored preference.
    if (button(230, 120, "Clear prefs"))
        TavixEngine::PlayerPrefs::DeleteAll();
    if (button(340, 120, "Load save"))
    {
        ProgressManager* progress = ProgressManager::get_Instance();
        // Loaded before the level results are queried. The counter is read from the returned
        // record, the results through the manager.
        PlayerSaveRecord* record = progress->Load();
        GameLog::Log(("Save counter: " + std::to_string(Deref(record)->get_Counter())).c_str());
        for (int32_t level : {1, 3})
        {
            LevelResultRecord* result = progress->GetLevelResult(level);
            // A level without a result is logged as "none", which keeps it distinct from a result
            // with 0 stars.
            GameLog::Log(("Level " + std::to_string(level) + ": " +
                          (result != nullptr ? std::to_string(result->BestStars) : "none"))
                             .c_str());
        }
    }
    if (button(70, 120, "Test save"))
        ProgressManager::get_Instance()->StoreSaveText(get_TestSaveText());
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::NamedEntry, "Game.Screens", "Game.Screens",
                                 "NamedEntry", NAMED_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::NamedEntryTable, "Game.Screens", "Game.Screens",
                                 "NamedEntryTable", NAMED_ENTRY_TABLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::TextTruncator, "Game.Screens", "Game.Screens",
                                 "TextTruncator", TEXT_TRUNCATOR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::TriggerOnEnable, "Game.Screens", "Game.Screens",
                                 "TriggerOnEnable", TRIGGER_ON_ENABLE_MEMBERS);

// Has no members of its own and behaves exactly as TriggerOnEnable.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::TriggerOnEnableB, "Game.Screens", "Game.Screens",
                                 "TriggerOnEnableB", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::DelayedSortingOrder, "Game.Screens", "Game.Screens",
                                 "DelayedSortingOrder", DELAYED_SORTING_ORDER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::SortingOrderSetter, "Game.Screens", "Game.Screens",
                                 "SortingOrderSetter", SORTING_ORDER_SETTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::TimedSceneAdvance, "Game.Screens", "Game.Screens",
                                 "TimedSceneAdvance", TIMED_SCENE_ADVANCE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::UICameraRegistrar, "Game.Screens", "Game.Screens",
                                 "UICameraRegistrar", UI_CAMERA_REGISTRAR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::DebugPanel, "Game.Screens", "Game.Screens",
                                 "DebugPanel", DEBUG_PANEL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::ServiceStub, "Game.Screens", "Game.Screens",
                                 "ServiceStub", SERVICE_STUB_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::ServiceStubRecord, "Game.Screens", "Game.Screens",
                                 "ServiceStubRecord", TAVIX_NO_MEMBERS);

// The two markers carry no data or methods: their presence on an object is all they tell.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::MarkerBehaviourA, "Game.Screens", "Game.Screens",
                                 "MarkerBehaviourA", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::MarkerBehaviourB, "Game.Screens", "Game.Screens",
                                 "MarkerBehaviourB", TAVIX_NO_MEMBERS);
