#pragma once
// The UI library among the script assemblies, as the player's data lists it,
// for tests that read stored fields of its components.

#include "Runtime/Mono/MonoManager.h"

class WithUIAssembly
{
public:
    WithUIAssembly() : m_Saved(GetMonoManager()->GetAssemblyNames())
    {
        GetMonoManager()->GetAssemblyNames().push_back("TavixEngine.UI.dll");
        GetMonoManager()->LoadAssemblies();
    }
    ~WithUIAssembly()
    {
        GetMonoManager()->GetAssemblyNames() = m_Saved;
        GetMonoManager()->LoadAssemblies();
    }
    WithUIAssembly(const WithUIAssembly&) = delete;
    WithUIAssembly& operator=(const WithUIAssembly&) = delete;

private:
    MonoManager::AssemblyNames m_Saved;
};
