/*
 * Builds the world the level tests run in and takes it down again. SetUp clears the singletons'
 * statics, loads the game's data assembly and puts a private resource manager into the engine's
 * slot; TearDown undoes this in nearly the reverse order. In between, tests make tables with
 * NewTable, publish them with AddResource or CatalogWith, and set progress with SetResults. Assets
 * are tracked by instance id and destroyed at the end.
 */
#include "Game/Data/Levels/Tests/LevelScene.h"

#include <cctype>
#include <string>

#include "Game/Map/LevelMapController.h"
#include "Game/Map/LevelMapNode.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/SettingsManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Streaming/ResourceManager.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"

namespace DataTests
{
using namespace Game::Services;
using namespace Game::Map;

void LevelScene::SetUp()
{
    DataScene::SetUp();
    // The catalogue keeps its own instance and quitting flag beside those of its singleton base.
    // Both pairs are cleared, or a test that destroyed the catalogue would leave the next one
    // without any.
    LevelCatalog::s_CatalogInstance = nullptr;
    LevelCatalog::s_CatalogQuitting = false;
    SingletonBehaviour<LevelCatalogBase>::s_Instance = nullptr;
    SingletonBehaviour<LevelCatalogBase>::s_Quitting = false;
    SingletonBehaviour<LevelMapController>::s_Instance = nullptr;
    SingletonBehaviour<LevelMapController>::s_Quitting = false;
    SingletonBehaviour<ProgressManager>::s_Instance = nullptr;
    SingletonBehaviour<ProgressManager>::s_Quitting = false;
    SingletonBehaviour<SettingsManager>::s_Instance = nullptr;
    SingletonBehaviour<SettingsManager>::s_Quitting = false;
    // The game's data assembly is a script assembly, so that copies of its
    // assets carry their nested records.
    GetMonoManager()->GetAssemblyNames().push_back("Game.Data.dll");
    // The new name takes effect only when the assemblies are loaded again.
    GetMonoManager()->LoadAssemblies();
    m_Resources = static_cast<ResourceManager*>(
        CreateObjectFromClassID(ClassID(ResourceManager), 0, kMemBaseObject, kCreateObjectDefault));
    // The slot's former manager is kept, so that TearDown can put it back.
    m_PreviousResources = GetManagerPtrFromContext(kResourceManagerSlot);
    SetManagerInContext(kResourceManagerSlot, m_Resources);
}

System::Object* LevelScene::NewScriptedAsset(ScriptingClass* klass)
{
    // The asset gets a script made for its class, and the script has to be set before
    // SetupNewObject and before the managed instance is read. What is returned is that managed
    // instance; the engine object behind it is what TearDown destroys.
    MonoScript* script = CreateMonoScriptForClass(klass);
    script->SetClass(klass);  // the world does not load the game's assemblies
    m_Scripts.push_back(script->GetInstanceID());
    auto* behaviour = static_cast<MonoBehaviour*>(
        CreateObjectFromClassID(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->SetScript(script);
    behaviour->SetupNewObject();
    m_Assets.push_back(behaviour->GetInstanceID());
    return static_cast<System::Object*>(behaviour->GetInstance());
}

void LevelScene::TearDown()
{
    // The catalogue's copy of its table is no asset of the test's: it goes too.
    if (LevelCatalog* catalog = LevelCatalog::s_CatalogInstance;
        catalog != nullptr && catalog->levelTable != nullptr)
        if (::Object* table = ScriptingObjectGetEnginePtr(catalog->levelTable))
            DestroySingleObject(table);
    // An id whose object is already gone gives null and is skipped, so a test may destroy its
    // assets itself.
    for (int id : m_Assets)
        if (::Object* asset = ::Object::IDToPointer(id))
            DestroySingleObject(asset);
    // The former manager returns to the slot first, so the slot does not point to a destroyed one.
    SetManagerInContext(kResourceManagerSlot, m_PreviousResources);
    DestroySingleObject(m_Resources);
    // Removes the name SetUp added, which must still be the last in the list.
    GetMonoManager()->GetAssemblyNames().pop_back();
    GetMonoManager()->LoadAssemblies();
    DataScene::TearDown();
}

// "Levels/LevelTable" is stored as "levels/leveltable". The entry refers to the object by instance
// id and does not own it. Adding a path twice keeps both entries.
void LevelScene::AddResource(const char* path, TavixEngine::Object* object)
{
    ::Object* engine = ScriptingObjectGetEnginePtr(object);
    std::string folded = path;  // the manager keeps its paths in lower case
    for (char& c : folded)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    m_Resources->m_Container.push_back({folded.c_str(), PPtr<::Object>(engine->GetInstanceID())});
    // The entries are sorted again after each change, before the next lookup uses them.
    m_Resources->SortEntries();
}

void LevelScene::RemoveResources()
{
    // Only the entries go; the assets themselves live until TearDown.
    m_Resources->m_Container.clear();
    m_Resources->SortEntries();
}

// The shape {1, {2, 0}} makes group 1 with a set of two levels and an empty set. Numbers and
// indexes are not filled in: that is the work of AssignNumbers, which the tests check.
LevelTable* LevelScene::NewTable(std::initializer_list<GroupShape> groups)
{
    auto* table = NewAsset<LevelTable>();
    table->levelGroups = New<LevelGroupList>();
    for (const GroupShape& shape : groups)
    {
        auto* group = New<LevelGroup>();
        group->groupId = shape.id;
        group->levelSets = New<LevelSetList>();
        for (int32_t count : shape.setLevels)
        {
            auto* set = New<LevelSet>();
            set->setLevels = New<LevelDefinitionList>();
            for (int32_t i = 0; i < count; ++i)
                set->setLevels->Add(New<LevelDefinition>());
            group->levelSets->Add(set);
        }
        table->levelGroups->Add(group);
    }
    return table;
}

LevelCatalog* LevelScene::CatalogWith(LevelTable* table)
{
    // Null publishes nothing, which is how a test gets a missing table. The catalogue returned has
    // not loaded yet.
    if (table != nullptr)
        AddResource("Levels/LevelTable", table);
    return LevelCatalog::get_Instance();
}

void LevelScene::SetResults(std::initializer_list<std::pair<int32_t, int32_t>> results)
{
    // The whole record is replaced, so results of an earlier call are gone and an empty list
    // leaves a record without results.
    auto* record = New<PlayerSaveRecord>();
    for (auto [level, stars] : results)
    {
        auto* result = New<LevelResultRecord>();
        result->Level = level;
        result->BestStars = stars;
        record->AddLevelResult(result);
    }
    ProgressManager::get_Instance()->Record = record;
}
}  // namespace DataTests
