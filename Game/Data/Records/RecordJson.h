#pragma once
// What the records share to read and write their JSON members.

#include <cstdint>
#include <string>

#include "Game/Json/JsonNode.h"

namespace Game::Data::RecordJson
{
// Whether the member is there (a pending node is not).
bool Has(Game::Json::JsonNode* node, const char* key);
// The member's text, or null when it is missing.
System::String* TextOf(Game::Json::JsonNode* node, const char* key);
int32_t IntOf(Game::Json::JsonNode* node, const char* key);
// Sets the member to a value holding the text (null writes an empty value,
// which reads back as missing).
void SetText(Game::Json::JsonNode* object, const char* key, System::String* text);
void SetInt(Game::Json::JsonNode* object, const char* key, int32_t value);
void SetFloat(Game::Json::JsonNode* object, const char* key, float value);
// The base library's texts of a boolean: True and False.
void SetBoolean(Game::Json::JsonNode* object, const char* key, bool value);
System::String* BooleanText(bool value);
// The text parsed into a node, or null when it holds no JSON or is not well
// formed (the parse error is dropped).
Game::Json::JsonNode* ParseOrNull(System::String* text);
System::String* Text(const std::string& text);
}  // namespace Game::Data::RecordJson
