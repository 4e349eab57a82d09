/*
 * Finds board prefabs by group and level number. GetBoardPrefabOfLevel narrows what GetLevelData
 * returns, and GetLevelData loads a group's asset on first use and answers from the Groups map
 * after that. Folder and FileFormat form the resource path, so changing them affects only groups
 * not yet requested.
 */
#include "Game/Board/Controller/LevelCatalogBase.h"

#include <string>

#include "Game/Board/Shared/PathUtil.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"

namespace Game::Board
{
const char* const kLevelGroupFolder = "LevelGroups";
const char* const kLevelGroupFileFormat = "Group{0}";

void LevelCatalogBase::ctor()
{
    Folder = System::String::New(kLevelGroupFolder);
    FileFormat = System::String::New(kLevelGroupFileFormat);
    Groups = New<LevelPrefabGroupMap>();
    CurrentLevel = 1;
    CurrentGroup = 0;
}

TavixEngine::Object* LevelCatalogBase::GetLevelData(int32_t group, int32_t number)
{
    if (Groups == nullptr)
        Groups = New<LevelPrefabGroupMap>();
    LevelPrefabGroup* asset = nullptr;
    if (!Groups->TryGetValue(group, asset))
    {
        std::string name = FileFormat != nullptr ? FileFormat->ToUTF8() : std::string();
        const std::string number = std::to_string(group);
        // Each {0} becomes the group number, so group 12 turns Group{0} into Group12. Moving past
        // the inserted digits keeps the search from rereading them.
        for (size_t at = name.find("{0}"); at != std::string::npos; at = name.find("{0}", at))
        {
            name.replace(at, 3, number);
            at += number.size();
        }
        System::String* path =
            PathUtil::Combine(Folder, System::String::New(name.c_str(), name.size()));
        asset = As<LevelPrefabGroup>(
            TavixEngine::Resources::Load(path, System::TypeOf<LevelPrefabGroup>()));
        Groups->set_Item(group, asset);  // a missing asset is kept as nothing
    }
    // A group kept without an asset ends here on each call, before FindEntry is reached.
    if (!TavixEngine::Object::op_Implicit(asset))
        return nullptr;
    LevelPrefabEntry* entry = asset->FindEntry(number);
    return entry != nullptr ? entry->Prefab : nullptr;
}

TavixEngine::GameObject* LevelCatalogBase::GetBoardPrefabOfLevel(int32_t group, int32_t number)
{
    // Also null when the entry's Prefab is not a GameObject.
    return As<TavixEngine::GameObject>(GetLevelData(group, number));
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::LevelCatalogBase, "Game.Board", "Game.Puzzle",
                                 "LevelCatalogBase", LEVEL_CATALOG_BASE_MEMBERS);
