#pragma once
// The registration block of a managed class: what the runtime must know of it
// (names, fields, methods, interfaces, attributes). Include this in the .cpp
// file that holds the block (README.md shows one). Everything here is cheap to
// instantiate: one invoker per distinct method signature of a class, one type
// lookup per distinct field type.

#include <bit>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "Foundation/Utilities/Assert.h"
#include "Kits/ScriptRuntime/ManagedClass.h"
#include "Kits/ScriptRuntime/ScriptRuntimeMetadata.h"

struct ScriptingClassBuild;

// One registered part of an object's C++ layout (an instance field, or the
// part of an interface base), for the layout check of debug builds.
struct ScriptingLayoutPart
{
    size_t offset;
    size_t size;
    size_t align;
    const char* name;  // null for an interface part
};

// The layout of a class as its C++ type makes it, beside its registered parts.
struct ScriptingLayout
{
    const char* nameSpace;
    const char* name;
    size_t size;
    size_t align;
    // Where the first own part may start: right after the parent, or inside
    // its tail padding.
    size_t firstMin;
    size_t firstMax;
};

// Checks that the registered fields ascend in declaration order and, with the
// interface parts, cover the class from its parent's end to its size; a field
// left out of the registration block aborts with the class and the fields
// around the gap named. Debug and sanitizer builds run it at start-up.
void ScriptingCheckLayout(const ScriptingLayout& layout, ScriptingLayoutPart* parts, int count);

// What a registration block adds to one method.
struct ScriptingMethodDescription
{
    const char* name;
    ScriptingClassResolver returnType;
    const ScriptingClassResolver* parameterTypes;
    int32_t parameterCount;
    uint32_t byRefMask;
    uint16_t flags;
    uint16_t runtimeFlags;
    int32_t virtualSlot;
    int32_t thisAdjust;
    ScriptingInvoker invoker;
    ScriptingUnboxedInvoker unboxedInvoker;
    const void* function;
    size_t functionSize;
};

enum ScriptingMemberKind : int32_t
{
    kScriptingMemberClass = 0,
    kScriptingMemberField = 1,
    kScriptingMemberMethod = 2,
};

// The runtime's side of a registration block (untyped).
class ScriptingClassBuilder
{
public:
    explicit ScriptingClassBuilder(ScriptingClassBuild* build) : m_Build(build) {}

    void SetType(ScriptingTypeKind kind, int32_t size, ScriptingClassResolver parent,
                 void (*prototype)(void* memory), ScriptingClassResolver enumBase,
                 ScriptingElementType primitiveType, int32_t objectOffset);
    void AddTypeFlags(uint32_t flags);
    int32_t AddField(const char* name, ScriptingClassResolver type, int32_t offset, uint16_t flags,
                     void* staticData);
    int32_t AddMethod(const ScriptingMethodDescription& description);
    void AddAttribute(ScriptingMemberKind kind, int32_t index, ScriptingClassResolver attribute,
                      ScriptingAttributeInit init);
    void AddInterface(ScriptingClassResolver interfaceClass, int32_t offset);
    void AddGenericArgument(ScriptingClassResolver argument);
    void SetClassInitializer(void (*initializer)());

private:
    ScriptingClassBuild* m_Build;
};

