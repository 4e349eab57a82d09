#pragma once
// A managed class's members, written once: a list next to the class names its
// fields (in stored order), the C++ members that scripts never see, and what
// scripts can call. TAVIX_MANAGED_MEMBERS in the class body makes the C++ data
// members from it, and TAVIX_MANAGED_CLASS_REGISTRATION in the .cpp file makes
// the registration of all of them (the list's lines end in backslashes):
//
//   #define SPINNER_MEMBERS(X)
//       /* Degrees a second. */
//       X(Field, float, speed, kScriptingFieldPublic, 90.0f)
//       X(Attribute, TavixEngine::SerializeField)
//       X(Static, System::Action*, Turned, kScriptingFieldPrivate)
//       X(Method, Update)
//       X(Event, Turned)
//
//   class Spinner : public TavixEngine::MonoBehaviour
//   {
//       TAVIX_MANAGED_CLASS(Spinner, TavixEngine::MonoBehaviour)
//       void Update();
//       static void add_Turned(System::Action* handler);
//       static void remove_Turned(System::Action* handler);
//
//       TAVIX_MANAGED_MEMBERS(SPINNER_MEMBERS)
//   };
//
//   TAVIX_MANAGED_CLASS_REGISTRATION(Spinner, "Game.Samples", "Game.Samples", "Spinner",
//                                    SPINNER_MEMBERS);
//
// Entries, registered in the order written:
//   X(Field, Type, name, flags[, initial value])    an instance field
//   X(FieldAs, "script name", Type, name, flags[, initial value])
//   X(Native, Type, name[, initial value])          a C++ member scripts never see
//   X(Static, Type, name, flags)                    a static field; the .cpp defines it
//   X(StaticInline, Type, name, flags[, initial value])
//   X(StaticAt, "script name", &storage, flags)     a static field stored elsewhere
//   X(Method, name[, flags])                        a member or static function
//   X(MethodAs, "script name", function[, flags])   e.g. an overload picked by a cast
//   X(Constructor[, flags])                         ctor() as ".ctor"
//   X(Event, name)                                  add_name and remove_name
//   X(GenericMethod, "name", parameter count[, flags])
//   X(Attribute, AttributeClass[, init])            on the field or method before it
//   X(ClassAttribute, AttributeClass[, init])
//   X(Interface, InterfaceClass), X(Flags, type flags), X(GenericArgument, resolver),
//   X(GenericArguments, Pack)                       the class of each type of a parameter pack
//   X(ClassInitializer, function)
// A Type with a comma in it is written in parentheses: X(Field, (Map<K, V>*), map, ...).
// Comments in a list are /* */ comments. The registration's entries are read in
// the .cpp file, so they may name what only that file declares.

// A type written as T or as (T); as a member's type, any type (arrays too).
#define TAVIX_MM_TYPE(type) TAVIX_MM_TYPE_DONE(TAVIX_MM_TYPE_STRIP type)
#define TAVIX_MM_TYPE_STRIP(...) TAVIX_MM_TYPE_STRIP __VA_ARGS__
#define TAVIX_MM_TYPE_DONE(...) TAVIX_MM_TYPE_DONE_I(__VA_ARGS__)
#define TAVIX_MM_TYPE_DONE_I(...) TAVIX_MM_TYPE_NO_##__VA_ARGS__
#define TAVIX_MM_TYPE_NO_TAVIX_MM_TYPE_STRIP
#define TAVIX_MM_MEMBER_TYPE(type) std::type_identity_t<TAVIX_MM_TYPE(type)>

// The declaration an entry makes in the class body.
#define TAVIX_MM_DECLARE(kind, ...) TAVIX_MM_DECLARE_##kind(__VA_ARGS__)
#define TAVIX_MM_DECLARE_Field(type, name, flags, ...)                                             \
    TAVIX_MM_MEMBER_TYPE(type) name __VA_OPT__(= __VA_ARGS__);
#define TAVIX_MM_DECLARE_FieldAs(scriptName, type, name, flags, ...)                               \
    TAVIX_MM_MEMBER_TYPE(type) name __VA_OPT__(= __VA_ARGS__);
#define TAVIX_MM_DECLARE_Native(type, name, ...)                                                   \
    TAVIX_MM_MEMBER_TYPE(type) name __VA_OPT__(= __VA_ARGS__);
#define TAVIX_MM_DECLARE_Static(type, name, flags) static TAVIX_MM_MEMBER_TYPE(type) name;
#define TAVIX_MM_DECLARE_StaticInline(type, name, flags, ...)                                      \
    static inline TAVIX_MM_MEMBER_TYPE(type) name __VA_OPT__(= __VA_ARGS__);
