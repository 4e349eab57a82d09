#include "Game/Screens/Widgets/UtilityBehaviours.h"

#include <string>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Screens/Map/LevelMapController.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Game/Services/UIRoot.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/IMGUI/GUI.h"
#include "Runtime/ScriptingAPI/Animator.h"
#include "Runtime/ScriptingAPI/Camera.h"
#include "Runtime/ScriptingAPI/PlayerPrefs.h"
#include "Runtime/ScriptingAPI/Renderer.h"
#include "Runtime/UI/Text.h"

namespace Game::Screens
{
const char* const kTruncationSuffix = "...";
const char* const kEnableTrigger = "Show";
const char* const kApplyOrderStep = "ApplyOrder";
const char* const kAdvanceStep = "Advance";
const char* const kDebugSaveText =
    "{\"Counter\":3,\"Coins\":100,\"Lives\":5,\"LevelResults\":[{\"Level\":1,\"BestStars\":3,"
    "\"BestScore\":1500}]}";

using namespace Game::Puzzle;
using System::String;
using TavixEngine::Object;

NamedEntry* NamedEntryTable::FindEntry(String* name)
{
    if (name == nullptr || Entries == nullptr)
        return nullptr;
    for (int32_t i = 0; i < Entries->get_Length(); ++i)
        if (NamedEntry* entry = (*Entries)[i];
            entry != nullptr && entry->Name != nullptr && entry->Name->Equals(name))
            return entry;
    return nullptr;
}

NameList* NamedEntryTable::GetNames()
{
    if (Entries == nullptr || Entries->get_Length() == 0)
        return nullptr;
    auto* names = New<NameList>();
    for (int32_t i = 0; i < Entries->get_Length(); ++i)
        names->Add(Deref((*Entries)[i])->Name);
    return names;
}

Object* NamedEntryTable::GetValue(String* name)
{
    NamedEntry* entry = FindEntry(name);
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
    if (text != nullptr && text->get_Length() > MaxLength)
        Label->set_text(
            String::Concat(text->Substring(0, MaxLength), String::New(kTruncationSuffix)));
}

void TriggerOnEnable::Awake()
{
    animator = GetComponent<TavixEngine::Animator>();
}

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
    if (Object::op_Implicit(TargetRenderer))
        TargetRenderer->set_sortingOrder(Order);
}

void SortingOrderSetter::Awake()
{
    TargetRenderer = GetComponent<TavixEngine::Renderer>();
}

void SortingOrderSetter::Start()
{
    Deref(TargetRenderer)->set_sortingOrder(Order);
}

void TimedSceneAdvance::Start()
{
    GameSoundPlayer::get_Instance()->StopMusic(2.0f);
    Invoke(String::New(kAdvanceStep), Delay);
}

void TimedSceneAdvance::Advance()
{
    if (LevelMapController* map = LevelMapController::FindExisting())
        map->set_CurrentGroupId(-1);
    ProgressManager* progress = ProgressManager::get_Instance();
    const int32_t level = progress->GetCurrentLevelNumber();
    LevelCatalog* catalog = Deref(LevelCatalog::get_Instance());
    catalog->EnsureLoaded();
    if (level < catalog->levelBound - 1)
        progress->SetCurrentLevelNumber(level + 1);
    SceneTransitionManager::get_Instance()->RestartLevel();
}

void UICameraRegistrar::Awake()
{
    UIRoot::get_Instance()->UICamera = GetComponent<TavixEngine::Camera>();
}

String* DebugPanel::get_TestSaveText()
{
    return String::New(kDebugSaveText);
}

