// The managed classes as the runtime reads them after start-up, every class of
// the engine and the game, against the list checked in beside this test: the
// names, assemblies, namespaces, fields (order, types, flags) and methods
// (order, signatures, flags, virtual slots) that stored files and scripts rely
// on. A class that is added or changed on purpose changes the list with it:
// TAVIX_WRITE_MANAGED_CLASSES=<file> writes the current list there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptRuntimeMetadata.h"

namespace
{
std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

std::string TypeName(const ScriptingClass* klass)
{
    if (klass == nullptr)
        return "?";
    if ((klass->flags & kScriptingClassArray) != 0)
        return TypeName(klass->elementClass) + "[]";
    std::string name = klass->nameSpace != nullptr && *klass->nameSpace != '\0'
                           ? std::string(klass->nameSpace) + "." + klass->name
                           : std::string(klass->name);
    if (klass->genericArgumentCount > 0)
    {
        name += "<";
        for (int32_t i = 0; i < klass->genericArgumentCount; ++i)
            name += (i > 0 ? "," : "") + TypeName(klass->genericArguments[i]);
        name += ">";
    }
    return name;
}

std::string TypeName(const ScriptingType* type)
{
    return type == nullptr ? "void" : TypeName(type->klass);
}

std::string Attributes(const ScriptingAttribute* attributes, int32_t count)
{
    std::string text;
    for (int32_t i = 0; i < count; ++i)
        text += " [" + TypeName(attributes[i].klass) + "]";
    return text;
}

void DescribeClass(const ScriptingClass* klass, std::ostream& out)
{
    out << "class " << klass->image->name << " " << TypeName(klass) << " kind=" << klass->kind
        << " typeFlags=" << Hex(klass->typeFlags)
        << " parent=" << (klass->parent != nullptr ? TypeName(klass->parent) : "-")
        << (klass->classInitializer != nullptr ? " cctor" : "")
        << Attributes(klass->attributes, klass->attributeCount) << "\n";
    for (int32_t i = 0; i < klass->interfaceCount; ++i)
        out << "  implements " << TypeName(klass->interfaces[i].interfaceClass) << "\n";
    for (int32_t i = 0; i < klass->fieldCount; ++i)
    {
        const ScriptingField& field = klass->fields[i];
        out << "  field " << field.name << " : " << TypeName(field.type)
            << " flags=" << Hex(field.flags) << Attributes(field.attributes, field.attributeCount)
            << "\n";
    }
    for (int32_t i = 0; i < klass->methodCount; ++i)
    {
        const ScriptingMethod* method = klass->methods[i];
        if ((method->runtimeFlags & kScriptingMethodInterfaceThunk) != 0)
            continue;  // made by the runtime, not by the class
        out << "  method " << method->name << "(";
        for (int32_t p = 0; p < method->parameterCount; ++p)
        {
            out << (p > 0 ? "," : "") << TypeName(method->parameterTypes[p]);
            if ((method->byRefMask & (1u << p)) != 0)
                out << "&";
        }
        out << ") : " << TypeName(method->returnType) << " flags=" << Hex(method->flags)
            << " runtime=" << method->runtimeFlags << " slot=" << method->virtualSlot
            << Attributes(method->attributes, method->attributeCount) << "\n";
    }
}

// Every class that a registration block made (generic instances, which are
// made on first use, and the runtime's own array classes aside).
std::string DescribeRegistry()
{
    std::vector<std::string> images;
    for (int32_t i = 0; i < ScriptRuntimeImageCount(); ++i)
        images.push_back(ScriptRuntimeGetImage(i)->name);
    std::sort(images.begin(), images.end());
    std::ostringstream out;
    for (const std::string& imageName : images)
    {
        const ScriptingImage* image = ScriptRuntimeFindImage(imageName.c_str());
        for (int32_t c = 0; c < image->classCount; ++c)
        {
            const ScriptingClass* klass = image->classes[c];
            if (klass->registration == nullptr || klass->registration->genericInstance)
                continue;
            DescribeClass(klass, out);
        }
    }
    return out.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The class line above a line of the list, to name where a difference lies.
std::string ClassOf(const std::vector<std::string>& lines, size_t index)
{
    for (size_t i = std::min(index, lines.size() - 1) + 1; i-- > 0;)
        if (lines[i].rfind("class ", 0) == 0)
            return lines[i];
    return "(before the first class)";
}

TEST(ManagedRegistry, EveryClassReadsAsTheCheckedInList)
{
    const std::string actual = DescribeRegistry();
    if (const char* path = std::getenv("TAVIX_WRITE_MANAGED_CLASSES"))
        std::ofstream(path) << actual;

    std::ifstream file(TAVIX_MANAGED_CLASSES_LIST);
    ASSERT_TRUE(file) << "no list at " << TAVIX_MANAGED_CLASSES_LIST;
    std::stringstream expected;
    expected << file.rdbuf();

    const std::vector<std::string> want = Lines(expected.str());
    const std::vector<std::string> got = Lines(actual);
    ASSERT_FALSE(got.empty());
    int reported = 0;
    size_t i = 0;
    for (; i < std::min(want.size(), got.size()) && reported < 20; ++i)
        if (want[i] != got[i])
        {
            ADD_FAILURE() << "in " << ClassOf(want, i) << "\n  expected: " << want[i]
                          << "\n  actual:   " << got[i];
            ++reported;
        }
    EXPECT_EQ(want.size(), got.size()) << "the lists differ in length; first line past the "
                                          "shorter one: "
                                       << (want.size() > got.size()   ? want[got.size()]
                                           : got.size() > want.size() ? got[want.size()]
                                                                      : std::string());
}
}  // namespace
