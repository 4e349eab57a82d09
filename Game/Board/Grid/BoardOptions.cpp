#include "Game/Board/Grid/BoardOptions.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/LayerMask.h"

namespace Game::Puzzle
{
BoardOptions* BoardOptions::Instance = nullptr;
BoardLayerInfo* BoardLayerInfo::s_Instance = nullptr;
const char* const kBoardLayerName = "Board";

void BoardLayerInfo::ctor()
{
    BoardLayer = -1;
    EndOfFrame = New<TavixEngine::WaitForEndOfFrame>();
    BoardLayer = TavixEngine::LayerMask::NameToLayer(System::String::New(kBoardLayerName));
}

BoardLayerInfo* BoardLayerInfo::get_Instance()
{
    if (s_Instance == nullptr)
        s_Instance = New<BoardLayerInfo>();
    return s_Instance;
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::BoardOptions, "Game.Board", "Game.Puzzle",
                             "BoardOptions")
{
    using O = Game::Puzzle::BoardOptions;
    b.Field("SpecialTiles", &O::SpecialTiles);
    b.Field("FallThroughLinks", &O::FallThroughLinks);
    b.Field("ShuffleEnabled", &O::ShuffleEnabled);
    b.Field("Droppers", &O::Droppers);
    b.Field("SpareFlag", &O::SpareFlag);
    b.Field("DecorateBorders", &O::DecorateBorders);
    b.Field("StepwiseGravity", &O::StepwiseGravity);
    b.StaticField("Instance", &O::Instance, kScriptingFieldPrivate);
    b.Method(".ctor", &O::ctor);
    b.Method("Awake", &O::Awake);
    b.Method("get_Instance", &O::get_Instance);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::BoardLayerInfo, "Game.Board", "Game.Puzzle",
                             "BoardLayerInfo")
{
    using L = Game::Puzzle::BoardLayerInfo;
    b.Field("EndOfFrame", &L::EndOfFrame);
    b.Field("BoardLayer", &L::BoardLayer);
    b.StaticField("s_Instance", &L::s_Instance, kScriptingFieldPrivate);
    b.Method(".ctor", &L::ctor);
    b.Method("get_Instance", &L::get_Instance);
}
