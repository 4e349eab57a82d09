/*
 * Registers the FieldTests enums, structs and script classes under the assembly name
 * "Assembly-Game" and defines the few methods and statics they need. Each class registration is
 * given the same member list that the class body expands, so a field added to a list reaches both
 * its declaration and its registration. The callback methods append text to one shared log, which
 * lets a test compare the order of calls on a script and its nested part.
 */
#include "Runtime/ScriptFields/Tests/ScriptFieldTestClasses.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace FieldTests
{
TAVIX_MANAGED_ENUM_METADATA(SmallEnum, "Assembly-Game", "FieldTests", "SmallEnum");
TAVIX_MANAGED_ENUM_METADATA(IntEnum, "Assembly-Game", "FieldTests", "IntEnum");
TAVIX_MANAGED_ENUM_METADATA(LongEnum, "Assembly-Game", "FieldTests", "LongEnum");

TAVIX_MANAGED_CLASS_REGISTRATION(Point, "Assembly-Game", "FieldTests", "Point",
                                 FIELD_TESTS_POINT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Segment, "Assembly-Game", "FieldTests", "Segment",
                                 SEGMENT_MEMBERS);

void Inner::ctor()
{
    // A nonzero start value tells an object that ran this constructor from one whose memory was
    // merely zeroed; label is left as it was.
    value = 7;
}

TAVIX_MANAGED_CLASS_REGISTRATION(Inner, "Assembly-Game", "FieldTests", "Inner", INNER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Outer, "Assembly-Game", "FieldTests", "Outer", OUTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Node, "Assembly-Game", "FieldTests", "Node",
                                 FIELD_TESTS_NODE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(AbstractThing, "Assembly-Game", "FieldTests", "AbstractThing",
                                 ABSTRACT_THING_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(NotSerializable, "Assembly-Game", "FieldTests", "NotSerializable",
                                 NOT_SERIALIZABLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(EveryKind, "Assembly-Game", "FieldTests", "EveryKind",
                                 EVERY_KIND_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(References, "Assembly-Game", "FieldTests", "References",
                                 REFERENCES_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Sequences, "Assembly-Game", "FieldTests", "Sequences",
                                 SEQUENCES_MEMBERS);

// The Static entries of FILTER_SUBJECT_MEMBERS declare these two, so each needs a definition
// outside the class; both start at 0. The const mark on s_Constant is a metadata flag, and the C++
// variable stays writable.
int32_t FilterSubject::s_Static;
int32_t FilterSubject::s_Constant;

TAVIX_MANAGED_CLASS_REGISTRATION(FilterSubject, "Assembly-Game", "FieldTests", "FilterSubject",
                                 FILTER_SUBJECT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(PrivateBase, "Assembly-Game", "FieldTests", "PrivateBase",
                                 PRIVATE_BASE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(PrivateDerived, "Assembly-Game", "FieldTests", "PrivateDerived",
                                 PRIVATE_DERIVED_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(CycleA, "Assembly-Game", "FieldTests", "CycleA", CYCLE_A_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(CycleB, "Assembly-Game", "FieldTests", "CycleB", CYCLE_B_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(CycleHolder, "Assembly-Game", "FieldTests", "CycleHolder",
                                 CYCLE_HOLDER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Deep9, "Assembly-Game", "FieldTests", "Deep9", DEEP9_MEMBERS);
// #N turns the number into text that joins "Deep": for 8 this registers the type Deep8 under the
// name "Deep8".
#define FIELD_TESTS_DEEP_STRUCT_METADATA(N)                                                        \
    TAVIX_MANAGED_CLASS_REGISTRATION(Deep##N, "Assembly-Game", "FieldTests", "Deep" #N,            \
                                     FIELD_TESTS_DEEP_STRUCT_MEMBERS);
FIELD_TESTS_DEEP_STRUCT_METADATA(8)
FIELD_TESTS_DEEP_STRUCT_METADATA(7)
FIELD_TESTS_DEEP_STRUCT_METADATA(6)
FIELD_TESTS_DEEP_STRUCT_METADATA(5)
FIELD_TESTS_DEEP_STRUCT_METADATA(4)
FIELD_TESTS_DEEP_STRUCT_METADATA(3)
FIELD_TESTS_DEEP_STRUCT_METADATA(2)
FIELD_TESTS_DEEP_STRUCT_METADATA(1)
FIELD_TESTS_DEEP_STRUCT_METADATA(0)
#undef FIELD_TESTS_DEEP_STRUCT_METADATA

TAVIX_MANAGED_CLASS_REGISTRATION(DeepStructs, "Assembly-Game", "FieldTests", "DeepStructs",
                                 DEEP_STRUCTS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tree, "Assembly-Game", "FieldTests", "Tree", TREE_MEMBERS);

std::vector<std::string> WithCallbacks::s_Calls;

void Part::OnBeforeSerialize()
{
    // The counter belongs to this one part, while the log is shared; a part with value 4 adds
    // "part before 4".
    ++before;
    WithCallbacks::s_Calls.push_back("part before " + std::to_string(value));
}

void Part::OnAfterDeserialize()
{
    ++after;
    WithCallbacks::s_Calls.push_back("part after " + std::to_string(value));
}

TAVIX_MANAGED_CLASS_REGISTRATION(Part, "Assembly-Game", "FieldTests", "Part", PART_MEMBERS);

void WithCallbacks::OnBeforeSerialize()
{
    s_Calls.push_back("before " + std::to_string(value));
}

void WithCallbacks::OnAfterDeserialize()
{
    // Logs value as it stands at the call: "after 3" shows that 3 was already in the field when
    // the callback ran.
    s_Calls.push_back("after " + std::to_string(value));
}

TAVIX_MANAGED_CLASS_REGISTRATION(WithCallbacks, "Assembly-Game", "FieldTests", "WithCallbacks",
                                 WITH_CALLBACKS_MEMBERS);
}  // namespace FieldTests
