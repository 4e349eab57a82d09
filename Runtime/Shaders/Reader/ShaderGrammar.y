%{
// The shader text grammar and the actions that build the parse tree. An
// LALR(1) parser without error recovery: the first token that cannot continue
// the text ends the parse.

#include "Runtime/Shaders/Reader/ShaderGrammar.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Reader/ShaderLexer.h"
#include "Runtime/Shaders/Reader/ShaderParser.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderTagName.h"
%}

%code requires {
#include <cstdint>

#include "Runtime/Shaders/Reader/ParserTree.h"

struct GrammarVector4
{
    float v[4];
};
}

%code {
using namespace Shadron;

namespace
{
// What the actions collect; none of it outlives a parse.
struct GrammarContext
{
    ParserProgram* programSlots[kParserProgramTypeCount] = {};
    bool excluded = false;
    ParserList<ParserBasePass*> passes;
    ParserList<ParserTextureStage> stages;
    ParserTextureStage stage;
    ParserGrabPass* grabPass = nullptr;
    ParserProgram* program = nullptr;
    ParserSubProgram* subProgram = nullptr;
    ParserTagMap tags;
    ParserChannels channels;
    EngineStringVector strings;
};

GrammarContext* s_Context = nullptr;

GrammarContext& Context()
{
    if (s_Context == nullptr)
        s_Context = TAVIX_NEW(GrammarContext, kMemShader)();
    return *s_Context;
}

ParserShader& Shader()
{
    return *ShaderParser::GetCurrentShader();
}

ParserShaderState& State()
{
    return *ShaderParser::TopState();
}

void AddWarning(const char* message)
{
    ShaderParser::GetCurrentErrors()->AddError(message, ShaderLexer::GetLine(), true);
}

void Release(char* text)
{
    ShaderParser::FreeTempString(text);
}

// Truncation toward zero; beyond the int range the number saturates.
int ToInt(float number)
{
    if (!(number > float(INT_MIN)))
        return number < 0 ? INT_MIN : 0;
    if (number >= 2147483648.0f)
        return INT_MAX;
    return int(number);
}

StateValue FromProperty(char* text)
{
    StateValue value = MakeStateValue(0, FastPropertyName::NameToIndex(text));
    Release(text);
    return value;
}

EngineString UpperName(const char* text)
{
    return ToUpper(text);
}

// Within one block a later entry replaces an earlier one; an entry that the
// target already has keeps its value.
void MergeTags(ParserTagMap& target)
{
    for (const auto& entry : Context().tags)
        target.insert(entry);
    Context().tags.clear();
}

void ClearProgramSlots()
{
    for (ParserProgram*& slot : Context().programSlots)
    {
        TAVIX_DELETE(slot, kMemShader);
        slot = nullptr;
    }
}

// The state that a material, fog or stencil block's copy returns its fields to.
ParserShaderState& OwnerState()
{
    ParserShaderState* copy = ShaderParser::PopState();
    ParserShaderState& owner = State();
    ShaderParser::PushState(copy);
    return owner;
}

uint32_t CombinerWord(int scale, int source1, int operation, int source2)
{
    return (uint32_t(scale) << 24) | (uint32_t(source1) << 16) | (uint32_t(operation) << 8) | uint32_t(source2);
}

void AddVector(int type, float index, char* name, float columns)
{
    if (ParserSubProgram* subProgram = Context().subProgram)
        subProgram->AddVectorParam(type, ToInt(index), ToInt(columns), name);
    Release(name);
}

void AddMatrix(int type, float index, char* name, float rows)
{
    if (ParserSubProgram* subProgram = Context().subProgram)
        subProgram->AddMatrixParam(type, ToInt(index), name, ToInt(rows));
    Release(name);
}

void SetProgram(char* typeText)
{
    static const char* const kTypes[] = {"vp", "fp", "gp", "hp", "dp"};
    GrammarContext& context = Context();
    ParserProgram* program = context.program;
    context.program = nullptr;
    int type = kParserProgramNone;
    for (int i = 0; i < 5; ++i)
    {
        if (strcmp(typeText, kTypes[i]) == 0)
            type = i + 1;
    }
    if (type == kParserProgramNone)
    {
        ShaderParser::GetCurrentErrors()->AddError("Shader program had errors", ShaderLexer::GetLine(), false);
        TAVIX_DELETE(program, kMemShader);
    }
    else
    {
        if (context.programSlots[type] != nullptr)
        {
            EngineString message = "Shader program of type '";
            message += typeText;
            message += "' already exists";
            ShaderParser::GetCurrentErrors()->AddError(message.c_str(), ShaderLexer::GetLine(), false);
            TAVIX_DELETE(context.programSlots[type], kMemShader);
        }
        context.programSlots[type] = program;
    }
    Release(typeText);
}

void AddPropertyVector(ParserPropertyType type, char* name, char* description, const GrammarVector4& value)
{
    AddProperty(Shader().properties, name, description, Context().strings, type, value.v);
}

int shadronlex();
void shadronerror(const char* message);
}  // namespace
}

