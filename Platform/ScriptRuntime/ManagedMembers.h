#pragma once
// A managed class's members, written once: TAVIX_MANAGED_MEMBERS in the class
// body lists its fields (in stored order), the C++ members that scripts never
// see, and what scripts can call, and makes both the C++ data members and the
// registration of all of them. The class's .cpp file then only names it:
//
//   class Spinner : public TavixEngine::MonoBehaviour
//   {
//       TAVIX_MANAGED_CLASS(Spinner, TavixEngine::MonoBehaviour)
//       void Update();
//       void add_Turned(System::Action* handler);
//       void remove_Turned(System::Action* handler);
//
//       TAVIX_MANAGED_MEMBERS(
//           // Degrees a second.
//           (Field, float, speed, kScriptingFieldPublic, 90.0f),
//           (Attribute, TavixEngine::SerializeField),
//           (Static, System::Action*, Turned, kScriptingFieldPrivate),
//           (Method, Update),
//           (Event, Turned))
//   };
//   TAVIX_MANAGED_CLASS_REGISTRATION(Spinner, "Game.Samples", "Game.Samples", "Spinner");
//
// Entries, registered in the order written:
//   (Field, Type, name, flags[, initial value])    an instance field
//   (FieldAs, "script name", Type, name, flags[, initial value])
//   (Native, Type, name[, initial value])          a C++ member scripts never see
//   (Static, Type, name, flags)                    a static field; the .cpp defines it
//   (StaticInline, Type, name, flags[, initial value])
//   (StaticAt, "script name", &storage, flags)     a static field stored elsewhere
//   (Method, name[, flags])                        a member or static function
//   (MethodAs, "script name", function[, flags])   e.g. an overload picked by a cast
//   (Constructor[, flags])                         ctor() as ".ctor"
//   (Event, name)                                  add_name and remove_name
//   (GenericMethod, "name", parameter count[, flags])
//   (Attribute, AttributeClass[, init])            on the entry before it
//   (ClassAttribute, AttributeClass[, init])
//   (Interface, InterfaceClass), (Flags, type flags), (GenericArgument, resolver),
//   (ClassInitializer, function)
// A Type with a comma in it is written in parentheses: (Field, (Map<K, V>*), map, ...).

#include <type_traits>

// A type written as T or as (T); as a member's type, any type (arrays too).
#define TAVIX_MM_TYPE(type) TAVIX_MM_TYPE_DONE(TAVIX_MM_TYPE_STRIP type)
#define TAVIX_MM_TYPE_STRIP(...) TAVIX_MM_TYPE_STRIP __VA_ARGS__
#define TAVIX_MM_TYPE_DONE(...) TAVIX_MM_TYPE_DONE_I(__VA_ARGS__)
#define TAVIX_MM_TYPE_DONE_I(...) TAVIX_MM_TYPE_NO_##__VA_ARGS__
#define TAVIX_MM_TYPE_NO_TAVIX_MM_TYPE_STRIP
#define TAVIX_MM_MEMBER_TYPE(type) std::type_identity_t<TAVIX_MM_TYPE(type)>

#define TAVIX_MM_CAT(a, b) TAVIX_MM_CAT_I(a, b)
#define TAVIX_MM_CAT_I(a, b) a##b
#define TAVIX_MM_FOR_EACH(M, ...)                                                                  \
    __VA_OPT__(TAVIX_MM_CAT(TAVIX_MM_EACH_, TAVIX_MM_COUNT(__VA_ARGS__))(M, __VA_ARGS__))

// The declaration an entry makes in the class body.
#define TAVIX_MM_DECLARE(entry) TAVIX_MM_DECLARE_I entry
#define TAVIX_MM_DECLARE_I(kind, ...) TAVIX_MM_DECLARE_##kind(__VA_ARGS__)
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
#define TAVIX_MM_DECLARE_ClassInitializer(...)

// The registration an entry makes, on the builder b of the class.
#define TAVIX_MM_REGISTER(entry) TAVIX_MM_REGISTER_I entry
#define TAVIX_MM_REGISTER_I(kind, ...) TAVIX_MM_REGISTER_##kind(__VA_ARGS__)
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
#define TAVIX_MM_REGISTER_ClassInitializer(function) b.ClassInitializer(function);

// In the body of a managed class, after TAVIX_MANAGED_CLASS (or _STRUCT,
// _INTERFACE, _GENERIC_CLASS); the data members it declares take the access
// of the place where it stands.
#define TAVIX_MANAGED_MEMBERS(...)                                                                 \
    TAVIX_MM_FOR_EACH(TAVIX_MM_DECLARE, __VA_ARGS__)                                               \
    using ScriptingMembersOf = ScriptingSelf;                                                      \
    template <typename ScriptingBuilder>                                                           \
    static void RegisterScriptingMembers([[maybe_unused]] ScriptingBuilder& b)                     \
    {                                                                                              \
        TAVIX_MM_FOR_EACH(TAVIX_MM_REGISTER, __VA_ARGS__)                                          \
    }