namespace ScriptingBuilderDetail
{
template <typename T>
using Clean = std::remove_cv_t<std::remove_reference_t<T>>;

template <typename T>
constexpr bool IsObjectPointer()
{
    if constexpr (std::is_pointer_v<Clean<T>>)
        return std::is_base_of_v<System::Object, std::remove_cv_t<std::remove_pointer_t<Clean<T>>>>;
    else
        return false;
}

template <typename T>
constexpr bool IsInterfacePointer()
{
    if constexpr (std::is_pointer_v<Clean<T>>)
    {
        using P = std::remove_cv_t<std::remove_pointer_t<Clean<T>>>;
        if constexpr (std::is_class_v<P> && !std::is_base_of_v<System::Object, P>)
            return P::kScriptingKind == kScriptingKindInterface;
        else
            return false;
    }
    else
        return false;
}

// The argument for a parameter of C++ type A from its argument pointer.
template <typename A>
A Argument(void* arg)
{
    if constexpr (std::is_lvalue_reference_v<A>)
        return *static_cast<std::remove_reference_t<A>*>(arg);
    else if constexpr (IsObjectPointer<A>())
        return static_cast<A>(static_cast<System::Object*>(arg));
    else if constexpr (IsInterfacePointer<A>())
        return static_cast<A>(
            ScriptRuntimeCastTo(static_cast<System::Object*>(arg), ScriptingClassOfType<A>()));
    else
        return *static_cast<Clean<A>*>(arg);
}

// A result as the runtime answers it.
template <typename R>
System::Object* Result(const R& result)
{
    if constexpr (IsObjectPointer<R>())
        return const_cast<System::Object*>(static_cast<const System::Object*>(result));
    else if constexpr (IsInterfacePointer<R>())
        return ScriptingObjectStart(result);
    else
        return ScriptRuntimeBox(ScriptingClassOfType<R>(), &result);
}

// A result as an unboxed call stores it.
template <typename R>
void StoreResult(const R& value, void* result)
{
    if (result == nullptr)
        return;
    if constexpr (IsObjectPointer<R>() || IsInterfacePointer<R>())
        *static_cast<System::Object**>(result) = Result<R>(value);
    else
        std::memcpy(result, &value, sizeof(R));
}

struct MemberFunctionBits
{
    uintptr_t pointer;
    ptrdiff_t adjust;
};

// Offset of the Base part within a Derived object (no object is touched).
template <typename Derived, typename Base>
int32_t BaseOffset()
{
    if constexpr (std::is_same_v<Derived, Base>)
        return 0;
    else
    {
        const uintptr_t probe = 0x10000;
        Derived* derived = reinterpret_cast<Derived*>(probe);
        return static_cast<int32_t>(reinterpret_cast<uintptr_t>(static_cast<Base*>(derived)) -
                                    probe);
    }
}

template <typename F>
struct FunctionTraits;

template <typename R, typename... A>
struct FunctionTraitsBase
{
    using Return = R;
    static constexpr int32_t kCount = sizeof...(A);
    static constexpr ScriptingClassResolver kParameters[sizeof...(A) + 1] = {
        &ScriptingClassOfType<A>..., nullptr};
    static constexpr uint32_t ByRefMask()
    {
        uint32_t mask = 0;
        uint32_t bit = 1;
        ((mask |= std::is_lvalue_reference_v<A> ? bit : 0, bit <<= 1), ...);
        return mask;
    }
};

template <typename F, typename C, typename R, typename... A>
struct MemberInvoker
{
    template <size_t... I>
    static System::Object* Call(F f, C* self, void** args, std::index_sequence<I...>)
    {
        (void)args;
        if constexpr (std::is_void_v<R>)
        {
            (self->*f)(Argument<A>(args[I])...);
            return nullptr;
        }
        else
            return Result<R>((self->*f)(Argument<A>(args[I])...));
    }
    template <size_t... I>
    static void CallUnboxed(F f, C* self, void** args, void* result, std::index_sequence<I...>)
    {
        (void)args;
        (void)result;
        if constexpr (std::is_void_v<R>)
            (self->*f)(Argument<A>(args[I])...);
        else
            StoreResult<R>((self->*f)(Argument<A>(args[I])...), result);
    }

    static System::Object* Invoke(const ScriptingMethod* method, void* self, void** args);
    static void InvokeUnboxed(const ScriptingMethod* method, void* self, void** args, void* result);
};

template <typename F, typename R, typename... A>
struct StaticInvoker
{
    template <size_t... I>
    static System::Object* Call(F f, void** args, std::index_sequence<I...>)
    {
        (void)args;
        if constexpr (std::is_void_v<R>)
        {
            f(Argument<A>(args[I])...);
            return nullptr;
        }
        else
            return Result<R>(f(Argument<A>(args[I])...));
    }
    template <size_t... I>
    static void CallUnboxed(F f, void** args, void* result, std::index_sequence<I...>)
    {
        (void)args;
        (void)result;
        if constexpr (std::is_void_v<R>)
            f(Argument<A>(args[I])...);
        else
            StoreResult<R>(f(Argument<A>(args[I])...), result);
    }