%define api.prefix {shadron}
%define api.token.prefix {TK_}
%define parse.error simple

%union {
    int code;
    float number;
    char* text;
    Shadron::StateValue value;
    Shadron::StateVector vector;
    GrammarVector4 vector4;
    uint32_t word;
}

%destructor { ShaderParser::FreeTempString($$); } <text>

%token <text> IDENTIFIER QUOTED_STRING PROPERTY_REF
%token <number> NUMBER
%token <code> BLENDFACTOR_WORD BLENDOP_WORD CULL_WORD COMPARE_WORD STENCILOP_WORD COLORMASK_WORD
%token <code> FOGMODE_WORD BINDTARGET_WORD TEXGEN_WORD SOURCE_WORD DIMENSION_WORD COLORMATERIAL_WORD
%token <code> COLORMASK
%token SHADER PROPERTIES RANGE BINDCHANNELS BIND TAGS LOD SUBSHADER CATEGORY FALLBACK DEPENDENCY
%token CUSTOMEDITOR SEPARATESPECULAR OFFSET NAME ZWRITE ZTEST ALPHATEST FOG STENCIL ALPHATOMASK
%token CULL MATERIAL AMBIENT DIFFUSE SPECULAR EMISSION SHININESS BLEND BLENDOP COLORMATERIAL COLOR
%token LIGHTING PASS GRABPASS USEPASS PROGRAM SUBPROGRAM GPUPROGRAMID ON_WORD OFF_WORD
%token SETTEXTURE FLOAT VECTOR MATRIX MATRIXHALF KEYWORDS CONSTBUFFER BINDCB SETBUFFER
%token VECTORINT SCALARINT VECTORBOOL SCALARBOOL VECTORHALF SCALARHALF VECTORSHORT SCALARSHORT
%token CONSTANTCOLOR COMBINE ONE LERP DOT3 DOT3RGBA QUAD DOUBLE LIGHTMAPMODE TEXGEN
%token MODE DENSITY
%token REF READMASK WRITEMASK COMP STENCIL_PASS FAIL ZFAIL COMPFRONT PASSFRONT FAILFRONT
%token ZFAILFRONT COMPBACK PASSBACK FAILBACK ZFAILBACK

%type <value> scalar switch compare_value stencil_op_value blend_factor blend_op
%type <vector> color_value
%type <vector4> default_vector
%type <code> on_off source scale operator
%type <word> combiner

%start shader_file

%%

shader_file:
    SHADER QUOTED_STRING
        {
            ShaderParser::SetCurrentShaderName($2);
            Shader().name = $2;
            Release($2);
            $2 = nullptr;
        }
    '{' opt_properties body_items '}'
    ;

opt_properties:
    %empty
  | PROPERTIES '{' properties '}'
    ;

properties:
    %empty
  | properties property
    ;

