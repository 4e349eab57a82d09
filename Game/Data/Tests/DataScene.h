#pragma once
// The data tests' scene: the board tests' scene (game log on, singletons
// afresh) with the data managers' statics reset too, and helpers for texts,
// JSON trees and managed exceptions.

#include <string>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Json/JsonNode.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Json;
using BoardTests::BoardScene;

class DataScene : public BoardScene
{
protected:
    void SetUp() override;
};

System::String* Str(const char* text);
std::string Utf8(System::String* text);  // "<null>" for null
// Whether two trees have the same shape, keys and texts.
bool SameTree(JsonNode* a, JsonNode* b);
// The message of the managed exception the call raises, or "" when it raises none.
template <class F>
std::string ThrownMessage(F&& call)
{
    try
    {
        call();
    }
    catch (const ScriptingThrownException& e)
    {
        return Utf8(e.GetException()->get_Message());
    }
    return "";
}
}  // namespace DataTests