    static System::Object* Invoke(const ScriptingMethod* method, void*, void** args);
    static void InvokeUnboxed(const ScriptingMethod* method, void*, void** args, void* result);
};

#define TAVIX_SCRIPTING_MEMBER_TRAITS(qualifiers, constness)                                       \
    template <typename R, typename C, typename... A>                                               \
    struct FunctionTraits<R (C::*)(A...) qualifiers> : FunctionTraitsBase<R, A...>                 \
    {                                                                                              \
        using Class = C;                                                                           \
        static constexpr bool kStatic = false;                                                     \
        using Invoker = MemberInvoker<R (C::*)(A...) qualifiers, constness C, R, A...>;            \
    };
TAVIX_SCRIPTING_MEMBER_TRAITS(, )
TAVIX_SCRIPTING_MEMBER_TRAITS(const, const)
TAVIX_SCRIPTING_MEMBER_TRAITS(noexcept, )
TAVIX_SCRIPTING_MEMBER_TRAITS(const noexcept, const)
#undef TAVIX_SCRIPTING_MEMBER_TRAITS

template <typename R, typename... A>
struct FunctionTraits<R (*)(A...)> : FunctionTraitsBase<R, A...>
{
    using Class = void;
    static constexpr bool kStatic = true;
    using Invoker = StaticInvoker<R (*)(A...), R, A...>;
};
template <typename R, typename... A>
struct FunctionTraits<R (*)(A...) noexcept> : FunctionTraitsBase<R, A...>
{
    using Class = void;
    static constexpr bool kStatic = true;
    using Invoker = StaticInvoker<R (*)(A...) noexcept, R, A...>;
};

inline const void* MethodFunction(const ScriptingMethod* method)
{
    return method->function;
}

template <typename F, typename C, typename R, typename... A>
System::Object* MemberInvoker<F, C, R, A...>::Invoke(const ScriptingMethod* method, void* self,
                                                     void** args)
{
    F f;
    std::memcpy(static_cast<void*>(&f), MethodFunction(method), sizeof f);
    return Call(f, static_cast<C*>(self), args, std::index_sequence_for<A...>{});
}

template <typename F, typename R, typename... A>
System::Object* StaticInvoker<F, R, A...>::Invoke(const ScriptingMethod* method, void*, void** args)
{
    F f;
    std::memcpy(static_cast<void*>(&f), MethodFunction(method), sizeof f);
    return Call(f, args, std::index_sequence_for<A...>{});
}

template <typename F, typename C, typename R, typename... A>
void MemberInvoker<F, C, R, A...>::InvokeUnboxed(const ScriptingMethod* method, void* self,
                                                 void** args, void* result)
{
    F f;
    std::memcpy(static_cast<void*>(&f), MethodFunction(method), sizeof f);
    CallUnboxed(f, static_cast<C*>(self), args, result, std::index_sequence_for<A...>{});
}

template <typename F, typename R, typename... A>
void StaticInvoker<F, R, A...>::InvokeUnboxed(const ScriptingMethod* method, void*, void** args,
                                              void* result)
{
    F f;
    std::memcpy(static_cast<void*>(&f), MethodFunction(method), sizeof f);
    CallUnboxed(f, args, result, std::index_sequence_for<A...>{});
}
}  // namespace ScriptingBuilderDetail

// The typed registration block: b.Field, b.Method, b.Interface, ... on class T.
template <typename T>
class ScriptingClassBuilderOf
{
public:
    explicit ScriptingClassBuilderOf(ScriptingClassBuilder& core) : m_Core(core) {}

