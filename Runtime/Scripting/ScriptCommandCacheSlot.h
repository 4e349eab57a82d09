#pragma once
// Where a script class keeps its serialization command lists: null until the
// first transfer of any instance builds them, then installed once, from any
// thread. Script hosting's per-class cache is one, and gives the class the
// lists are built for.

#include <atomic>

#include "Runtime/ObjectTypes/ScriptingTypes.h"

class SerializationCommandCache;

class ScriptCommandCacheSlot
{
public:
    ScriptingClassPtr GetClass() const { return m_Class; }
    SerializationCommandCache* GetCommandCache() const
    {
        return m_CommandCache.load(std::memory_order_acquire);
    }
    // Installs the commands unless others were installed first; answers the
    // ones installed.
    SerializationCommandCache* InstallCommandCache(SerializationCommandCache* commands)
    {
        SerializationCommandCache* expected = nullptr;
        if (m_CommandCache.compare_exchange_strong(expected, commands, std::memory_order_acq_rel))
            return commands;
        return expected;
    }

protected:
    explicit ScriptCommandCacheSlot(ScriptingClassPtr klass) : m_Class(klass) {}
    ~ScriptCommandCacheSlot() = default;

    ScriptingClassPtr m_Class;

private:
    std::atomic<SerializationCommandCache*> m_CommandCache{nullptr};
};
