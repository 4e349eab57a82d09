#pragma once
// The shader parse driver: one call reads a whole shader text into a parse
// tree. It owns the context that the lexer and grammar share while they run:
// the tree being built, the error list, the renderer code, the stack of
// pass-state records and the allocator of token texts. One parse at a time,
// on the thread that loads shaders.

#include <cstddef>

#include "Runtime/Shaders/Reader/ParserTree.h"

namespace Shadron
{
class ShaderErrors;

// The tree of the text, or null when the text is no shader; what was found
// is in errors (not null) either way. rendererCode decides which program
// variants are kept. A leading UTF-8 byte order mark is skipped.
ParserShader* ParseShaderText(const char* text, size_t length, int rendererCode,
                              ShaderErrors* errors);
void DestroyParserShader(ParserShader* shader);
}  // namespace Shadron

namespace ShaderParser
{
// The context of one parse, for the time of the scope: the renderer code, the
// error list, the default state at the bottom of the state stack, an empty
// tree and the token text allocator. On leaving, every state left on the
// stack and a tree not taken are freed.
class ParseScope
{
public:
    ParseScope(int rendererCode, Shadron::ShaderErrors* errors);
    ~ParseScope();
    ParseScope(const ParseScope&) = delete;
    ParseScope& operator=(const ParseScope&) = delete;

    Shadron::ParserShader* TakeShader();

private:
    Shadron::ParserShaderState m_DefaultState;
};

// The context of the running parse.
Shadron::ParserShader* GetCurrentShader();
Shadron::ShaderErrors* GetCurrentErrors();
int GetRendererCode();
// The name from the last shader header read; kept after the parse.
const char* GetCurrentShaderName();
void SetCurrentShaderName(const char* name);

// Token texts: copies in the parse's temporary string allocator.
char* AllocateTempString(const char* text, size_t length);
void FreeTempString(char* text);

// The state stack; its bottom is the default state of the parse.
void PushState(Shadron::ParserShaderState* state);
Shadron::ParserShaderState* PopState();
Shadron::ParserShaderState* TopState();
int StateCount();
void ClearStates();

// The shader system's start-up and clean-up.
void InitializeStateStack();
void CleanupStateStack();
}  // namespace ShaderParser