    // Returned by Field and Method: adds custom attributes to that member.
    class Member
    {
    public:
        Member(ScriptingClassBuilder& core, ScriptingMemberKind kind, int32_t index)
            : m_Core(core), m_Kind(kind), m_Index(index)
        {
        }
        // A custom attribute of class A; init sets its constructor arguments.
        template <typename A>
        Member& Attribute(ScriptingAttributeInit init = nullptr)
        {
            m_Core.AddAttribute(m_Kind, m_Index, &ScriptingClassOfType<A*>, init);
            return *this;
        }

    private:
        ScriptingClassBuilder& m_Core;
        ScriptingMemberKind m_Kind;
        int32_t m_Index;
    };

    // Type attribute flags beyond what the C++ type tells (serializable, sealed, abstract).
    ScriptingClassBuilderOf& Flags(uint32_t typeFlags)
    {
        m_Core.AddTypeFlags(typeFlags);
        return *this;
    }

    template <typename A>
    ScriptingClassBuilderOf& Attribute(ScriptingAttributeInit init = nullptr)
    {
        m_Core.AddAttribute(kScriptingMemberClass, 0, &ScriptingClassOfType<A*>, init);
        return *this;
    }

    // An instance field, in declaration order.
    template <typename M, typename C>
    Member Field(const char* name, M C::*member, uint16_t flags = kScriptingFieldPublic)
    {
        static_assert(std::is_same_v<C, T>, "register a field with the class that declares it");
        int32_t offset = static_cast<int32_t>(std::bit_cast<ptrdiff_t>(member));
        AddLayoutPart(static_cast<size_t>(offset), sizeof(M), alignof(M), name);
        if constexpr (T::kScriptingKind == kScriptingKindStruct)
            offset += 16;  // value type fields count from the object start of the box
        return Remember(kScriptingMemberField,
                        m_Core.AddField(name, &ScriptingClassOfType<M>, offset, flags, nullptr));
    }

    // A C++ member that is no managed field (it holds no managed type): the
    // runtime never sees it; it is listed only so that the layout check of
    // debug builds counts it, in declaration order among the fields.
    template <typename M, typename C>
    ScriptingClassBuilderOf& NativeMember(const char* name, M C::*member)
    {
        static_assert(std::is_same_v<C, T>, "list a member with the class that declares it");
        AddLayoutPart(static_cast<size_t>(std::bit_cast<ptrdiff_t>(member)), sizeof(M), alignof(M),
                      name);
        return *this;
    }

    // A static field: a C++ static member (the collector scans static storage).
    template <typename M>
    Member StaticField(const char* name, M* storage, uint16_t flags = kScriptingFieldPublic)
    {
        return Remember(kScriptingMemberField,
                        m_Core.AddField(name, &ScriptingClassOfType<M>, -1,
                                        static_cast<uint16_t>(flags | kScriptingFieldStatic),
                                        const_cast<std::remove_cv_t<M>*>(storage)));
    }

    // A method: a member function or a static function. Overloads are told apart
    // with a cast to the wanted signature. Virtual and static come from the C++
    // function; flags add access and the rest.
    template <typename F>
    Member Method(const char* name, F function, uint16_t flags = kScriptingMethodPublic)
    {
        using Traits = ScriptingBuilderDetail::FunctionTraits<F>;
        static_assert(Traits::kCount <= 32, "at most 32 parameters");
        ScriptingMethodDescription d{};
        d.name = name;
        d.returnType = &ScriptingClassOfType<typename Traits::Return>;
        d.parameterTypes = Traits::kParameters;
        d.parameterCount = Traits::kCount;
        d.byRefMask = Traits::ByRefMask();
        d.flags = flags;
        d.virtualSlot = -1;
        d.invoker = &Traits::Invoker::Invoke;
        d.unboxedInvoker = &Traits::Invoker::InvokeUnboxed;
        d.function = &function;
        d.functionSize = sizeof function;
        if constexpr (Traits::kStatic)
            d.flags = static_cast<uint16_t>(d.flags | kScriptingMethodStatic);
        else
        {
            using C = typename Traits::Class;
            static_assert(std::is_base_of_v<C, T>, "a method of the class or of one of its bases");
            auto bits = std::bit_cast<ScriptingBuilderDetail::MemberFunctionBits>(function);
            if ((bits.pointer & 1) != 0)
            {
                d.flags = static_cast<uint16_t>(d.flags | kScriptingMethodVirtual);
                d.virtualSlot = static_cast<int32_t>((bits.pointer - 1) / sizeof(void*));
            }
            d.thisAdjust = ScriptingBuilderDetail::BaseOffset<T, C>();
            if constexpr (T::kScriptingKind == kScriptingKindStruct)
                d.thisAdjust += 16;  // a value type's methods run on the data of its box
        }
        return Remember(kScriptingMemberMethod, m_Core.AddMethod(d));
    }