property:
    attributes IDENTIFIER '(' QUOTED_STRING ',' COLOR ')' '=' default_vector
        { AddPropertyVector(kParserPropColor, $2, $4, $9); Release($4); Release($2); }
  | attributes IDENTIFIER '(' QUOTED_STRING ',' FLOAT ')' '=' default_vector
        { AddPropertyVector(kParserPropVector, $2, $4, $9); Release($4); Release($2); }
  | attributes IDENTIFIER '(' QUOTED_STRING ',' VECTOR ')' '=' default_vector
        { AddPropertyVector(kParserPropVector, $2, $4, $9); Release($4); Release($2); }
  | attributes IDENTIFIER '(' QUOTED_STRING ',' FLOAT ')' '=' NUMBER
        { AddProperty(Shader().properties, $2, $4, Context().strings, $9); Release($4); Release($2); }
  | attributes IDENTIFIER '(' QUOTED_STRING ',' RANGE '(' NUMBER ',' NUMBER ')' ')' '=' NUMBER
        { AddProperty(Shader().properties, $2, $4, Context().strings, $14, $8, $10); Release($4); Release($2); }
  | attributes IDENTIFIER '(' QUOTED_STRING ',' DIMENSION_WORD ')' '=' QUOTED_STRING opt_texture_options
        {
            ParserDefaultTexture texture;
            texture.name = $9;
            texture.dimension = $6;
            AddProperty(Shader().properties, $2, $4, Context().strings, texture);
            Release($9);
            Release($4);
            Release($2);
        }
    ;

attributes:
    %empty { Context().strings.clear(); }
  | attributes PROPERTY_REF { Context().strings.emplace_back($2); Release($2); }
    ;

default_vector:
    '(' NUMBER ',' NUMBER ',' NUMBER ',' NUMBER ')' { $$ = GrammarVector4{{$2, $4, $6, $8}}; }
  | '(' NUMBER ',' NUMBER ',' NUMBER ')' { $$ = GrammarVector4{{$2, $4, $6, 1}}; }
    ;

opt_texture_options:
    %empty
  | '{' texture_options '}'
    ;

texture_options:
    %empty
  | texture_options texture_option
    ;

texture_option:
    DIMENSION_WORD
  | TEXGEN TEXGEN_WORD { AddWarning("Fixed function TexGen used; it doesn't do anything now"); }
  | MATRIX PROPERTY_REF
        {
            EngineString message = "Fixed function texture matrix '";
            message += $2;
            message += "' used; they don't do anything now";
            AddWarning(message.c_str());
            Release($2);
        }
  | LIGHTMAPMODE
    ;

body_items:
    %empty
  | body_items body_item
    ;

body_item:
    category_block
  | subshader_block
  | FALLBACK QUOTED_STRING { Shader().fallbackName = $2; Release($2); }
  | FALLBACK QUOTED_STRING ',' NUMBER { Shader().fallbackName = $2; Release($2); }
  | FALLBACK OFF_WORD { Shader().fallbackFlag = true; }
  | DEPENDENCY QUOTED_STRING '=' QUOTED_STRING
        {
            Shader().dependencies.push_back(ParserDependency{$2, $4});
            Release($4);
            Release($2);
        }
  | CUSTOMEDITOR QUOTED_STRING { Shader().customEditor = $2; Release($2); }
    ;

category_block:
    CATEGORY '{' { ShaderGrammar::PushStateCopy(); } state_commands body_items '}' { ShaderGrammar::PopState(); }
    ;

subshader_block:
    SUBSHADER '{' { ShaderGrammar::PushStateCopy(); } pass_groups '}'
        {
            ParserSubShader* subShader = TAVIX_NEW(ParserSubShader, kMemShader)();
            subShader->tags = State().tags;
            subShader->lod = State().lod;
            subShader->passes.swap(Context().passes);
            Shader().subShaders.push_back(subShader);
            ShaderGrammar::PopState();
        }
    ;

pass_groups:
    pass_group
  | pass_groups pass_group
    ;

pass_group:
    state_commands pass_item
    ;

