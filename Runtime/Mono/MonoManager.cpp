/*
 * Connects stored assembly names and script IDs with live images, classes and shared script
 * caches. Transfer restores the names and IDs, then OnAfterLoad opens the images and fills the
 * class tables from them. Later lookups walk either the images or the ID set. IDs are resolved
 * only during such a walk, so those of vanished scripts stay in the set until FindScript meets
 * them. Each non-null registry entry stands for one reference on its cache, given back by
 * ReleaseScriptCache or the destructor.
 */
#include "Runtime/Mono/MonoManager.h"

#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Scripting/ScriptFieldCalls.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStackTrace.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(MonoManager);

MonoManager::MonoManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : ScriptingManager(label, mode), m_AssemblyImages(kMemScriptManager)
{
}

MonoManager::~MonoManager()
{
    SetLogPreprocessCallback(nullptr);
    // The registry's own references; the caches die with their last holder.
    auto caches = std::move(m_ScriptCaches);
    // A moved-from map need not be empty, hence the clear. With the member empty, a
    // ReleaseScriptCache call made while a cache dies would find no entry and leave the map being
    // walked alone.
    m_ScriptCaches.clear();
    for (auto& entry : caches)
        if (entry.second != nullptr)
            MonoScriptCache::Release(entry.second);
}

namespace
{
// The stored set orders its references by instance ID, as the script set does.
struct ByInstanceID
{
    bool operator()(const PPtr<MonoScript>& a, const PPtr<MonoScript>& b) const
    {
        return a.GetInstanceID() < b.GetInstanceID();
    }
};
using StoredScriptSet =
    std::set<PPtr<MonoScript>, ByInstanceID, stl_allocator<PPtr<MonoScript>, kMemScriptManager>>;
}  // namespace

template <class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The member holds bare IDs, so they are wrapped as references for the transfer, which lets a
    // remapping transfer see and change them.
    StoredScriptSet scripts;
    for (int32_t instanceID : m_Scripts)
        scripts.insert(PPtr<MonoScript>(instanceID));
    transfer.Transfer(scripts, "m_Scripts");
    // Other transfers leave the references as they were, so the copy back is compiled only for
    // these. The set is refilled from empty because a changed ID has another place in the order;
    // IDs that became equal collapse into one.
    if constexpr (TransferFunction::IsReading() ||
                  std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        m_Scripts.clear();
        for (const PPtr<MonoScript>& script : scripts)
            m_Scripts.insert(script.GetInstanceID());
    }
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

TAVIX_IMPLEMENT_TRANSFER(MonoManager);

MonoManager* GetMonoManager()
{
    return static_cast<MonoManager*>(GetManagerFromContext(kMonoManagerSlot));
}

namespace
{
// Field serialization's questions, answered by the manager in the context.
int ScriptInstanceIDForClass(ScriptingClassPtr klass)
{
    MonoManager* manager = GetMonoManager();
    MonoScript* script = manager != nullptr ? manager->FindScriptForClass(klass) : nullptr;
    // 0 stands for both no manager and no script with this class.
    return script != nullptr ? script->GetInstanceID() : 0;
}

bool IsScriptAssembly(ScriptingImagePtr image)
{
    MonoManager* manager = GetMonoManager();
    return manager != nullptr && manager->GetAssemblyIndex(image) >= 0;
}

// Initialising this constant installs the two functions during static initialisation. They can
// therefore be called while no manager exists, which is why both check for null.
[[maybe_unused]] const bool s_ScriptFieldHostQueriesInstalled =
    (g_ScriptFieldHostQueries.Install("TavixMono", {&ScriptInstanceIDForClass, &IsScriptAssembly}),
     true);
}  // namespace

void MonoManager::OnAfterLoad(AwakeMode)
{
    // The class searches below go through the context's script manager, and a
    // manager being loaded is not in its slot yet: this one stands there while
    // the steps run.
    Object* contextManager = GetManagerPtrFromContext(kMonoManagerSlot);
    SetManagerInContext(kMonoManagerSlot, this);
    // Must come first: the class searches below read m_AssemblyImages, and GetEngineClass finds
    // nothing while it is empty.
    LoadAssemblies();
    ScriptingInvocation registerCatcher("TavixEngine.dll", "TavixEngine",
                                        "UnhandledExceptionHandler", "RegisterUECatcher");
    if (registerCatcher.method != nullptr)
    {
        // An exception stays with the invocation.
        registerCatcher.logException = false;
        registerCatcher.Invoke();
    }
    GetCommonClasses().Init();
    RebuildClassIDToScriptingClass();
    // Puts back the previous occupant, null included, once the steps that search through the slot
    // are done.
    SetManagerInContext(kMonoManagerSlot, contextManager);
    SetLogPreprocessCallback(&ExtractScriptStackTraceForLog);
}

