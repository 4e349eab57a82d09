/*
 * Loads three folders of prefabs, then lets a tester look at them through a GUI drawn in code.
 * Start keeps the first folder as plain prefabs and turns the other two into lists of switched-off
 * copies, so it has to run before the rest. OnGUI draws the mode toggles and then the current
 * mode's list; presses end in Choose, Fire or SetEntry. Mode is the shared state: Choose writes
 * it, and the next Update sees that it differs from PreviousMode and switches the listed copies
 * off.
 */
#include "Game/Debug/EffectShowcase.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ManagedGUI/GUILayout.h"
#include "ScriptInterface/ScriptingAPI/Object.h"
#include "ScriptInterface/ScriptingAPI/ParticleSystem.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

using namespace Game::Board;

namespace Game::Debug
{
// The first two paths are also the captions of their toggles; the third folder has a separate
// caption.
const char* const kShowcaseFolder1 = "Effects/Bursts";
const char* const kShowcaseFolder2 = "Effects/Loops";
const char* const kShowcaseFolder3 = "Effects/Ambient";
const char* const kShowcaseThirdCaption = "Ambient";

namespace
{
using System::String;
using TavixEngine::GameObject;
using TavixEngine::GUILayout;

constexpr float kFiredLifetime = 10.0f;

PrefabArray* LoadFolder(const char* folder)
{
    // The type argument is what the unchecked static_cast below relies on: LoadAll is asked for
    // GameObjects alone.
    System::ArrayOf<TavixEngine::Object*>* loaded =
        TavixEngine::Resources::LoadAll(String::New(folder), System::TypeOf<GameObject>());
    // A null result counts as an empty folder, so callers get an array and MakeEntries can read
    // its length without a check.
    const int32_t count = loaded != nullptr ? loaded->get_Length() : 0;
    PrefabArray* prefabs = PrefabArray::New(count);
    for (int32_t i = 0; i < count; ++i)
        prefabs->Data()[i] = static_cast<GameObject*>(loaded->Data()[i]);
    return prefabs;
}

TavixEngine::GUILayoutOptions* Fixed(float width, float height)
{
    TavixEngine::GUILayoutOptions* options = TavixEngine::GUILayoutOptions::New(2);
    options->Data()[0] = GUILayout::Width(width);
    options->Data()[1] = GUILayout::Height(height);
    return options;
}
}  // namespace

void EffectShowcase::Start()
{
    Toggle1 = Toggle2 = false;
    Mode = PreviousMode = 0;
    Folder1Prefabs = LoadFolder(kShowcaseFolder1);
    Folder2Prefabs = LoadFolder(kShowcaseFolder2);
    Folder3Prefabs = LoadFolder(kShowcaseFolder3);
    Folder2Entries = MakeEntries(Folder2Prefabs);
    Folder3Entries = MakeEntries(Folder3Prefabs);
}

ShowcaseEntryList* EffectShowcase::MakeEntries(PrefabArray* prefabs)
{
    auto* entries = New<ShowcaseEntryList>();
    for (int32_t i = 0; i < prefabs->get_Length(); ++i)
    {
        GameObject* prefab = prefabs->Data()[i];
        auto* entry = New<ShowcaseEntry>();
        entry->Name = Deref(prefab)->get_name();
        entry->Instance = TavixEngine::CastTo<GameObject>(TavixEngine::Object::Instantiate(
            prefab, TavixEngine::Vector3::get_zero(), TavixEngine::Quaternion::get_identity()));
        entry->ParticleSystems =
            entry->Instance->GetComponentsInChildren<TavixEngine::ParticleSystem>();
        entry->Instance->SetActive(false);
        // SetEntry acts on a difference between Active and Shown, so a new entry starts with the
        // two equal.
        entry->Active = false;
        entry->Instance->get_transform()->set_parent(get_transform());
        entries->Add(entry);
    }
    return entries;
}

void EffectShowcase::Update()
{
    if (Mode == PreviousMode)
        return;
    for (ShowcaseEntryList* entries : {Folder2Entries, Folder3Entries})
        for (int32_t i = 0; entries != nullptr && i < entries->get_Count(); ++i)
        {
            ShowcaseEntry* entry = entries->get_Item(i);
            // Both flags go down with the copy; if Shown stayed true, SetEntry would return early
            // and the next press would show nothing.
            entry->Active = entry->Shown = false;
            Deref(entry->Instance)->SetActive(false);
        }
    PreviousMode = Mode;
}

void EffectShowcase::Choose(int32_t mode)
{
    // One comparison per toggle leaves at most one set: mode 2 gives false, true, false. The
    // copies stay as they are until Update.
    Toggle1 = mode == 1;
    Toggle2 = mode == 2;
    Toggle3 = mode == 3;
    Mode = mode;
}

void EffectShowcase::Fire(GameObject* prefab)
{
    // Repeated presses give overlapping copies, each with its own timer. They belong to no list,
    // so a mode change leaves them running.
    TavixEngine::Object* copy = TavixEngine::Object::Instantiate(
        prefab, TavixEngine::Vector3::get_zero(), TavixEngine::Quaternion::get_identity());
    TavixEngine::Object::Destroy(copy, kFiredLifetime);
}

ShowcaseEntryList* EffectShowcase::EntriesOf(int32_t mode)
{
    // Null for modes 0 and 1, so before a first choice OnGUI draws an empty scroll view.
    return mode == 2 ? Folder2Entries : mode == 3 ? Folder3Entries : nullptr;
}

void EffectShowcase::SetEntry(ShowcaseEntryList* entries, int32_t index, bool active)
{
    ShowcaseEntry* entry = entries->get_Item(index);
    entry->Active = active;
    // OnGUI calls this for each listed entry on each pass, so the usual case is no change and ends
    // here.
    if (entry->Active == entry->Shown)
        return;
    Deref(entry->Instance)->SetActive(entry->Active);
    if (!entry->Active)
    {
        entry->Shown = false;
        return;
    }
    for (int32_t i = 0;
         entry->ParticleSystems != nullptr && i < entry->ParticleSystems->get_Length(); ++i)
    {
        entry->ParticleSystems->Data()[i]->Clear(true);
        entry->ParticleSystems->Data()[i]->Play(true);
    }
    // The one shown: the others' toggles go off, their copies next frame.
    for (int32_t i = 0; i < entries->get_Count(); ++i)
        entries->get_Item(i)->Active = false;
    // Set again because the loop above cleared it too. Example: entry 0 is shown and entry 2 is
    // pressed. Entry 0 keeps Shown true with Active false, so its next SetEntry call sees the
    // difference and switches its copy off.
    entry->Active = true;
    entry->Shown = true;
}

void EffectShowcase::OnGUI()
{
    GUILayout::BeginHorizontal(nullptr);
    const bool first = GUILayout::Toggle(Toggle1, String::New(kShowcaseFolder1), nullptr);
    const bool second = GUILayout::Toggle(Toggle2, String::New(kShowcaseFolder2), nullptr);
    const bool third = GUILayout::Toggle(Toggle3, String::New(kShowcaseThirdCaption), nullptr);
    GUILayout::EndHorizontal();
    // A set toggle stays set when pressed again.
    if (first && !Toggle1)
        Choose(1);
    else if (second && !Toggle2)
        Choose(2);
    else if (third && !Toggle3)
        Choose(3);
    GUILayout::Space(20.0f);
    ScrollPosition = GUILayout::BeginScrollView(ScrollPosition, Fixed(250.0f, 550.0f));
    if (Mode == 1)
    {
        for (int32_t i = 0; Folder1Prefabs != nullptr && i < Folder1Prefabs->get_Length(); ++i)
            if (GUILayout::Button(Deref(Folder1Prefabs->Data()[i])->get_name(), nullptr))
                Fire(Folder1Prefabs->Data()[i]);
    }
    else if (ShowcaseEntryList* entries = EntriesOf(Mode))
    {
        for (int32_t i = 0; i < entries->get_Count(); ++i)
        {
            ShowcaseEntry* entry = entries->get_Item(i);
            SetEntry(entries, i, GUILayout::Toggle(entry->Active, entry->Name, nullptr));
        }
    }
    GUILayout::EndScrollView();
}
}  // namespace Game::Debug

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Debug::ShowcaseEntry, "Game.Debug", "Game.Puzzle",
                                 "ShowcaseEntry", SHOWCASE_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Debug::EffectShowcase, "Game.Debug", "Game.Puzzle",
                                 "EffectShowcase", EFFECT_SHOWCASE_MEMBERS);