    // An open generic method definition: listed, never invoked.
    Member GenericMethodDefinition(const char* name, int32_t parameterCount,
                                   uint16_t flags = kScriptingMethodPublic)
    {
        ScriptingMethodDescription d{};
        d.name = name;
        d.parameterCount = parameterCount;
        d.flags = flags;
        d.runtimeFlags = 1;
        d.virtualSlot = -1;
        return Remember(kScriptingMemberMethod, m_Core.AddMethod(d));
    }

    // An interface the class implements (a C++ base class of it).
    template <typename I>
    ScriptingClassBuilderOf& Interface()
    {
        static_assert(I::kScriptingKind == kScriptingKindInterface, "not an interface");
        static_assert(std::is_base_of_v<I, T>, "an interface is a C++ base of the class");
        m_Core.AddInterface(&ScriptingClassOfType<I*>, ScriptingBuilderDetail::BaseOffset<T, I>());
        AddLayoutPart(static_cast<size_t>(ScriptingBuilderDetail::BaseOffset<T, I>()), sizeof(I),
                      alignof(I), nullptr);
        return *this;
    }

    // Runs once, on the class's first use.
    ScriptingClassBuilderOf& ClassInitializer(void (*initializer)())
    {
        m_Core.SetClassInitializer(initializer);
        return *this;
    }

    // A type argument of a generic class instance, in order:
    // b.GenericArgument(ScriptingClassOfType<T>) (no template keyword needed in templates).
    ScriptingClassBuilderOf& GenericArgument(ScriptingClassResolver argument)
    {
        m_Core.AddGenericArgument(argument);
        return *this;
    }

    // The field or method added last (what an Attribute entry of a member list
    // applies to).
    Member LastMember()
    {
        TAVIX_ASSERT(m_LastKind != kScriptingMemberClass);
        return Member(m_Core, m_LastKind, m_LastIndex);
    }

    // The layout check, once the block has run (debug and sanitizer builds).
    void CheckLayout()
    {
#if TAVIX_ASSERTIONS_ENABLED
        ScriptingLayout layout{T::s_ScriptingRegistration.nameSpace,
                               T::s_ScriptingRegistration.name,
                               sizeof(T),
                               alignof(T),
                               0,
                               0};
        if constexpr (T::kScriptingKind != kScriptingKindStruct)
        {
            using Parent = typename T::ScriptingParent;
            if constexpr (std::is_void_v<Parent>)
                return;  // the root's header words are no fields
            else
            {
                layout.firstMin = sizeof(Parent) - alignof(Parent) + 1;
                layout.firstMax = sizeof(Parent);
            }
        }
        ScriptingCheckLayout(layout, m_Parts, m_PartCount);
#endif
    }

private:
    Member Remember(ScriptingMemberKind kind, int32_t index)
    {
        m_LastKind = kind;
        m_LastIndex = index;
        return Member(m_Core, kind, index);
    }

    void AddLayoutPart([[maybe_unused]] size_t offset, [[maybe_unused]] size_t size,
                       [[maybe_unused]] size_t align, [[maybe_unused]] const char* name)
    {
#if TAVIX_ASSERTIONS_ENABLED
        TAVIX_ASSERT(m_PartCount < kMaxLayoutParts);
        m_Parts[m_PartCount++] = ScriptingLayoutPart{offset, size, align, name};
#endif
    }

