#pragma once
// The shader text grammar: reads the lexer's tokens and builds the parse tree
// of the current parse (ShaderParser.h holds its context).

namespace Shadron
{
struct ParserShaderState;
}

namespace ShaderGrammar
{
enum ParseResult
{
    kParseOK = 0,
    kParseSyntaxError = 1,
    kParseMemoryExhausted = 2,
};

// Reads the whole text; the tree is in the current shader.
[[nodiscard]] int Parse();
// Adds "Parse error: <text>" as an error at the lexer's current line.
void ReportParseError(const char* text);
// Pushes a copy of the current state and returns it.
Shadron::ParserShaderState* PushStateCopy();
// Removes the top state and frees it.
void PopState();
// Frees what the grammar collected during the parse, records of an
// unfinished one included.
void ReleaseContext();
}  // namespace ShaderGrammar
