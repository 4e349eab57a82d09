/*
 * Converts store products to and from JSON, and copies, orders and prints them. Each FromJson
 * creates its own class, lets ReadBase fill the common fields and then reads its additions.
 * FromJson is static, so the caller picks the class, while ToJson and Clone are virtual and follow
 * the object's real class. The kinds with extra members build their JSON on top of the base
 * class's text. Fields that are not stored survive Clone, but not a write followed by a read.
 */
#include "Game/Data/Records/StoreProductRecord.h"

#include <string>

#include "Game/Data/Records/RecordJson.h"
#include "Game/Data/Records/RecordKeys.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Data
{
using namespace Game::Board;
using namespace Game::Json;

// The extern declarations in the header give these two constants external linkage, so other code
// can use them.
const char* const kProductMarkerText = "[timed]";
const char* const kProductDisplayPrefix = "+";

using namespace RecordJson;
using System::String;

namespace
{
// The product records' own keys.
constexpr const char* kKeySecondText = "desc";
// Keys and field names do not pair up by wording: desc holds SecondText, tags holds ThirdText and
// extra holds FourthText.
constexpr const char* kKeyFourthText = "extra";
constexpr const char* kKeyQuantity = "amount";
constexpr const char* kKeyThirdText = "tags";
constexpr const char* kKeyTexts = "texts";
constexpr const char* kKeyFirstCode = "code1";
constexpr const char* kKeySecondCode = "code2";
constexpr const char* kKeyFirstExtraText = "text1";
constexpr const char* kKeySecondExtraText = "text2";

const char* const kProductKindNames[] = {"Kind0", "Kind1", "Kind2", "Kind3",
                                         "Kind4", "Kind5", "Kind6", "Kind7"};

// A null text becomes an empty string, so the ToString methods can join fields without checking
// each one.
std::string Utf8(String* text)
{
    return text != nullptr ? text->ToUTF8() : std::string();
}

// Kinds read from JSON are cast without a range check, so the table is indexed only for 0 to 7.
// Kind 3 gives "Kind3", while 9 gives "9" and -1 gives "-1". A new kind needs both a table entry
// and a higher bound here.
std::string KindName(ProductKind kind)
{
    const auto value = static_cast<int32_t>(kind);
    return value >= 0 && value < 8 ? kProductKindNames[value] : std::to_string(value);
}

// A null list prints as null and an empty one as [], so the two stay distinct in the output. A
// null entry prints as nothing: "a" followed by null gives "[a, ]".
std::string ListText(TextList* texts)
{
    if (texts == nullptr)
        return "null";
    std::string text = "[";
    for (int32_t i = 0; i < texts->get_Count(); ++i)
        text += (i > 0 ? ", " : "") + Utf8(texts->get_Item(i));
    return text + "]";
}

std::string Flag(bool value)
{
    return value ? "True" : "False";
}

// Culture-independent text order: letters compared without case first,
// then lower case before upper case; a missing text sorts first.
int32_t CompareTexts(String* a, String* b)
{
    // Two null texts are equal; this test also keeps the length calls below from running on null.
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    // Only A to Z are folded; other characters, accented letters included, compare by their UTF-16
    // code.
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    const int32_t n = std::min(a->get_Length(), b->get_Length());
    // Remembers the first difference in case only, and counts only if letters and length turn out
    // equal. "Ab" against "aC" returns -1 because b comes before c, although the capital A alone
    // would give 1.
    int32_t caseOrder = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        const char16_t x = a->GetChars()[i], y = b->GetChars()[i];
        if (fold(x) != fold(y))
            return fold(x) < fold(y) ? -1 : 1;
        if (caseOrder == 0 && x != y)
            caseOrder = x > y ? -1 : 1;  // 'a' (97) sorts before 'A' (65)
    }
    // Length outranks case: "Pack" against "pack2" returns -1 for being shorter, even though
    // caseOrder is 1 by then.
    if (a->get_Length() != b->get_Length())
        return a->get_Length() < b->get_Length() ? -1 : 1;
    return caseOrder;
}

// The record's own text, parsed back into an object for a derived class to add to.
JsonNode* BaseObject(StoreProductRecord* record)
{
    // The qualified name switches off virtual dispatch. A plain record->ToJson() would call the
    // derived ToJson, which calls this function again without end.
    String* text = record->StoreProductRecord::ToJson();
    return text != nullptr ? ParseOrNull(text) : nullptr;
}
}  // namespace

