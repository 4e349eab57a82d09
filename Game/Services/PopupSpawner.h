#pragma once
// PopupSpawner: shows one popup at a time, picked by its id from the popup
// catalogue of the resources: the shown one is closed first, then a copy of
// the first prefab of the id is given its target, flag and value and shown.

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ClassLibrary/GenericList.h"

namespace Game::Services
{
// The catalogue's resource path and the line logged when it is loaded.
extern const char* const kPopupCatalogResource;
extern const char* const kPopupCatalogLogText;

#define SPAWNED_POPUP_MEMBERS(X)                                                                   \
    X(Field, int32_t, PopupId, kScriptingFieldPublic)                                              \
    X(Field, TavixEngine::Object*, target, kScriptingFieldPublic)                                  \
    X(Field, bool, flag, kScriptingFieldPublic)                                                    \
    X(Field, float, value, kScriptingFieldPublic)                                                  \
    X(Methods, ShowPopup, ClosePopup)

// The behaviour on each popup prefab.
class SpawnedPopup : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SpawnedPopup, TavixEngine::MonoBehaviour)

    // Virtual operations, in their slot order; the prefabs' own classes fill them.
    virtual void ShowPopup() {}
    virtual void ClosePopup() {}

    TAVIX_MANAGED_MEMBERS(SPAWNED_POPUP_MEMBERS)
};

using PopupList = System::Collections::Generic::List<SpawnedPopup*>;

#define POPUP_CATALOG_MEMBERS(X) X(Field, PopupList*, Popups, kScriptingFieldPublic)

class PopupCatalog : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(PopupCatalog, TavixEngine::ScriptableObject)

    TAVIX_MANAGED_MEMBERS(POPUP_CATALOG_MEMBERS)
};

#define POPUP_SPAWNER_MEMBERS(X)                                                                   \
    X(Field, PopupCatalog*, catalog, kScriptingFieldPrivate)                                       \
    X(Field, SpawnedPopup*, currentPopup, kScriptingFieldPrivate)                                  \
    X(Methods, Awake, OnEnable, Start, LoadCatalog, Spawn, CloseCurrent)

class PopupSpawner : public Game::Board::SingletonBehaviour<PopupSpawner>
{
    TAVIX_MANAGED_CLASS(PopupSpawner, Game::Board::SingletonBehaviour<PopupSpawner>)

    void Awake() { LoadCatalog(); }
    void OnEnable();
    void Start();
    // Loads the catalogue once.
    void LoadCatalog();
    // Closes the shown popup, then shows a copy of the first prefab of the id
    // (nothing without a catalogue, a target or a prefab of the id).
    void Spawn(int32_t id, TavixEngine::Object* target, bool flag, float value);
    void CloseCurrent();

    TAVIX_MANAGED_MEMBERS(POPUP_SPAWNER_MEMBERS)
};
}  // namespace Game::Services