pass_item:
    PASS '{'
        {
            ShaderGrammar::PushStateCopy();
            ClearProgramSlots();
            Context().stages.clear();
        }
    state_commands texture_stages '}'
        {
            GrammarContext& context = Context();
            ParserPass* pass = TAVIX_NEW(ParserPass, kMemShader)();
            pass->state = State();
            pass->textureStages.swap(context.stages);
            for (int type = 0; type < kParserProgramTypeCount; ++type)
            {
                pass->programs[type] = context.programSlots[type];
                context.programSlots[type] = nullptr;
            }
            context.passes.push_back(pass);
            ShaderGrammar::PopState();
        }
  | GRABPASS '{' { Context().grabPass = TAVIX_NEW(ParserGrabPass, kMemShader)(); } grab_items '}'
        {
            Context().passes.push_back(Context().grabPass);
            Context().grabPass = nullptr;
        }
  | USEPASS QUOTED_STRING
        {
            ParserUsePass* pass = TAVIX_NEW(ParserUsePass, kMemShader)();
            pass->passPath = $2;
            Context().passes.push_back(pass);
            Release($2);
        }
    ;

grab_items:
    %empty
  | grab_items grab_item
    ;

grab_item:
    TAGS '{' tag_entries '}' { MergeTags(Context().grabPass->tags); }
  | NAME QUOTED_STRING { Context().grabPass->name = UpperName($2); Release($2); }
  | QUOTED_STRING { Context().grabPass->textureName = $1; Release($1); }
    ;

tag_entries:
    %empty
  | tag_entries tag_entry
    ;

tag_entry:
    QUOTED_STRING '=' QUOTED_STRING
        {
            Context().tags[ShaderTagName::Intern($1)] = ShaderTagName::Intern($3);
            Release($3);
            Release($1);
        }
  | IDENTIFIER '=' IDENTIFIER
        {
            Context().tags[ShaderTagName::Intern($1)] = ShaderTagName::Intern($3);
            Release($3);
            Release($1);
        }
    ;

texture_stages:
    %empty
  | texture_stages texture_stage
    ;

texture_stage:
    SETTEXTURE PROPERTY_REF
        {
            ParserTextureStage& stage = Context().stage;
            stage = ParserTextureStage();
            stage.textureName = FastPropertyName::NameToIndex($2);
            Release($2);
            $2 = nullptr;
        }
    opt_stage_block { Context().stages.push_back(Context().stage); }
    ;

opt_stage_block:
    %empty
  | '{' stage_items '}'
    ;

stage_items:
    %empty
  | stage_items stage_item
    ;

stage_item:
    CONSTANTCOLOR color_value
        {
            Context().stage.constantColor = $2;
            Context().stage.hasConstantColor = true;
        }
  | COMBINE combiner
        {
            Context().stage.colorCombiner = $2;
            Context().stage.alphaCombiner = $2;
        }
  | COMBINE combiner ',' combiner
        {
            Context().stage.colorCombiner = $2;
            Context().stage.alphaCombiner = $4 | 0x00040004u;
        }
  | MATRIX PROPERTY_REF
        {
            if (strcmp($2, "tavix_LightmapMatrix") == 0)
            {
                Context().stage.usesLightmapMatrix = true;
            }
            else
            {
                EngineString message = "Fixed function texture matrix '";
                message += $2;
                message += "' used; they don't do anything now";
                AddWarning(message.c_str());
            }
            Release($2);
        }
    ;

combiner:
    source scale { $$ = CombinerWord($2, $1, 0, 0); }
  | source operator source scale { $$ = CombinerWord($4, $1, $2, $3); }
  | source '*' source scale { $$ = CombinerWord($4, $1, 1, $3); }
  | source '*' source '+' source scale { $$ = CombinerWord($6, $1, 0xA0 + $3, $5); }
  | source '*' source '+' '-' source scale
        {
            AddWarning("Support for SetTexture combiner *+- has been removed");
            $$ = CombinerWord($7, $1, 0xA0 + $3, $6);
        }
  | source '*' source '-' source scale
        {
            AddWarning("Support for SetTexture combiner *- has been removed");
            $$ = CombinerWord($6, $1, 0xA0 + $3, $5);
        }
    ;