void DebugPanel::OnGUI()
{
    using TavixEngine::GUI;
    auto button = [](float x, float y, const char* label)
    {
        TavixEngine::Rect position{};
        position.ctor(x, y, 100.0f, 30.0f);
        return GUI::Button(position, String::New(label));
    };
    if (button(10, 70, "Screen 1"))
        UIRoot::get_Instance()->ShowScreen(static_cast<ScreenKind>(1), false);
    button(120, 70, "-");
    button(230, 70, "-");
    if (button(340, 70, "Map"))
        SceneTransitionManager::get_Instance()->LoadLevel(1, false);
    if (button(230, 120, "Clear prefs"))
        TavixEngine::PlayerPrefs::DeleteAll();
    if (button(340, 120, "Load save"))
    {
        ProgressManager* progress = ProgressManager::get_Instance();
        PlayerSaveRecord* record = progress->Load();
        GameLog::Log(("Save counter: " + std::to_string(Deref(record)->get_Counter())).c_str());
        for (int32_t level : {1, 3})
        {
            LevelResultRecord* result = progress->GetLevelResult(level);
            GameLog::Log(("Level " + std::to_string(level) + ": " +
                          (result != nullptr ? std::to_string(result->BestStars) : "none"))
                             .c_str());
        }
    }
    if (button(70, 120, "Test save"))
        ProgressManager::get_Instance()->StoreSaveText(get_TestSaveText());
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::NamedEntry, "Game.Screens", "Game.Screens",
                             "NamedEntry")
{
    using E = Game::Screens::NamedEntry;
    b.Flags(kScriptingTypeSerializable);
    b.Field("Name", &E::Name);
    b.Field("Value", &E::Value);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::NamedEntryTable, "Game.Screens", "Game.Screens",
                             "NamedEntryTable")
{
    using T = Game::Screens::NamedEntryTable;
    b.Field("Entries", &T::Entries);
    b.Method("FindEntry", &T::FindEntry);
    b.Method("GetNames", &T::GetNames);
    b.Method("GetValue", &T::GetValue);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::TextTruncator, "Game.Screens", "Game.Screens",
                             "TextTruncator")
{
    using T = Game::Screens::TextTruncator;
    b.Field("MaxLength", &T::MaxLength);
    b.Field("Label", &T::Label, kScriptingFieldPrivate);
    b.Method(".ctor", &T::ctor);
    b.Method("Start", &T::Start);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::TriggerOnEnable, "Game.Screens", "Game.Screens",
                             "TriggerOnEnable")
{
    using T = Game::Screens::TriggerOnEnable;
    b.Field("animator", &T::animator, kScriptingFieldPrivate);
    b.Method("Awake", &T::Awake);
    b.Method("OnEnable", &T::OnEnable);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::TriggerOnEnableB, "Game.Screens", "Game.Screens",
                             "TriggerOnEnableB")
{
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::DelayedSortingOrder, "Game.Screens", "Game.Screens",
                             "DelayedSortingOrder")
{
    using T = Game::Screens::DelayedSortingOrder;
    b.Field("TargetRenderer", &T::TargetRenderer);
    b.Field("Delay", &T::Delay);
    b.Field("Order", &T::Order);
    b.Method("Start", &T::Start);
    b.Method("ApplyOrder", &T::ApplyOrder);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::SortingOrderSetter, "Game.Screens", "Game.Screens",
                             "SortingOrderSetter")
{
    using T = Game::Screens::SortingOrderSetter;
    b.Field("Order", &T::Order);
    b.Field("TargetRenderer", &T::TargetRenderer, kScriptingFieldPrivate);
    b.Method(".ctor", &T::ctor);
    b.Method("Awake", &T::Awake);
    b.Method("Start", &T::Start);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::TimedSceneAdvance, "Game.Screens", "Game.Screens",
                             "TimedSceneAdvance")
{
    using T = Game::Screens::TimedSceneAdvance;
    b.Field("Delay", &T::Delay);
    b.Method(".ctor", &T::ctor);
    b.Method("Start", &T::Start);
    b.Method("Advance", &T::Advance);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::UICameraRegistrar, "Game.Screens", "Game.Screens",
                             "UICameraRegistrar")
{
    b.Method("Awake", &Game::Screens::UICameraRegistrar::Awake);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::DebugPanel, "Game.Screens", "Game.Screens",
                             "DebugPanel")
{
    using T = Game::Screens::DebugPanel;
    b.Method("OnGUI", &T::OnGUI);
    b.Method("get_TestSaveText", &T::get_TestSaveText);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::ServiceStub, "Game.Screens", "Game.Screens",
                             "ServiceStub")
{
    using T = Game::Screens::ServiceStub;
    b.Method("Initialise", &T::Initialise);
    b.Method("Refresh", &T::Refresh);
    b.Method("Report", &T::Report);
    b.Method("Shutdown", &T::Shutdown);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::ServiceStubRecord, "Game.Screens", "Game.Screens",
                             "ServiceStubRecord")
{
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::MarkerBehaviourA, "Game.Screens", "Game.Screens",
                             "MarkerBehaviourA")
{
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::MarkerBehaviourB, "Game.Screens", "Game.Screens",
                             "MarkerBehaviourB")
{
}
