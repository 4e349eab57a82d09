// Managed stack traces from the native stack: managed methods are C++ functions,
// so the frames of a managed call stack are the native frames (inlined ones
// included) whose function is a member of a managed class. Return addresses are
// named through elfutils (DWARF where the build has it, else the symbol table)
// and each address is named once per process.

#include <cxxabi.h>
#include <dwarf.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Foundation/Threads/Mutex.h"
#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Kits/ScriptRuntime/ScriptRuntimeInternal.h"

namespace
{
constexpr MemLabelIdentifier kLabel = kMemScriptingNativeRuntime;

struct TextHash
{
    size_t operator()(const EngineString& text) const
    {
        return std::hash<std::string_view>()(std::string_view(text.data(), text.size()));
    }
};

template <typename K, typename V, typename Hash = std::hash<K>>
using LabelledMap =
    std::unordered_map<K, V, Hash, std::equal_to<K>, stl_allocator<std::pair<const K, V>, kLabel>>;

EngineString Demangle(const char* name)
{
    int status = 0;
    char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    EngineString result(status == 0 && text != nullptr ? text : name);
    std::free(text);
    return result;
}

// Splits a demangled function name ("R ns::Class<T>::Method<U>(args) const",
// "ns::Class::Method()::{lambda()#1}::operator()") into the qualified owner of
// the outermost function and its name; false for a free function.
bool SplitFunctionName(const EngineString& name, EngineString& owner, EngineString& method)
{
    int depth = 0;
    size_t start = 0;
    size_t lastScope = EngineString::npos;
    size_t end = name.size();
    for (size_t i = 0; i < name.size(); ++i)
    {
        char c = name[i];
        if (depth == 0 && name.compare(i, 21, "(anonymous namespace)") == 0)
        {
            i += 20;
            continue;
        }
        if (c == '<' || c == '{' || (c == '(' && depth > 0) || c == '[')
            ++depth;
        else if ((c == '>' || c == '}' || c == ')' || c == ']') && depth > 0)
            --depth;
        else if (depth == 0 && c == '(')
        {
            end = i;
            break;
        }
        else if (depth == 0 && c == ' ')
        {
            start = i + 1;
            lastScope = EngineString::npos;
        }
        else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':')
        {
            lastScope = i;
            ++i;
        }
    }
    if (lastScope == EngineString::npos || lastScope < start)
        return false;
    owner.assign(name, start, lastScope - start);
    method.assign(name, lastScope + 2, end - lastScope - 2);
    size_t templateStart = method.find('<');
    if (templateStart != EngineString::npos)
        method.erase(templateStart);
    return !owner.empty() && !method.empty();
}

void AppendParameters(EngineString& text, const ScriptingMethod* method)
{
    text += " (";
    for (int32_t i = 0; method != nullptr && i < method->parameterCount; ++i)
    {
        if (i != 0)
            text += ", ";
        text += method->parameterTypes[i]->klass->name;
    }
    text += ")\n";
}

void AppendClassAndMethod(EngineString& text, const ScriptingClass* klass, const char* method)
{
    if (klass->nameSpace[0] != '\0')
    {
        text += klass->nameSpace;
        text += '.';
    }
    text += klass->name;
    text += ':';
    text += method;
}

using ScopeList = std::vector<Dwarf_Die, stl_allocator<Dwarf_Die, kLabel>>;

// Whether a record without addresses of its own can hold records with code:
// a namespace's functions (a class holds only their declarations, its
// functions' code lies beside it with a reference to the declaration).
bool MayHoldCode(int tag)
{
    return tag == DW_TAG_namespace;
}