operator:
    '+' { $$ = 2; }
  | '-' { $$ = 4; }
  | '+' '-' { AddWarning("Support for SetTexture combiner +- has been removed"); $$ = 2; }
  | DOT3 { AddWarning("Support for SetTexture combiner dot3 has been removed"); $$ = 2; }
  | DOT3RGBA { AddWarning("Support for SetTexture combiner dot3rgba has been removed"); $$ = 2; }
  | LERP '(' SOURCE_WORD ')' { $$ = 0x80 + $3; }
    ;

source:
    SOURCE_WORD { $$ = $1; }
  | ONE '-' SOURCE_WORD { $$ = $3 + 8; }
    ;

scale:
    %empty { $$ = 1; }
  | DOUBLE { $$ = 2; }
  | QUAD { $$ = 4; }
    ;

state_commands:
    %empty
  | state_commands state_command
    ;

state_command:
    LOD NUMBER { State().lod = ToInt($2); }
  | NAME QUOTED_STRING { State().name = UpperName($2); Release($2); }
  | TAGS '{' tag_entries '}' { MergeTags(State().tags); }
  | BINDCHANNELS '{' { Context().channels = ParserChannels(); } bind_entries '}'
        { MergeChannels(State().channels, Context().channels); }
  | MATERIAL '{' { ShaderGrammar::PushStateCopy(); } material_items '}'
        {
            const ParserShaderState& copy = State();
            ParserShaderState& owner = OwnerState();
            owner.ambient = copy.ambient;
            owner.diffuse = copy.diffuse;
            owner.specular = copy.specular;
            owner.emission = copy.emission;
            owner.shininess = copy.shininess;
            ShaderGrammar::PopState();
        }
  | FOG '{' { ShaderGrammar::PushStateCopy(); } fog_items '}'
        {
            const ParserShaderState& copy = State();
            ParserShaderState& owner = OwnerState();
            owner.fogColor = copy.fogColor;
            owner.fogMode = copy.fogMode;
            owner.fogDensity = copy.fogDensity;
            owner.fogStart = copy.fogStart;
            owner.fogEnd = copy.fogEnd;
            ShaderGrammar::PopState();
        }
  | STENCIL '{' { ShaderGrammar::PushStateCopy(); } stencil_items '}'
        {
            const ParserShaderState& copy = State();
            ParserShaderState& owner = OwnerState();
            owner.stencilRef = copy.stencilRef;
            owner.stencilReadMask = copy.stencilReadMask;
            owner.stencilWriteMask = copy.stencilWriteMask;
            owner.stencilOps = copy.stencilOps;
            owner.stencilOpsFront = copy.stencilOpsFront;
            owner.stencilOpsBack = copy.stencilOpsBack;
            ShaderGrammar::PopState();
        }
  | COLOR color_value { State().color = $2; }
  | LIGHTING on_off { State().lighting = $2 != 0; }
  | SEPARATESPECULAR on_off { State().separateSpecular = $2 != 0; }
  | ALPHATOMASK switch { State().alphaToMask = $2; }
  | ZWRITE switch { State().zWrite = $2; }
  | ZTEST compare_value { State().zTest = $2; }
  | ZTEST ON_WORD { State().zTest = MakeStateValue(4); }
  | ZTEST OFF_WORD { State().zTest = MakeStateValue(0); }
  | ALPHATEST compare_value scalar { State().alphaTest = $2; State().alphaTestRef = $3; }
  | ALPHATEST ON_WORD scalar { State().alphaTest = MakeStateValue(4); State().alphaTestRef = $3; }
  | ALPHATEST OFF_WORD { State().alphaTest = MakeStateValue(0); }
  | CULL CULL_WORD { State().cull = MakeStateValue(float($2)); }
  | CULL PROPERTY_REF { State().cull = FromProperty($2); }
  | CULL OFF_WORD { State().cull = MakeStateValue(0); }
  | COLORMASK COLORMASK_WORD { State().colorMask = MakeStateValue(float($2)); }
  | COLORMASK PROPERTY_REF { State().colorMask = FromProperty($2); }
  | COLORMASK OFF_WORD { State().colorMask = MakeStateValue(0); }
  | COLORMATERIAL COLORMATERIAL_WORD { State().colorMaterial = $2; }
  | BLEND blend_factor blend_factor
        {
            State().srcBlend = State().srcBlendAlpha = $2;
            State().dstBlend = State().dstBlendAlpha = $3;
        }
  | BLEND blend_factor blend_factor ',' blend_factor blend_factor
        {
            State().srcBlend = $2;
            State().dstBlend = $3;
            State().srcBlendAlpha = $5;
            State().dstBlendAlpha = $6;
        }
  | BLEND OFF_WORD
        {
            State().srcBlend = State().srcBlendAlpha = MakeStateValue(1);
            State().dstBlend = State().dstBlendAlpha = MakeStateValue(0);
        }
  | BLENDOP blend_op { State().blendOp = State().blendOpAlpha = $2; }
  | BLENDOP blend_op ',' blend_op { State().blendOp = $2; State().blendOpAlpha = $4; }
  | OFFSET scalar ',' scalar { State().offsetFactor = $2; State().offsetUnits = $4; }
  | GPUPROGRAMID NUMBER { State().passSetting = ToInt($2); }
  | program_block
    ;

