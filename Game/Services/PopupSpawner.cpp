/*
 * Keeps at most one popup current, copied from a catalogue in the resources. Awake, OnEnable and
 * Start each ask for the catalogue, and LoadCatalog does the loading only while none is held.
 * Spawn then closes the current popup, searches the catalogue by id, and fills and shows the copy.
 */
#include "Game/Services/PopupSpawner.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"

namespace Game::Services
{
using namespace Game::Board;

const char* const kPopupCatalogResource = "Popups/PopupCatalog";
const char* const kPopupCatalogLogText = "PopupSpawner: loading the popup catalogue";

void PopupSpawner::OnEnable()
{
    currentPopup = nullptr;
    LoadCatalog();
}

void PopupSpawner::Start()
{
    currentPopup = nullptr;
    LoadCatalog();
}

void PopupSpawner::LoadCatalog()
{
    // A load that gave nothing leaves catalog empty, so the next call tries again.
    if (Live(catalog))
        return;
    GameLog::Log(kPopupCatalogLogText);
    catalog =
        As<PopupCatalog>(TavixEngine::Resources::Load(System::String::New(kPopupCatalogResource)));
}

void PopupSpawner::Spawn(int32_t id, TavixEngine::Object* target, bool flag, float value)
{
    // Comes before the checks, so even a call that finds no prefab takes the shown popup away.
    CloseCurrent();
    if (!Live(catalog) || catalog->Popups == nullptr || !Live(target) ||
        catalog->Popups->get_Count() == 0)
        return;
    SpawnedPopup* prefab = nullptr;
    for (int32_t i = 0; i < catalog->Popups->get_Count() && prefab == nullptr; ++i)
        if (SpawnedPopup* entry = catalog->Popups->get_Item(i); Live(entry) && entry->PopupId == id)
            prefab = entry;
    if (prefab == nullptr)
        return;
    currentPopup = TavixEngine::Object::Instantiate(prefab);
    // The three fields must be set before ShowPopup, so that a prefab's own version can read them.
    currentPopup->target = target;
    currentPopup->flag = flag;
    currentPopup->value = value;
    currentPopup->ShowPopup();
}

void PopupSpawner::CloseCurrent()
{
    if (!Live(currentPopup))
        return;
    currentPopup->ClosePopup();
    // Forgetting the popup makes a second call do nothing, whatever ClosePopup does with the
    // object.
    currentPopup = nullptr;
}
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::SpawnedPopup, "Game.Data", "Game.Puzzle",
                                 "SpawnedPopup", SPAWNED_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::PopupCatalog, "Game.Data", "Game.Puzzle",
                                 "PopupCatalog", POPUP_CATALOG_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::PopupSpawner, "Game.Data", "Game.Puzzle",
                                 "PopupSpawner", POPUP_SPAWNER_MEMBERS);