// clang-format off
// Generated list walk for TAVIX_MANAGED_MEMBERS: up to 320 entries a class.
#define TAVIX_MM_COUNT(...) TAVIX_MM_COUNT_I(__VA_ARGS__, 320, 319, 318, 317, 316, 315, 314, 313, 312, 311, 310, 309, 308, 307, 306, 305, 304, 303, 302, 301, 300, 299, 298, 297, 296, 295, 294, 293, 292, 291, 290, 289, 288, 287, 286, 285, 284, 283, 282, 281, 280, 279, 278, 277, 276, 275, 274, 273, 272, 271, 270, 269, 268, 267, 266, 265, 264, 263, 262, 261, 260, 259, 258, 257, 256, 255, 254, 253, 252, 251, 250, 249, 248, 247, 246, 245, 244, 243, 242, 241, 240, 239, 238, 237, 236, 235, 234, 233, 232, 231, 230, 229, 228, 227, 226, 225, 224, 223, 222, 221, 220, 219, 218, 217, 216, 215, 214, 213, 212, 211, 210, 209, 208, 207, 206, 205, 204, 203, 202, 201, 200, 199, 198, 197, 196, 195, 194, 193, 192, 191, 190, 189, 188, 187, 186, 185, 184, 183, 182, 181, 180, 179, 178, 177, 176, 175, 174, 173, 172, 171, 170, 169, 168, 167, 166, 165, 164, 163, 162, 161, 160, 159, 158, 157, 156, 155, 154, 153, 152, 151, 150, 149, 148, 147, 146, 145, 144, 143, 142, 141, 140, 139, 138, 137, 136, 135, 134, 133, 132, 131, 130, 129, 128, 127, 126, 125, 124, 123, 122, 121, 120, 119, 118, 117, 116, 115, 114, 113, 112, 111, 110, 109, 108, 107, 106, 105, 104, 103, 102, 101, 100, 99, 98, 97, 96, 95, 94, 93, 92, 91, 90, 89, 88, 87, 86, 85, 84, 83, 82, 81, 80, 79, 78, 77, 76, 75, 74, 73, 72, 71, 70, 69, 68, 67, 66, 65, 64, 63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1)
#define TAVIX_MM_COUNT_I(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, _39, _40, _41, _42, _43, _44, _45, _46, _47, _48, _49, _50, _51, _52, _53, _54, _55, _56, _57, _58, _59, _60, _61, _62, _63, _64, _65, _66, _67, _68, _69, _70, _71, _72, _73, _74, _75, _76, _77, _78, _79, _80, _81, _82, _83, _84, _85, _86, _87, _88, _89, _90, _91, _92, _93, _94, _95, _96, _97, _98, _99, _100, _101, _102, _103, _104, _105, _106, _107, _108, _109, _110, _111, _112, _113, _114, _115, _116, _117, _118, _119, _120, _121, _122, _123, _124, _125, _126, _127, _128, _129, _130, _131, _132, _133, _134, _135, _136, _137, _138, _139, _140, _141, _142, _143, _144, _145, _146, _147, _148, _149, _150, _151, _152, _153, _154, _155, _156, _157, _158, _159, _160, _161, _162, _163, _164, _165, _166, _167, _168, _169, _170, _171, _172, _173, _174, _175, _176, _177, _178, _179, _180, _181, _182, _183, _184, _185, _186, _187, _188, _189, _190, _191, _192, _193, _194, _195, _196, _197, _198, _199, _200, _201, _202, _203, _204, _205, _206, _207, _208, _209, _210, _211, _212, _213, _214, _215, _216, _217, _218, _219, _220, _221, _222, _223, _224, _225, _226, _227, _228, _229, _230, _231, _232, _233, _234, _235, _236, _237, _238, _239, _240, _241, _242, _243, _244, _245, _246, _247, _248, _249, _250, _251, _252, _253, _254, _255, _256, _257, _258, _259, _260, _261, _262, _263, _264, _265, _266, _267, _268, _269, _270, _271, _272, _273, _274, _275, _276, _277, _278, _279, _280, _281, _282, _283, _284, _285, _286, _287, _288, _289, _290, _291, _292, _293, _294, _295, _296, _297, _298, _299, _300, _301, _302, _303, _304, _305, _306, _307, _308, _309, _310, _311, _312, _313, _314, _315, _316, _317, _318, _319, _320, N, ...) N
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
#define TAVIX_MM_EACH_65(M, x, ...) M(x) TAVIX_MM_EACH_64(M, __VA_ARGS__)
#define TAVIX_MM_EACH_66(M, x, ...) M(x) TAVIX_MM_EACH_65(M, __VA_ARGS__)
#define TAVIX_MM_EACH_67(M, x, ...) M(x) TAVIX_MM_EACH_66(M, __VA_ARGS__)
#define TAVIX_MM_EACH_68(M, x, ...) M(x) TAVIX_MM_EACH_67(M, __VA_ARGS__)
#define TAVIX_MM_EACH_69(M, x, ...) M(x) TAVIX_MM_EACH_68(M, __VA_ARGS__)
#define TAVIX_MM_EACH_70(M, x, ...) M(x) TAVIX_MM_EACH_69(M, __VA_ARGS__)
#define TAVIX_MM_EACH_71(M, x, ...) M(x) TAVIX_MM_EACH_70(M, __VA_ARGS__)
#define TAVIX_MM_EACH_72(M, x, ...) M(x) TAVIX_MM_EACH_71(M, __VA_ARGS__)
#define TAVIX_MM_EACH_73(M, x, ...) M(x) TAVIX_MM_EACH_72(M, __VA_ARGS__)
#define TAVIX_MM_EACH_74(M, x, ...) M(x) TAVIX_MM_EACH_73(M, __VA_ARGS__)
#define TAVIX_MM_EACH_75(M, x, ...) M(x) TAVIX_MM_EACH_74(M, __VA_ARGS__)
#define TAVIX_MM_EACH_76(M, x, ...) M(x) TAVIX_MM_EACH_75(M, __VA_ARGS__)
#define TAVIX_MM_EACH_77(M, x, ...) M(x) TAVIX_MM_EACH_76(M, __VA_ARGS__)
#define TAVIX_MM_EACH_78(M, x, ...) M(x) TAVIX_MM_EACH_77(M, __VA_ARGS__)
#define TAVIX_MM_EACH_79(M, x, ...) M(x) TAVIX_MM_EACH_78(M, __VA_ARGS__)
#define TAVIX_MM_EACH_80(M, x, ...) M(x) TAVIX_MM_EACH_79(M, __VA_ARGS__)
#define TAVIX_MM_EACH_81(M, x, ...) M(x) TAVIX_MM_EACH_80(M, __VA_ARGS__)
#define TAVIX_MM_EACH_82(M, x, ...) M(x) TAVIX_MM_EACH_81(M, __VA_ARGS__)
#define TAVIX_MM_EACH_83(M, x, ...) M(x) TAVIX_MM_EACH_82(M, __VA_ARGS__)
#define TAVIX_MM_EACH_84(M, x, ...) M(x) TAVIX_MM_EACH_83(M, __VA_ARGS__)
#define TAVIX_MM_EACH_85(M, x, ...) M(x) TAVIX_MM_EACH_84(M, __VA_ARGS__)
#define TAVIX_MM_EACH_86(M, x, ...) M(x) TAVIX_MM_EACH_85(M, __VA_ARGS__)
#define TAVIX_MM_EACH_87(M, x, ...) M(x) TAVIX_MM_EACH_86(M, __VA_ARGS__)
#define TAVIX_MM_EACH_88(M, x, ...) M(x) TAVIX_MM_EACH_87(M, __VA_ARGS__)
#define TAVIX_MM_EACH_89(M, x, ...) M(x) TAVIX_MM_EACH_88(M, __VA_ARGS__)
#define TAVIX_MM_EACH_90(M, x, ...) M(x) TAVIX_MM_EACH_89(M, __VA_ARGS__)
#define TAVIX_MM_EACH_91(M, x, ...) M(x) TAVIX_MM_EACH_90(M, __VA_ARGS__)
#define TAVIX_MM_EACH_92(M, x, ...) M(x) TAVIX_MM_EACH_91(M, __VA_ARGS__)
#define TAVIX_MM_EACH_93(M, x, ...) M(x) TAVIX_MM_EACH_92(M, __VA_ARGS__)
#define TAVIX_MM_EACH_94(M, x, ...) M(x) TAVIX_MM_EACH_93(M, __VA_ARGS__)
#define TAVIX_MM_EACH_95(M, x, ...) M(x) TAVIX_MM_EACH_94(M, __VA_ARGS__)
#define TAVIX_MM_EACH_96(M, x, ...) M(x) TAVIX_MM_EACH_95(M, __VA_ARGS__)
#define TAVIX_MM_EACH_97(M, x, ...) M(x) TAVIX_MM_EACH_96(M, __VA_ARGS__)
#define TAVIX_MM_EACH_98(M, x, ...) M(x) TAVIX_MM_EACH_97(M, __VA_ARGS__)
#define TAVIX_MM_EACH_99(M, x, ...) M(x) TAVIX_MM_EACH_98(M, __VA_ARGS__)
#define TAVIX_MM_EACH_100(M, x, ...) M(x) TAVIX_MM_EACH_99(M, __VA_ARGS__)
#define TAVIX_MM_EACH_101(M, x, ...) M(x) TAVIX_MM_EACH_100(M, __VA_ARGS__)
#define TAVIX_MM_EACH_102(M, x, ...) M(x) TAVIX_MM_EACH_101(M, __VA_ARGS__)
#define TAVIX_MM_EACH_103(M, x, ...) M(x) TAVIX_MM_EACH_102(M, __VA_ARGS__)
#define TAVIX_MM_EACH_104(M, x, ...) M(x) TAVIX_MM_EACH_103(M, __VA_ARGS__)
#define TAVIX_MM_EACH_105(M, x, ...) M(x) TAVIX_MM_EACH_104(M, __VA_ARGS__)
#define TAVIX_MM_EACH_106(M, x, ...) M(x) TAVIX_MM_EACH_105(M, __VA_ARGS__)
#define TAVIX_MM_EACH_107(M, x, ...) M(x) TAVIX_MM_EACH_106(M, __VA_ARGS__)
#define TAVIX_MM_EACH_108(M, x, ...) M(x) TAVIX_MM_EACH_107(M, __VA_ARGS__)
#define TAVIX_MM_EACH_109(M, x, ...) M(x) TAVIX_MM_EACH_108(M, __VA_ARGS__)
#define TAVIX_MM_EACH_110(M, x, ...) M(x) TAVIX_MM_EACH_109(M, __VA_ARGS__)
#define TAVIX_MM_EACH_111(M, x, ...) M(x) TAVIX_MM_EACH_110(M, __VA_ARGS__)
#define TAVIX_MM_EACH_112(M, x, ...) M(x) TAVIX_MM_EACH_111(M, __VA_ARGS__)
#define TAVIX_MM_EACH_113(M, x, ...) M(x) TAVIX_MM_EACH_112(M, __VA_ARGS__)
#define TAVIX_MM_EACH_114(M, x, ...) M(x) TAVIX_MM_EACH_113(M, __VA_ARGS__)
#define TAVIX_MM_EACH_115(M, x, ...) M(x) TAVIX_MM_EACH_114(M, __VA_ARGS__)
#define TAVIX_MM_EACH_116(M, x, ...) M(x) TAVIX_MM_EACH_115(M, __VA_ARGS__)
#define TAVIX_MM_EACH_117(M, x, ...) M(x) TAVIX_MM_EACH_116(M, __VA_ARGS__)
#define TAVIX_MM_EACH_118(M, x, ...) M(x) TAVIX_MM_EACH_117(M, __VA_ARGS__)
#define TAVIX_MM_EACH_119(M, x, ...) M(x) TAVIX_MM_EACH_118(M, __VA_ARGS__)
#define TAVIX_MM_EACH_120(M, x, ...) M(x) TAVIX_MM_EACH_119(M, __VA_ARGS__)
#define TAVIX_MM_EACH_121(M, x, ...) M(x) TAVIX_MM_EACH_120(M, __VA_ARGS__)
#define TAVIX_MM_EACH_122(M, x, ...) M(x) TAVIX_MM_EACH_121(M, __VA_ARGS__)
#define TAVIX_MM_EACH_123(M, x, ...) M(x) TAVIX_MM_EACH_122(M, __VA_ARGS__)
#define TAVIX_MM_EACH_124(M, x, ...) M(x) TAVIX_MM_EACH_123(M, __VA_ARGS__)
#define TAVIX_MM_EACH_125(M, x, ...) M(x) TAVIX_MM_EACH_124(M, __VA_ARGS__)
#define TAVIX_MM_EACH_126(M, x, ...) M(x) TAVIX_MM_EACH_125(M, __VA_ARGS__)
#define TAVIX_MM_EACH_127(M, x, ...) M(x) TAVIX_MM_EACH_126(M, __VA_ARGS__)
#define TAVIX_MM_EACH_128(M, x, ...) M(x) TAVIX_MM_EACH_127(M, __VA_ARGS__)
#define TAVIX_MM_EACH_129(M, x, ...) M(x) TAVIX_MM_EACH_128(M, __VA_ARGS__)
#define TAVIX_MM_EACH_130(M, x, ...) M(x) TAVIX_MM_EACH_129(M, __VA_ARGS__)
#define TAVIX_MM_EACH_131(M, x, ...) M(x) TAVIX_MM_EACH_130(M, __VA_ARGS__)
#define TAVIX_MM_EACH_132(M, x, ...) M(x) TAVIX_MM_EACH_131(M, __VA_ARGS__)
#define TAVIX_MM_EACH_133(M, x, ...) M(x) TAVIX_MM_EACH_132(M, __VA_ARGS__)
#define TAVIX_MM_EACH_134(M, x, ...) M(x) TAVIX_MM_EACH_133(M, __VA_ARGS__)
#define TAVIX_MM_EACH_135(M, x, ...) M(x) TAVIX_MM_EACH_134(M, __VA_ARGS__)
#define TAVIX_MM_EACH_136(M, x, ...) M(x) TAVIX_MM_EACH_135(M, __VA_ARGS__)
#define TAVIX_MM_EACH_137(M, x, ...) M(x) TAVIX_MM_EACH_136(M, __VA_ARGS__)
#define TAVIX_MM_EACH_138(M, x, ...) M(x) TAVIX_MM_EACH_137(M, __VA_ARGS__)
#define TAVIX_MM_EACH_139(M, x, ...) M(x) TAVIX_MM_EACH_138(M, __VA_ARGS__)
#define TAVIX_MM_EACH_140(M, x, ...) M(x) TAVIX_MM_EACH_139(M, __VA_ARGS__)
#define TAVIX_MM_EACH_141(M, x, ...) M(x) TAVIX_MM_EACH_140(M, __VA_ARGS__)
#define TAVIX_MM_EACH_142(M, x, ...) M(x) TAVIX_MM_EACH_141(M, __VA_ARGS__)
#define TAVIX_MM_EACH_143(M, x, ...) M(x) TAVIX_MM_EACH_142(M, __VA_ARGS__)
#define TAVIX_MM_EACH_144(M, x, ...) M(x) TAVIX_MM_EACH_143(M, __VA_ARGS__)
#define TAVIX_MM_EACH_145(M, x, ...) M(x) TAVIX_MM_EACH_144(M, __VA_ARGS__)
#define TAVIX_MM_EACH_146(M, x, ...) M(x) TAVIX_MM_EACH_145(M, __VA_ARGS__)
#define TAVIX_MM_EACH_147(M, x, ...) M(x) TAVIX_MM_EACH_146(M, __VA_ARGS__)
#define TAVIX_MM_EACH_148(M, x, ...) M(x) TAVIX_MM_EACH_147(M, __VA_ARGS__)
#define TAVIX_MM_EACH_149(M, x, ...) M(x) TAVIX_MM_EACH_148(M, __VA_ARGS__)
#define TAVIX_MM_EACH_150(M, x, ...) M(x) TAVIX_MM_EACH_149(M, __VA_ARGS__)
#define TAVIX_MM_EACH_151(M, x, ...) M(x) TAVIX_MM_EACH_150(M, __VA_ARGS__)
#define TAVIX_MM_EACH_152(M, x, ...) M(x) TAVIX_MM_EACH_151(M, __VA_ARGS__)
#define TAVIX_MM_EACH_153(M, x, ...) M(x) TAVIX_MM_EACH_152(M, __VA_ARGS__)
#define TAVIX_MM_EACH_154(M, x, ...) M(x) TAVIX_MM_EACH_153(M, __VA_ARGS__)
#define TAVIX_MM_EACH_155(M, x, ...) M(x) TAVIX_MM_EACH_154(M, __VA_ARGS__)
#define TAVIX_MM_EACH_156(M, x, ...) M(x) TAVIX_MM_EACH_155(M, __VA_ARGS__)
#define TAVIX_MM_EACH_157(M, x, ...) M(x) TAVIX_MM_EACH_156(M, __VA_ARGS__)
#define TAVIX_MM_EACH_158(M, x, ...) M(x) TAVIX_MM_EACH_157(M, __VA_ARGS__)
#define TAVIX_MM_EACH_159(M, x, ...) M(x) TAVIX_MM_EACH_158(M, __VA_ARGS__)
#define TAVIX_MM_EACH_160(M, x, ...) M(x) TAVIX_MM_EACH_159(M, __VA_ARGS__)
#define TAVIX_MM_EACH_161(M, x, ...) M(x) TAVIX_MM_EACH_160(M, __VA_ARGS__)
#define TAVIX_MM_EACH_162(M, x, ...) M(x) TAVIX_MM_EACH_161(M, __VA_ARGS__)
#define TAVIX_MM_EACH_163(M, x, ...) M(x) TAVIX_MM_EACH_162(M, __VA_ARGS__)
#define TAVIX_MM_EACH_164(M, x, ...) M(x) TAVIX_MM_EACH_163(M, __VA_ARGS__)
#define TAVIX_MM_EACH_165(M, x, ...) M(x) TAVIX_MM_EACH_164(M, __VA_ARGS__)
#define TAVIX_MM_EACH_166(M, x, ...) M(x) TAVIX_MM_EACH_165(M, __VA_ARGS__)
#define TAVIX_MM_EACH_167(M, x, ...) M(x) TAVIX_MM_EACH_166(M, __VA_ARGS__)
#define TAVIX_MM_EACH_168(M, x, ...) M(x) TAVIX_MM_EACH_167(M, __VA_ARGS__)
#define TAVIX_MM_EACH_169(M, x, ...) M(x) TAVIX_MM_EACH_168(M, __VA_ARGS__)
#define TAVIX_MM_EACH_170(M, x, ...) M(x) TAVIX_MM_EACH_169(M, __VA_ARGS__)
#define TAVIX_MM_EACH_171(M, x, ...) M(x) TAVIX_MM_EACH_170(M, __VA_ARGS__)
#define TAVIX_MM_EACH_172(M, x, ...) M(x) TAVIX_MM_EACH_171(M, __VA_ARGS__)
#define TAVIX_MM_EACH_173(M, x, ...) M(x) TAVIX_MM_EACH_172(M, __VA_ARGS__)
#define TAVIX_MM_EACH_174(M, x, ...) M(x) TAVIX_MM_EACH_173(M, __VA_ARGS__)
#define TAVIX_MM_EACH_175(M, x, ...) M(x) TAVIX_MM_EACH_174(M, __VA_ARGS__)
#define TAVIX_MM_EACH_176(M, x, ...) M(x) TAVIX_MM_EACH_175(M, __VA_ARGS__)
#define TAVIX_MM_EACH_177(M, x, ...) M(x) TAVIX_MM_EACH_176(M, __VA_ARGS__)
#define TAVIX_MM_EACH_178(M, x, ...) M(x) TAVIX_MM_EACH_177(M, __VA_ARGS__)
#define TAVIX_MM_EACH_179(M, x, ...) M(x) TAVIX_MM_EACH_178(M, __VA_ARGS__)
#define TAVIX_MM_EACH_180(M, x, ...) M(x) TAVIX_MM_EACH_179(M, __VA_ARGS__)
#define TAVIX_MM_EACH_181(M, x, ...) M(x) TAVIX_MM_EACH_180(M, __VA_ARGS__)
#define TAVIX_MM_EACH_182(M, x, ...) M(x) TAVIX_MM_EACH_181(M, __VA_ARGS__)
#define TAVIX_MM_EACH_183(M, x, ...) M(x) TAVIX_MM_EACH_182(M, __VA_ARGS__)
#define TAVIX_MM_EACH_184(M, x, ...) M(x) TAVIX_MM_EACH_183(M, __VA_ARGS__)
#define TAVIX_MM_EACH_185(M, x, ...) M(x) TAVIX_MM_EACH_184(M, __VA_ARGS__)
#define TAVIX_MM_EACH_186(M, x, ...) M(x) TAVIX_MM_EACH_185(M, __VA_ARGS__)
#define TAVIX_MM_EACH_187(M, x, ...) M(x) TAVIX_MM_EACH_186(M, __VA_ARGS__)
#define TAVIX_MM_EACH_188(M, x, ...) M(x) TAVIX_MM_EACH_187(M, __VA_ARGS__)
#define TAVIX_MM_EACH_189(M, x, ...) M(x) TAVIX_MM_EACH_188(M, __VA_ARGS__)
#define TAVIX_MM_EACH_190(M, x, ...) M(x) TAVIX_MM_EACH_189(M, __VA_ARGS__)
#define TAVIX_MM_EACH_191(M, x, ...) M(x) TAVIX_MM_EACH_190(M, __VA_ARGS__)
#define TAVIX_MM_EACH_192(M, x, ...) M(x) TAVIX_MM_EACH_191(M, __VA_ARGS__)
#define TAVIX_MM_EACH_193(M, x, ...) M(x) TAVIX_MM_EACH_192(M, __VA_ARGS__)
#define TAVIX_MM_EACH_194(M, x, ...) M(x) TAVIX_MM_EACH_193(M, __VA_ARGS__)
#define TAVIX_MM_EACH_195(M, x, ...) M(x) TAVIX_MM_EACH_194(M, __VA_ARGS__)
#define TAVIX_MM_EACH_196(M, x, ...) M(x) TAVIX_MM_EACH_195(M, __VA_ARGS__)
#define TAVIX_MM_EACH_197(M, x, ...) M(x) TAVIX_MM_EACH_196(M, __VA_ARGS__)
#define TAVIX_MM_EACH_198(M, x, ...) M(x) TAVIX_MM_EACH_197(M, __VA_ARGS__)
#define TAVIX_MM_EACH_199(M, x, ...) M(x) TAVIX_MM_EACH_198(M, __VA_ARGS__)
#define TAVIX_MM_EACH_200(M, x, ...) M(x) TAVIX_MM_EACH_199(M, __VA_ARGS__)
#define TAVIX_MM_EACH_201(M, x, ...) M(x) TAVIX_MM_EACH_200(M, __VA_ARGS__)
#define TAVIX_MM_EACH_202(M, x, ...) M(x) TAVIX_MM_EACH_201(M, __VA_ARGS__)
#define TAVIX_MM_EACH_203(M, x, ...) M(x) TAVIX_MM_EACH_202(M, __VA_ARGS__)
#define TAVIX_MM_EACH_204(M, x, ...) M(x) TAVIX_MM_EACH_203(M, __VA_ARGS__)
#define TAVIX_MM_EACH_205(M, x, ...) M(x) TAVIX_MM_EACH_204(M, __VA_ARGS__)
#define TAVIX_MM_EACH_206(M, x, ...) M(x) TAVIX_MM_EACH_205(M, __VA_ARGS__)
#define TAVIX_MM_EACH_207(M, x, ...) M(x) TAVIX_MM_EACH_206(M, __VA_ARGS__)
#define TAVIX_MM_EACH_208(M, x, ...) M(x) TAVIX_MM_EACH_207(M, __VA_ARGS__)
#define TAVIX_MM_EACH_209(M, x, ...) M(x) TAVIX_MM_EACH_208(M, __VA_ARGS__)
#define TAVIX_MM_EACH_210(M, x, ...) M(x) TAVIX_MM_EACH_209(M, __VA_ARGS__)
#define TAVIX_MM_EACH_211(M, x, ...) M(x) TAVIX_MM_EACH_210(M, __VA_ARGS__)
#define TAVIX_MM_EACH_212(M, x, ...) M(x) TAVIX_MM_EACH_211(M, __VA_ARGS__)
#define TAVIX_MM_EACH_213(M, x, ...) M(x) TAVIX_MM_EACH_212(M, __VA_ARGS__)
#define TAVIX_MM_EACH_214(M, x, ...) M(x) TAVIX_MM_EACH_213(M, __VA_ARGS__)
#define TAVIX_MM_EACH_215(M, x, ...) M(x) TAVIX_MM_EACH_214(M, __VA_ARGS__)
#define TAVIX_MM_EACH_216(M, x, ...) M(x) TAVIX_MM_EACH_215(M, __VA_ARGS__)
#define TAVIX_MM_EACH_217(M, x, ...) M(x) TAVIX_MM_EACH_216(M, __VA_ARGS__)
#define TAVIX_MM_EACH_218(M, x, ...) M(x) TAVIX_MM_EACH_217(M, __VA_ARGS__)
#define TAVIX_MM_EACH_219(M, x, ...) M(x) TAVIX_MM_EACH_218(M, __VA_ARGS__)
#define TAVIX_MM_EACH_220(M, x, ...) M(x) TAVIX_MM_EACH_219(M, __VA_ARGS__)
#define TAVIX_MM_EACH_221(M, x, ...) M(x) TAVIX_MM_EACH_220(M, __VA_ARGS__)
#define TAVIX_MM_EACH_222(M, x, ...) M(x) TAVIX_MM_EACH_221(M, __VA_ARGS__)
#define TAVIX_MM_EACH_223(M, x, ...) M(x) TAVIX_MM_EACH_222(M, __VA_ARGS__)
#define TAVIX_MM_EACH_224(M, x, ...) M(x) TAVIX_MM_EACH_223(M, __VA_ARGS__)
#define TAVIX_MM_EACH_225(M, x, ...) M(x) TAVIX_MM_EACH_224(M, __VA_ARGS__)
#define TAVIX_MM_EACH_226(M, x, ...) M(x) TAVIX_MM_EACH_225(M, __VA_ARGS__)
#define TAVIX_MM_EACH_227(M, x, ...) M(x) TAVIX_MM_EACH_226(M, __VA_ARGS__)
#define TAVIX_MM_EACH_228(M, x, ...) M(x) TAVIX_MM_EACH_227(M, __VA_ARGS__)
#define TAVIX_MM_EACH_229(M, x, ...) M(x) TAVIX_MM_EACH_228(M, __VA_ARGS__)
#define TAVIX_MM_EACH_230(M, x, ...) M(x) TAVIX_MM_EACH_229(M, __VA_ARGS__)
#define TAVIX_MM_EACH_231(M, x, ...) M(x) TAVIX_MM_EACH_230(M, __VA_ARGS__)
#define TAVIX_MM_EACH_232(M, x, ...) M(x) TAVIX_MM_EACH_231(M, __VA_ARGS__)
#define TAVIX_MM_EACH_233(M, x, ...) M(x) TAVIX_MM_EACH_232(M, __VA_ARGS__)
#define TAVIX_MM_EACH_234(M, x, ...) M(x) TAVIX_MM_EACH_233(M, __VA_ARGS__)
#define TAVIX_MM_EACH_235(M, x, ...) M(x) TAVIX_MM_EACH_234(M, __VA_ARGS__)
#define TAVIX_MM_EACH_236(M, x, ...) M(x) TAVIX_MM_EACH_235(M, __VA_ARGS__)
#define TAVIX_MM_EACH_237(M, x, ...) M(x) TAVIX_MM_EACH_236(M, __VA_ARGS__)
#define TAVIX_MM_EACH_238(M, x, ...) M(x) TAVIX_MM_EACH_237(M, __VA_ARGS__)
#define TAVIX_MM_EACH_239(M, x, ...) M(x) TAVIX_MM_EACH_238(M, __VA_ARGS__)
#define TAVIX_MM_EACH_240(M, x, ...) M(x) TAVIX_MM_EACH_239(M, __VA_ARGS__)
#define TAVIX_MM_EACH_241(M, x, ...) M(x) TAVIX_MM_EACH_240(M, __VA_ARGS__)
#define TAVIX_MM_EACH_242(M, x, ...) M(x) TAVIX_MM_EACH_241(M, __VA_ARGS__)
#define TAVIX_MM_EACH_243(M, x, ...) M(x) TAVIX_MM_EACH_242(M, __VA_ARGS__)
#define TAVIX_MM_EACH_244(M, x, ...) M(x) TAVIX_MM_EACH_243(M, __VA_ARGS__)
#define TAVIX_MM_EACH_245(M, x, ...) M(x) TAVIX_MM_EACH_244(M, __VA_ARGS__)
#define TAVIX_MM_EACH_246(M, x, ...) M(x) TAVIX_MM_EACH_245(M, __VA_ARGS__)
#define TAVIX_MM_EACH_247(M, x, ...) M(x) TAVIX_MM_EACH_246(M, __VA_ARGS__)
#define TAVIX_MM_EACH_248(M, x, ...) M(x) TAVIX_MM_EACH_247(M, __VA_ARGS__)
#define TAVIX_MM_EACH_249(M, x, ...) M(x) TAVIX_MM_EACH_248(M, __VA_ARGS__)
#define TAVIX_MM_EACH_250(M, x, ...) M(x) TAVIX_MM_EACH_249(M, __VA_ARGS__)
#define TAVIX_MM_EACH_251(M, x, ...) M(x) TAVIX_MM_EACH_250(M, __VA_ARGS__)
#define TAVIX_MM_EACH_252(M, x, ...) M(x) TAVIX_MM_EACH_251(M, __VA_ARGS__)
#define TAVIX_MM_EACH_253(M, x, ...) M(x) TAVIX_MM_EACH_252(M, __VA_ARGS__)
#define TAVIX_MM_EACH_254(M, x, ...) M(x) TAVIX_MM_EACH_253(M, __VA_ARGS__)
#define TAVIX_MM_EACH_255(M, x, ...) M(x) TAVIX_MM_EACH_254(M, __VA_ARGS__)
#define TAVIX_MM_EACH_256(M, x, ...) M(x) TAVIX_MM_EACH_255(M, __VA_ARGS__)
#define TAVIX_MM_EACH_257(M, x, ...) M(x) TAVIX_MM_EACH_256(M, __VA_ARGS__)
#define TAVIX_MM_EACH_258(M, x, ...) M(x) TAVIX_MM_EACH_257(M, __VA_ARGS__)
#define TAVIX_MM_EACH_259(M, x, ...) M(x) TAVIX_MM_EACH_258(M, __VA_ARGS__)
#define TAVIX_MM_EACH_260(M, x, ...) M(x) TAVIX_MM_EACH_259(M, __VA_ARGS__)
#define TAVIX_MM_EACH_261(M, x, ...) M(x) TAVIX_MM_EACH_260(M, __VA_ARGS__)
#define TAVIX_MM_EACH_262(M, x, ...) M(x) TAVIX_MM_EACH_261(M, __VA_ARGS__)
#define TAVIX_MM_EACH_263(M, x, ...) M(x) TAVIX_MM_EACH_262(M, __VA_ARGS__)
#define TAVIX_MM_EACH_264(M, x, ...) M(x) TAVIX_MM_EACH_263(M, __VA_ARGS__)
#define TAVIX_MM_EACH_265(M, x, ...) M(x) TAVIX_MM_EACH_264(M, __VA_ARGS__)
#define TAVIX_MM_EACH_266(M, x, ...) M(x) TAVIX_MM_EACH_265(M, __VA_ARGS__)
#define TAVIX_MM_EACH_267(M, x, ...) M(x) TAVIX_MM_EACH_266(M, __VA_ARGS__)
#define TAVIX_MM_EACH_268(M, x, ...) M(x) TAVIX_MM_EACH_267(M, __VA_ARGS__)
#define TAVIX_MM_EACH_269(M, x, ...) M(x) TAVIX_MM_EACH_268(M, __VA_ARGS__)
#define TAVIX_MM_EACH_270(M, x, ...) M(x) TAVIX_MM_EACH_269(M, __VA_ARGS__)
#define TAVIX_MM_EACH_271(M, x, ...) M(x) TAVIX_MM_EACH_270(M, __VA_ARGS__)
#define TAVIX_MM_EACH_272(M, x, ...) M(x) TAVIX_MM_EACH_271(M, __VA_ARGS__)
#define TAVIX_MM_EACH_273(M, x, ...) M(x) TAVIX_MM_EACH_272(M, __VA_ARGS__)
#define TAVIX_MM_EACH_274(M, x, ...) M(x) TAVIX_MM_EACH_273(M, __VA_ARGS__)
#define TAVIX_MM_EACH_275(M, x, ...) M(x) TAVIX_MM_EACH_274(M, __VA_ARGS__)
#define TAVIX_MM_EACH_276(M, x, ...) M(x) TAVIX_MM_EACH_275(M, __VA_ARGS__)
#define TAVIX_MM_EACH_277(M, x, ...) M(x) TAVIX_MM_EACH_276(M, __VA_ARGS__)
#define TAVIX_MM_EACH_278(M, x, ...) M(x) TAVIX_MM_EACH_277(M, __VA_ARGS__)
#define TAVIX_MM_EACH_279(M, x, ...) M(x) TAVIX_MM_EACH_278(M, __VA_ARGS__)
#define TAVIX_MM_EACH_280(M, x, ...) M(x) TAVIX_MM_EACH_279(M, __VA_ARGS__)
#define TAVIX_MM_EACH_281(M, x, ...) M(x) TAVIX_MM_EACH_280(M, __VA_ARGS__)
#define TAVIX_MM_EACH_282(M, x, ...) M(x) TAVIX_MM_EACH_281(M, __VA_ARGS__)
#define TAVIX_MM_EACH_283(M, x, ...) M(x) TAVIX_MM_EACH_282(M, __VA_ARGS__)
#define TAVIX_MM_EACH_284(M, x, ...) M(x) TAVIX_MM_EACH_283(M, __VA_ARGS__)
#define TAVIX_MM_EACH_285(M, x, ...) M(x) TAVIX_MM_EACH_284(M, __VA_ARGS__)
#define TAVIX_MM_EACH_286(M, x, ...) M(x) TAVIX_MM_EACH_285(M, __VA_ARGS__)
#define TAVIX_MM_EACH_287(M, x, ...) M(x) TAVIX_MM_EACH_286(M, __VA_ARGS__)
#define TAVIX_MM_EACH_288(M, x, ...) M(x) TAVIX_MM_EACH_287(M, __VA_ARGS__)
#define TAVIX_MM_EACH_289(M, x, ...) M(x) TAVIX_MM_EACH_288(M, __VA_ARGS__)
#define TAVIX_MM_EACH_290(M, x, ...) M(x) TAVIX_MM_EACH_289(M, __VA_ARGS__)
#define TAVIX_MM_EACH_291(M, x, ...) M(x) TAVIX_MM_EACH_290(M, __VA_ARGS__)
#define TAVIX_MM_EACH_292(M, x, ...) M(x) TAVIX_MM_EACH_291(M, __VA_ARGS__)
#define TAVIX_MM_EACH_293(M, x, ...) M(x) TAVIX_MM_EACH_292(M, __VA_ARGS__)
#define TAVIX_MM_EACH_294(M, x, ...) M(x) TAVIX_MM_EACH_293(M, __VA_ARGS__)
#define TAVIX_MM_EACH_295(M, x, ...) M(x) TAVIX_MM_EACH_294(M, __VA_ARGS__)
#define TAVIX_MM_EACH_296(M, x, ...) M(x) TAVIX_MM_EACH_295(M, __VA_ARGS__)
#define TAVIX_MM_EACH_297(M, x, ...) M(x) TAVIX_MM_EACH_296(M, __VA_ARGS__)
#define TAVIX_MM_EACH_298(M, x, ...) M(x) TAVIX_MM_EACH_297(M, __VA_ARGS__)
#define TAVIX_MM_EACH_299(M, x, ...) M(x) TAVIX_MM_EACH_298(M, __VA_ARGS__)
#define TAVIX_MM_EACH_300(M, x, ...) M(x) TAVIX_MM_EACH_299(M, __VA_ARGS__)
#define TAVIX_MM_EACH_301(M, x, ...) M(x) TAVIX_MM_EACH_300(M, __VA_ARGS__)
#define TAVIX_MM_EACH_302(M, x, ...) M(x) TAVIX_MM_EACH_301(M, __VA_ARGS__)
#define TAVIX_MM_EACH_303(M, x, ...) M(x) TAVIX_MM_EACH_302(M, __VA_ARGS__)
#define TAVIX_MM_EACH_304(M, x, ...) M(x) TAVIX_MM_EACH_303(M, __VA_ARGS__)
#define TAVIX_MM_EACH_305(M, x, ...) M(x) TAVIX_MM_EACH_304(M, __VA_ARGS__)
#define TAVIX_MM_EACH_306(M, x, ...) M(x) TAVIX_MM_EACH_305(M, __VA_ARGS__)
#define TAVIX_MM_EACH_307(M, x, ...) M(x) TAVIX_MM_EACH_306(M, __VA_ARGS__)
#define TAVIX_MM_EACH_308(M, x, ...) M(x) TAVIX_MM_EACH_307(M, __VA_ARGS__)
#define TAVIX_MM_EACH_309(M, x, ...) M(x) TAVIX_MM_EACH_308(M, __VA_ARGS__)
#define TAVIX_MM_EACH_310(M, x, ...) M(x) TAVIX_MM_EACH_309(M, __VA_ARGS__)
#define TAVIX_MM_EACH_311(M, x, ...) M(x) TAVIX_MM_EACH_310(M, __VA_ARGS__)
#define TAVIX_MM_EACH_312(M, x, ...) M(x) TAVIX_MM_EACH_311(M, __VA_ARGS__)
#define TAVIX_MM_EACH_313(M, x, ...) M(x) TAVIX_MM_EACH_312(M, __VA_ARGS__)
#define TAVIX_MM_EACH_314(M, x, ...) M(x) TAVIX_MM_EACH_313(M, __VA_ARGS__)
#define TAVIX_MM_EACH_315(M, x, ...) M(x) TAVIX_MM_EACH_314(M, __VA_ARGS__)
#define TAVIX_MM_EACH_316(M, x, ...) M(x) TAVIX_MM_EACH_315(M, __VA_ARGS__)
#define TAVIX_MM_EACH_317(M, x, ...) M(x) TAVIX_MM_EACH_316(M, __VA_ARGS__)
#define TAVIX_MM_EACH_318(M, x, ...) M(x) TAVIX_MM_EACH_317(M, __VA_ARGS__)
#define TAVIX_MM_EACH_319(M, x, ...) M(x) TAVIX_MM_EACH_318(M, __VA_ARGS__)
#define TAVIX_MM_EACH_320(M, x, ...) M(x) TAVIX_MM_EACH_319(M, __VA_ARGS__)
// clang-format on