bind_entries:
    bind_entry
  | bind_entries bind_entry
    ;

bind_entry:
    BIND QUOTED_STRING ',' BINDTARGET_WORD
        {
            BindChannel(Context().channels, ShaderChannelFromName($2), $4, true, ShaderParser::GetCurrentErrors());
            Release($2);
        }
    ;

material_items:
    %empty
  | material_items material_item
    ;

material_item:
    AMBIENT color_value { State().ambient = $2; }
  | DIFFUSE color_value { State().diffuse = $2; }
  | SPECULAR color_value { State().specular = $2; }
  | EMISSION color_value { State().emission = $2; }
  | SHININESS scalar { State().shininess = $2; }
    ;

fog_items:
    %empty
  | fog_items fog_item
    ;

fog_item:
    COLOR color_value { State().fogColor = $2; }
  | MODE FOGMODE_WORD { State().fogMode = $2; }
  | DENSITY scalar { State().fogDensity = $2; }
  | RANGE scalar ',' scalar { State().fogStart = $2; State().fogEnd = $4; }
    ;

stencil_items:
    %empty
  | stencil_items stencil_item
    ;

stencil_item:
    REF scalar { State().stencilRef = $2; }
  | READMASK scalar { State().stencilReadMask = $2; }
  | WRITEMASK scalar { State().stencilWriteMask = $2; }
  | COMP compare_value { State().stencilOps.comp = $2; }
  | COMPFRONT compare_value { State().stencilOpsFront.comp = $2; }
  | COMPBACK compare_value { State().stencilOpsBack.comp = $2; }
  | STENCIL_PASS stencil_op_value { State().stencilOps.pass = $2; }
  | FAIL stencil_op_value { State().stencilOps.fail = $2; }
  | ZFAIL stencil_op_value { State().stencilOps.zFail = $2; }
  | PASSFRONT stencil_op_value { State().stencilOpsFront.pass = $2; }
  | FAILFRONT stencil_op_value { State().stencilOpsFront.fail = $2; }
  | ZFAILFRONT stencil_op_value { State().stencilOpsFront.zFail = $2; }
  | PASSBACK stencil_op_value { State().stencilOpsBack.pass = $2; }
  | FAILBACK stencil_op_value { State().stencilOpsBack.fail = $2; }
  | ZFAILBACK stencil_op_value { State().stencilOpsBack.zFail = $2; }
    ;

scalar:
    NUMBER { $$ = MakeStateValue($1); }
  | PROPERTY_REF { $$ = FromProperty($1); }
    ;

