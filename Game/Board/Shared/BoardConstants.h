#pragma once
// BoardConstants: values the board's code shares, made on first use: one
// end-of-frame wait for routines, and the engine layer the pieces lie on
// (the layer named "Pieces", or layer 8 in a project without that name).

#include <cstdint>

#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Puzzle
{
class BoardConstants : public System::Object
{
    TAVIX_MANAGED_CLASS(BoardConstants, System::Object)

    void ctor();
    static BoardConstants* get_Instance();
    TavixEngine::WaitForEndOfFrame* get_EndOfFrame() { return EndOfFrame; }
    int32_t get_PieceLayer() { return PieceLayer; }

    TavixEngine::WaitForEndOfFrame* EndOfFrame;
    int32_t PieceLayer;

    static BoardConstants* Instance;
};

// The name of the pieces' layer, and the layer taken without one.
extern const char* const kPieceLayerName;
constexpr int32_t kDefaultPieceLayer = 8;
}  // namespace Game::Puzzle