// Assemblies

void MonoManager::LoadAssemblies()
{
    // Images stay parallel to the names, with null for gaps, so an index means the same in both
    // lists. For "A.dll", "" and "B.dll", B keeps index 2 although the second entry is null.
    m_AssemblyImages.resize_initialized(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
        m_AssemblyImages[i] =
            m_AssemblyNames[i].empty()
                ? nullptr
                : ScriptingAssemblyOpen(ScriptingDomainGet(), m_AssemblyNames[i].c_str());
}

ScriptingClassPtr MonoManager::FindClassInAssemblies(const char* nameSpace, const char* name) const
{
    // The core library wins over the listed assemblies, and among those the earlier one wins when
    // two define the same class.
    if (ScriptingClassPtr klass = ScriptingClassFromImage(ScriptingCorlibImage(), nameSpace, name))
        return klass;
    for (ScriptingImagePtr image : m_AssemblyImages)
        if (image != nullptr)
            if (ScriptingClassPtr klass = ScriptingClassFromImage(image, nameSpace, name))
                return klass;
    return nullptr;
}

ScriptingClassPtr MonoManager::GetEngineClass(const char* name, bool optional) const
{
    // Only the first assembly is searched. If its image is null, the class counts as missing and
    // is logged unless optional.
    ScriptingImagePtr image = m_AssemblyImages.empty() ? nullptr : m_AssemblyImages[0];
    ScriptingClassPtr klass =
        image != nullptr ? ScriptingClassFromImage(image, "TavixEngine", name) : nullptr;
    if (klass == nullptr && !optional)
        ErrorString(FormatString("Mono Class %s couldn't be found! This might lead to random "
                                 "crashes later on!",
                                 name)
                        .c_str());
    return klass;
}

int32_t MonoManager::GetAssemblyIndex(ScriptingImagePtr image) const
{
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
        if (m_AssemblyImages[i] == image)
            return int32_t(i);
    return -1;
}

// Script set

void MonoManager::RegisterScript(const MonoScript& script)
{
    m_Scripts.insert(script.GetInstanceID());
}

template <class Predicate>
MonoScript* MonoManager::FindScript(Predicate accept)
{
    for (auto it = m_Scripts.begin(); it != m_Scripts.end();)
    {
        MonoScript* script = PPtr<MonoScript>(*it).Deref();
        if (script == nullptr)
        {
            // erase returns the following entry, so the loop continues without the increment,
            // which would skip one.
            it = m_Scripts.erase(it);
            continue;
        }
        // The predicate must not erase from m_Scripts, because the iterator still points into it.
        if (accept(*script))
            return script;
        ++it;
    }
    return nullptr;
}

MonoScript* MonoManager::FindScriptForClass(ScriptingClassPtr klass)
{
    // A script without a script cache reports a null class, so a null argument could otherwise
    // match it.
    if (klass == nullptr)
        return nullptr;
    return FindScript([klass](MonoScript& script) { return script.GetClass() == klass; });
}

MonoScript* MonoManager::FindScriptByClassName(const char* className)
{
    return FindScript([className](MonoScript& script)
                      { return std::strcmp(script.GetScriptName().c_str(), className) == 0; });
}

// Script-cache registry

MonoScriptCache* MonoManager::FindScriptCache(const EngineString& classKey) const
{
    auto it = m_ScriptCaches.find(classKey);
    return it != m_ScriptCaches.end() ? it->second : nullptr;
}

void MonoManager::RegisterScriptCache(MonoScriptCache* cache)
{
    // No reference is added here, yet one is released per entry later, so the cache must arrive
    // with a reference meant for the registry. When another cache already holds the key, the new
    // one is not stored.
    auto it = m_ScriptCaches.find(cache->GetClassKey());
    if (it == m_ScriptCaches.end())
        m_ScriptCaches.emplace(cache->GetClassKey(), cache);
    else if (it->second == nullptr)
        it->second = cache;
}

void MonoManager::ReleaseScriptCache(const EngineString& classKey)
{
    auto it = m_ScriptCaches.find(classKey);
    if (it == m_ScriptCaches.end())
        return;
    MonoScriptCache* cache = it->second;
    // A caller that still holds its own reference keeps the count at 2 or more, so the entry
    // stays.
    if (cache != nullptr && MonoScriptCache::GetRefCount(cache) >= 2)
        return;
    // Erased before the release, so the map never points to a destroyed cache. The key is not read
    // after this, so it may be the cache's own.
    m_ScriptCaches.erase(it);
    if (cache != nullptr)
        MonoScriptCache::Release(cache);
}