// Appends the records under the parent that hold the address, outermost
// first, down to the innermost; one walk of the unit, which enters only the
// records whose code holds the address and those that may hold code without
// addresses of their own. True once the address was found.
bool ScopesAt(Dwarf_Die& parent, Dwarf_Addr pc, ScopeList& scopes)
{
    Dwarf_Die child;
    if (dwarf_child(&parent, &child) != 0)
        return false;
    do
    {
        if (dwarf_haspc(&child, pc) == 1)
        {
            scopes.push_back(child);
            ScopesAt(child, pc, scopes);
            return true;
        }
        if (MayHoldCode(dwarf_tag(&child)) && !dwarf_hasattr(&child, DW_AT_low_pc) &&
            !dwarf_hasattr(&child, DW_AT_ranges))
        {
            const size_t depth = scopes.size();
            scopes.push_back(child);
            if (ScopesAt(child, pc, scopes))
                return true;
            scopes.resize(depth);
        }
    } while (dwarf_siblingof(&child, &child) == 0);
    return false;
}

class NativeStackNamer
{
public:
    // The managed frames of one return address, each a full line; empty when none.
    const EngineString& FramesOf(uintptr_t address)
    {
        Mutex::AutoLock lock(m_Lock);
        auto found = m_Frames.find(address);
        if (found != m_Frames.end())
            return found->second;
        EngineString& lines = m_Frames[address];
        m_Named.fetch_add(1, std::memory_order_relaxed);
        UpdateClasses();
        Name(address, lines);
        return lines;
    }

    int64_t Named() const { return m_Named.load(std::memory_order_relaxed); }

private:
    void UpdateClasses()
    {
        const ScriptingClassRegistration* head = ScriptRuntimeRegistrations();
        if (head == m_ClassesHead)
            return;
        Dwfl* dwfl = Session();
        for (const ScriptingClassRegistration* r = head; r != m_ClassesHead && r != nullptr;
             r = r->next)
            if (r->klass != nullptr && r->nativeTypeName != nullptr)
            {
                m_Classes[Demangle(r->nativeTypeName)] = r->klass;
                // A class's methods are in the module of its description.
                Dwfl_Module* module =
                    dwfl != nullptr && r->describe != nullptr
                        ? dwfl_addrmodule(dwfl, reinterpret_cast<Dwarf_Addr>(r->describe))
                        : nullptr;
                if (module != nullptr && std::find(m_ManagedModules.begin(), m_ManagedModules.end(),
                                                   module) == m_ManagedModules.end())
                    m_ManagedModules.push_back(module);
            }
        m_ClassesHead = head;
    }

    Dwfl* Session()
    {
        if (m_Dwfl == nullptr && !m_DwflFailed)
        {
            static const Dwfl_Callbacks callbacks = {
                dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr, nullptr};
            m_Dwfl = dwfl_begin(&callbacks);
            if (m_Dwfl == nullptr || dwfl_linux_proc_report(m_Dwfl, getpid()) != 0 ||
                dwfl_report_end(m_Dwfl, nullptr, nullptr) != 0)
            {
                if (m_Dwfl != nullptr)
                    dwfl_end(m_Dwfl);
                m_Dwfl = nullptr;
                m_DwflFailed = true;
            }
        }
        return m_Dwfl;
    }

