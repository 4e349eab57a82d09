#pragma once
// The abstract bases of the managers: engine objects that exist once per player
// (global managers, loaded from the main data file) or once per loaded scene
// (level managers). Every manager is reached through its slot of the manager
// context (ManagerContext.h).

#include "Runtime/ObjectTypes/Object.h"

class GameManager : public Object
{
    TAVIX_DECLARE_OBJECT_CLASS(GameManager, Object)
public:
    explicit GameManager(MemLabelIdentifier label, ObjectCreationMode mode) : Object(label, mode) {}

    // Empties every context slot that holds this manager.
    void CleanupBeforeDestroy() override;

    // The legacy network managers disconnect here.
    virtual void NetworkShutdownHook() {}
    // The legacy network managers run their per-frame work here.
    virtual void NetworkUpdate() {}

protected:
    ~GameManager() override = default;
};

class GlobalGameManager : public GameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(GlobalGameManager, GameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit GlobalGameManager(MemLabelIdentifier label, ObjectCreationMode mode)
        : GameManager(label, mode)
    {
    }

    // The registered class name.
    const char* GetName() const override;

protected:
    ~GlobalGameManager() override = default;
};

class LevelGameManager : public GameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(LevelGameManager, GameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit LevelGameManager(MemLabelIdentifier label, ObjectCreationMode mode)
        : GameManager(label, mode)
    {
    }

    // The registered class name.
    const char* GetName() const override;

    // Whether the scene's data for this manager is loaded; true unless a
    // manager says otherwise.
    virtual bool HasSceneData() const { return true; }

protected:
    ~LevelGameManager() override = default;
};
