/*
 * Sets up, runs and clears the one parse context that the lexer and grammar reach through the
 * functions here. ParseShaderText opens a ParseScope, gives the text to the lexer, runs the
 * grammar and cleans up both before the scope closes. The state stack and the shader name are
 * created on first use and last until CleanupStateStack; the tree, error list and token texts are
 * tied to a scope.
 */
#include "Runtime/Shaders/Reader/ShaderParser.h"

#include <cstring>
#include <deque>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Allocator/StackAllocator.h"
#include "Runtime/Shaders/Reader/ShaderGrammar.h"
#include "Runtime/Shaders/Reader/ShaderLexer.h"
#include "Runtime/Shaders/ShaderErrors.h"

namespace
{
using StateStack =
    std::deque<Shadron::ParserShaderState*, stl_allocator<Shadron::ParserShaderState*, kMemShader>>;

// Null outside a scope and also inside one after TakeShader.
Shadron::ParserShader* s_CurrentShader = nullptr;
Shadron::ShaderErrors* s_CurrentErrors = nullptr;
int s_RendererCode = 0;
EngineString* s_CurrentShaderName = nullptr;
StackAllocator* s_TempStrings = nullptr;
StateStack* s_States = nullptr;

EngineString& CurrentShaderName()
{
    if (s_CurrentShaderName == nullptr)
        s_CurrentShaderName = TAVIX_NEW(EngineString, kMemShader)();
    return *s_CurrentShaderName;
}

StateStack& States()
{
    if (s_States == nullptr)
        s_States = TAVIX_NEW(StateStack, kMemShader)();
    return *s_States;
}
}  // namespace

namespace ShaderParser
{
ParseScope::ParseScope(int rendererCode, Shadron::ShaderErrors* errors)
{
    s_RendererCode = rendererCode;
    m_DefaultState.SetDefaults();
    // Room for a name of 99 characters, kept from parse to parse.
    EngineString& name = CurrentShaderName();
    name.assign(99, ' ');
    // This state is a member of the scope and not a heap object, so it must be popped but never
    // deleted.
    PushState(&m_DefaultState);
    s_CurrentErrors = errors;
    name.clear();
    s_CurrentShader = TAVIX_NEW(Shadron::ParserShader, kMemShader)();
    s_TempStrings = TAVIX_NEW(StackAllocator, kMemShader)(32768, "ALLOC_TEMP_STRINGS");
}

ParseScope::~ParseScope()
{
    TAVIX_DELETE(s_TempStrings, kMemShader);
    // FreeTempString tests for this null, so a free that comes after the scope does nothing.
    s_TempStrings = nullptr;
    CurrentShaderName().shrink_to_fit();
    Shadron::DestroyParserShader(s_CurrentShader);
    s_CurrentShader = nullptr;
    s_CurrentErrors = nullptr;
    // States above the bottom one are heap objects. With three on the stack, two are deleted here
    // and m_DefaultState is just popped.
    while (StateCount() > 1)
        TAVIX_DELETE(PopState(), kMemShader);
    PopState();
    ClearStates();
}

Shadron::ParserShader* ParseScope::TakeShader()
{
    Shadron::ParserShader* shader = s_CurrentShader;
    // Clearing the pointer keeps the destructor from freeing a tree that now belongs to the
    // caller.
    s_CurrentShader = nullptr;
    return shader;
}
}  // namespace ShaderParser

namespace Shadron
{
ParserShader* ParseShaderText(const char* text, size_t length, int rendererCode,
                              ShaderErrors* errors)
{
    // The length test comes first, so memcmp never reads past a shorter text.
    if (length > 2 && memcmp(text, "\xEF\xBB\xBF", 3) == 0)
    {
        text += 3;
        length -= 3;
    }
    ShaderParser::ParseScope scope(rendererCode, errors);
    ShaderLexer::BeginText(text, length);
    const int result = ShaderGrammar::Parse();
    // Both clean-ups run after a failed parse too, and while the scope still holds the string
    // allocator.
    ShaderLexer::EndText();
    ShaderGrammar::ReleaseContext();
    // A failed parse's tree goes with the scope.
    return result == ShaderGrammar::kParseOK ? scope.TakeShader() : nullptr;
}

void DestroyParserShader(ParserShader* shader)
{
    TAVIX_DELETE(shader, kMemShader);
}
}  // namespace Shadron

namespace ShaderParser
{
Shadron::ParserShader* GetCurrentShader()
{
    return s_CurrentShader;
}

Shadron::ShaderErrors* GetCurrentErrors()
{
    return s_CurrentErrors;
}

int GetRendererCode()
{
    return s_RendererCode;
}

const char* GetCurrentShaderName()
{
    return CurrentShaderName().c_str();
}

void SetCurrentShaderName(const char* name)
{
    CurrentShaderName() = name;
}

char* AllocateTempString(const char* text, size_t length)
{
    // The extra byte is for the closing zero; the input needs none. A scope must be open.
    char* copy = static_cast<char*>(s_TempStrings->Allocate(length + 1, 16));
    memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

void FreeTempString(char* text)
{
    if (text != nullptr && s_TempStrings != nullptr)
        s_TempStrings->Deallocate(text);
}

void PushState(Shadron::ParserShaderState* state)
{
    States().push_back(state);
}

Shadron::ParserShaderState* PopState()
{
    // The stack must not be empty. The caller takes over the state.
    Shadron::ParserShaderState* state = States().back();
    States().pop_back();
    return state;
}

Shadron::ParserShaderState* TopState()
{
    return States().back();
}

int StateCount()
{
    return int(States().size());
}

void ClearStates()
{
    // Drops the pointers without freeing the states they point to.
    States().clear();
    States().shrink_to_fit();
}

void InitializeStateStack()
{
    States();
}

void CleanupStateStack()
{
    TAVIX_DELETE(s_States, kMemShader);
    s_States = nullptr;
    TAVIX_DELETE(s_CurrentShaderName, kMemShader);
    s_CurrentShaderName = nullptr;
}
}  // namespace ShaderParser