    ScriptingClassBuilder& m_Core;
    ScriptingMemberKind m_LastKind = kScriptingMemberClass;
    int32_t m_LastIndex = 0;
#if TAVIX_ASSERTIONS_ENABLED
    static constexpr int kMaxLayoutParts = 256;
    ScriptingLayoutPart m_Parts[kMaxLayoutParts];
    int m_PartCount = 0;
#endif
};

template <typename T>
ScriptingClass* ScriptingParentClass()
{
    return T::ScriptingParent::GetScriptingClassStatic();
}

template <typename T>
void ScriptingConstructPrototype(void* memory)
{
    new (memory) T;
}

template <typename T>
void ScriptingDescribeClass(ScriptingClassBuilder& core)
{
    static_assert(std::is_trivially_destructible_v<T>,
                  "managed objects are never destroyed: no destructor, no members that need one");
    ScriptingClassBuilderOf<T> b(core);
    if constexpr (T::kScriptingKind == kScriptingKindStruct)
    {
        static_assert(std::is_trivially_copyable_v<T> && !std::is_polymorphic_v<T>,
                      "a value type is a plain struct");
        core.SetType(kScriptingKindStruct, static_cast<int32_t>(sizeof(T)), nullptr, nullptr,
                     nullptr, kScriptingTypeValueType, 0);
    }
    else if constexpr (T::kScriptingKind == kScriptingKindInterface)
    {
        static_assert(std::is_polymorphic_v<T>, "an interface has virtual methods");
        core.SetType(kScriptingKindInterface, 0, nullptr, nullptr, nullptr, kScriptingTypeClass, 0);
    }
    else
    {
        static_assert(std::is_polymorphic_v<T>, "a managed class derives from System::Object");
        void (*prototype)(void*) = nullptr;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            prototype = &ScriptingConstructPrototype<T>;
        ScriptingClassResolver parent = nullptr;
        if constexpr (!std::is_void_v<typename T::ScriptingParent>)
        {
            static_assert(std::is_base_of_v<typename T::ScriptingParent, T>,
                          "the parent named in TAVIX_MANAGED_CLASS must be a base class");
            parent = &ScriptingParentClass<T>;
        }
        core.SetType(kScriptingKindClass, static_cast<int32_t>(sizeof(T)), parent, prototype,
                     nullptr, kScriptingTypeClass,
                     ScriptingBuilderDetail::BaseOffset<T, System::Object>());
    }
    T::RegisterScriptingMetadata(b);
    if constexpr (T::kScriptingKind != kScriptingKindInterface)
        b.CheckLayout();
}

template <typename E>
void ScriptingDescribeEnum(ScriptingClassBuilder& core)
{
    static_assert(std::is_enum_v<E>);
    core.SetType(kScriptingKindEnum, static_cast<int32_t>(sizeof(E)), nullptr, nullptr,
                 &ScriptingClassOfType<std::underlying_type_t<E>>, kScriptingTypeValueType, 0);
}

// The built-in value types of the core library: arithmetic types, void, void* (IntPtr).
template <typename T>
void ScriptingDescribePrimitive(ScriptingClassBuilder& core)
{
    ScriptingElementType code;
    int32_t size = 0;
    if constexpr (std::is_void_v<T>)
        code = kScriptingTypeVoid;
    else
    {
        size = static_cast<int32_t>(sizeof(T));
        if constexpr (std::is_pointer_v<T>)
            code = kScriptingTypeIntPtr;
        else
        {
            constexpr ScriptingBuiltinClass b = ScriptingBuiltinOf<T>();
            code = static_cast<ScriptingElementType>(b - kScriptingBuiltinBoolean +
                                                     kScriptingTypeBoolean);
        }
    }
    core.SetType(kScriptingKindPrimitive, size, nullptr, nullptr, nullptr, code, 0);
}
