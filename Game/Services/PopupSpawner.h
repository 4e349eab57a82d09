#pragma once
// PopupSpawner: shows one popup at a time, picked by its id from the popup
// catalogue of the resources: the shown one is closed first, then a copy of
// the first prefab of the id is given its target, flag and value and shown.

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Platform/ClassLibrary/GenericList.h"

namespace Game::Puzzle
{
// The catalogue's resource path and the line logged when it is loaded.
extern const char* const kPopupCatalogResource;
extern const char* const kPopupCatalogLogText;

// The behaviour on each popup prefab.
class SpawnedPopup : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SpawnedPopup, TavixEngine::MonoBehaviour)

    // Virtual operations, in their slot order; the prefabs' own classes fill them.
    virtual void ShowPopup() {}
    virtual void ClosePopup() {}

    int32_t PopupId;
    TavixEngine::Object* target;
    bool flag;
    float value;
};

using PopupList = System::Collections::Generic::List<SpawnedPopup*>;

class PopupCatalog : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(PopupCatalog, TavixEngine::ScriptableObject)

    PopupList* Popups;
};

class PopupSpawner : public SingletonBehaviour<PopupSpawner>
{
    TAVIX_MANAGED_CLASS(PopupSpawner, SingletonBehaviour<PopupSpawner>)

    void Awake() { LoadCatalog(); }
    void OnEnable();
    void Start();
    // Loads the catalogue once.
    void LoadCatalog();
    // Closes the shown popup, then shows a copy of the first prefab of the id
    // (nothing without a catalogue, a target or a prefab of the id).
    void Spawn(int32_t id, TavixEngine::Object* target, bool flag, float value);
    void CloseCurrent();

    PopupCatalog* catalog;
    SpawnedPopup* currentPopup;
};
}  // namespace Game::Puzzle
