// Start and stop of the runtime, and the metadata: images, classes built from
// the registration blocks, array classes, vtables, interfaces, class
// initialisers and the queries over them.

#include "Kits/ScriptRuntime/ScriptRuntime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Foundation/Threads/Mutex.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/Logging.h"
#include "Kits/ScriptRuntime/BaseClassCalls.h"
#include "Kits/ScriptRuntime/ScriptRuntimeInternal.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

// Link fills this table once every registered class exists, and ScriptRuntimeCleanup zeroes it.
// CommitBuild, the vtable code and the array classes read it, so none of them can run before that
// step of Link.
ScriptingClass* g_ScriptingBuiltinClasses[kScriptingBuiltinCount];
constinit CallTable<BaseClassCalls> g_BaseClassCalls{"BaseClassCalls",
                                                     CallTableEntries::kAllRequired};

namespace
{
constexpr MemLabelIdentifier kLabel = kMemScriptingNativeRuntime;

// Filled while static constructors run, so it needs no constructor itself.
constinit ScriptingClassRegistration* s_Registrations = nullptr;

// The map in force before Link ends and after the runtime stops. Its mask is 0 and its one entry
// is null, so the copy loop in PublishVTable, which runs from 0 to mask inclusive, looks at one
// entry and copies nothing.
ScriptingVTableMapEntry s_EmptyVTableEntry[1] = {};
ScriptingVTableMap s_EmptyVTableMap = {s_EmptyVTableEntry, 0, 0, 63};

// Bump allocation for metadata: everything lives until the runtime stops.
class MetadataArena
{
public:
    // Rounds the used mark up to the alignment, which must be a power of two: with 13 bytes used
    // and alignment 8, (13 + 7) & ~7 gives 16. A request that does not fit opens a new chunk and
    // leaves the rest of the old one unused. The memory comes back zeroed, which callers rely on
    // for the members they do not set.
    void* Allocate(size_t size, size_t alignment)
    {
        size_t start = (m_Used + alignment - 1) & ~(alignment - 1);
        if (m_Chunk == nullptr || start + size > m_Size)
        {
            // A request larger than a normal chunk gets a chunk of its own size, so one big table
            // cannot fail for lack of room.
            size_t chunk = size + alignment > kChunkSize ? size + alignment : kChunkSize;
            m_Chunk = static_cast<char*>(TAVIX_MALLOC(kLabel, chunk));
            m_Chunks.push_back(m_Chunk);
            m_Size = chunk;
            start = 0;
        }
        m_Used = start + size;
        std::memset(m_Chunk + start, 0, size);
        return m_Chunk + start;
    }

    // Frees the chunks without running destructors, so each pointer handed out by Allocate is dead
    // afterwards.
    void Release()
    {
        for (char* chunk : m_Chunks)
            TAVIX_FREE(kLabel, chunk);
        m_Chunks.clear_dealloc();
        m_Chunk = nullptr;
        m_Used = m_Size = 0;
    }

private:
    static constexpr size_t kChunkSize = 64 * 1024;
    dynamic_array<char*> m_Chunks{kLabel};
    char* m_Chunk = nullptr;
    size_t m_Used = 0;
    size_t m_Size = 0;
};

// The order of the values matters: NewArrayClass tests phase >= kLinkFinalizing to decide whether
// a new class must be finalized at once.
enum LinkPhase
{
    kLinkNotStarted,
    kLinkDescribing,  // classes exist, their members are being registered
    kLinkFinalizing,
    kLinkDone,
};

struct RuntimeState
{
    Mutex lock;
    // Held while a class initialiser runs; one lock serves all classes.
    Mutex classInitLock;
    MetadataArena arena;
    dynamic_array<ScriptingImage*> images{kLabel};
    dynamic_array<ScriptingClass*> classes{kLabel};
    // Array classes of rank 2 and above. Those of rank 1 hang on their element class instead and
    // are found without a search.
    dynamic_array<ScriptingClass*> multiRankArrays{kLabel};
    // Every map ever published, the current one last. Replaced maps stay allocated until cleanup,
    // because a reader that takes no lock may still be walking one.
    dynamic_array<ScriptingVTableMap*> vtableMaps{kLabel};
    // Vtables met before linking is done; the last step of Link puts them into the map in one go.
    dynamic_array<ScriptingVTableMapEntry> pendingVTables{kLabel};
    LinkPhase phase = kLinkNotStarted;
    bool initialized = false;
    ScriptingClass* genericParameter = nullptr;
    int32_t objectSlotCount = 0;
    int32_t finalizeSlot = 0;
    // Null until System.Object itself is finalized, so the finalizer test in ComputeVTables is
    // skipped for that one class.
    const void* const* objectVTable = nullptr;
};

RuntimeState& State()
{
    return ScriptImmortal<RuntimeState>();
}

// The slots of System.Object's vtable, from its registered virtual methods:
// how many there are, and which one Finalize takes. False without Finalize.
bool ReadObjectSlots(RuntimeState& state, const ScriptingClass* object)
{
    state.objectSlotCount = 0;
    state.finalizeSlot = -1;
    for (int32_t i = 0; i < object->methodCount; ++i)
    {
        const ScriptingMethod* m = object->methods[i];
        if (m->virtualSlot < 0)
            continue;
        // The count is the highest slot plus one: a method in slot 3 makes it at least 4.
        // CopyVTable copies that many slots.
        state.objectSlotCount = std::max(state.objectSlotCount, m->virtualSlot + 1);
        if (m->parameterCount == 0 && std::strcmp(m->name, "Finalize") == 0)
            state.finalizeSlot = m->virtualSlot;
    }
    return state.finalizeSlot >= 0;
}

bool IsValueType(const ScriptingClass* klass)
{
    return (klass->flags & kScriptingClassValueType) != 0;
}

// True for classes, interfaces and arrays, whose fields hold a pointer. The placeholder type of
// generic methods is neither a value type nor a reference, so it is ruled out by its element type.
bool IsReferenceClass(const ScriptingClass* klass)
{
    return !IsValueType(klass) && klass->type.elementType != kScriptingTypeMethodGenericParameter;
}

// Namespace first, then name. The class table of an image is sorted by this order and searched by
// it, so AddClassToImage and ScriptRuntimeClassFromName must both use this function.
int CompareNames(const ScriptingClass* a, const char* nameSpace, const char* name)
{
    int c = std::strcmp(a->nameSpace, nameSpace);
    return c != 0 ? c : std::strcmp(a->name, name);
}

ScriptingImage* FindOrCreateImage(const char* name)
{
    RuntimeState& state = State();
    if (ScriptingImage* image = ScriptRuntimeFindImage(name))
        return image;
    auto* image = static_cast<ScriptingImage*>(ScriptMetadataAllocate(sizeof(ScriptingImage)));
    image->name = ScriptMetadataCopyString(name);
    state.images.push_back(image);
    return image;
}

// Inserts the class in name order; false when the image has a class of that name.
bool AddClassToImage(ScriptingImage* image, ScriptingClass* klass)
{
    ScriptingClass** first = image->classes;
    ScriptingClass** last = image->classes + image->classCount;
    // Finds the first class that does not sort before the new one: either its namesake or the
    // place where the new class belongs.
    ScriptingClass** it = std::lower_bound(first, last, klass,
                                           [](const ScriptingClass* a, const ScriptingClass* b)
                                           { return CompareNames(a, b->nameSpace, b->name) < 0; });
    if (it != last && CompareNames(*it, klass->nameSpace, klass->name) == 0)
        return false;
    size_t position = static_cast<size_t>(it - first);
    if (image->classCount == image->classCapacity)
    {
        // The table grows from 64 by doubling. The outgrown table is not freed, as it is arena
        // memory that lives until the runtime stops.
        int32_t capacity = image->classCapacity == 0 ? 64 : image->classCapacity * 2;
        auto* classes = static_cast<ScriptingClass**>(
            ScriptMetadataAllocate(sizeof(ScriptingClass*) * static_cast<size_t>(capacity)));
        if (image->classCount != 0)
            std::memcpy(classes, image->classes, sizeof(ScriptingClass*) * image->classCount);
        image->classes = classes;
        image->classCapacity = capacity;
    }
    // Opens a gap for the new entry. With 5 classes and position 2, the 3 pointers from index 2 on
    // move up by one.
    std::memmove(image->classes + position + 1, image->classes + position,
                 sizeof(ScriptingClass*) * (image->classCount - position));
    image->classes[position] = klass;
    ++image->classCount;
    return true;
}

// Keeps the name pointers as they are, so the strings must live as long as the class;
// NewArrayClass copies its composed name into the arena first. Each class made here joins
// State().classes, but only AddClassToImage makes it findable by name.
ScriptingClass* NewClass(const char* name, const char* nameSpace, ScriptingImage* image)
{
    void* memory = ScriptMetadataAllocate(sizeof(ScriptingClass), alignof(ScriptingClass));
    auto* klass = new (memory) ScriptingClass();
    klass->name = name;
    klass->nameSpace = nameSpace;
    klass->image = image;
    // The type is part of the class and points back to it, so &klass->type and type->klass lead
    // from one to the other without a lookup.
    klass->type.klass = klass;
    klass->typeFlags = kScriptingTypePublic;
    // A class without an initialiser counts as initialised from the start; CommitBuild sets it to
    // pending when the block names one.
    klass->initState.store(kScriptingClassInitDone, std::memory_order_relaxed);
    State().classes.push_back(klass);
    return klass;
}

void PublishVTable(const void* vtable, ScriptingClass* klass);
void FinalizeClass(ScriptingClass* klass);
}  // namespace

