#pragma once
// EffectShowcase: a development screen for the game's effect prefabs. Three
// radio toggles pick a resources folder: the first folder's prefabs are fired
// once each by a button (a copy at the origin, destroyed 10 s later); the other
// two folders' prefabs are inactive copies under the showcase, shown one at a
// time with their particle systems restarted.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class ParticleSystem;
}

namespace Game::Debug
{
extern const char* const kShowcaseFolder1;
extern const char* const kShowcaseFolder2;
extern const char* const kShowcaseFolder3;
extern const char* const kShowcaseThirdCaption;

#define SHOWCASE_ENTRY_MEMBERS(X)                                                                  \
    X(Field, System::String*, Name, kScriptingFieldPublic)                                         \
    X(Field, TavixEngine::GameObject*, Instance, kScriptingFieldPublic)                            \
    /* Its own and its children's, taken while the copy was active. */                             \
    X(Field, System::ArrayOf<TavixEngine::ParticleSystem*>*, ParticleSystems,                      \
      kScriptingFieldPublic)                                                                       \
    X(Field, bool, Active, kScriptingFieldPublic)                                                  \
    X(Field, bool, Shown, kScriptingFieldPublic)

class ShowcaseEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(ShowcaseEntry, System::Object)

    TAVIX_MANAGED_MEMBERS(SHOWCASE_ENTRY_MEMBERS)
};

using ShowcaseEntryList = System::Collections::Generic::List<ShowcaseEntry*>;
using PrefabArray = System::ArrayOf<TavixEngine::GameObject*>;

#define EFFECT_SHOWCASE_MEMBERS(X)                                                                 \
    X(Field, int32_t, Mode, kScriptingFieldPrivate)                                                \
    X(Field, PrefabArray*, Folder1Prefabs, kScriptingFieldPrivate)                                 \
    X(Field, PrefabArray*, Folder2Prefabs, kScriptingFieldPrivate)                                 \
    X(Field, PrefabArray*, Folder3Prefabs, kScriptingFieldPrivate)                                 \
    X(Field, ShowcaseEntryList*, Folder2Entries, kScriptingFieldPrivate)                           \
    X(Field, ShowcaseEntryList*, Folder3Entries, kScriptingFieldPrivate)                           \
    X(Field, bool, Toggle1, kScriptingFieldPrivate)                                                \
    X(Field, bool, Toggle2, kScriptingFieldPrivate)                                                \
    X(Field, bool, Toggle3, kScriptingFieldPrivate)                                                \
    X(Field, TavixEngine::Vector2, ScrollPosition, kScriptingFieldPrivate)                         \
    X(Field, int32_t, PreviousMode, kScriptingFieldPrivate)                                        \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, Update, kScriptingMethodPrivate)                                                     \
    X(Method, OnGUI, kScriptingMethodPrivate)                                                      \
    X(Methods, Choose, Fire, SetEntry)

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

    TAVIX_MANAGED_MEMBERS(EFFECT_SHOWCASE_MEMBERS)

private:
    ShowcaseEntryList* MakeEntries(PrefabArray* prefabs);
};
}  // namespace Game::Debug