// Each field is assigned only when its member is present, so an absent member leaves the record's
// current value alone. The FromJson methods of the derived classes call this before reading their
// own members.
void StoreProductRecord::ReadBase(JsonNode* node)
{
    if (Has(node, kRecordKeyId))
        ProductId = TextOf(node, kRecordKeyId);
    if (Has(node, kRecordKeyName))
        ProductName = TextOf(node, kRecordKeyName);
    if (Has(node, kKeySecondText))
        SecondText = TextOf(node, kKeySecondText);
    if (Has(node, kRecordKeyPrice))
        PriceText = TextOf(node, kRecordKeyPrice);
    if (Has(node, kKeyFourthText))
        FourthText = TextOf(node, kKeyFourthText);
    if (Has(node, kKeyQuantity))
        Quantity = IntOf(node, kKeyQuantity);
    // The number is taken as it comes, so Kind may hold a value outside the enum's named ones.
    if (Has(node, kRecordKeyKind))
        Kind = static_cast<ProductKind>(IntOf(node, kRecordKeyKind));
    if (Has(node, kKeyThirdText))
        ThirdText = TextOf(node, kKeyThirdText);
    if (Has(node, kKeyTexts))
    {
        JsonArray* array = (*node)[kKeyTexts]->get_AsArrayNode();
        // A member that is not an array, or is an empty one, leaves Texts as it was. Otherwise a
        // new list replaces the old one instead of being appended to, so a list shared with a
        // clone is not changed.
        if (array != nullptr && array->get_Count() > 0)
        {
            Texts = New<TextList>();
            for (int32_t i = 0; i < array->get_Count(); ++i)
                Texts->Add(JsonNode::ToPlainText(array->get_Item(i)));
        }
    }
}

StoreProductRecord* StoreProductRecord::FromJson(JsonNode* node)
{
    if (JsonNode::IsMissing(node))
        return nullptr;
    auto* record = New<StoreProductRecord>();
    record->ReadBase(node);
    return record;
}

// Quantity and Kind are written as texts: a quantity of 3 becomes "3", which IntOf reads back as a
// number. A null text is written as an empty value that ReadBase then skips.
String* StoreProductRecord::ToJson()
{
    auto* object = New<JsonObject>();
    SetText(object, kRecordKeyId, ProductId);
    SetText(object, kRecordKeyName, ProductName);
    SetText(object, kKeySecondText, SecondText);
    SetText(object, kRecordKeyPrice, PriceText);
    SetText(object, kKeyFourthText, FourthText);
    SetInt(object, kKeyQuantity, Quantity);
    SetInt(object, kRecordKeyKind, static_cast<int32_t>(Kind));
    SetText(object, kKeyThirdText, ThirdText);
    // An empty list is left out just like a null one, so a reader cannot tell the two apart.
    if (Texts != nullptr && Texts->get_Count() > 0)
    {
        auto* list = New<JsonArray>();
        for (int32_t i = 0; i < Texts->get_Count(); ++i)
        {
            // An entry that is no JSON is kept as a text value, so that it reads back.
            JsonNode* entry = ParseOrNull(Texts->get_Item(i));
            list->Add(entry != nullptr ? entry : JsonNode::FromText(Texts->get_Item(i)));
        }
        object->set_Item(String::New(kKeyTexts), list);
    }
    return object->ToText();
}

// Clone in each class relies on this for the common fields, so a field added to the base record
// must be added here too, or clones lose it. Pointers are copied, not what they point to: adding
// an entry to the copy's Texts also shows in the original.
void StoreProductRecord::CopyBaseTo(StoreProductRecord* copy)
{
    copy->ProductId = ProductId;
    copy->ProductName = ProductName;
    copy->SecondText = SecondText;
    copy->PriceText = PriceText;
    copy->FourthText = FourthText;
    copy->Quantity = Quantity;
    copy->Kind = Kind;
    copy->ThirdText = ThirdText;
    copy->ExcludedFlag = ExcludedFlag;
    copy->Texts = Texts;
    copy->AttachedObject = AttachedObject;
    copy->DisplayText = DisplayText;
    copy->SecondSwitch = SecondSwitch;
}