// Points at a complete map at all times, the empty one at first. A change builds another map and
// swaps this pointer; a published map is not altered.
std::atomic<const ScriptingVTableMap*> g_ScriptingVTableMap{&s_EmptyVTableMap};

ScriptingClassRegistration::ScriptingClassRegistration(const char* imageName_,
                                                       const char* nameSpace_, const char* name_,
                                                       ScriptingDescribeFunction describe_,
                                                       bool genericInstance_,
                                                       const char* nativeTypeName_)
    : imageName(imageName_), nameSpace(nameSpace_), name(name_), describe(describe_),
      genericInstance(genericInstance_), nativeTypeName(nativeTypeName_)
{
    // Pushes itself at the front of the list, so the list runs opposite to construction order. C++
    // leaves the order of static constructors in different source files open, which is why Link
    // creates every class before it lets any block describe its members.
    next = s_Registrations;
    s_Registrations = this;
}

// Returns zeroed memory that cannot be freed singly. The arena takes no lock of its own: linking
// and the making of array classes reach it with State().lock held.
void* ScriptMetadataAllocate(size_t size, size_t alignment)
{
    return State().arena.Allocate(size, alignment);
}

const char* ScriptMetadataCopyString(const char* text)
{
    size_t length = std::strlen(text);
    // The extra byte is the terminator, and alignment 1 packs strings without padding.
    char* copy = static_cast<char*>(ScriptMetadataAllocate(length + 1, 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

const ScriptingClassRegistration* ScriptRuntimeRegistrations()
{
    return s_Registrations;
}

Mutex& ScriptRuntimeLock()
{
    return State().lock;
}

int32_t ScriptRuntimeClassCount()
{
    return static_cast<int32_t>(State().classes.size());
}

// The index must lie between 0 and ScriptRuntimeClassCount() - 1. Classes are only appended while
// the runtime is up, so an index keeps its class.
ScriptingClass* ScriptRuntimeClassAt(int32_t index)
{
    return State().classes[static_cast<size_t>(index)];
}

// --- Registration blocks ---

namespace
{
// The type is kept as a resolver function and called only in CommitBuild, when all registered
// classes exist; blocks can therefore refer to each other in any order, even in a circle.
struct FieldDraft
{
    const char* name;
    ScriptingClassResolver type;
    int32_t offset;
    uint16_t flags;
    void* staticData;
};

struct MethodDraft
{
    ScriptingMethodDescription description;
    // Holds the bytes of the function pointer itself, whatever its exact type. The description's
    // functionSize must not exceed this array.
    alignas(8) unsigned char function[16];
};

// Kind and index together name the member the attribute belongs to. The index is the one AddField
// or AddMethod returned, and 0 for the class itself.
struct AttributeDraft
{
    ScriptingMemberKind kind;
    int32_t index;
    ScriptingClassResolver klass;
    ScriptingAttributeInit init;
};

struct InterfaceDraft
{
    ScriptingClassResolver klass;
    int32_t offset;
};
}  // namespace

// Collects what one registration block tells. Link makes a fresh one on the stack for each class,
// and CommitBuild copies its contents into arena memory, so nothing may keep a pointer into these
// arrays.
struct ScriptingClassBuild
{
    ScriptingClass* klass = nullptr;
    ScriptingTypeKind kind = kScriptingKindClass;
    int32_t size = 0;
    ScriptingClassResolver parent = nullptr;
    void (*prototype)(void*) = nullptr;
    ScriptingClassResolver enumBase = nullptr;
    ScriptingElementType elementType = kScriptingTypeClass;
    int32_t objectOffset = 0;
    uint32_t typeFlags = 0;
    void (*classInitializer)() = nullptr;
    dynamic_array<FieldDraft> fields{kLabel};
    dynamic_array<MethodDraft> methods{kLabel};
    dynamic_array<AttributeDraft> attributes{kLabel};
    dynamic_array<InterfaceDraft> interfaces{kLabel};
    dynamic_array<ScriptingClassResolver> genericArguments{kLabel};
};

void ScriptingClassBuilder::SetType(ScriptingTypeKind kind, int32_t size,
                                    ScriptingClassResolver parent, void (*prototype)(void*),
                                    ScriptingClassResolver enumBase,
                                    ScriptingElementType elementType, int32_t objectOffset)
{
    m_Build->kind = kind;
    m_Build->size = size;
    m_Build->parent = parent;
    m_Build->prototype = prototype;
    m_Build->enumBase = enumBase;
    m_Build->elementType = elementType;
    m_Build->objectOffset = objectOffset;
}

void ScriptingClassBuilder::AddTypeFlags(uint32_t flags)
{
    // Adds to the flags of earlier calls instead of replacing them.
    m_Build->typeFlags |= flags;
}

int32_t ScriptingClassBuilder::AddField(const char* name, ScriptingClassResolver type,
                                        int32_t offset, uint16_t flags, void* staticData)
{
    m_Build->fields.push_back(FieldDraft{name, type, offset, flags, staticData});
    // The position in the block, which is also the index of the field in the finished class;
    // AddAttribute takes it to attach attributes to this field.
    return static_cast<int32_t>(m_Build->fields.size() - 1);
}

int32_t ScriptingClassBuilder::AddMethod(const ScriptingMethodDescription& description)
{
    MethodDraft& draft = m_Build->methods.emplace_back_uninitialized();
    // Clears the whole draft first, so that the bytes behind a function pointer shorter than the
    // array are zero when CommitBuild copies the array.
    std::memset(&draft, 0, sizeof draft);
    draft.description = description;
    if (description.function != nullptr)
        std::memcpy(draft.function, description.function, description.functionSize);
    // The bytes are copied now, so the pointer to the caller's storage is dropped; it need not
    // stay valid after this call.
    draft.description.function = nullptr;
    return static_cast<int32_t>(m_Build->methods.size() - 1);
}

void ScriptingClassBuilder::AddAttribute(ScriptingMemberKind kind, int32_t index,
                                         ScriptingClassResolver attribute,
                                         ScriptingAttributeInit init)
{
    m_Build->attributes.push_back(AttributeDraft{kind, index, attribute, init});
}

void ScriptingClassBuilder::AddInterface(ScriptingClassResolver interfaceClass, int32_t offset)
{
    m_Build->interfaces.push_back(InterfaceDraft{interfaceClass, offset});
}

void ScriptingClassBuilder::AddGenericArgument(ScriptingClassResolver argument)
{
    m_Build->genericArguments.push_back(argument);
}

void ScriptingClassBuilder::SetClassInitializer(void (*initializer)())
{
    m_Build->classInitializer = initializer;
}

namespace
{
// Uses division, so the alignment need not be a power of two: AlignUp(13, 8) is 20 / 8 * 8 = 16.
size_t AlignUp(size_t value, size_t align)
{
    return (value + align - 1) / align * align;
}

const char* PartName(const ScriptingLayoutPart& part)
{
    return part.name != nullptr ? part.name : "(an interface)";
}

// Names the class and what is wrong, then aborts.
[[noreturn]] void LayoutFailed(const ScriptingLayout& layout, const char* problem)
{
    std::fprintf(stderr, "Managed class %s%s%s: %s\n", layout.nameSpace,
                 layout.nameSpace[0] != '\0' ? "." : "", layout.name, problem);
    std::fflush(stderr);
    std::abort();
}

// Reports the two neighbours between which the layout does not add up, since the name of the
// unregistered field cannot be known here.
[[noreturn]] void GapFailed(const ScriptingLayout& layout, const char* before, const char* after)
{
    EngineString problem =
        FormatString("a field is not registered between '%s' and '%s'", before, after);
    LayoutFailed(layout, problem.c_str());
}
}  // namespace

// Compares the registered fields with the real C++ layout and aborts on a mismatch. A field left
// out of the block would also be missing from the reference offsets built from it. The parts array
// is sorted in place, so the caller gets it back in layout order.
void ScriptingCheckLayout(const ScriptingLayout& layout, ScriptingLayoutPart* parts, int count)
{
    // Fields in the order of the block: declaration order ascends.
    const ScriptingLayoutPart* previousField = nullptr;
    for (int i = 0; i < count; ++i)
    {
        // Interface parts have no name and no place in the declaration order, so only fields are
        // compared here.
        if (parts[i].name == nullptr)
            continue;
        if (previousField != nullptr && parts[i].offset <= previousField->offset)
            LayoutFailed(layout, FormatString("field '%s' is registered before '%s' but follows it",
                                              previousField->name, parts[i].name)
                                     .c_str());
        previousField = &parts[i];
    }

    // With the interface parts, in layout order: no gap a field could fill.
    std::stable_sort(parts, parts + count,
                     [](const ScriptingLayoutPart& a, const ScriptingLayoutPart& b)
                     { return a.offset < b.offset; });
    if (count == 0)
    {
        // Without parts the class may be no larger than its parent's end rounded up to the class
        // alignment. The exception is an empty C++ class without a parent, which has size 1
        // although it holds nothing.
        if (layout.size > AlignUp(layout.firstMax, layout.align) &&
            !(layout.firstMax == 0 && layout.size == 1))
            LayoutFailed(layout, "no field is registered, yet the class is larger than its parent");
        return;
    }
    // The first part may start anywhere from firstMin up to firstMax rounded up to its own
    // alignment. With firstMin 20, firstMax 24 and a part aligned to 8, offsets 20 to 24 pass and
    // 32 is reported as a gap.
    if (parts[0].offset < layout.firstMin ||
        parts[0].offset > AlignUp(layout.firstMax, parts[0].align))
        GapFailed(layout, "(the parent)", PartName(parts[0]));
    int previous = 0;
    for (int i = 1; i < count; ++i)
    {
        const ScriptingLayoutPart& before = parts[previous];
        // An interface that inherits another shares its base's subobject.
        if (parts[i].name == nullptr && before.name == nullptr &&
            parts[i].offset + parts[i].size <= before.offset + before.size)
            continue;
        // Each part must start exactly where the one before ends, rounded up to its alignment. A
        // part at 24 of size 4 followed by one aligned to 8 gives AlignUp(28, 8) = 32; if the next
        // starts at 40, something unregistered lies between.
        size_t expected = AlignUp(before.offset + before.size, parts[i].align);
        if (parts[i].offset != expected)
            GapFailed(layout, PartName(before), PartName(parts[i]));
        // Not reached for an interface part nested in the one before, so the next part is still
        // measured from the end of the enclosing one.
        previous = i;
    }
    const ScriptingLayoutPart& last = parts[previous];
    // The same test at the end: a last part that ends at 36 in a class aligned to 8 calls for a
    // size of 40.
    if (AlignUp(last.offset + last.size, layout.align) != layout.size)
        GapFailed(layout, PartName(last), "(the end)");
}

namespace
{
// Counts the matches first because arena memory cannot grow, then fills an array of exactly that
// size in registration order. A member without attributes gets null and a count of 0. The
// attribute classes are resolved here, so all registered classes must exist.
const ScriptingAttribute* CollectAttributes(const ScriptingClassBuild& build,
                                            ScriptingMemberKind kind, int32_t index, int32_t* count)
{
    int32_t n = 0;
    for (const AttributeDraft& a : build.attributes)
        n += a.kind == kind && a.index == index;
    *count = n;
    if (n == 0)
        return nullptr;
    auto* attributes = static_cast<ScriptingAttribute*>(
        ScriptMetadataAllocate(sizeof(ScriptingAttribute) * static_cast<size_t>(n)));
    n = 0;
    for (const AttributeDraft& a : build.attributes)
        if (a.kind == kind && a.index == index)
            attributes[n++] = ScriptingAttribute{a.klass(), a.init};
    return attributes;
}

// All generic method definitions share this one placeholder, whatever their number of type
// parameters. Link creates it before the first block is described.
ScriptingType* GenericParameterType()
{
    return &State().genericParameter->type;
}

// Moves what a registration block told into the class.
void CommitBuild(ScriptingClassBuild& build)
{
    ScriptingClass* klass = build.klass;
    klass->kind = build.kind;
    klass->typeFlags |= build.typeFlags;
    klass->type.elementType = build.elementType;
    klass->prototype = build.prototype;
    klass->classInitializer = build.classInitializer;
    if (build.classInitializer != nullptr)
        klass->initState.store(kScriptingClassInitPending, std::memory_order_relaxed);

    switch (build.kind)
    {
        case kScriptingKindClass:
            klass->instanceSize = build.size;
            // Only a block without a parent resolver, as for the root of the hierarchy, leaves the
            // parent null; walks along the parents end there.
            klass->parent = build.parent != nullptr ? build.parent() : nullptr;
            // Without a prototype function there is no object to take vtables from, so the class
            // cannot be instantiated and is marked abstract.
            if (build.prototype == nullptr)
                klass->typeFlags |= kScriptingTypeAbstract;
            break;
        case kScriptingKindInterface:
            klass->instanceSize = kScriptingObjectHeaderSize;
            klass->flags |= kScriptingClassInterface;
            klass->typeFlags |= kScriptingTypeInterface | kScriptingTypeAbstract;
            break;
        case kScriptingKindEnum:
            klass->flags |= kScriptingClassEnum;
            // An enum block must give its underlying type, as the resolver is called without a
            // test. An enum then falls through to the value type setup.
            klass->elementClass = build.enumBase();
            [[fallthrough]];
        case kScriptingKindStruct:
        case kScriptingKindPrimitive:
            klass->flags |= kScriptingClassValueType;
            klass->typeFlags |= kScriptingTypeSealed;
            if (build.kind == kScriptingKindPrimitive)
                klass->flags |= kScriptingClassPrimitive;
            // valueSize is the bare data, as it lies in a field or array element; instanceSize is
            // the boxed object with its header in front. A 4-byte enum has valueSize 4 and
            // instanceSize header + 4.
            klass->valueSize = build.size;
            klass->instanceSize = kScriptingObjectHeaderSize + build.size;
            // The parent of a value type comes from the builtin table, not from the block, so Link
            // must have filled that table before it describes any class.
            klass->parent = g_ScriptingBuiltinClasses[build.kind == kScriptingKindEnum
                                                          ? kScriptingBuiltinEnum
                                                          : kScriptingBuiltinValueType];
            break;
    }
    // A nonzero offset means that the object part does not lie at the start of the C++ class,
    // while casts to a class return the object pointer unchanged. The error is logged and linking
    // goes on.
    if (build.objectOffset != 0)
        ErrorString(FormatString("Managed class %s.%s must list its managed base class before its "
                                 "interfaces",
                                 klass->nameSpace, klass->name)
                        .c_str());

    klass->fieldCount = static_cast<int32_t>(build.fields.size());
    // The extra byte, here and in the tables below, keeps the request above zero bytes when the
    // list is empty.
    klass->fields = static_cast<ScriptingField*>(
        ScriptMetadataAllocate(sizeof(ScriptingField) * build.fields.size() + 1));
    for (int32_t i = 0; i < klass->fieldCount; ++i)
    {
        const FieldDraft& draft = build.fields[i];
        ScriptingField& field = klass->fields[i];
        field.name = draft.name;
        field.parent = klass;
        // Points into the class of the field's type. That class may still lack its own members, as
        // only its address is needed here.
        field.type = &draft.type()->type;
        field.offset = draft.offset;
        field.flags = draft.flags;
        field.staticData = draft.staticData;
        field.attributes =
            CollectAttributes(build, kScriptingMemberField, i, &field.attributeCount);
    }

    klass->methodCount = static_cast<int32_t>(build.methods.size());
    klass->methods = static_cast<ScriptingMethod**>(
        ScriptMetadataAllocate(sizeof(ScriptingMethod*) * build.methods.size() + 1));
    for (int32_t i = 0; i < klass->methodCount; ++i)
    {
        const MethodDraft& draft = build.methods[i];
        const ScriptingMethodDescription& d = draft.description;
        auto* method =
            static_cast<ScriptingMethod*>(ScriptMetadataAllocate(sizeof(ScriptingMethod)));
        method->name = d.name;
        method->klass = klass;
        method->parameterCount = d.parameterCount;
        method->parameterTypes = static_cast<ScriptingType**>(ScriptMetadataAllocate(
            sizeof(ScriptingType*) * static_cast<size_t>(d.parameterCount) + 1));
        // For a generic definition the resolvers in the description are not called: each parameter
        // and the return type become the shared placeholder.
        bool generic = (d.runtimeFlags & kScriptingMethodGenericDefinition) != 0;
        for (int32_t p = 0; p < d.parameterCount; ++p)
            method->parameterTypes[p] =
                generic ? GenericParameterType() : &d.parameterTypes[p]()->type;
        method->returnType = generic ? GenericParameterType() : &d.returnType()->type;
        method->byRefMask = d.byRefMask;
        method->flags = d.flags;
        // Constructors are recognised by name and get the two name flags here, so blocks need not
        // state them.
        if (std::strcmp(d.name, ".ctor") == 0)
            method->flags |= kScriptingMethodSpecialName | kScriptingMethodRTSpecialName;
        method->runtimeFlags = d.runtimeFlags;
        method->virtualSlot = d.virtualSlot;
        method->thisAdjust = d.thisAdjust;
        method->invoker = d.invoker;
        method->unboxedInvoker = d.unboxedInvoker;
        // Copies the full array, not just the bytes the block gave; the rest was zeroed by
        // AddMethod.
        std::memcpy(method->function, draft.function, sizeof method->function);
        method->attributes =
            CollectAttributes(build, kScriptingMemberMethod, i, &method->attributeCount);
        klass->methods[i] = method;
    }

    klass->attributes = CollectAttributes(build, kScriptingMemberClass, 0, &klass->attributeCount);

    klass->interfaceCount = static_cast<int32_t>(build.interfaces.size());
    klass->interfaces = static_cast<ScriptingInterfaceEntry*>(
        ScriptMetadataAllocate(sizeof(ScriptingInterfaceEntry) * build.interfaces.size() + 1));
    // Only the interfaces the block lists, with offsets inside this class. ComputeInterfaces later
    // replaces this list with one that includes inherited interfaces.
    for (int32_t i = 0; i < klass->interfaceCount; ++i)
        klass->interfaces[i] =
            ScriptingInterfaceEntry{build.interfaces[i].klass(), build.interfaces[i].offset};

    klass->genericArgumentCount = static_cast<int32_t>(build.genericArguments.size());
    klass->genericArguments = static_cast<ScriptingClass**>(
        ScriptMetadataAllocate(sizeof(ScriptingClass*) * build.genericArguments.size() + 1));
    for (int32_t i = 0; i < klass->genericArgumentCount; ++i)
        klass->genericArguments[i] = build.genericArguments[i]();
    if (klass->genericArgumentCount != 0)
        klass->flags |= kScriptingClassGenericInstance;
}

// --- Finalizing a class: layout facts the runtime derives once ---

bool SameParameters(const ScriptingMethod* a, const ScriptingMethod* b)
{
    // The by-reference mask must match too, since a by-reference parameter and a by-value one have
    // the same class. Return types are not compared.
    if (a->parameterCount != b->parameterCount || a->byRefMask != b->byRefMask)
        return false;
    for (int32_t i = 0; i < a->parameterCount; ++i)
        if (a->parameterTypes[i]->klass != b->parameterTypes[i]->klass)
            return false;
    return true;
}

// Walks from the class towards the root, so the most derived method wins. Static methods and
// methods with any runtime flag, such as generic definitions, are passed over. Null means that no
// registered method matches by name and parameters.
const ScriptingMethod* FindImplementation(const ScriptingClass* klass,
                                          const ScriptingMethod* interfaceMethod)
{
    for (const ScriptingClass* c = klass; c != nullptr; c = c->parent)
        for (int32_t i = 0; i < c->methodCount; ++i)
        {
            const ScriptingMethod* m = c->methods[i];
            if ((m->flags & kScriptingMethodStatic) == 0 && m->runtimeFlags == 0 &&
                std::strcmp(m->name, interfaceMethod->name) == 0 &&
                SameParameters(m, interfaceMethod))
                return m;
        }
    return nullptr;
}

void AddInterfaceEntry(dynamic_array<ScriptingInterfaceEntry>& entries,
                       ScriptingClass* interfaceClass, int32_t offset)
{
    // An interface is entered once, and the first offset found for it stays. This also ends the
    // recursion when two interfaces share a base.
    for (const ScriptingInterfaceEntry& e : entries)
        if (e.interfaceClass == interfaceClass)
            return;
    entries.push_back(ScriptingInterfaceEntry{interfaceClass, offset});
    // Completes the interface's own list before it is read below. Offsets add up along the way: an
    // interface at 24 whose base interface lies at 8 inside it puts that base at 32.
    FinalizeClass(interfaceClass);
    for (int32_t i = 0; i < interfaceClass->interfaceCount; ++i)
        AddInterfaceEntry(entries, interfaceClass->interfaces[i].interfaceClass,
                          offset + interfaceClass->interfaces[i].offset);
}

void ComputeInterfaces(ScriptingClass* klass)
{
    dynamic_array<ScriptingInterfaceEntry> entries{kLabel};
    // Starts with the parent's complete list. Its offsets hold for this class as well, because the
    // parent part lies at the start of the object.
    if (klass->parent != nullptr)
        entries.assign(klass->parent->interfaces,
                       klass->parent->interfaces + klass->parent->interfaceCount);
    for (int32_t i = 0; i < klass->interfaceCount; ++i)
        AddInterfaceEntry(entries, klass->interfaces[i].interfaceClass,
                          klass->interfaces[i].offset);
    // From here on the list is the full one. The loop above had to read the block's short list
    // before these members are overwritten.
    klass->interfaceCount = static_cast<int32_t>(entries.size());
    klass->interfaces = static_cast<ScriptingInterfaceEntry*>(
        ScriptMetadataAllocate(sizeof(ScriptingInterfaceEntry) * entries.size() + 1));
    if (!entries.empty())
        std::memcpy(klass->interfaces, entries.data(),
                    sizeof(ScriptingInterfaceEntry) * entries.size());
    // An interface needs only its list of base interfaces; implementations are worked out for the
    // classes that carry them.
    if ((klass->flags & kScriptingClassInterface) != 0)
        return;

    // Each interface method on this class: the registered override, or a thunk
    // that calls the interface method on the interface part of the object.
    dynamic_array<ScriptingInterfaceImplementation> implementations{kLabel};
    for (const ScriptingInterfaceEntry& entry : entries)
    {
        const ScriptingClass* interfaceClass = entry.interfaceClass;
        for (int32_t i = 0; i < interfaceClass->methodCount; ++i)
        {
            const ScriptingMethod* m = interfaceClass->methods[i];
            // The search starts at this class again, also for inherited interfaces, so an override
            // in a derived class replaces the method its parent's table names.
            const ScriptingMethod* implementation = FindImplementation(klass, m);
            if (implementation == nullptr)
            {
                auto* thunk =
                    static_cast<ScriptingMethod*>(ScriptMetadataAllocate(sizeof(ScriptingMethod)));
                *thunk = *m;
                thunk->klass = klass;
                // The call must arrive with a pointer to the interface part, not to the object.
                // For an interface at offset 24 and a method without an adjustment of its own, the
                // thunk moves the object pointer by 24.
                thunk->thisAdjust = entry.offset + m->thisAdjust;
                thunk->runtimeFlags |= kScriptingMethodInterfaceThunk;
                thunk->interfaceMethod = m;
                implementation = thunk;
            }
            implementations.push_back(ScriptingInterfaceImplementation{m, implementation});
        }
    }
    klass->interfaceImplementationCount = static_cast<int32_t>(implementations.size());
    klass->interfaceImplementations =
        static_cast<ScriptingInterfaceImplementation*>(ScriptMetadataAllocate(
            sizeof(ScriptingInterfaceImplementation) * implementations.size() + 1));
    if (!implementations.empty())
        std::memcpy(klass->interfaceImplementations, implementations.data(),
                    sizeof(ScriptingInterfaceImplementation) * implementations.size());
}

// Builds the table from virtual slot to method: the parent's entries first, then this class's own
// methods over them. The parent must be finalized already. Value types and interfaces get no
// table.
void ComputeSlots(ScriptingClass* klass)
{
    if (klass->kind != kScriptingKindClass)
        return;
    int32_t count = klass->parent != nullptr ? klass->parent->slotCount : 0;
    for (int32_t i = 0; i < klass->methodCount; ++i)
    {
        const ScriptingMethod* m = klass->methods[i];
        // A method with a this adjustment does not belong to the object's first vtable, so its
        // slot number would point at an unrelated entry here. A parent with 5 slots and an own
        // method in slot 6 give 7 slots; slot 5 stays null unless another method fills it.
        if (m->virtualSlot >= 0 && m->thisAdjust == 0 && m->virtualSlot + 1 > count)
            count = m->virtualSlot + 1;
    }
    klass->slotCount = count;
    klass->slotMethods = static_cast<const ScriptingMethod**>(
        ScriptMetadataAllocate(sizeof(ScriptingMethod*) * static_cast<size_t>(count) + 1));
    if (klass->parent != nullptr && klass->parent->slotCount != 0)
        std::memcpy(klass->slotMethods, klass->parent->slotMethods,
                    sizeof(ScriptingMethod*) * static_cast<size_t>(klass->parent->slotCount));
    for (int32_t i = 0; i < klass->methodCount; ++i)
    {
        const ScriptingMethod* m = klass->methods[i];
        if (m->virtualSlot >= 0 && m->thisAdjust == 0)
            klass->slotMethods[m->virtualSlot] = m;
    }
}

// Offsets of the references in an instance (value types: in their data).
void ComputeReferences(ScriptingClass* klass)
{
    dynamic_array<int32_t> offsets{kLabel};
    bool value = IsValueType(klass);
    // The parent's offsets come first and are valid unchanged. A value type takes nothing from its
    // parent, since its offsets count from its data and not from an object header.
    if (!value && klass->parent != nullptr)
        offsets.assign(klass->parent->referenceOffsets,
                       klass->parent->referenceOffsets + klass->parent->referenceOffsetCount);
    for (int32_t i = 0; i < klass->fieldCount; ++i)
    {
        const ScriptingField& field = klass->fields[i];
        if ((field.flags & kScriptingFieldStatic) != 0)
            continue;
        ScriptingClass* type = field.type->klass;
        // Field offsets of a value type include the object header, so it is taken off: a field at
        // header + 8 is recorded as 8.
        int32_t offset = field.offset - (value ? kScriptingObjectHeaderSize : 0);
        // A reference field gives one offset. A struct field gives those of its own references,
        // moved to where the struct lies: a struct at 32 with references at 0 and 8 adds 32 and
        // 40. The test against klass skips a value type whose field has that same type, which has
        // no finished offsets to read.
        if (IsReferenceClass(type))
            offsets.push_back(offset);
        else if (type != klass)
        {
            FinalizeClass(type);
            for (int32_t r = 0; r < type->referenceOffsetCount; ++r)
                offsets.push_back(offset + type->referenceOffsets[r]);
        }
    }
    klass->referenceOffsetCount = static_cast<int32_t>(offsets.size());
    klass->referenceOffsets =
        static_cast<int32_t*>(ScriptMetadataAllocate(sizeof(int32_t) * offsets.size() + 1));
    if (!offsets.empty())
        std::memcpy(klass->referenceOffsets, offsets.data(), sizeof(int32_t) * offsets.size());
    // ManagedRoutine::Start asserts this flag, because the frame of a routine is reached only
    // through the scanned routine object.
    if (!offsets.empty())
        klass->flags |= kScriptingClassHasReferences;
}

// A vtable of its own for a class that has no C++ type (arrays, boxes): a copy
// of the base's, which adds no virtual methods to System.Object's.
const void* CopyVTable(const ScriptingClass* base)
{
    RuntimeState& state = State();
    // In the Itanium C++ ABI two words, the offset to top and the type information, precede the
    // address an object's vtable pointer holds. With 4 slots, 6 words are copied and the result
    // points at the third. The base must have its vtable already, which holds because callers pass
    // the parent of the class being finalized.
    size_t words = 2 + static_cast<size_t>(state.objectSlotCount);
    auto* copy = static_cast<const void**>(ScriptMetadataAllocate(sizeof(void*) * words));
    const void* const* source = static_cast<const void* const*>(base->vtables[0].vtable) - 2;
    std::memcpy(copy, source, sizeof(void*) * words);
    return copy + 2;
}

void SetVTables(ScriptingClass* klass, const ScriptingVTableEntry* entries, int32_t count)
{
    klass->vtableCount = count;
    klass->vtables = static_cast<ScriptingVTableEntry*>(
        ScriptMetadataAllocate(sizeof(ScriptingVTableEntry) * static_cast<size_t>(count) + 1));
    std::memcpy(klass->vtables, entries, sizeof(ScriptingVTableEntry) * static_cast<size_t>(count));
}

// The bytes a field takes inside an object: the bare data for a value type, one pointer for
// anything else.
int32_t FieldSize(const ScriptingField& field)
{
    const ScriptingClass* type = field.type->klass;
    return IsValueType(type) ? type->valueSize : static_cast<int32_t>(sizeof(void*));
}

// Builds one object with the C++ default constructor, which only sets the
// vtable pointers, and keeps them: new objects get them without a constructor.
void ComputeVTablesFromPrototype(ScriptingClass* klass)
{
    // Rounds up to a multiple of 16: 40 becomes 55 & ~15 = 48. The block is zeroed before the
    // constructor runs, so what is nonzero afterwards was written by the constructor.
    size_t size = (static_cast<size_t>(klass->instanceSize) + 15) & ~size_t(15);
    auto* memory = static_cast<unsigned char*>(TAVIX_MALLOC(kMemTempAlloc, size));
    std::memset(memory, 0, size);
    klass->prototype(memory);

    ScriptingVTableEntry entries[16];
    int32_t count = 0;
    // Takes each nonzero word as a vtable pointer: the first for the object, the later ones for
    // its interface parts. At most 16 are kept.
    for (size_t offset = 0; offset + sizeof(void*) <= size && count < 16; offset += sizeof(void*))
    {
        const void* word;
        std::memcpy(&word, memory + offset, sizeof word);
        if (word != nullptr)
            entries[count++] = ScriptingVTableEntry{static_cast<int32_t>(offset), word};
    }
    for (int32_t i = 0; i < klass->fieldCount; ++i)
    {
        const ScriptingField& field = klass->fields[i];
        if ((field.flags & kScriptingFieldStatic) != 0)
            continue;
        // Registered fields must still be zero. A nonzero byte means a C++ initialiser, which new
        // objects would not get, since they receive only the vtable pointers. One error per field
        // is enough.
        for (int32_t b = 0; b < FieldSize(field); ++b)
            if (memory[field.offset + b] != 0)
            {
                ErrorString(FormatString("Managed class %s.%s gives field '%s' a value in C++; "
                                         "managed fields start zeroed and are set in ctor()",
                                         klass->nameSpace, klass->name, field.name)
                                .c_str());
                break;
            }
    }
    TAVIX_FREE(kMemTempAlloc, memory);
    // The object's own vtable pointer has to sit at offset 0. If it does not, the class keeps a
    // vtable count of 0 and is not published.
    if (count != 0 && entries[0].offset == 0)
        SetVTables(klass, entries, count);
}

// Arrays and value types get a copy of a builtin class's vtable, so that the address alone
// identifies the class; other classes take theirs from the prototype. Abstract classes and
// interfaces have none and leave early.
void ComputeVTables(ScriptingClass* klass)
{
    RuntimeState& state = State();
    ScriptingVTableEntry entry{0, nullptr};
    if ((klass->flags & kScriptingClassArray) != 0)
        entry.vtable = CopyVTable(g_ScriptingBuiltinClasses[kScriptingBuiltinArray]);
    else if (IsValueType(klass))
        entry.vtable =
            CopyVTable(g_ScriptingBuiltinClasses[(klass->flags & kScriptingClassEnum) != 0
                                                     ? kScriptingBuiltinEnum
                                                     : kScriptingBuiltinValueType]);
    else if (klass->prototype != nullptr)
        ComputeVTablesFromPrototype(klass);
    if (entry.vtable != nullptr)
        SetVTables(klass, &entry, 1);
    if (klass->vtableCount == 0)
        return;
    auto vtable = static_cast<const void* const*>(klass->vtables[0].vtable);
    // A class has a finalizer of its own when its Finalize slot holds another function than
    // System.Object's. This compares addresses and so also notices a Finalize inherited from a
    // parent.
    if (state.objectVTable != nullptr &&
        vtable[state.finalizeSlot] != state.objectVTable[state.finalizeSlot])
        klass->flags |= kScriptingClassHasFinalizer;
    // Only the first vtable goes into the map, as this is the one found at the start of an object.
    PublishVTable(klass->vtables[0].vtable, klass);
}

// The tests run from special to general: arrays come first because their kind is also class, and
// structs, enums, primitives and interfaces keep the element type their block gave.
ScriptingElementType ElementTypeOf(const ScriptingClass* klass)
{
    if ((klass->flags & kScriptingClassArray) != 0)
        return klass->rank == 1 ? kScriptingTypeSZArray : kScriptingTypeArray;
    if (klass->kind != kScriptingKindClass)
        return static_cast<ScriptingElementType>(klass->type.elementType);
    if (klass == g_ScriptingBuiltinClasses[kScriptingBuiltinString])
        return kScriptingTypeString;
    if (klass == g_ScriptingBuiltinClasses[kScriptingBuiltinObject])
        return kScriptingTypeObject;
    if ((klass->flags & kScriptingClassGenericInstance) != 0)
        return kScriptingTypeGenericInstance;
    return kScriptingTypeClass;
}

// Derives the facts that depend on other classes: ancestors, references, interfaces, slots and
// vtables. linkState is 0 before, 1 during and 2 after; a class met again while at 1 returns at
// once, which ends cycles between classes.
void FinalizeClass(ScriptingClass* klass)
{
    if (klass->linkState != 0)
        return;
    klass->linkState = 1;
    // The parent must be complete first: its depth, reference offsets, interfaces, slots and
    // vtable are all read below.
    if (klass->parent != nullptr)
        FinalizeClass(klass->parent);
    if (klass->elementClass != nullptr)
        FinalizeClass(klass->elementClass);
    klass->depth = klass->parent != nullptr ? klass->parent->depth + 1 : 0;
    klass->ancestors = static_cast<ScriptingClass**>(ScriptMetadataAllocate(
        sizeof(ScriptingClass*) * size_t(klass->depth + 1), alignof(ScriptingClass*)));
    // Fills the table from the back: for the chain Object, A, B, class B has depth 2 and ancestors
    // Object, A, B at indices 0, 1 and 2.
    for (ScriptingClass* c = klass; c != nullptr; c = c->parent)
        klass->ancestors[c->depth] = c;
    if (klass == g_ScriptingBuiltinClasses[kScriptingBuiltinString])
        klass->flags |= kScriptingClassString;
    klass->type.elementType = ElementTypeOf(klass);

    if ((klass->flags & kScriptingClassArray) != 0)
    {
        // An array has no reference offsets of its own, just the flag: it is set when the elements
        // are references or structs that contain some. instanceSize covers what lies before the
        // first element, as the length differs from object to object.
        ScriptingClass* element = klass->elementClass;
        klass->elementSize = ScriptRuntimeClassArrayElementSize(element);
        klass->instanceSize = kScriptingArrayDataOffset;
        if (IsReferenceClass(element) || (element->flags & kScriptingClassHasReferences) != 0)
            klass->flags |= kScriptingClassHasReferences;
    }
    else
        ComputeReferences(klass);
    ComputeInterfaces(klass);
    ComputeSlots(klass);
    ComputeVTables(klass);
    klass->linkState = 2;
}

// Enters a vtable in the map, or queues it while linking so that the map is not rebuilt for each
// class. The caller holds State().lock; two publishers at once would each copy the same old map
// and one entry would be lost. A null vtable only flushes the queue.
void PublishVTable(const void* vtable, ScriptingClass* klass)
{
    RuntimeState& state = State();
    if (state.phase != kLinkDone)
    {
        state.pendingVTables.push_back(ScriptingVTableMapEntry{vtable, klass});
        return;
    }
    // Readers never lock: a changed map is a new map.
    const ScriptingVTableMap* current = g_ScriptingVTableMap.load(std::memory_order_relaxed);
    uint64_t count = current->count + 1 + state.pendingVTables.size();
    uint64_t buckets = 64;
    uint32_t bits = 6;
    // Keeps at least three buckets per entry, so a probe soon meets an empty one. For 100 entries
    // the size goes 64, 128, 256, 512, as 512 is the first not below 300; bits is then 9 and shift
    // 55.
    while (buckets < count * 3)
    {
        buckets *= 2;
        ++bits;
    }
    auto* map = static_cast<ScriptingVTableMap*>(TAVIX_MALLOC(kLabel, sizeof(ScriptingVTableMap)));
    map->entries = static_cast<ScriptingVTableMapEntry*>(
        TAVIX_MALLOC(kLabel, sizeof(ScriptingVTableMapEntry) * buckets));
    std::memset(map->entries, 0, sizeof(ScriptingVTableMapEntry) * buckets);
    map->mask = buckets - 1;
    map->count = 0;
    map->shift = 64 - bits;
    // Probes linearly from the key's bucket, wrapping round with the mask. A key that is already
    // there has its class replaced and is not counted again.
    auto insert = [map](const void* key, ScriptingClass* value)
    {
        uint64_t i = ScriptingVTableBucket(key, map);
        while (map->entries[i].vtable != nullptr && map->entries[i].vtable != key)
            i = (i + 1) & map->mask;
        if (map->entries[i].vtable == nullptr)
            ++map->count;
        map->entries[i] = ScriptingVTableMapEntry{key, value};
    };
    for (uint64_t i = 0; i <= current->mask; ++i)
        if (current->entries[i].vtable != nullptr)
            insert(current->entries[i].vtable, current->entries[i].klass);
    if (vtable != nullptr)
        insert(vtable, klass);
    for (const ScriptingVTableMapEntry& pending : state.pendingVTables)
        insert(pending.vtable, pending.klass);
    state.pendingVTables.clear();
    // Recorded for ScriptRuntimeCleanup, which frees all maps together once the script threads
    // have stopped.
    state.vtableMaps.push_back(map);
    // The release order makes the filled entries visible before the pointer to them.
    g_ScriptingVTableMap.store(map, std::memory_order_release);
}

// Composes the name from the element's: rank 1 of Int32 is Int32[], rank 3 is Int32[,,].
// AppendFullName relies on the name starting with the element's name. The class is not added to
// the image's table, so it cannot be found by name. The caller holds State().lock.
ScriptingClass* NewArrayClass(ScriptingClass* element, int32_t rank)
{
    RuntimeState& state = State();
    EngineString name(element->name);
    name += '[';
    for (int32_t i = 1; i < rank; ++i)
        name += ',';
    name += ']';
    ScriptingClass* klass =
        NewClass(ScriptMetadataCopyString(name.c_str()), element->nameSpace, element->image);
    klass->kind = kScriptingKindClass;
    klass->flags |= kScriptingClassArray;
    klass->typeFlags |= kScriptingTypeSealed | kScriptingTypeSerializable;
    klass->rank = rank;
    klass->elementClass = element;
    klass->parent = g_ScriptingBuiltinClasses[kScriptingBuiltinArray];
    klass->type.elementType = rank == 1 ? kScriptingTypeSZArray : kScriptingTypeArray;
    // While blocks are still being described the element may lack its members, so finalizing is
    // left to the loop in Link. In later phases nothing else would do it.
    if (state.phase >= kLinkFinalizing)
        FinalizeClass(klass);
    return klass;
}

struct BuiltinName
{
    ScriptingBuiltinClass index;
    const char* name;
};
// Each entry carries its own index, so the order here does not matter. The assertion below catches
// a builtin added to the enum without a name.
constexpr BuiltinName kBuiltinNames[] = {
    {kScriptingBuiltinObject, "Object"},
    {kScriptingBuiltinValueType, "ValueType"},
    {kScriptingBuiltinEnum, "Enum"},
    {kScriptingBuiltinArray, "Array"},
    {kScriptingBuiltinString, "String"},
    {kScriptingBuiltinVoid, "Void"},
    {kScriptingBuiltinBoolean, "Boolean"},
    {kScriptingBuiltinChar, "Char"},
    {kScriptingBuiltinSByte, "SByte"},
    {kScriptingBuiltinByte, "Byte"},
    {kScriptingBuiltinInt16, "Int16"},
    {kScriptingBuiltinUInt16, "UInt16"},
    {kScriptingBuiltinInt32, "Int32"},
    {kScriptingBuiltinUInt32, "UInt32"},
    {kScriptingBuiltinInt64, "Int64"},
    {kScriptingBuiltinUInt64, "UInt64"},
    {kScriptingBuiltinSingle, "Single"},
    {kScriptingBuiltinDouble, "Double"},
    {kScriptingBuiltinIntPtr, "IntPtr"},
    {kScriptingBuiltinType, "Type"},
    {kScriptingBuiltinException, "Exception"},
    {kScriptingBuiltinDelegate, "Delegate"},
    {kScriptingBuiltinMulticastDelegate, "MulticastDelegate"},
};
static_assert(sizeof(kBuiltinNames) / sizeof(kBuiltinNames[0]) == kScriptingBuiltinCount);

// Works in passes, each needing the one before: create all classes, look up the builtins, let each
// block describe its class, finalize, then publish the vtables in one map. Returns false when the
// core library lacks a needed class or method. The caller holds State().lock.
bool Link()
{
    RuntimeState& state = State();
    state.phase = kLinkDescribing;
    // Created before any other image, so it is image 0, which ScriptRuntimeCorlibImage returns.
    ScriptingImage* corlib = FindOrCreateImage("mscorlib");

    for (ScriptingClassRegistration* r = s_Registrations; r != nullptr; r = r->next)
    {
        ScriptingImage* image = FindOrCreateImage(r->imageName);
        ScriptingClass* klass = NewClass(r->name, r->nameSpace, image);
        if (r->genericInstance)
        {
            // The image lists the generic definition by name; each instance is a
            // class of its own, reached through its C++ type.
            if (ScriptRuntimeClassFromName(image, r->nameSpace, r->name) == nullptr)
            {
                // The first instance of a generic brings its definition into the image; later ones
                // find it there. The definition has no registration, so it gets no members.
                ScriptingClass* definition = NewClass(r->name, r->nameSpace, image);
                definition->flags |= kScriptingClassGenericDefinition;
                definition->typeFlags |= kScriptingTypeAbstract;
                definition->parent = nullptr;
                AddClassToImage(image, definition);
            }
        }
        else if (!AddClassToImage(image, klass))
        {
            ErrorString(FormatString("Managed class %s.%s is registered twice in image %s",
                                     r->nameSpace, r->name, r->imageName)
                            .c_str());
            // The registration then resolves to the class that came first. The second class is
            // left without a registration, so its block is not described.
            r->klass = ScriptRuntimeClassFromName(image, r->nameSpace, r->name);
            continue;
        }
        klass->registration = r;
        r->klass = klass;
    }

    for (const BuiltinName& builtin : kBuiltinNames)
    {
        g_ScriptingBuiltinClasses[builtin.index] =
            ScriptRuntimeClassFromName(corlib, "System", builtin.name);
        TAVIX_FAIL_IF(g_ScriptingBuiltinClasses[builtin.index] == nullptr,
                      FormatString("The core library lacks System.%s", builtin.name).c_str(),
                      false);
    }
    // Marked as finalized already, so the later loop passes it by. Its element type keeps
    // IsReferenceClass from taking it for a reference.
    state.genericParameter = NewClass("T", "", corlib);
    state.genericParameter->flags |= kScriptingClassGenericParameter;
    state.genericParameter->type.elementType = kScriptingTypeMethodGenericParameter;
    state.genericParameter->linkState = 2;

    // Only classes made from registrations exist so far: describe each once.
    size_t registered = state.classes.size();
    // Uses an index and a bound taken beforehand, since the list can grow when array classes are
    // made meanwhile; those have no block and wait for the finalizing loop.
    for (size_t i = 0; i < registered; ++i)
    {
        ScriptingClass* klass = state.classes[i];
        if (klass->registration == nullptr)
            continue;
        ScriptingClassBuild build;
        build.klass = klass;
        ScriptingClassBuilder builder(&build);
        klass->registration->describe(builder);
        CommitBuild(build);
    }

    state.phase = kLinkFinalizing;
    ScriptingClass* object = g_ScriptingBuiltinClasses[kScriptingBuiltinObject];
    // Must come before the first FinalizeClass, as CopyVTable and the finalizer test use the slot
    // count and the Finalize slot read here.
    TAVIX_FAIL_IF(!ReadObjectSlots(state, object),
                  "The core library's System.Object registers no virtual Finalize", false);
    FinalizeClass(object);
    state.objectVTable = static_cast<const void* const*>(object->vtables[0].vtable);
    for (size_t i = 0; i < state.classes.size(); ++i)  // grows with array classes
        FinalizeClass(state.classes[i]);
    state.phase = kLinkDone;
    // Nothing new to enter: this builds the map from all the vtables queued during linking.
    PublishVTable(nullptr, nullptr);
    return true;
}
}  // namespace

// --- Start and stop ---

bool ScriptRuntimeInitialize(const char* rootDomainName)
{
    RuntimeState& state = State();
    // A second start is refused with false and changes nothing.
    if (state.initialized)
        return false;
    ScriptGCStart();
    {
        // The lock covers linking only and is released before the threads start.
        Mutex::AutoLock lock(state.lock);
        if (!Link())
            return false;
    }
    state.initialized = true;
    ScriptThreadsStart(rootDomainName);
    return true;
}

void ScriptRuntimeCleanup()
{
    RuntimeState& state = State();
    if (!state.initialized)
        return;
    // The script threads stop before any metadata goes, since they work with classes and vtable
    // maps.
    ScriptThreadsStop();
    Mutex::AutoLock lock(state.lock);
    state.initialized = false;
    // The empty map takes over before the others are freed, so the global pointer does not refer
    // to freed memory at any moment.
    g_ScriptingVTableMap.store(&s_EmptyVTableMap, std::memory_order_release);
    for (ScriptingVTableMap* map : state.vtableMaps)
    {
        TAVIX_FREE(kLabel, map->entries);
        TAVIX_FREE(kLabel, map);
    }
    state.vtableMaps.clear_dealloc();
    // Registrations are not part of the arena and outlive it, so their class pointers are cleared
    // before that memory goes.
    for (ScriptingClassRegistration* r = s_Registrations; r != nullptr; r = r->next)
        r->klass = nullptr;
    std::memset(g_ScriptingBuiltinClasses, 0, sizeof g_ScriptingBuiltinClasses);
    state.images.clear_dealloc();
    state.classes.clear_dealloc();
    state.multiRankArrays.clear_dealloc();
    state.pendingVTables.clear_dealloc();
    // Frees the images and classes themselves; the arrays cleared above held only pointers to
    // them.
    state.arena.Release();
    state.phase = kLinkNotStarted;
}

bool ScriptRuntimeIsInitialized()
{
    return State().initialized;
}

// --- Images and classes ---

ScriptingImage* ScriptRuntimeCorlibImage()
{
    RuntimeState& state = State();
    return state.images.empty() ? nullptr : state.images[0];
}

ScriptingImage* ScriptRuntimeFindImage(const char* name)
{
    // A name may end in .dll: mscorlib.dll has length 12, is cut to 8 and matches mscorlib. The
    // lengths are compared as well, so a name that is only the beginning of another does not
    // match.
    size_t length = std::strlen(name);
    if (length > 4 && std::strcmp(name + length - 4, ".dll") == 0)
        length -= 4;
    for (ScriptingImage* image : State().images)
        if (std::strlen(image->name) == length && std::strncmp(image->name, name, length) == 0)
            return image;
    return nullptr;
}

int32_t ScriptRuntimeImageCount()
{
    return static_cast<int32_t>(State().images.size());
}

ScriptingImage* ScriptRuntimeGetImage(int32_t index)
{
    return State().images[static_cast<size_t>(index)];
}

// Binary search in the sorted table of the image; null when there is no such class. For a generic
// name it gives the definition, since instances are not in the table.
ScriptingClass* ScriptRuntimeClassFromName(ScriptingImage* image, const char* nameSpace,
                                           const char* name)
{
    ScriptingClass** first = image->classes;
    ScriptingClass** last = image->classes + image->classCount;
    // The value searched for is a dummy null, as the comparison takes the wanted names from its
    // capture.
    ScriptingClass** it = std::lower_bound(first, last, nullptr,
                                           [=](const ScriptingClass* a, std::nullptr_t)
                                           { return CompareNames(a, nameSpace, name) < 0; });
    return it != last && CompareNames(*it, nameSpace, name) == 0 ? *it : nullptr;
}

// The step from one element to the next in an array of this class: nothing for void, the bare data
// for a value type, a pointer for the rest.
int32_t ScriptRuntimeClassArrayElementSize(const ScriptingClass* klass)
{
    if (klass->type.elementType == kScriptingTypeVoid)
        return 0;
    return IsValueType(klass) ? klass->valueSize : static_cast<int32_t>(sizeof(void*));
}

// There is one array class per element class and rank, so classes can be compared by pointer. Rank
// 1 is answered without the lock once made; higher ranks are searched under it. A null element or
// a rank below 1 gives null.
ScriptingClass* ScriptRuntimeArrayClassGet(ScriptingClass* elementClass, int32_t rank)
{
    if (elementClass == nullptr || rank < 1)
        return nullptr;
    if (rank == 1)
        if (ScriptingClass* klass = elementClass->arrayClass.load(std::memory_order_acquire))
            return klass;
    RuntimeState& state = State();
    Mutex::AutoLock lock(state.lock);
    if (rank == 1)
    {
        // Looks again under the lock, because another thread may have made the class since the
        // first look.
        ScriptingClass* klass = elementClass->arrayClass.load(std::memory_order_relaxed);
        if (klass == nullptr)
        {
            klass = NewArrayClass(elementClass, 1);
            // Stored only after NewArrayClass returns; with the release order, a thread that finds
            // the pointer without the lock also sees the finished class.
            elementClass->arrayClass.store(klass, std::memory_order_release);
        }
        return klass;
    }
    for (ScriptingClass* klass : state.multiRankArrays)
        if (klass->elementClass == elementClass && klass->rank == rank)
            return klass;
    ScriptingClass* klass = NewArrayClass(elementClass, rank);
    state.multiRankArrays.push_back(klass);
    return klass;
}

// Gives null for a null argument or a failed cast. A cast to a class returns the same pointer; a
// cast to an interface returns the address of that part, for example object + 24, so the result
// must not be used as an object pointer.
void* ScriptRuntimeCastTo(System::Object* object, ScriptingClass* klass)
{
    if (object == nullptr || klass == nullptr)
        return nullptr;
    ScriptingClass* objectClass = ScriptClassOf(object);
    if ((klass->flags & kScriptingClassInterface) != 0)
    {
        int32_t offset = ScriptRuntimeInterfaceOffset(objectClass, klass);
        return offset < 0 ? nullptr : reinterpret_cast<char*>(object) + offset;
    }
    return ScriptRuntimeClassIsSubclassOf(objectClass, klass) ? object : nullptr;
}

// Runs the initialiser at most once per class. The first test is the cheap path that takes no
// lock; its acquire order pairs with the release store below, so a thread that sees the class done
// also sees what the initialiser wrote.
void ScriptRuntimeRunClassInitializer(ScriptingClass* klass)
{
    if (klass->initState.load(std::memory_order_acquire) == kScriptingClassInitDone)
        return;
    Mutex::AutoLock lock(State().classInitLock);
    // Running: this thread is inside the initialiser already (other threads wait on the lock).
    if (klass->initState.load(std::memory_order_relaxed) != kScriptingClassInitPending)
        return;
    klass->initState.store(kScriptingClassInitRunning, std::memory_order_relaxed);
    // A destructor sets the state, so the class also counts as done when the initialiser throws,
    // and it is not run again.
    struct MarkDone
    {
        ScriptingClass* klass;
        ~MarkDone() { klass->initState.store(kScriptingClassInitDone, std::memory_order_release); }
    } markDone{klass};
    klass->classInitializer();
}

// Returns the same type object for a class each time, made on first use. The handle in the class
// is 0 until then, and it is tested again under the lock so that two threads do not make two
// objects.
System::Type* ScriptRuntimeClassGetSystemType(ScriptingClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    if (uint32_t handle = klass->systemTypeHandle.load(std::memory_order_acquire))
        return reinterpret_cast<System::Type*>(ScriptRuntimeGCHandleGetTarget(handle));
    Mutex::AutoLock lock(State().lock);
    if (uint32_t handle = klass->systemTypeHandle.load(std::memory_order_relaxed))
        return reinterpret_cast<System::Type*>(ScriptRuntimeGCHandleGetTarget(handle));
    // A type object starts with its System.Object part.
    System::Object* object =
        ScriptRuntimeNewObject(g_ScriptingBuiltinClasses[kScriptingBuiltinType]);
    auto* type = reinterpret_cast<System::Type*>(object);
    // The type object learns its class before the handle is stored, so a thread that finds the
    // handle does not meet a type without a class. The pinned handle keeps the object alive and in
    // place.
    g_BaseClassCalls.Filled().setClassOfType(type, klass);
    klass->systemTypeHandle.store(ScriptRuntimeGCHandleNewPinned(object),
                                  std::memory_order_release);
    return type;
}

ScriptingClass* ScriptRuntimeClassFromSystemType(const System::Type* type)
{
    return type != nullptr ? g_BaseClassCalls.Filled().classOfType(type) : nullptr;
}

namespace
{
// Writes namespace, name and generic arguments, as in Ns.Pair<System.Int32,System.String>. An
// array has its element's full name written first and then its brackets: Int32[,] minus the 5
// characters of Int32 leaves [,], which gives System.Int32[,].
void AppendFullName(EngineString& out, const ScriptingClass* klass)
{
    if ((klass->flags & kScriptingClassArray) != 0)
    {
        AppendFullName(out, klass->elementClass);
        out += klass->name + std::strlen(klass->elementClass->name);  // the brackets
        return;
    }
    if (klass->nameSpace[0] != '\0')
    {
        out += klass->nameSpace;
        out += '.';
    }
    out += klass->name;
    if (klass->genericArgumentCount != 0)
    {
        out += '<';
        for (int32_t i = 0; i < klass->genericArgumentCount; ++i)
        {
            if (i != 0)
                out += ',';
            AppendFullName(out, klass->genericArguments[i]);
        }
        out += '>';
    }
}
}  // namespace

// The caller owns the returned string and must give it to ScriptRuntimeFree, which frees with the
// same memory label.
char* ScriptRuntimeTypeGetName(const ScriptingType* type)
{
    EngineString name;
    AppendFullName(name, type->klass);
    char* copy = static_cast<char*>(TAVIX_MALLOC(kLabel, name.size() + 1));
    std::memcpy(copy, name.c_str(), name.size() + 1);
    return copy;
}

void ScriptRuntimeFree(void* memory)
{
    TAVIX_FREE(kLabel, memory);
}

// Finds the method that a virtual call on this object reaches. An interface method is looked up by
// pointer in the table from ComputeInterfaces, so the result may be a thunk; null means that the
// object's class does not implement it.
const ScriptingMethod* ScriptRuntimeObjectGetVirtualMethod(System::Object* object,
                                                           const ScriptingMethod* method)
{
    if (object == nullptr || method == nullptr)
        return method;
    const ScriptingClass* klass = ScriptClassOf(object);
    if ((method->klass->flags & kScriptingClassInterface) != 0)
    {
        for (int32_t i = 0; i < klass->interfaceImplementationCount; ++i)
            if (klass->interfaceImplementations[i].interfaceMethod == method)
                return klass->interfaceImplementations[i].implementation;
        return nullptr;
    }
    // The method is returned as it is when it is not virtual, belongs to another part of the
    // object, or its class is not an ancestor of the object's class. In that last case the same
    // slot number could hold an unrelated method.
    if (method->virtualSlot < 0 || method->thisAdjust != 0 ||
        method->virtualSlot >= klass->slotCount ||
        !ScriptRuntimeClassIsSubclassOf(klass, method->klass))
        return method;
    const ScriptingMethod* override = klass->slotMethods[method->virtualSlot];
    // A slot can be null where no registered method fills it, and then the given method stands.
    return override != nullptr ? override : method;
}