switch:
    ON_WORD { $$ = MakeStateValue(1); }
  | OFF_WORD { $$ = MakeStateValue(0); }
  | PROPERTY_REF { $$ = FromProperty($1); }
    ;

on_off:
    ON_WORD { $$ = 1; }
  | OFF_WORD { $$ = 0; }
    ;

compare_value:
    COMPARE_WORD { $$ = MakeStateValue(float($1)); }
  | PROPERTY_REF { $$ = FromProperty($1); }
    ;

stencil_op_value:
    STENCILOP_WORD { $$ = MakeStateValue(float($1)); }
  | PROPERTY_REF { $$ = FromProperty($1); }
    ;

blend_factor:
    BLENDFACTOR_WORD { $$ = MakeStateValue(float($1)); }
  | PROPERTY_REF { $$ = FromProperty($1); }
    ;

blend_op:
    BLENDOP_WORD { $$ = MakeStateValue(float($1)); }
  | PROPERTY_REF { $$ = FromProperty($1); }
    ;

color_value:
    '(' scalar ',' scalar ',' scalar ',' scalar ')' { $$ = StateVector{$2, $4, $6, $8, -1}; }
  | '(' scalar ',' scalar ',' scalar ')' { $$ = StateVector{$2, $4, $6, MakeStateValue(1), -1}; }
  | PROPERTY_REF
        {
            $$ = MakeStateVector(0, 0, 0, 0, FastPropertyName::NameToIndex($1));
            Release($1);
        }
    ;

program_block:
    PROGRAM QUOTED_STRING '{' { Context().program = TAVIX_NEW(ParserProgram, kMemShader)(); } subprograms '}'
        { SetProgram($2); }
    ;

subprograms:
    %empty
  | subprograms subprogram
    ;

subprogram:
    SUBPROGRAM QUOTED_STRING
        { Context().excluded = IsPlatformExcluded(ShaderParser::GetRendererCode(), $2); }
    subprogram_body { Release($2); }
  | SUBPROGRAM subprogram_body
    ;

subprogram_body:
    '{'
        {
            if (!Context().excluded)
                Context().subProgram = TAVIX_NEW(ParserSubProgram, kMemShader)();
        }
    program_items '}'
        {
            GrammarContext& context = Context();
            if (context.subProgram != nullptr)
                context.program->subPrograms.push_back(context.subProgram);
            context.subProgram = nullptr;
            context.excluded = false;
        }
    ;

program_items:
    %empty
  | program_items program_item
    ;