StoreProductRecord* StoreProductRecord::Clone()
{
    auto* copy = New<StoreProductRecord>();
    CopyBaseTo(copy);
    return copy;
}

// The kind's number decides first: kind 2 with id "z" sorts before kind 5 with id "a". Ids are
// compared only within one kind. The 0 for null or a foreign object means not comparable, not
// equal.
int32_t StoreProductRecord::CompareTo(System::Object* other)
{
    auto* product = As<StoreProductRecord>(other);
    if (product == nullptr)
        return 0;
    const auto a = static_cast<int32_t>(Kind), b = static_cast<int32_t>(product->Kind);
    if (a != b)
        return a < b ? -1 : 1;
    return CompareTexts(ProductId, product->ProductId);
}

bool StoreProductRecord::IsKindFiveOrSeven()
{
    return Kind == ProductKind::Kind5 || Kind == ProductKind::Kind7;
}

// The marker may stand anywhere in the text, but its case must match: "sale [timed]" is found,
// "[Timed]" is not.
bool StoreProductRecord::HasMarker()
{
    return Kind == ProductKind::Kind5 && ThirdText != nullptr &&
           Utf8(ThirdText).find(kProductMarkerText) != std::string::npos;
}

// A display text of "50" gives "+50"; a null or empty one gets no lone prefix.
String* StoreProductRecord::GetPrefixedDisplayText()
{
    if (DisplayText == nullptr || DisplayText->get_Length() == 0)
        return String::New("");
    return String::Concat(String::New(kProductDisplayPrefix), DisplayText);
}

// AttachedObject, DisplayText and SecondSwitch are not printed.
String* StoreProductRecord::ToString()
{
    return Text("StoreProductRecord [id " + Utf8(ProductId) + ", name " + Utf8(ProductName) +
                ", text " + Utf8(SecondText) + ", price " + Utf8(PriceText) + ", extra " +
                Utf8(FourthText) + ", quantity " + std::to_string(Quantity) + ", kind " +
                KindName(Kind) + ", excluded " + Flag(ExcludedFlag) + ", tags " + Utf8(ThirdText) +
                ", texts " + ListText(Texts) + "]");
}

// Both codes are cast from plain integers without a range check. CodeSwitch is not read here nor
// written by ToJson, so it keeps its default.
StoreProductWithCodes* StoreProductWithCodes::FromJson(JsonNode* node)
{
    if (JsonNode::IsMissing(node))
        return nullptr;
    auto* record = New<StoreProductWithCodes>();
    record->ReadBase(node);
    if (Has(node, kKeyFirstCode))
        record->FirstCode = static_cast<TileKind>(IntOf(node, kKeyFirstCode));
    if (Has(node, kKeySecondCode))
        record->SecondCode = static_cast<BoardCellType>(IntOf(node, kKeySecondCode));
    return record;
}

String* StoreProductWithCodes::ToJson()
{
    JsonNode* object = BaseObject(this);
    // Null means that the base text was absent or did not parse back; callers must expect a null
    // result.
    if (object == nullptr)
        return nullptr;
    SetInt(object, kKeyFirstCode, static_cast<int32_t>(FirstCode));
    SetInt(object, kKeySecondCode, static_cast<int32_t>(SecondCode));
    return object->ToText();
}

// Creates the derived class, so a caller holding only a base pointer still gets a copy with the
// codes and the switch.
StoreProductRecord* StoreProductWithCodes::Clone()
{
    auto* copy = New<StoreProductWithCodes>();
    CopyBaseTo(copy);
    copy->FirstCode = FirstCode;
    copy->SecondCode = SecondCode;
    copy->CodeSwitch = CodeSwitch;
    return copy;
}

