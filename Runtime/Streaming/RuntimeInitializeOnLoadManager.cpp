#include "Runtime/Streaming/RuntimeInitializeOnLoadManager.h"

#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(RuntimeInitializeOnLoadManager);

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemLabelIdentifier label,
                                                               ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_TavixMethodExecutionOrders(label),
      m_MethodExecutionOrders(label)
{
}

void RuntimeInitializeOnLoadManager::ExecuteInitializeOnLoad()
{
    ExecutionOrder tavixOrder(m_TavixMethodExecutionOrders);
    ExecuteMethods(tavixOrder);
    ExecutionOrder otherOrder(m_MethodExecutionOrders);
    ExecuteMethods(otherOrder);
}

namespace
{
template <class Table>
const typename Table::value_type* Entry(const Table& table, int32_t index, const char* what)
{
    if (index >= 0 && size_t(index) < table.size())
        return &table[size_t(index)];
    ErrorString(
        FormatString("Initialize-on-load entry skipped: %s index %d is out of range", what, index)
            .c_str());
    return nullptr;
}
}  // namespace

void RuntimeInitializeOnLoadManager::ExecuteMethods(const ExecutionOrder& order)
{
    for (int32_t methodIndex : order)
    {
        // The tables may change while a method runs: look everything up anew.
        const RuntimeInitializeClassMethodInfo* method =
            Entry(m_ClassMethodInfos, methodIndex, "method");
        if (method == nullptr)
            continue;
        const RuntimeInitializeClassInfo* info = Entry(m_ClassInfos, method->m_ClassIndex, "class");
        if (info == nullptr)
            continue;
        const EngineString* assembly =
            Entry(m_AssemblyNames, info->m_AssemblyNameIndex, "assembly");
        const EngineString* nameSpace =
            Entry(m_NamespaceNames, info->m_NamespaceIndex, "namespace");
        if (assembly == nullptr || nameSpace == nullptr)
            continue;
        ScriptingClassPtr klass = ScriptingClassFromName(assembly->c_str(), nameSpace->c_str(),
                                                         info->m_ClassName.c_str());
        if (klass == nullptr)
            continue;
        EngineString methodName = method->m_MethodName;
        ScriptingInvocation invocation(klass, methodName.c_str());
        // A method that is missing or wants arguments is skipped like a missing class.
        if (invocation.method != nullptr)
            invocation.CheckAndInvoke();
    }
}

template <class TransferFunction>
void RuntimeInitializeClassInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
    transfer.Transfer(m_NamespaceIndex, "m_NamespaceIndex");
    transfer.Align();
    transfer.Transfer(m_ClassName, "m_ClassName");
    transfer.Align();
    transfer.Transfer(m_NumOfMethods, "m_NumOfMethods");
    transfer.Transfer(m_MethodIndex, "m_MethodIndex");
    transfer.Align();
    transfer.Transfer(m_IsTavixClass, "m_IsTavixClass");
    transfer.Align();
}

template <class TransferFunction>
void RuntimeInitializeClassMethodInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ClassIndex, "m_ClassIndex");
    transfer.Transfer(m_MethodName, "m_MethodName");
    transfer.Align();
    transfer.Transfer(m_OrderNumber, "m_OrderNumber");
    transfer.Align();
}

template <class TransferFunction>
void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    if constexpr (TransferFunction::IsRemapping())
        return;
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Transfer(m_NamespaceNames, "m_NamespaceNames");
    transfer.Align();
    transfer.Transfer(m_ClassInfos, "m_ClassInfos");
    transfer.Align();
    transfer.Transfer(m_ClassMethodInfos, "m_ClassMethodInfos");
    transfer.Align();
    transfer.Transfer(m_TavixMethodExecutionOrders, "m_TavixMethodExecutionOrders");
    transfer.Transfer(m_MethodExecutionOrders, "m_MethodExecutionOrders");
    transfer.Align();
}
TAVIX_IMPLEMENT_TRANSFER(RuntimeInitializeOnLoadManager);

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManagerPtr()
{
    return static_cast<RuntimeInitializeOnLoadManager*>(
        GetManagerPtrFromContext(kRuntimeInitializeOnLoadManagerSlot));
}

RuntimeInitializeOnLoadManager& GetRuntimeInitializeOnLoadManager()
{
    return *GetRuntimeInitializeOnLoadManagerPtr();
}
