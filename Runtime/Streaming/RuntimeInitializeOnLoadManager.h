#pragma once
// RuntimeInitializeOnLoadManager: the static script methods to call once at
// start-up, after the first scene has loaded. Names are shared through index
// tables; two execution-order lists (the engine's own classes first).

#include <cstdint>
#include <vector>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"
#include "Runtime/ObjectModel/GameManager.h"

struct RuntimeInitializeClassInfo
{
    int32_t m_AssemblyNameIndex = 0;
    int32_t m_NamespaceIndex = 0;
    EngineString m_ClassName;
    int32_t m_NumOfMethods = 0;   // stored, not used
    int32_t m_MethodIndex = 0;    // stored, not used
    bool m_IsTavixClass = false;  // stored, not used

    static const char* GetTypeString() { return "ClassInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct RuntimeInitializeClassMethodInfo
{
    int32_t m_ClassIndex = 0;
    EngineString m_MethodName;
    int32_t m_OrderNumber = 0;  // stored, not used: the lists run as stored

    static const char* GetTypeString() { return "ClassMethodInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(RuntimeInitializeOnLoadManager, GlobalGameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    using ExecutionOrder = dynamic_array<int32_t>;

    explicit RuntimeInitializeOnLoadManager(MemLabelIdentifier label, ObjectCreationMode mode);

    // Runs the engine classes' list, then the other list, each from a copy.
    void ExecuteInitializeOnLoad();
    // Calls each listed static method in list order: an entry whose class or
    // method is missing is skipped; one that throws is logged and the run goes
    // on. An index outside its table is reported and skipped.
    void ExecuteMethods(const ExecutionOrder& order);

    std::vector<EngineString, stl_allocator<EngineString, kMemManager>> m_AssemblyNames;
    std::vector<EngineString, stl_allocator<EngineString, kMemManager>> m_NamespaceNames;
    std::vector<RuntimeInitializeClassInfo, stl_allocator<RuntimeInitializeClassInfo, kMemManager>>
        m_ClassInfos;
    std::vector<RuntimeInitializeClassMethodInfo,
                stl_allocator<RuntimeInitializeClassMethodInfo, kMemManager>>
        m_ClassMethodInfos;
    ExecutionOrder m_TavixMethodExecutionOrders;
    ExecutionOrder m_MethodExecutionOrders;

protected:
    ~RuntimeInitializeOnLoadManager() override = default;
};

// The manager in slot 17, or null while the slot is empty.
RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManagerPtr();
RuntimeInitializeOnLoadManager& GetRuntimeInitializeOnLoadManager();
