/*
 * Runs the load, cleanup and change notices of a terrain asset by passing each step on to its
 * databases and heightmap, and keeps the list of game objects that use it. AddUser, RemoveUser and
 * HasUser all find their place through LowerBound, whose answer is right only while the IDs stay
 * ascending. UpdateUsers walks that list, after the databases are set up on load and before they
 * release their textures and materials on cleanup.
 */
#include "Runtime/Terrain/TerrainData.h"

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/Terrain/Terrain.h"

TAVIX_IMPLEMENT_CLASS(TerrainData);

namespace
{
int32_t UserID(GameObject* gameObject)
{
    return gameObject != nullptr ? gameObject->GetInstanceID() : 0;
}
}  // namespace

// Members are built in declaration order, so the tree database already exists when the detail
// database is given its address.
TerrainData::TerrainData(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_SplatDatabase(this), m_TreeDatabase(this),
      m_DetailDatabase(this, &m_TreeDatabase), m_Heightmap(this), m_Users(kMemTerrain)
{
}

TerrainData::~TerrainData() = default;

void TerrainData::OnAfterLoadThreaded()
{
    m_SplatDatabase.AfterLoadThreaded();
    m_DetailDatabase.PrepareAtlasThreaded();
}

void TerrainData::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    m_SplatDatabase.AfterLoad();
    m_DetailDatabase.SetupPrototypesAndAtlas();
    m_TreeDatabase.RebuildPrototypeData();
    // Comes after the three database steps, so a handler that reads the databases finds them set
    // up.
    UpdateUsers(TerrainChangedFlags::Everything);
    m_Heightmap.UpdatePhysics();
}

void TerrainData::CheckConsistency()
{
    Super::CheckConsistency();
    m_TreeDatabase.RemoveInvalidInstances();
    m_DetailDatabase.RemoveInvalidLayers();
}

void TerrainData::CleanupBeforeDestroy()
{
    UpdateUsers(TerrainChangedFlags::AboutToBeDestroyed);
    m_SplatDatabase.DestroyTextures();
    m_TreeDatabase.ReleaseMaterials();
    m_DetailDatabase.DestroyAtlasTexture();
    Super::CleanupBeforeDestroy();
}

// Binary search for the first ID not below the given one; the size of the list if there is none.
// With {3, 7, 12}, ID 7 gives position 1 and ID 20 gives 3, so callers check the position before
// reading it.
size_t TerrainData::LowerBound(int32_t instanceID) const
{
    size_t first = 0;
    size_t count = m_Users.size();
    while (count > 0)
    {
        const size_t half = count / 2;
        if (m_Users[first + half] < instanceID)
        {
            first += half + 1;
            count -= half + 1;
        }
        else
        {
            count = half;
        }
    }
    return first;
}

std::pair<size_t, bool> TerrainData::AddUser(GameObject* gameObject)
{
    const int32_t id = UserID(gameObject);
    const size_t at = LowerBound(id);
    if (at != m_Users.size() && m_Users[at] == id)
        return {at, false};
    // Inserting at the lower bound keeps the order that the next search depends on.
    m_Users.insert(m_Users.begin() + at, id);
    return {at, true};
}

bool TerrainData::RemoveUser(GameObject* gameObject)
{
    const int32_t id = UserID(gameObject);
    const size_t at = LowerBound(id);
    if (at == m_Users.size() || m_Users[at] != id)
        return false;
    m_Users.erase(m_Users.begin() + at);
    return true;
}

bool TerrainData::HasUser(GameObject* gameObject) const
{
    const int32_t id = UserID(gameObject);
    const size_t at = LowerBound(id);
    return at != m_Users.size() && m_Users[at] == id;
}

void TerrainData::UpdateUsers(int flags)
{
    // By position: a handler that changes the set leaves the walk valid.
    for (size_t i = 0; i < m_Users.size(); ++i)
    {
        GameObject* gameObject = PPtr<GameObject>(m_Users[i]).Deref();
        if (gameObject == nullptr)
            continue;
        // A Terrain component gets a direct call first; the message then goes to the game object
        // whether or not it has one.
        if (auto* terrain =
                static_cast<Terrain*>(gameObject->QueryComponentDerivedFrom(ClassID(Terrain))))
            terrain->OnTerrainChanged(flags);
        MessageData data;
        data.SetData(flags, kMessageParameterInt);
        gameObject->SendMessage(kOnTerrainChanged, data);
    }
}
