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
//   X(Methods, name, name, ...)                     several, with the default flags
//   X(MethodAs, "script name", function[, flags])   e.g. an overload picked by a cast
//   X(Constructor[, flags])                         ctor() as ".ctor"
//   X(Event, name)                                  add_name and remove_name
//   X(Events, name, name, ...)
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

// clang-format off
// Up to 64 names in one Methods or Events entry.
#define TAVIX_MM_COUNT(...) TAVIX_MM_COUNT_I(__VA_ARGS__, 64, 63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1)
#define TAVIX_MM_COUNT_I(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, _39, _40, _41, _42, _43, _44, _45, _46, _47, _48, _49, _50, _51, _52, _53, _54, _55, _56, _57, _58, _59, _60, _61, _62, _63, _64, N, ...) N
#define TAVIX_MM_CAT(a, b) TAVIX_MM_CAT_I(a, b)
#define TAVIX_MM_CAT_I(a, b) a##b
#define TAVIX_MM_EACH(M, ...) TAVIX_MM_CAT(TAVIX_MM_EACH_, TAVIX_MM_COUNT(__VA_ARGS__))(M, __VA_ARGS__)
#define TAVIX_MM_EACH_1(M, x) M(x)
#define TAVIX_MM_EACH_2(M, x, ...) M(x) TAVIX_MM_EACH_1(M, __VA_ARGS__)
#define TAVIX_MM_EACH_3(M, x, ...) M(x) TAVIX_MM_EACH_2(M, __VA_ARGS__)
#define TAVIX_MM_EACH_4(M, x, ...) M(x) TAVIX_MM_EACH_3(M, __VA_ARGS__)
#define TAVIX_MM_EACH_5(M, x, ...) M(x) TAVIX_MM_EACH_4(M, __VA_ARGS__)
#define TAVIX_MM_EACH_6(M, x, ...) M(x) TAVIX_MM_EACH_5(M, __VA_ARGS__)
#define TAVIX_MM_EACH_7(M, x, ...) M(x) TAVIX_MM_EACH_6(M, __VA_ARGS__)
#define TAVIX_MM_EACH_8(M, x, ...) M(x) TAVIX_MM_EACH_7(M, __VA_ARGS__)
#define TAVIX_MM_EACH_9(M, x, ...) M(x) TAVIX_MM_EACH_8(M, __VA_ARGS__)
#define TAVIX_MM_EACH_10(M, x, ...) M(x) TAVIX_MM_EACH_9(M, __VA_ARGS__)
#define TAVIX_MM_EACH_11(M, x, ...) M(x) TAVIX_MM_EACH_10(M, __VA_ARGS__)
#define TAVIX_MM_EACH_12(M, x, ...) M(x) TAVIX_MM_EACH_11(M, __VA_ARGS__)
#define TAVIX_MM_EACH_13(M, x, ...) M(x) TAVIX_MM_EACH_12(M, __VA_ARGS__)
#define TAVIX_MM_EACH_14(M, x, ...) M(x) TAVIX_MM_EACH_13(M, __VA_ARGS__)
#define TAVIX_MM_EACH_15(M, x, ...) M(x) TAVIX_MM_EACH_14(M, __VA_ARGS__)
#define TAVIX_MM_EACH_16(M, x, ...) M(x) TAVIX_MM_EACH_15(M, __VA_ARGS__)
#define TAVIX_MM_EACH_17(M, x, ...) M(x) TAVIX_MM_EACH_16(M, __VA_ARGS__)
#define TAVIX_MM_EACH_18(M, x, ...) M(x) TAVIX_MM_EACH_17(M, __VA_ARGS__)
#define TAVIX_MM_EACH_19(M, x, ...) M(x) TAVIX_MM_EACH_18(M, __VA_ARGS__)
#define TAVIX_MM_EACH_20(M, x, ...) M(x) TAVIX_MM_EACH_19(M, __VA_ARGS__)
#define TAVIX_MM_EACH_21(M, x, ...) M(x) TAVIX_MM_EACH_20(M, __VA_ARGS__)
#define TAVIX_MM_EACH_22(M, x, ...) M(x) TAVIX_MM_EACH_21(M, __VA_ARGS__)
#define TAVIX_MM_EACH_23(M, x, ...) M(x) TAVIX_MM_EACH_22(M, __VA_ARGS__)
#define TAVIX_MM_EACH_24(M, x, ...) M(x) TAVIX_MM_EACH_23(M, __VA_ARGS__)
#define TAVIX_MM_EACH_25(M, x, ...) M(x) TAVIX_MM_EACH_24(M, __VA_ARGS__)
#define TAVIX_MM_EACH_26(M, x, ...) M(x) TAVIX_MM_EACH_25(M, __VA_ARGS__)
#define TAVIX_MM_EACH_27(M, x, ...) M(x) TAVIX_MM_EACH_26(M, __VA_ARGS__)
#define TAVIX_MM_EACH_28(M, x, ...) M(x) TAVIX_MM_EACH_27(M, __VA_ARGS__)
#define TAVIX_MM_EACH_29(M, x, ...) M(x) TAVIX_MM_EACH_28(M, __VA_ARGS__)
#define TAVIX_MM_EACH_30(M, x, ...) M(x) TAVIX_MM_EACH_29(M, __VA_ARGS__)
#define TAVIX_MM_EACH_31(M, x, ...) M(x) TAVIX_MM_EACH_30(M, __VA_ARGS__)
#define TAVIX_MM_EACH_32(M, x, ...) M(x) TAVIX_MM_EACH_31(M, __VA_ARGS__)
#define TAVIX_MM_EACH_33(M, x, ...) M(x) TAVIX_MM_EACH_32(M, __VA_ARGS__)
#define TAVIX_MM_EACH_34(M, x, ...) M(x) TAVIX_MM_EACH_33(M, __VA_ARGS__)
#define TAVIX_MM_EACH_35(M, x, ...) M(x) TAVIX_MM_EACH_34(M, __VA_ARGS__)
#define TAVIX_MM_EACH_36(M, x, ...) M(x) TAVIX_MM_EACH_35(M, __VA_ARGS__)
#define TAVIX_MM_EACH_37(M, x, ...) M(x) TAVIX_MM_EACH_36(M, __VA_ARGS__)
#define TAVIX_MM_EACH_38(M, x, ...) M(x) TAVIX_MM_EACH_37(M, __VA_ARGS__)
#define TAVIX_MM_EACH_39(M, x, ...) M(x) TAVIX_MM_EACH_38(M, __VA_ARGS__)
#define TAVIX_MM_EACH_40(M, x, ...) M(x) TAVIX_MM_EACH_39(M, __VA_ARGS__)
#define TAVIX_MM_EACH_41(M, x, ...) M(x) TAVIX_MM_EACH_40(M, __VA_ARGS__)
#define TAVIX_MM_EACH_42(M, x, ...) M(x) TAVIX_MM_EACH_41(M, __VA_ARGS__)
#define TAVIX_MM_EACH_43(M, x, ...) M(x) TAVIX_MM_EACH_42(M, __VA_ARGS__)
#define TAVIX_MM_EACH_44(M, x, ...) M(x) TAVIX_MM_EACH_43(M, __VA_ARGS__)
#define TAVIX_MM_EACH_45(M, x, ...) M(x) TAVIX_MM_EACH_44(M, __VA_ARGS__)
#define TAVIX_MM_EACH_46(M, x, ...) M(x) TAVIX_MM_EACH_45(M, __VA_ARGS__)
#define TAVIX_MM_EACH_47(M, x, ...) M(x) TAVIX_MM_EACH_46(M, __VA_ARGS__)
#define TAVIX_MM_EACH_48(M, x, ...) M(x) TAVIX_MM_EACH_47(M, __VA_ARGS__)
#define TAVIX_MM_EACH_49(M, x, ...) M(x) TAVIX_MM_EACH_48(M, __VA_ARGS__)
#define TAVIX_MM_EACH_50(M, x, ...) M(x) TAVIX_MM_EACH_49(M, __VA_ARGS__)
#define TAVIX_MM_EACH_51(M, x, ...) M(x) TAVIX_MM_EACH_50(M, __VA_ARGS__)
#define TAVIX_MM_EACH_52(M, x, ...) M(x) TAVIX_MM_EACH_51(M, __VA_ARGS__)
#define TAVIX_MM_EACH_53(M, x, ...) M(x) TAVIX_MM_EACH_52(M, __VA_ARGS__)
#define TAVIX_MM_EACH_54(M, x, ...) M(x) TAVIX_MM_EACH_53(M, __VA_ARGS__)
#define TAVIX_MM_EACH_55(M, x, ...) M(x) TAVIX_MM_EACH_54(M, __VA_ARGS__)
#define TAVIX_MM_EACH_56(M, x, ...) M(x) TAVIX_MM_EACH_55(M, __VA_ARGS__)
#define TAVIX_MM_EACH_57(M, x, ...) M(x) TAVIX_MM_EACH_56(M, __VA_ARGS__)
#define TAVIX_MM_EACH_58(M, x, ...) M(x) TAVIX_MM_EACH_57(M, __VA_ARGS__)
#define TAVIX_MM_EACH_59(M, x, ...) M(x) TAVIX_MM_EACH_58(M, __VA_ARGS__)
#define TAVIX_MM_EACH_60(M, x, ...) M(x) TAVIX_MM_EACH_59(M, __VA_ARGS__)
#define TAVIX_MM_EACH_61(M, x, ...) M(x) TAVIX_MM_EACH_60(M, __VA_ARGS__)
#define TAVIX_MM_EACH_62(M, x, ...) M(x) TAVIX_MM_EACH_61(M, __VA_ARGS__)
#define TAVIX_MM_EACH_63(M, x, ...) M(x) TAVIX_MM_EACH_62(M, __VA_ARGS__)
#define TAVIX_MM_EACH_64(M, x, ...) M(x) TAVIX_MM_EACH_63(M, __VA_ARGS__)
// clang-format on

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
#define TAVIX_MM_DECLARE_Methods(...)
#define TAVIX_MM_DECLARE_Events(...)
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
#define TAVIX_MM_REGISTER_Methods(...) TAVIX_MM_EACH(TAVIX_MM_REGISTER_Method, __VA_ARGS__)
#define TAVIX_MM_REGISTER_Events(...) TAVIX_MM_EACH(TAVIX_MM_REGISTER_Event, __VA_ARGS__)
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
