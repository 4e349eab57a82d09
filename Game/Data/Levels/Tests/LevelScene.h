#pragma once
// The level tests' scene: the data scene with a resource manager of the
// test's own entries, level tables built from level counts, and the
// catalogue's, map controller's and progress manager's statics afresh.

#include <initializer_list>
#include <utility>
#include <vector>

#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Data/Tests/DataScene.h"

class ResourceManager;

namespace DataTests
{
using namespace Game::Data;

// A group of a table: its id and the level count of each of its sets.
struct GroupShape
{
    int32_t id;
    std::vector<int32_t> setLevels;
};

class LevelScene : public DataScene
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the managed object's engine object the resource at the path.
    void AddResource(const char* path, TavixEngine::Object* object);
    void RemoveResources();
    // A new content asset of class T with its script, as stored data holds it,
    // so that copies keep their class.
    template <class T>
    T* NewAsset()
    {
        return static_cast<T*>(NewScriptedAsset(T::GetScriptingClassStatic()));
    }
    System::Object* NewScriptedAsset(ScriptingClass* klass);
    LevelTable* NewTable(std::initializer_list<GroupShape> groups);
    // The table as the catalogue's resource, and the catalogue.
    LevelCatalog* CatalogWith(LevelTable* table);
    // A progress record with results of these (level, stars).
    void SetResults(std::initializer_list<std::pair<int32_t, int32_t>> results);

    ResourceManager* m_Resources = nullptr;
    std::vector<int> m_Assets;
    ::Object* m_PreviousResources = nullptr;
};
}  // namespace DataTests
