#pragma once
// A physics manager in its slot over a new kit scene and the game objects a
// benchmark makes, all destroyed with the scope, so that a benchmark leaves
// nothing behind.

#include <vector>

#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"

class BenchmarkPhysicsScene
{
public:
    BenchmarkPhysicsScene()
    {
        EnsureClassesRegistered();
        m_Manager = static_cast<PhysicsManager*>(CreateObjectFromClassID(
            ClassID(PhysicsManager), 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->Reset();
        SetManagerInContext(kPhysicsManagerSlot, m_Manager);
        m_Manager->OnAfterLoad(kDefaultAwakeFromLoad);
        // A new kit scene, as after a scene load: the last benchmark's pair
        // and tree bookkeeping would otherwise change this one's pair order.
        PhysicsManager::RecreateEmptyScene();
    }
    BenchmarkPhysicsScene(const BenchmarkPhysicsScene&) = delete;
    BenchmarkPhysicsScene& operator=(const BenchmarkPhysicsScene&) = delete;
    ~BenchmarkPhysicsScene()
    {
        for (GameObject* gameObject : m_Objects)
            DestroyObjectImmediate(gameObject);
        SetManagerInContext(kPhysicsManagerSlot, nullptr);
        DestroySingleObject(m_Manager);
    }

    // A new active game object with the components (the first "Transform")
    // at a position, destroyed with the scene. The transform is placed before
    // the other components come, as a loaded scene's objects are in place when
    // their components wake.
    GameObject& Make(const char* name, const char* const* components, int count,
                     const Vector3f& position)
    {
        GameObject& gameObject = CreateGameObjectWithComponents(name, components, 1);
        gameObject.GetTransform()->SetPosition(position);
        AddComponentsByNames(gameObject, components + 1, count - 1);
        m_Objects.push_back(&gameObject);
        return gameObject;
    }
    PhysicsManager& Manager() const { return *m_Manager; }
    const std::vector<GameObject*>& Objects() const { return m_Objects; }

private:
    PhysicsManager* m_Manager = nullptr;
    std::vector<GameObject*> m_Objects;
};
