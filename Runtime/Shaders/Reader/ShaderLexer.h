#pragma once
// The shader text scanner: one process-wide lexer for the one parse that runs
// at a time. Tokens come from NextToken; the token's value (a code, a number
// or a token text in the parse's temporary string allocator) is left where the
// grammar reads it.

#include <cstddef>

namespace ShaderLexer
{
enum Mode
{
    kModeDefault,
    kModeTextureBlock,
    kModeFogBlock,
    kModeColorMaterialSelect,
    kModeStencilBlock,
    kModeTexGenSelect,
    kModeBindTargetSelect,
    kModeCompareSelect,
    kModeColorMaskSelect,
};

// Copies the text (plus the two end bytes), line 1, the default mode.
void BeginText(const char* text, size_t length);
// The next token code; 0 at the end of the text or after a comment or
// directive error.
int NextToken();
// Frees the input and resets every piece of lexer state.
void EndText();
// The line of the text being read; every reader report carries it.
int GetLine();
Mode GetMode();
}  // namespace ShaderLexer
