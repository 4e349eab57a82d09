/*
 * Checks how names are stored: as pointers into one constant block of common strings, or as
 * counted heap copies behind SharedName handles. The CommonStrings tests compare Find with fixed
 * offsets and with a plain scan of the block. The SharedName tests then compare pointers and read
 * the header in front of a heap copy, because equal text alone would not show whether storage was
 * shared, reused or copied. The closing NamedObject test sees the same behaviour through an
 * object's name and its memory label.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/ObjectModel/Tests/TestClasses.h"
#include "Runtime/Serialize/CommonStrings.h"
#include "Runtime/Serialize/SharedName.h"

namespace
{
// A heap copy's header: share count in bits 0-15, memory label in bits 16-31.
uint32_t HeaderOf(const SharedName& name)
{
    // Meaningful for a heap copy only. The four bytes before a common string belong to its
    // neighbours in the block, so callers rule that case out first.
    uint32_t header;
    std::memcpy(&header, name.c_str() - sizeof(uint32_t), sizeof(header));
    return header;
}

TEST(CommonStrings, OffsetsAreFixed)
{
    // Data files name common strings by these offsets.
    struct Case
    {
        // Each offset is the previous one plus the previous text's length and its terminator:
        // "AABB" has 4 characters, so the next string starts at 5, and "AnimationClip" has 13, so
        // the one after starts at 5 + 14 = 19. Inserting or renaming an entry shifts all that
        // follow it.
        int offset;
        const char* text;
    } cases[] = {
        {0, "AABB"},
        {5, "AnimationClip"},
        {19, "AnimationCurve"},
        {34, "AnimationState"},
        {49, "Array"},
        {55, "Base"},
        {60, "BitField"},
        {69, "bitset"},
        {76, "bool"},
        {81, "char"},
        {86, "ColorRGBA"},
        {96, "Component"},
        {106, "data"},
        {111, "deque"},
        {117, "double"},
        {124, "dynamic_array"},
        {138, "FastPropertyName"},
        {155, "first"},
        {161, "float"},
        {167, "Font"},
        {172, "GameObject"},
        {183, "Generic Mono"},
        {196, "GradientNEW"},
        {208, "GUID"},
        {213, "GUIStyle"},
        {222, "int"},
        {226, "list"},
        {231, "long long"},
        {241, "map"},
        {245, "Matrix4x4f"},
        {256, "MdFour"},
        {263, "MonoBehaviour"},
        {277, "MonoScript"},
        {288, "m_ByteSize"},
        {299, "m_Curve"},
        {307, "m_EditorClassIdentifier"},
        {331, "m_EditorHideFlags"},
        {349, "m_Enabled"},
        {359, "m_ExtensionPtr"},
        {374, "m_GameObject"},
        {387, "m_Index"},
        {395, "m_IsArray"},
        {405, "m_IsStatic"},
        {416, "m_MetaFlag"},
        {427, "m_Name"},
        {434, "m_ObjectHideFlags"},
        {452, "m_PrefabInternal"},
        {469, "m_PrefabParentObject"},
        {490, "m_Script"},
        {499, "m_StaticEditorFlags"},
        {519, "m_Type"},
        {526, "m_Version"},
        {536, "Object"},
        {543, "pair"},
        {548, "PPtr<Component>"},
        {564, "PPtr<GameObject>"},
        {581, "PPtr<Material>"},
        {596, "PPtr<MonoBehaviour>"},
        {616, "PPtr<MonoScript>"},
        {633, "PPtr<Object>"},
        {646, "PPtr<Prefab>"},
        {659, "PPtr<Sprite>"},
        {672, "PPtr<TextAsset>"},
        {688, "PPtr<Texture>"},
        {702, "PPtr<Texture2D>"},
        {718, "PPtr<Transform>"},
        {734, "Prefab"},
        {741, "Quaternionf"},
        {753, "Rectf"},
        {759, "RectInt"},
        {767, "RectOffset"},
        {778, "second"},
        {785, "set"},
        {789, "short"},
        {795, "size"},
        {800, "SInt16"},
        {807, "SInt32"},
        {814, "SInt64"},
        {821, "SInt8"},
        {827, "staticvector"},
        {840, "string"},
        {847, "TextAsset"},
        {857, "TextMesh"},
        {866, "Texture"},
        {874, "Texture2D"},
        {884, "Transform"},
        {894, "TypelessData"},
        {907, "UInt16"},
        {914, "UInt32"},
        {921, "UInt64"},
        {928, "UInt8"},
        {934, "unsigned int"},
        {947, "unsigned long long"},
        {966, "unsigned short"},
        {981, "vector"},
        {988, "Vector2f"},
        {997, "Vector3f"},
        {1006, "Vector4f"},
        {1015, "m_ScriptingClassIdentifier"},
        {1042, ""},
    };
    // Both sides are char pointers, so this compares addresses and not characters; the text is
    // streamed only to identify a failing case.
    for (const Case& c : cases)
        EXPECT_EQ(CommonStrings::Find(c.text), CommonStrings::kBlock + c.offset) << c.text;
    // The macro must give the same address as the lookup, since code compares names from either
    // source by pointer.
    EXPECT_EQ(CommonString(m_Name), CommonStrings::kBlock + 427);
    EXPECT_EQ(CommonString(Empty), CommonStrings::kBlock + 1042);
}

TEST(CommonStrings, FindIsExactAndKeepsBlockPointers)
{
    // A difference in case, an unknown word, a mere prefix and a null pointer all give null; the
    // null pointer must not be read.
    EXPECT_EQ(CommonStrings::Find("m_name"), nullptr);
    EXPECT_EQ(CommonStrings::Find("Player"), nullptr);
    EXPECT_EQ(CommonStrings::Find("m_Nam"), nullptr);
    EXPECT_EQ(CommonStrings::Find(nullptr), nullptr);
    // Offset 2 is "BB", the tail of "AABB" and not an entry of its own. A search by text would
    // give null, so this shows that a pointer into the block is returned as it stands.
    const char* insideAString = CommonStrings::kBlock + 2;
    EXPECT_EQ(CommonStrings::Find(insideAString), insideAString);
    char copy[] = "Transform";  // equal text elsewhere finds the constant
    EXPECT_EQ(CommonStrings::Find(copy), CommonString(Transform));
}

// The common string equal to the text by a plain scan of the block, or null.
const char* ScanBlock(const std::string& text)
{
    // Adding the length plus one steps over the terminator to the next entry: from "AABB" at 0 to
    // "AnimationClip" at 5. The result is the address in the block, so it can be compared directly
    // with what Find returns.
    for (const char* at = CommonStrings::kBlock;
         at < CommonStrings::kBlock + CommonStrings::kBlockSize; at += std::strlen(at) + 1)
        if (text == at)
            return at;
    return nullptr;
}

TEST(CommonStrings, FindAgreesWithAScanOfTheBlockForNearMisses)
{
    // Around every common string: its prefixes, itself with each character
    // changed, and itself extended, up to lengths past the longest.
    for (const char* at = CommonStrings::kBlock;
         at < CommonStrings::kBlock + CommonStrings::kBlockSize; at += std::strlen(at) + 1)
    {
        const std::string common = at;
        std::vector<std::string> texts;
        // The bound is inclusive, so the list holds the empty text and the whole string too, both
        // of which must be found: "int" gives "", "i", "in" and "int".
        for (size_t length = 0; length <= common.size(); ++length)
            texts.push_back(common.substr(0, length));
        // A replacement can equal the character it replaces, as 'A' does at the start of "AABB".
        // Null can therefore not be assumed for these texts, and the expected result comes from
        // the scan. '\xC3' adds a byte outside ASCII, which is negative where char is signed.
        for (size_t i = 0; i < common.size(); ++i)
            for (char other : {'x', 'A', '_', '\xC3'})
            {
                std::string changed = common;
                changed[i] = other;
                texts.push_back(changed);
            }
        // The last tail alone has 37 characters, more than the 26 of the longest common string, so
        // even the empty entry is extended past every length in the block.
        for (const char* tail : {"s", "Data", "_0123456789abcdefghijklmnopqrstuvwxyz"})
            texts.push_back(common + tail);
        for (const std::string& text : texts)
            EXPECT_EQ(CommonStrings::Find(text.c_str()), ScanBlock(text)) << '"' << text << '"';
    }
}

TEST(SharedName, CommonNamesOwnNothing)
{
    SharedName name;
    name.Assign("Transform", kMemBaseObject);
    EXPECT_TRUE(name.IsCommonString());
    EXPECT_EQ(name.c_str(), CommonString(Transform));
    SharedName copy = name;
    EXPECT_EQ(copy.c_str(), CommonString(Transform));
    // Release leaves a null pointer, while Reset leaves the empty common string. Only after Reset
    // can the text be read again.
    name.Release();
    EXPECT_EQ(name.c_str(), nullptr);
    name.Reset();
    EXPECT_EQ(name.c_str(), CommonString(Empty));
}

TEST(SharedName, HeapCopiesAreSharedAndFreedByTheLastHandle)
{
    SharedName a;
    a.Assign("Player", kMemBaseObject);
    EXPECT_FALSE(a.IsCommonString());
    EXPECT_STREQ(a.c_str(), "Player");
    // One share in the low half and the label in the high half; the label must stay within 16 bits
    // to fit.
    EXPECT_EQ(HeaderOf(a), 1u | (kMemBaseObject << 16));
    {
        // Copy construction and assignment each take one share, so with a the count is 3, and all
        // three handles point to the same text.
        SharedName b = a;
        SharedName c;
        c = b;
        EXPECT_EQ(c.c_str(), a.c_str());
        EXPECT_EQ(HeaderOf(a) & 0xffff, 3u);
    }
    // Leaving the block destroyed b and c, which takes the count from 3 back to 1 without touching
    // the text a still uses.
    EXPECT_EQ(HeaderOf(a) & 0xffff, 1u);
    // a frees the copy when it goes; the sanitizer build catches a double free.
}

TEST(SharedName, AssigningItselfOrItsOwnTextKeepsTheName)
{
    SharedName a;
    a.Assign("Player", kMemBaseObject);
    // Through the reference, source and target are one handle holding the only share. Dropping
    // that share before taking the new one would free the text being assigned.
    SharedName& same = a;
    a = same;
    EXPECT_STREQ(a.c_str(), "Player");
    EXPECT_EQ(HeaderOf(a) & 0xffff, 1u);
    // The argument points into the very copy the handle owns, so the copy must not be freed before
    // the text has been read.
    a.Assign(a.c_str(), kMemBaseObject);
    EXPECT_STREQ(a.c_str(), "Player");
}

// A new text goes over the handle's own copy only when nothing else shares it,
// the label is the copy's and the text fits; every other handle keeps its text.
TEST(SharedName, ANewTextReusesTheSoleCopyOnly)
{
    const struct
    {
        const char* text;
        MemLabelIdentifier label;
        bool shared;
        // Whether the pointer is expected to stay the same after the assignment. The starting text
        // has 9 characters, so 5 and 9 fit over it and 10 do not.
        bool reused;
    } cases[] = {
        {"Enemy", kMemBaseObject, false, true},        // shorter
        {"Player 12", kMemBaseObject, false, true},    // as long
        {"Player 123", kMemBaseObject, false, false},  // longer
        {"Enemy", kMemDefault, false, false},          // another label
        {"Enemy", kMemBaseObject, true, false},        // shared
        {"Transform", kMemBaseObject, false, false},   // a common string
    };
    for (const auto& c : cases)
    {
        SharedName name;
        name.Assign("Player 12", kMemBaseObject);
        SharedName other;
        // The second handle raises the count to 2, which must keep the assignment from writing
        // over text that other still shows.
        if (c.shared)
            other = name;
        const char* before = name.c_str();
        name.Assign(c.text, c.label);
        EXPECT_STREQ(name.c_str(), c.text) << c.text;
        EXPECT_EQ(name.c_str() == before, c.reused) << c.text;
        if (c.shared)
        {
            EXPECT_STREQ(other.c_str(), "Player 12");
        }
        // The "Transform" case ends at a common string, which has no header to read.
        if (!name.IsCommonString())
        {
            // The count is 1 on both paths: a reused copy had a single owner already, and a new
            // one starts with one. The label is the one passed to Assign.
            EXPECT_EQ(HeaderOf(name), 1u | (uint32_t(c.label) << 16)) << c.text;
        }
    }

    // The copy's own tail moved to its front.
    SharedName name;
    name.Assign("Player 12", kMemBaseObject);
    const char* before = name.c_str();
    // Source and destination overlap: "ayer 12" and its terminator move down two bytes inside the
    // same buffer, so the text has to be moved in a way that allows overlap.
    name.Assign(before + 2, kMemBaseObject);
    EXPECT_EQ(name.c_str(), before);
    EXPECT_STREQ(name.c_str(), "ayer 12");
}

TEST(SharedName, SaturatedCountMakesANewCopy)
{
    // One copy holds at most 65535 shares; the next handle gets a copy of its own.
    SharedName original;
    original.Assign("Crowd", kMemBaseObject);
    // 65534 copies plus the original make 65535, or 0xffff, which fills the 16 count bits. One
    // more increment would carry into the label bits.
    std::vector<SharedName> shares(65534, original);
    EXPECT_EQ(HeaderOf(original), 0xffffu | (kMemBaseObject << 16));

    SharedName extra = original;
    EXPECT_NE(extra.c_str(), original.c_str());
    EXPECT_STREQ(extra.c_str(), "Crowd");
    EXPECT_EQ(HeaderOf(extra), 1u | (kMemBaseObject << 16));
    // The refused share left the full count and the label as they were.
    EXPECT_EQ(HeaderOf(original), 0xffffu | (kMemBaseObject << 16));

    // Clearing drops 65534 shares, leaving the original's own. The extra handle has a separate
    // copy and does not enter into this count.
    shares.clear();
    EXPECT_EQ(HeaderOf(original), 1u | (kMemBaseObject << 16));
}

TEST(SharedName, SharesCanBeTakenAndDroppedOnManyThreads)
{
    SharedName name;
    name.Assign("Shared across threads", kMemBaseObject);
    std::vector<std::thread> threads;
    // At most five shares exist at a time, one for name and one per thread, so the count stays far
    // from its limit and only the concurrent changes matter. The threads never assign to name
    // itself, only copy from it.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&name]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    SharedName copy = name;
                    (void)copy;
                }
            });
    // All threads must end before the header is read, as HeaderOf uses a plain memcpy, and before
    // name, which they capture by reference, goes out of scope.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(HeaderOf(name) & 0xffff, 1u);
}

TEST(NamedObject, StartsEmptyAndKeepsAnEqualName)
{
    // The label differs from the kMemBaseObject used for the handles above, so finding it in the
    // header below shows that it came from the object.
    TestNamed* o = static_cast<TestNamed*>(
        CreateObjectFromClassID(kTestNamedClassID, 0, kMemTexture, kCreateObjectDefault));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetName(), CommonString(Empty));

    o->SetName("Hero");
    const char* first = o->GetName();
    EXPECT_STREQ(first, "Hero");
    // The copy carries the object's own label.
    uint32_t header;
    std::memcpy(&header, first - sizeof(uint32_t), sizeof(header));
    EXPECT_EQ(header >> 16, static_cast<uint32_t>(kMemTexture));

    // An array has storage of its own, so the name's unchanged pointer cannot come from the
    // caller's text.
    char sameText[] = "Hero";
    o->SetName(sameText);
    EXPECT_EQ(o->GetName(), first);

    // A common text takes the name from its heap copy to the constant in the block.
    o->SetName("Texture");
    EXPECT_EQ(o->GetName(), CommonString(Texture));
    DestroySingleObject(o);
}
}  // namespace
