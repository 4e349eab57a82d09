#pragma once
// BoardConstants: values the board's code shares, made on first use: one
// end-of-frame wait for routines, the engine layer the pieces lie on (the
// layer named "Pieces", or layer 8 in a project without that name) and the
// one the cells lie on (named "Cells", or layer 9), which power-ups aim at.

#include <cstdint>

#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Board
{
#define BOARD_CONSTANTS_MEMBERS(X)                                                                 \
    X(Field, TavixEngine::WaitForEndOfFrame*, EndOfFrame, kScriptingFieldPrivate)                  \
    X(Field, int32_t, PieceLayer, kScriptingFieldPrivate)                                          \
    X(Field, int32_t, CellLayer, kScriptingFieldPrivate)                                           \
    X(Static, BoardConstants*, Instance, kScriptingFieldPrivate)                                   \
    X(Constructor)                                                                                 \
    X(Methods, get_Instance, get_EndOfFrame, get_PieceLayer, get_CellLayer)

class BoardConstants : public System::Object
{
    TAVIX_MANAGED_CLASS(BoardConstants, System::Object)

    void ctor();
    static BoardConstants* get_Instance();
    TavixEngine::WaitForEndOfFrame* get_EndOfFrame() { return EndOfFrame; }
    int32_t get_PieceLayer() { return PieceLayer; }
    int32_t get_CellLayer() { return CellLayer; }

    TAVIX_MANAGED_MEMBERS(BOARD_CONSTANTS_MEMBERS)
};

// The names of the pieces' and the cells' layers, and the layers taken without them.
extern const char* const kPieceLayerName;
constexpr int32_t kDefaultPieceLayer = 8;
extern const char* const kCellLayerName;
constexpr int32_t kDefaultCellLayer = 9;
}  // namespace Game::Board