#define TAVIX_MM_DECLARE_StaticAt(...)
#define TAVIX_MM_DECLARE_Method(...)
#define TAVIX_MM_DECLARE_MethodAs(...)
#define TAVIX_MM_DECLARE_Constructor(...)
#define TAVIX_MM_DECLARE_Event(...)
#define TAVIX_MM_DECLARE_GenericMethod(...)
#define TAVIX_MM_DECLARE_Attribute(...)
#define TAVIX_MM_DECLARE_ClassAttribute(...)
#define TAVIX_MM_DECLARE_Interface(...)
#define TAVIX_MM_DECLARE_Flags(...)
#define TAVIX_MM_DECLARE_GenericArgument(...)
#define TAVIX_MM_DECLARE_GenericArguments(...)
#define TAVIX_MM_DECLARE_ClassInitializer(...)

// The registration an entry makes, on the builder b of the class.
#define TAVIX_MM_REGISTER(kind, ...) TAVIX_MM_REGISTER_##kind(__VA_ARGS__)
#define TAVIX_MM_REGISTER_Field(type, name, flags, ...) b.Field(#name, &ScriptingSelf::name, flags);
#define TAVIX_MM_REGISTER_FieldAs(scriptName, type, name, flags, ...)                              \
    b.Field(scriptName, &ScriptingSelf::name, flags);
#define TAVIX_MM_REGISTER_Native(type, name, ...) b.NativeMember(#name, &ScriptingSelf::name);
#define TAVIX_MM_REGISTER_Static(type, name, flags)                                                \
    b.StaticField(#name, &ScriptingSelf::name, flags);
#define TAVIX_MM_REGISTER_StaticInline(type, name, flags, ...)                                     \
    b.StaticField(#name, &ScriptingSelf::name, flags);
#define TAVIX_MM_REGISTER_StaticAt(scriptName, storage, flags)                                     \
    b.StaticField(scriptName, storage, flags);
#define TAVIX_MM_REGISTER_Method(name, ...)                                                        \
    b.Method(#name, &ScriptingSelf::name __VA_OPT__(, ) __VA_ARGS__);
#define TAVIX_MM_REGISTER_MethodAs(scriptName, ...) b.Method(scriptName, __VA_ARGS__);
#define TAVIX_MM_REGISTER_Constructor(...)                                                         \
    b.Method(".ctor", &ScriptingSelf::ctor __VA_OPT__(, ) __VA_ARGS__);
#define TAVIX_MM_REGISTER_Event(name)                                                              \
    b.Method("add_" #name, &ScriptingSelf::add_##name);                                            \
    b.Method("remove_" #name, &ScriptingSelf::remove_##name);
#define TAVIX_MM_REGISTER_GenericMethod(...) b.GenericMethodDefinition(__VA_ARGS__);
#define TAVIX_MM_REGISTER_Attribute(attribute, ...)                                                \
    b.LastMember().template Attribute<attribute>(__VA_ARGS__);
#define TAVIX_MM_REGISTER_ClassAttribute(attribute, ...)                                           \
    b.template Attribute<attribute>(__VA_ARGS__);
#define TAVIX_MM_REGISTER_Interface(interface) b.template Interface<interface>();
#define TAVIX_MM_REGISTER_Flags(flags) b.Flags(flags);
#define TAVIX_MM_REGISTER_GenericArgument(resolver) b.GenericArgument(resolver);
#define TAVIX_MM_REGISTER_GenericArguments(pack)                                                   \
    (b.GenericArgument(ScriptingClassOfType<pack>), ...);
#define TAVIX_MM_REGISTER_ClassInitializer(function) b.ClassInitializer(function);

// In the body of a managed class, after TAVIX_MANAGED_CLASS (or _STRUCT,
// _INTERFACE, _GENERIC_CLASS): the data members of the list, with the access
// of the place where it stands.
#define TAVIX_MANAGED_MEMBERS(list)                                                                \
    list(TAVIX_MM_DECLARE) using ScriptingMembersOf = ScriptingSelf;                               \
    static constexpr const char* kScriptingMemberList = #list;

// The list of a class that has no members of its own to register.
#define TAVIX_NO_MEMBERS(X)

// The name of the list that the body of class S expands (TAVIX_NO_MEMBERS for
// none), asked where S's private members can be seen.
#define TAVIX_MM_OWN_LIST_OF(S)                                                                    \
    []<typename C>()                                                                               \
    {                                                                                              \
        if constexpr (requires { requires std::is_same_v<typename C::ScriptingMembersOf, C>; })    \
            return C::kScriptingMemberList;                                                        \
        else                                                                                       \
            return "TAVIX_NO_MEMBERS";                                                             \
    }.template operator()<S>()

constexpr bool ScriptingSameText(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}
