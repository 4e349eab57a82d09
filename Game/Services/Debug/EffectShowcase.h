#pragma once
// EffectShowcase: a development screen for the game's effect prefabs. Three
// radio toggles pick a resources folder: the first folder's prefabs are fired
// once each by a button (a copy at the origin, destroyed 10 s later); the other
// two folders' prefabs are inactive copies under the showcase, shown one at a
// time with their particle systems restarted.

#include <cstdint>

#include "Platform/ClassLibrary/GenericList.h"
#include "Platform/ClassLibrary/SystemArray.h"
#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class ParticleSystem;
}

namespace Game::Puzzle
{
extern const char* const kShowcaseFolder1;
extern const char* const kShowcaseFolder2;
extern const char* const kShowcaseFolder3;
extern const char* const kShowcaseThirdCaption;

class ShowcaseEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(ShowcaseEntry, System::Object)

    System::String* Name;
    TavixEngine::GameObject* Instance;
    // Its own and its children's, taken while the copy was active.
    System::ArrayOf<TavixEngine::ParticleSystem*>* ParticleSystems;
    bool Active;
    bool Shown;
};

using ShowcaseEntryList = System::Collections::Generic::List<ShowcaseEntry*>;
using PrefabArray = System::ArrayOf<TavixEngine::GameObject*>;

class EffectShowcase : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(EffectShowcase, TavixEngine::MonoBehaviour)

    // The three folders loaded, the copies of the second and third made.
    void Start();
    // A changed mode switches every copy off.
    void Update();
    void OnGUI();

    // What the GUI's controls do: a toggle pressed (mode 1 to 3), a first-folder
    // button, and an entry's toggle with its new state.
    void Choose(int32_t mode);
    void Fire(TavixEngine::GameObject* prefab);
    void SetEntry(ShowcaseEntryList* entries, int32_t index, bool active);
    ShowcaseEntryList* EntriesOf(int32_t mode);

    int32_t Mode;
    PrefabArray* Folder1Prefabs;
    PrefabArray* Folder2Prefabs;
    PrefabArray* Folder3Prefabs;
    ShowcaseEntryList* Folder2Entries;
    ShowcaseEntryList* Folder3Entries;
    bool Toggle1;
    bool Toggle2;
    bool Toggle3;
    TavixEngine::Vector2 ScrollPosition;
    int32_t PreviousMode;

private:
    ShowcaseEntryList* MakeEntries(PrefabArray* prefabs);
};
}  // namespace Game::Puzzle
