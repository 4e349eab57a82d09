// The layout check on layouts written out by hand, one case of each fault;
// LayoutGap/ shows it stopping the runtime's start on a managed class whose
// member list leaves out a data member.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace
{
// A value type laid out with padding: a at 0, b at 8, c at 16; 24 bytes.
struct Sample
{
    int32_t a;
    int64_t b;
    int8_t c;
};

const ScriptingLayout kSampleLayout{"Tests", "Sample", sizeof(Sample), alignof(Sample), 0, 0};

ScriptingLayoutPart PartA()
{
    return {offsetof(Sample, a), 4, 4, "a"};
}
ScriptingLayoutPart PartB()
{
    return {offsetof(Sample, b), 8, 8, "b"};
}
ScriptingLayoutPart PartC()
{
    return {offsetof(Sample, c), 1, 1, "c"};
}

void Check(const ScriptingLayout& layout, std::vector<ScriptingLayoutPart> parts)
{
    ScriptingCheckLayout(layout, parts.data(), static_cast<int>(parts.size()));
}
}  // namespace

TEST(ManagedLayoutCheck, EveryFieldRegisteredInOrderPasses)
{
    Check(kSampleLayout, {PartA(), PartB(), PartC()});
    // A class: an interface part right after a 16-byte parent, then a field.
    Check({"Tests", "Shape", 32, 8, 9, 16}, {{24, 4, 4, "sides"}, {16, 8, 8, nullptr}});
    // A field inside the parent's tail padding.
    Check({"Tests", "Tail", 24, 8, 17, 24}, {{20, 4, 4, "extra"}});
    Check({"Tests", "Empty", 1, 1, 0, 0}, {});
    // An interface and the interface it inherits share one subobject.
    Check({"Tests", "Group", 40, 8, 9, 16},
          {{16, 8, 8, nullptr}, {24, 8, 8, nullptr}, {24, 8, 8, nullptr}, {32, 4, 4, "count"}});
}

TEST(ManagedLayoutCheck, AForgottenFieldIsNamedByItsNeighbours)
{
    struct Case
    {
        const char* name;
        std::vector<ScriptingLayoutPart> parts;
        const char* message;
    } cases[] = {
        {"first", {PartB(), PartC()}, "'\\(the parent\\)' and 'b'"},
        {"middle", {PartA(), PartC()}, "'a' and 'c'"},
        {"last", {PartA(), PartB()}, "'b' and '\\(the end\\)'"},
        {"all", {}, "no field is registered"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(Check(kSampleLayout, c.parts),
                     std::string("Managed class Tests.Sample: .*") + c.message);
    }
}

TEST(ManagedLayoutCheck, FieldsOutOfDeclarationOrderAreNamed)
{
    EXPECT_DEATH(Check(kSampleLayout, {PartB(), PartA(), PartC()}),
                 "Managed class Tests.Sample: field 'b' is registered before 'a' but follows it");
}
