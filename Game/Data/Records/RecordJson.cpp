/*
 * Reads and writes record members through text. The setters end in SetText, which stores a text
 * node, so numbers and booleans are written as text, and IntOf turns a member back into a number.
 * The readers dereference the node they are given, so callers rule out a null node first.
 */
#include "Game/Data/Records/RecordJson.h"

#include "Game/Data/Records/RecordKeys.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemNumber.h"

namespace Game::Data
{
using namespace Game::Json;

// The included header declares these extern; without that, a const at namespace scope would be
// private to this file and other users would not link.
const char* const kRecordKeyId = "id";
const char* const kRecordKeyName = "name";
const char* const kRecordKeyKind = "type";
const char* const kRecordKeyLevelResults = "levels";
const char* const kRecordKeyText = "text";
const char* const kRecordKeyPrice = "price";

namespace RecordJson
{
bool Has(JsonNode* node, const char* key)
{
    return !JsonNode::IsMissing((*node)[key]);
}

System::String* TextOf(JsonNode* node, const char* key)
{
    return JsonNode::ToPlainText((*node)[key]);
}

int32_t IntOf(JsonNode* node, const char* key)
{
    // A leaf has no members: 0, as a missing member reads.
    JsonNode* member = (*node)[key];
    return member != nullptr ? member->get_AsInt32() : 0;
}

void SetText(JsonNode* object, const char* key, System::String* text)
{
    object->set_Item(System::String::New(key), JsonNode::FromText(text));
}

void SetInt(JsonNode* object, const char* key, int32_t value)
{
    SetText(object, key, Text(std::to_string(value)));
}

void SetFloat(JsonNode* object, const char* key, float value)
{
    SetText(object, key, System::SingleToText(value));
}

System::String* BooleanText(bool value)
{
    return System::String::New(value ? "True" : "False");
}

void SetBoolean(JsonNode* object, const char* key, bool value)
{
    SetText(object, key, BooleanText(value));
}

// Only the scripting runtime's exception becomes null; any other C++ exception passes through to
// the caller.
JsonNode* ParseOrNull(System::String* text)
{
    try
    {
        return JsonNode::Parse(text);
    }
    catch (const ScriptingThrownException&)
    {
        return nullptr;
    }
}

System::String* Text(const std::string& text)
{
    return System::String::New(text.c_str(), text.size());
}
}  // namespace RecordJson
}  // namespace Game::Data
