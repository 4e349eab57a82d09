#include "Game/Board/Controller/GestureRouter.h"

#include "Game/Board/Controller/SwapController.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
{
GestureRouter* GestureRouter::Current = nullptr;
FlagHandler* GestureRouter::InputEnabledChanged = nullptr;

void GestureRouter::Lock()
{
    int32_t old = LockCount++;
    if (old < 0)
        return;
    TavixEngine::GameObject* self = get_gameObject();
    if (self->get_activeInHierarchy() && InputEnabledChanged != nullptr)
        InputEnabledChanged->Invoke(false);
    self->SetActive(false);
}

void GestureRouter::Unlock()
{
    int32_t old = LockCount--;
    if (old > 1)
        return;
    LockCount = 0;
    TavixEngine::GameObject* self = get_gameObject();
    if (!self->get_activeInHierarchy() && InputEnabledChanged != nullptr)
        InputEnabledChanged->Invoke(true);
    self->SetActive(true);
}

void GestureRouter::Unblock()
{
    if (BlockCount > 0)
        --BlockCount;
}

void GestureRouter::add_InputEnabledChanged(FlagHandler* handler)
{
    InputEnabledChanged = FlagHandler::Combine(InputEnabledChanged, handler);
}

void GestureRouter::remove_InputEnabledChanged(FlagHandler* handler)
{
    InputEnabledChanged = FlagHandler::Remove(InputEnabledChanged, handler);
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::GestureRouter, "Game.Board", "Game.Puzzle",
                             "GestureRouter")
{
    using G = Game::Puzzle::GestureRouter;
    b.Field("LockCount", &G::LockCount, kScriptingFieldPrivate);
    b.Field("BlockCount", &G::BlockCount, kScriptingFieldPrivate);
    b.StaticField("Current", &G::Current, kScriptingFieldPrivate);
    b.StaticField("InputEnabledChanged", &G::InputEnabledChanged, kScriptingFieldPrivate);
    b.Method("Awake", &G::Awake);
    b.Method("get_Instance", &G::get_Instance);
    b.Method("Lock", &G::Lock);
    b.Method("Unlock", &G::Unlock);
    b.Method("ResetLocks", &G::ResetLocks);
    b.Method("Block", &G::Block);
    b.Method("Unblock", &G::Unblock);
    b.Method("get_LockCount", &G::get_LockCount);
    b.Method("get_BlockCount", &G::get_BlockCount);
    b.Method("add_InputEnabledChanged", &G::add_InputEnabledChanged);
    b.Method("remove_InputEnabledChanged", &G::remove_InputEnabledChanged);
}