// Without this override the base Clone would return a plain StoreProductRecord and the copy would
// lose its class.
StoreProductRecord* SimpleProductRecord::Clone()
{
    auto* copy = New<SimpleProductRecord>();
    CopyBaseTo(copy);
    return copy;
}

String* StoreProductWithCodes::ToString()
{
    // Both names may be null for a code without a name here, in which case the number is printed
    // instead.
    const char* tile = TileKindName(FirstCode);
    const char* cell = SecondCode == BoardCellType::Normal   ? "Normal"
                       : SecondCode == BoardCellType::Hidden ? "Hidden"
                                                             : nullptr;
    return Text("StoreProductWithCodes [id " + Utf8(ProductId) + ", name " + Utf8(ProductName) +
                ", text " + Utf8(SecondText) + ", price " + Utf8(PriceText) + ", quantity " +
                std::to_string(Quantity) + ", kind " + KindName(Kind) + ", tags " +
                Utf8(ThirdText) + ", texts " + ListText(Texts) + ", special " +
                Flag(get_IsSpecial()) + ", codes " +
                (tile != nullptr ? tile : std::to_string(static_cast<int32_t>(FirstCode))) + " " +
                (cell != nullptr ? cell : std::to_string(static_cast<int32_t>(SecondCode))) + "]");
}

StoreProductWithTexts* StoreProductWithTexts::FromJson(JsonNode* node)
{
    if (JsonNode::IsMissing(node))
        return nullptr;
    auto* record = New<StoreProductWithTexts>();
    record->ReadBase(node);
    if (Has(node, kKeyFirstExtraText))
        record->FirstExtraText = TextOf(node, kKeyFirstExtraText);
    if (Has(node, kKeySecondExtraText))
        record->SecondExtraText = TextOf(node, kKeySecondExtraText);
    return record;
}

// The two texts are added to the parsed base object, so the common members keep the form the base
// class gives them.
String* StoreProductWithTexts::ToJson()
{
    JsonNode* object = BaseObject(this);
    if (object == nullptr)
        return nullptr;
    SetText(object, kKeyFirstExtraText, FirstExtraText);
    SetText(object, kKeySecondExtraText, SecondExtraText);
    return object->ToText();
}

StoreProductRecord* StoreProductWithTexts::Clone()
{
    auto* copy = New<StoreProductWithTexts>();
    CopyBaseTo(copy);
    copy->FirstExtraText = FirstExtraText;
    copy->SecondExtraText = SecondExtraText;
    return copy;
}

// The label "texts" appears twice: first for the list, then for the two extra texts.
String* StoreProductWithTexts::ToString()
{
    return Text("StoreProductWithTexts [id " + Utf8(ProductId) + ", name " + Utf8(ProductName) +
                ", text " + Utf8(SecondText) + ", price " + Utf8(PriceText) + ", extra " +
                Utf8(FourthText) + ", quantity " + std::to_string(Quantity) + ", kind " +
                KindName(Kind) + ", tags " + Utf8(ThirdText) + ", texts " + ListText(Texts) +
                ", special " + Flag(get_IsSpecial()) + ", texts " + Utf8(FirstExtraText) + " " +
                Utf8(SecondExtraText) + "]");
}

TAVIX_MANAGED_ENUM_METADATA(ProductKind, "Game.Data", "Game.Puzzle", "ProductKind");
}  // namespace Game::Data

// The member lists passed here are the header's macros that also declare the members, so a field
// added there reaches both the class and its registration.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::StoreProductRecord, "Game.Data", "Game.Puzzle",
                                 "StoreProductRecord", STORE_PRODUCT_RECORD_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::SimpleProductRecord, "Game.Data", "Game.Puzzle",
                                 "SimpleProductRecord", SIMPLE_PRODUCT_RECORD_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::StoreProductWithCodes, "Game.Data", "Game.Puzzle",
                                 "StoreProductWithCodes", STORE_PRODUCT_WITH_CODES_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::StoreProductWithTexts, "Game.Data", "Game.Puzzle",
                                 "StoreProductWithTexts", STORE_PRODUCT_WITH_TEXTS_MEMBERS);