program_item:
    QUOTED_STRING
        {
            if (ParserSubProgram* subProgram = Context().subProgram)
                subProgram->source = $1;
            Release($1);
        }
  | BIND QUOTED_STRING BINDTARGET_WORD
        {
            if (ParserSubProgram* subProgram = Context().subProgram)
                BindChannel(subProgram->channels, ShaderChannelFromName($2), $3, false, nullptr);
            Release($2);
        }
  | FLOAT NUMBER PROPERTY_REF { AddVector(0, $2, $3, 1); }
  | VECTOR NUMBER PROPERTY_REF { AddVector(0, $2, $3, 4); }
  | VECTOR NUMBER PROPERTY_REF NUMBER { AddVector(0, $2, $3, $4); }
  | SCALARINT NUMBER PROPERTY_REF { AddVector(1, $2, $3, 1); }
  | VECTORINT NUMBER PROPERTY_REF NUMBER { AddVector(1, $2, $3, $4); }
  | SCALARBOOL NUMBER PROPERTY_REF { AddVector(2, $2, $3, 1); }
  | VECTORBOOL NUMBER PROPERTY_REF NUMBER { AddVector(2, $2, $3, $4); }
  | SCALARHALF NUMBER PROPERTY_REF { AddVector(3, $2, $3, 1); }
  | VECTORHALF NUMBER PROPERTY_REF NUMBER { AddVector(3, $2, $3, $4); }
  | SCALARSHORT NUMBER PROPERTY_REF { AddVector(4, $2, $3, 1); }
  | VECTORSHORT NUMBER PROPERTY_REF NUMBER { AddVector(4, $2, $3, $4); }
  | MATRIX NUMBER PROPERTY_REF { AddMatrix(0, $2, $3, 4); }
  | MATRIX NUMBER PROPERTY_REF NUMBER { AddMatrix(0, $2, $3, $4); }
  | MATRIXHALF NUMBER PROPERTY_REF { AddMatrix(3, $2, $3, 4); }
  | MATRIXHALF NUMBER PROPERTY_REF NUMBER { AddMatrix(3, $2, $3, $4); }
  | SETTEXTURE NUMBER PROPERTY_REF DIMENSION_WORD
        {
            if (ParserSubProgram* subProgram = Context().subProgram)
                subProgram->AddTextureParam(ToInt($2), $3, $4, ToInt($2));
            Release($3);
        }
  | SETTEXTURE NUMBER PROPERTY_REF DIMENSION_WORD NUMBER
        {
            if (ParserSubProgram* subProgram = Context().subProgram)
                subProgram->AddTextureParam(ToInt($2), $3, $4, ToInt($5));
            Release($3);
        }
  | SETTEXTURE PROPERTY_REF DIMENSION_WORD
        {
            if (ParserSubProgram* subProgram = Context().subProgram)
            {
                const int index = int(subProgram->textureParams.size());
                subProgram->AddTextureParam(index, $2, $3, index);
            }
            Release($2);
        }
  | KEYWORDS '{' { Context().strings.clear(); } keyword_names '}'
        {
            if (ParserSubProgram* subProgram = Context().subProgram)
                subProgram->SetKeywords(Context().strings);
        }
  | CONSTBUFFER QUOTED_STRING NUMBER
        {
            if (ParserSubProgram* subProgram = Context().subProgram)
                subProgram->AddConstantBuffer($2, ToInt($3));
            Release($2);
        }
  | BINDCB QUOTED_STRING NUMBER
        {
            if (ParserSubProgram* subProgram = Context().subProgram)
                subProgram->AddConstantBufferBind($2, ToInt($3));
            Release($2);
        }
  | SETBUFFER NUMBER PROPERTY_REF
        {
            if (ParserSubProgram* subProgram = Context().subProgram)
                subProgram->bufferParams.push_back(ParserBufferParam{$3, ToInt($2)});
            Release($3);
        }
    ;

keyword_names:
    %empty
  | keyword_names QUOTED_STRING { Context().strings.emplace_back($2); Release($2); }
    ;

%%

namespace
{
int shadronlex()
{
    return ShaderLexer::NextToken();
}

void shadronerror(const char* message)
{
    ShaderGrammar::ReportParseError(message);
}
}  // namespace

namespace ShaderGrammar
{
int Parse()
{
    return shadronparse();
}

void ReportParseError(const char* text)
{
    EngineString message = "Parse error: ";
    message += text;
    ShaderParser::GetCurrentErrors()->AddError(message.c_str(), ShaderLexer::GetLine(), false);
}

ParserShaderState* PushStateCopy()
{
    ParserShaderState* copy = TAVIX_NEW(ParserShaderState, kMemShader)(*ShaderParser::TopState());
    ShaderParser::PushState(copy);
    return copy;
}

void PopState()
{
    TAVIX_DELETE(ShaderParser::PopState(), kMemShader);
}

void ReleaseContext()
{
    if (s_Context == nullptr)
        return;
    GrammarContext& context = *s_Context;
    ClearProgramSlots();
    for (ParserBasePass* pass : context.passes)
        TAVIX_DELETE(pass, kMemShader);
    TAVIX_DELETE(context.grabPass, kMemShader);
    TAVIX_DELETE(context.program, kMemShader);
    TAVIX_DELETE(context.subProgram, kMemShader);
    TAVIX_DELETE(s_Context, kMemShader);
    s_Context = nullptr;
}
}  // namespace ShaderGrammar
