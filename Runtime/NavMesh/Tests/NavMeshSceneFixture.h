#pragma once
// The navigation scene tests' fixture: data assets of floor tiles made by the
// tile writer, game objects with agents and links, and a manager left empty
// after each test.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/NavMesh/NavMeshData.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTileFixtures.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

// Tiles of 4 x 4 units; an agent's query box reaches 5 units around it.
inline NavMeshParams FloorParams()
{
    return NavMeshParams{4.0f, 2.0f, 0.5f, 0.4f, 0.3f};
}

// Tile (tx, ty) of the floor: 2 x 2 squares at height 0.
inline std::vector<unsigned char> FloorTile(int tx, int ty = 0)
{
    std::vector<dtTileWriterPolygon> polys;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
        {
            const float x0 = tx * 4.0f + i * 2.0f;
            const float z0 = ty * 4.0f + j * 2.0f;
            polys.push_back(NavQuad(x0, z0, x0 + 2.0f, z0 + 2.0f));
        }
    return WriteNavTile(NavTileParams(tx, ty, 4.0f), polys);
}

class NavMeshSceneTest : public ::testing::Test
{
public:
    ~NavMeshSceneTest() override
    {
        for (GameObject* object : m_Objects)
            DestroyObjectImmediate(object);
        // A test may have destroyed some already.
        for (int instanceID : m_DataIDs)
            if (Object* data = Object::IDToPointer(instanceID))
                DestroySingleObject(data);
        Manager().Cleanup();
    }

    static NavMeshManager& Manager() { return *GetNavMeshManager(); }

    // An asset of these blocks (an empty one is an empty tile entry).
    NavMeshData& NewData(const std::vector<std::vector<unsigned char>>& blocks,
                         const NavMeshParams& params = FloorParams())
    {
        NavMeshData* data = NewObjectOfClass<NavMeshData>();
        data->m_NavMeshParams = params;
        data->m_NavMeshTiles.resize(blocks.size());
        for (size_t i = 0; i < blocks.size(); ++i)
            data->m_NavMeshTiles[i].m_MeshData.assign(blocks[i].data(),
                                                      blocks[i].data() + blocks[i].size());
        m_Data.push_back(data);
        m_DataIDs.push_back(data->GetInstanceID());
        return *data;
    }

    // The floor of tiles 0 and 1: x from 0 to 8, z from 0 to 4.
    NavMeshData& NewFloor() { return NewData({FloorTile(0), FloorTile(1)}); }

    // An active game object at this position with only a transform.
    GameObject& NewObject(const Vector3f& position)
    {
        const char* const names[] = {"Transform"};
        GameObject& object = CreateGameObjectWithComponents("Navigator", names, 1);
        object.GetTransform()->SetPosition(position);
        m_Objects.push_back(&object);
        return object;
    }

    template <class T>
    T& Add(GameObject& object)
    {
        EngineString error;
        Component* component = AddComponent(object, T::kClassID, &error);
        EXPECT_NE(component, nullptr) << error;
        return *static_cast<T*>(component);
    }

    std::vector<NavMeshData*> m_Data;
    std::vector<int> m_DataIDs;
    std::vector<GameObject*> m_Objects;
};