    // The functions at the address, innermost (inlined) first, as demangled names.
    using NameList = std::vector<EngineString, stl_allocator<EngineString, kLabel>>;
    void FunctionsAt(Dwarf_Addr pc, NameList& names)
    {
        Dwfl* dwfl = Session();
        Dwfl_Module* module = dwfl != nullptr ? dwfl_addrmodule(dwfl, pc) : nullptr;
        // Only a module with managed classes can name a managed frame: the
        // others' debug information (the system libraries') is never opened.
        if (module == nullptr || std::find(m_ManagedModules.begin(), m_ManagedModules.end(),
                                           module) == m_ManagedModules.end())
            return;
        bool outermostNamed = false;
        Dwarf_Addr bias = 0;
        if (Dwarf_Die* unit = dwfl_module_addrdie(module, pc, &bias))
        {
            // The nesting at the address, innermost first: inlined calls, then
            // the function they were inlined into.
            ScopeList scopes;
            ScopesAt(*unit, pc - bias, scopes);
            for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope)
            {
                int tag = dwarf_tag(&*scope);
                if (tag != DW_TAG_subprogram && tag != DW_TAG_inlined_subroutine)
                    continue;
                Dwarf_Attribute attribute;
                const char* linkage = nullptr;
                if (dwarf_attr_integrate(&*scope, DW_AT_linkage_name, &attribute) != nullptr ||
                    dwarf_attr_integrate(&*scope, DW_AT_MIPS_linkage_name, &attribute) != nullptr)
                    linkage = dwarf_formstring(&attribute);
                // A function's out-of-line body can hold an inlined record of
                // itself (speculative devirtualisation): one frame.
                if (linkage != nullptr)
                {
                    EngineString name = Demangle(linkage);
                    if (names.empty() || names.back() != name)
                        names.push_back(std::move(name));
                }
                // An external function without a linkage name has C linkage
                // (main, a callback), never a class member: the symbol table,
                // whose first use sorts every symbol of the module, cannot add
                // one. An internal one may be a member of a class in an
                // unnamed namespace, which only the symbol table names.
                if (tag == DW_TAG_subprogram)
                {
                    outermostNamed =
                        linkage != nullptr || dwarf_hasattr_integrate(&*scope, DW_AT_external);
                    break;
                }
            }
        }
        // Without debug information for the address the symbol table names
        // the outermost function.
        if (!outermostNamed)
            if (const char* symbol = dwfl_module_addrname(module, pc))
                names.push_back(Demangle(symbol));
    }

    void Name(uintptr_t address, EngineString& lines)
    {
        NameList names;
        FunctionsAt(static_cast<Dwarf_Addr>(address), names);
        EngineString owner;
        EngineString method;
        for (const EngineString& name : names)
        {
            if (!SplitFunctionName(name, owner, method))
                continue;
            auto found = m_Classes.find(owner);
            if (found == m_Classes.end())
                continue;
            const ScriptingClass* klass = found->second;
            const char* managedName = method == "ctor" ? ".ctor" : method.c_str();
            // The parameters are named when the name leaves no doubt which method it is.
            const ScriptingMethod* only = nullptr;
            int32_t matches = 0;
            for (int32_t m = 0; m < klass->methodCount; ++m)
                if (std::strcmp(klass->methods[m]->name, managedName) == 0 && matches++ == 0)
                    only = klass->methods[m];
            AppendClassAndMethod(lines, klass, managedName);
            AppendParameters(lines, matches == 1 ? only : nullptr);
        }
    }

    Mutex m_Lock;
    std::atomic<int64_t> m_Named{0};
    Dwfl* m_Dwfl = nullptr;
    bool m_DwflFailed = false;
    const ScriptingClassRegistration* m_ClassesHead = nullptr;
    LabelledMap<EngineString, const ScriptingClass*, TextHash> m_Classes;
    std::vector<Dwfl_Module*, stl_allocator<Dwfl_Module*, kLabel>> m_ManagedModules;
    LabelledMap<uintptr_t, EngineString> m_Frames;
};
}  // namespace

int32_t ScriptRuntimeCaptureNativeStack(void** frames, int32_t capacity)
{
    return capacity > 0 ? backtrace(frames, capacity) : 0;
}

void ScriptRuntimeAppendManagedFrames(EngineString& text, void* const* frames, int32_t count)
{
    NativeStackNamer& namer = ScriptImmortal<NativeStackNamer>();
    for (int32_t i = 0; i < count; ++i)
    {
        // A return address points after its call: name the call itself.
        text += namer.FramesOf(reinterpret_cast<uintptr_t>(frames[i]) - 1);
    }
}

int64_t ScriptRuntimeNamedAddressCount()
{
    return ScriptImmortal<NativeStackNamer>().Named();
}

void ScriptRuntimeAppendInvokedFrame(EngineString& text, const ScriptingMethod* method)
{
    AppendClassAndMethod(text, method->klass, method->name);
    AppendParameters(text, method);
}
