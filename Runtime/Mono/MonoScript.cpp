/*
 * Ties a script asset's stored names to a live class. Transfer or Init sets the assembly,
 * namespace and class name, Rebuild looks the class up by them, and SetClass swaps in its script
 * cache. The script holds one reference on that cache until it is replaced or the script is
 * destroyed, and class queries read through it.
 */
#include "Runtime/Mono/MonoScript.h"

#include <type_traits>

#include "Foundation/Utilities/PathNameUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(MonoScript);

MonoScript::MonoScript(MemLabelIdentifier label, ObjectCreationMode mode)
    : TextAsset(label, mode), m_ExecutionOrder(0), m_ScriptCache(nullptr), m_IsEditorScript(false)
{
}

MonoScript::~MonoScript()
{
    ReleaseScriptCache();
}

void MonoScript::ReleaseScriptCache()
{
    if (m_ScriptCache != nullptr)
        MonoScriptCache::Release(m_ScriptCache);
    // Clearing the pointer makes a repeated call harmless: CleanupBeforeDestroy and the destructor
    // both come here, but the reference is given back once.
    m_ScriptCache = nullptr;
}

void MonoScript::CleanupBeforeDestroy()
{
    ReleaseScriptCache();
    Super::CleanupBeforeDestroy();
}

void MonoScript::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    // With bit value 2 set, the lookup is not made here; OnAfterLoadThreaded makes the same
    // Rebuild call.
    if ((awakeMode & 2) == 0)
        Rebuild();
}

void MonoScript::OnAfterLoadThreaded()
{
    Rebuild();
}

void MonoScript::Init(const EngineString& scriptText, const EngineString& className,
                      const EngineString& nameSpace, const EngineString& assemblyName,
                      bool isEditorScript)
{
    SetScript(scriptText);
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
    m_IsEditorScript = isEditorScript;
    m_PropertiesHash = Hash128();
    // Without a manager the script is still set up, but the manager's searches by class or name
    // cannot find it.
    if (MonoManager* manager = GetMonoManager())
        manager->RegisterScript(*this);
}

void MonoScript::InitFromClass(ScriptingClassPtr klass)
{
    Init(EngineString(), ScriptingClassGetName(klass), ScriptingClassGetNamespace(klass),
         AppendPathNameExtension(ScriptingClassGetAssemblyName(klass), "dll"), false);
}

void MonoScript::Rebuild()
{
    SetClass(
        ScriptingClassFromName(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str()));
}

void MonoScript::SetClass(ScriptingClassPtr klass)
{
    ReleaseScriptCache();
    MonoScriptCache* cache = MonoScriptCache::Create(klass, GetInstanceID());
    // This is the script's own reference, the one ReleaseScriptCache gives back.
    MonoScriptCache::Retain(cache);
    m_ScriptCache = cache;
}

ScriptingClassPtr MonoScript::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetClass() : nullptr;
}

int32_t MonoScript::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetScriptType() : kScriptTypeNotInitialized;
}

EngineString MonoScript::GetScriptFullName() const
{
    // "Game" and "Door" give "Game.Door"; an empty namespace gives "Door" without a leading dot.
    if (m_Namespace.empty())
        return m_ClassName;
    return m_Namespace + "." + m_ClassName;
}

MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass)
{
    auto* script = static_cast<MonoScript*>(
        CreateObjectFromClassID(ClassID(MonoScript), 0, kMemBaseObject, kCreateObjectDefault));
    if (script == nullptr)
        return nullptr;
    script->Reset();
    // The names must be set before OnAfterLoad, whose Rebuild looks the class up by them.
    script->InitFromClass(klass);
    script->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return script;
}

template <class TransferFunction>
void MonoScript::Transfer(TransferFunction& transfer)
{
    // The text asset's own fields are not stored for scripts.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kFieldReadOnly);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kFieldReadOnly);
    transfer.Transfer(m_ClassName, "m_ClassName", kFieldReadOnly);
    transfer.Transfer(m_Namespace, "m_Namespace", kFieldReadOnly);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kFieldReadOnly);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kFieldHidden);
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Data of version 1 or lower needs its assembly name converted to a file name. The two
        // special names also set the namespace; any other is wrapped, so "CSharp" becomes
        // "Assembly - CSharp.dll".
        if (transfer.IsStoredVersionAtMost(1))
        {
            EngineString identifier;
            transfer.Transfer(identifier, "m_AssemblyIdentifier");
            // When the identifier is absent, the m_AssemblyName read above goes through the same
            // conversion.
            if (transfer.DidReadLastField())
                m_AssemblyName = identifier;
            if (m_AssemblyName == "Tavix Engine Special")
            {
                m_AssemblyName = "TavixEngine.dll";
                m_Namespace = "TavixEngine";
            }
            else if (m_AssemblyName == "Tavix Editor Special")
            {
                m_AssemblyName = "TavixEditor.dll";
                m_Namespace = "TavixEditor";
            }
            else
                m_AssemblyName = "Assembly - " + m_AssemblyName + ".dll";
        }
    }
}

TAVIX_IMPLEMENT_TRANSFER(MonoScript);
