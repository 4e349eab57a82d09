// Clears part of a render target by drawing: pass i writes colour (bit 0),
// depth (bit 1) and stencil (bit 2) by the bits of i, in the vertex colour.
Shader "Hidden/InternalClear" {
    SubShader {
        ZTest Always Cull Off
        Pass { ColorMask 0 ZWrite Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
void main() { xlv_COLOR = _glesColor; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
void main() { gl_FragColor = xlv_COLOR; }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 vs_COLOR0;
void main() { vs_COLOR0 = in_COLOR0; gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
in lowp vec4 vs_COLOR0;
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = vs_COLOR0; }
#endif
"
                }
                SubProgram "metal " {
                    Bind "vertex" ATTR0
                    Bind "color" ATTR1
                    ConstBuffer "$Globals" 64
                    Matrix 0 [glstate_matrix_mvp]
                    BindCB "$Globals" 0
                    "metal_vs
#include <metal_stdlib>
using namespace metal;
struct VertexIn { float4 position [[attribute(0)]]; float4 color [[attribute(1)]]; };
struct VertexOut { float4 position [[position]]; half4 color; };
struct Globals { float4x4 glstate_matrix_mvp; };
vertex VertexOut xlatMtlMain(VertexIn in [[stage_in]], constant Globals& globals [[buffer(0)]])
{
    VertexOut out;
    out.position = globals.glstate_matrix_mvp * in.position;
    out.color = half4(in.color);
    return out;
}
"
                }
            }
            Program "fp" {
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
                SubProgram "metal " { "metal_fs
#include <metal_stdlib>
using namespace metal;
struct VertexOut { float4 position [[position]]; half4 color; };
fragment half4 xlatMtlMain(VertexOut in [[stage_in]]) { return in.color; }
" }
            }
        }
        Pass { ColorMask RGBA ZWrite Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
void main() { xlv_COLOR = _glesColor; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
void main() { gl_FragColor = xlv_COLOR; }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 vs_COLOR0;
void main() { vs_COLOR0 = in_COLOR0; gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
in lowp vec4 vs_COLOR0;
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = vs_COLOR0; }
#endif
"
                }
                SubProgram "metal " {
                    Bind "vertex" ATTR0
                    Bind "color" ATTR1
                    ConstBuffer "$Globals" 64
                    Matrix 0 [glstate_matrix_mvp]
                    BindCB "$Globals" 0
                    "metal_vs
#include <metal_stdlib>
using namespace metal;
struct VertexIn { float4 position [[attribute(0)]]; float4 color [[attribute(1)]]; };
struct VertexOut { float4 position [[position]]; half4 color; };
struct Globals { float4x4 glstate_matrix_mvp; };
vertex VertexOut xlatMtlMain(VertexIn in [[stage_in]], constant Globals& globals [[buffer(0)]])
{
    VertexOut out;
    out.position = globals.glstate_matrix_mvp * in.position;
    out.color = half4(in.color);
    return out;
}
"
                }
            }
            Program "fp" {
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
                SubProgram "metal " { "metal_fs
#include <metal_stdlib>
using namespace metal;
struct VertexOut { float4 position [[position]]; half4 color; };
fragment half4 xlatMtlMain(VertexOut in [[stage_in]]) { return in.color; }
" }
            }
        }
        Pass { ColorMask 0 ZWrite On
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
void main() { xlv_COLOR = _glesColor; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
void main() { gl_FragColor = xlv_COLOR; }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 vs_COLOR0;
void main() { vs_COLOR0 = in_COLOR0; gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
in lowp vec4 vs_COLOR0;
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = vs_COLOR0; }
#endif
"
                }
                SubProgram "metal " {
                    Bind "vertex" ATTR0
                    Bind "color" ATTR1
                    ConstBuffer "$Globals" 64
                    Matrix 0 [glstate_matrix_mvp]
                    BindCB "$Globals" 0
                    "metal_vs
#include <metal_stdlib>
using namespace metal;
struct VertexIn { float4 position [[attribute(0)]]; float4 color [[attribute(1)]]; };
struct VertexOut { float4 position [[position]]; half4 color; };
struct Globals { float4x4 glstate_matrix_mvp; };
vertex VertexOut xlatMtlMain(VertexIn in [[stage_in]], constant Globals& globals [[buffer(0)]])
{
    VertexOut out;
    out.position = globals.glstate_matrix_mvp * in.position;
    out.color = half4(in.color);
    return out;
}
"
                }
            }
            Program "fp" {
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
                SubProgram "metal " { "metal_fs
#include <metal_stdlib>
using namespace metal;
struct VertexOut { float4 position [[position]]; half4 color; };
fragment half4 xlatMtlMain(VertexOut in [[stage_in]]) { return in.color; }
" }
            }
        }
        Pass { ColorMask RGBA ZWrite On
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
void main() { xlv_COLOR = _glesColor; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
void main() { gl_FragColor = xlv_COLOR; }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 vs_COLOR0;
void main() { vs_COLOR0 = in_COLOR0; gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
in lowp vec4 vs_COLOR0;
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = vs_COLOR0; }
#endif
"
                }
                SubProgram "metal " {
                    Bind "vertex" ATTR0
                    Bind "color" ATTR1
                    ConstBuffer "$Globals" 64
                    Matrix 0 [glstate_matrix_mvp]
                    BindCB "$Globals" 0
                    "metal_vs
#include <metal_stdlib>
using namespace metal;
struct VertexIn { float4 position [[attribute(0)]]; float4 color [[attribute(1)]]; };
struct VertexOut { float4 position [[position]]; half4 color; };
struct Globals { float4x4 glstate_matrix_mvp; };
vertex VertexOut xlatMtlMain(VertexIn in [[stage_in]], constant Globals& globals [[buffer(0)]])
{
    VertexOut out;
    out.position = globals.glstate_matrix_mvp * in.position;
    out.color = half4(in.color);
    return out;
}
"
                }
            }
            Program "fp" {
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
                SubProgram "metal " { "metal_fs
#include <metal_stdlib>
using namespace metal;
struct VertexOut { float4 position [[position]]; half4 color; };
fragment half4 xlatMtlMain(VertexOut in [[stage_in]]) { return in.color; }
" }
            }
        }
        Pass { ColorMask 0 ZWrite Off Stencil { Ref 0 Comp Always Pass Replace }
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
void main() { xlv_COLOR = _glesColor; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
void main() { gl_FragColor = xlv_COLOR; }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 vs_COLOR0;
void main() { vs_COLOR0 = in_COLOR0; gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
in lowp vec4 vs_COLOR0;
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = vs_COLOR0; }
#endif
"
                }
                SubProgram "metal " {
                    Bind "vertex" ATTR0
                    Bind "color" ATTR1
                    ConstBuffer "$Globals" 64
                    Matrix 0 [glstate_matrix_mvp]
                    BindCB "$Globals" 0
                    "metal_vs
#include <metal_stdlib>
using namespace metal;
struct VertexIn { float4 position [[attribute(0)]]; float4 color [[attribute(1)]]; };
struct VertexOut { float4 position [[position]]; half4 color; };
struct Globals { float4x4 glstate_matrix_mvp; };
vertex VertexOut xlatMtlMain(VertexIn in [[stage_in]], constant Globals& globals [[buffer(0)]])
{
    VertexOut out;
    out.position = globals.glstate_matrix_mvp * in.position;
    out.color = half4(in.color);
    return out;
}
"
                }
            }
            Program "fp" {
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
                SubProgram "metal " { "metal_fs
#include <metal_stdlib>
using namespace metal;
struct VertexOut { float4 position [[position]]; half4 color; };
fragment half4 xlatMtlMain(VertexOut in [[stage_in]]) { return in.color; }
" }
            }
        }
        Pass { ColorMask RGBA ZWrite Off Stencil { Ref 0 Comp Always Pass Replace }
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
void main() { xlv_COLOR = _glesColor; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
void main() { gl_FragColor = xlv_COLOR; }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 vs_COLOR0;
void main() { vs_COLOR0 = in_COLOR0; gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
in lowp vec4 vs_COLOR0;
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = vs_COLOR0; }
#endif
"
                }
                SubProgram "metal " {
                    Bind "vertex" ATTR0
                    Bind "color" ATTR1
                    ConstBuffer "$Globals" 64
                    Matrix 0 [glstate_matrix_mvp]
                    BindCB "$Globals" 0
                    "metal_vs
#include <metal_stdlib>
using namespace metal;
struct VertexIn { float4 position [[attribute(0)]]; float4 color [[attribute(1)]]; };
struct VertexOut { float4 position [[position]]; half4 color; };
struct Globals { float4x4 glstate_matrix_mvp; };
vertex VertexOut xlatMtlMain(VertexIn in [[stage_in]], constant Globals& globals [[buffer(0)]])
{
    VertexOut out;
    out.position = globals.glstate_matrix_mvp * in.position;
    out.color = half4(in.color);
    return out;
}
"
                }
            }
            Program "fp" {
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
                SubProgram "metal " { "metal_fs
#include <metal_stdlib>
using namespace metal;
struct VertexOut { float4 position [[position]]; half4 color; };
fragment half4 xlatMtlMain(VertexOut in [[stage_in]]) { return in.color; }
" }
            }
        }
        Pass { ColorMask 0 ZWrite On Stencil { Ref 0 Comp Always Pass Replace }
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
void main() { xlv_COLOR = _glesColor; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
void main() { gl_FragColor = xlv_COLOR; }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 vs_COLOR0;
void main() { vs_COLOR0 = in_COLOR0; gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
in lowp vec4 vs_COLOR0;
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = vs_COLOR0; }
#endif
"
                }
                SubProgram "metal " {
                    Bind "vertex" ATTR0
                    Bind "color" ATTR1
                    ConstBuffer "$Globals" 64
                    Matrix 0 [glstate_matrix_mvp]
                    BindCB "$Globals" 0
                    "metal_vs
#include <metal_stdlib>
using namespace metal;
struct VertexIn { float4 position [[attribute(0)]]; float4 color [[attribute(1)]]; };
struct VertexOut { float4 position [[position]]; half4 color; };
struct Globals { float4x4 glstate_matrix_mvp; };
vertex VertexOut xlatMtlMain(VertexIn in [[stage_in]], constant Globals& globals [[buffer(0)]])
{
    VertexOut out;
    out.position = globals.glstate_matrix_mvp * in.position;
    out.color = half4(in.color);
    return out;
}
"
                }
            }
            Program "fp" {
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
                SubProgram "metal " { "metal_fs
#include <metal_stdlib>
using namespace metal;
struct VertexOut { float4 position [[position]]; half4 color; };
fragment half4 xlatMtlMain(VertexOut in [[stage_in]]) { return in.color; }
" }
            }
        }
        Pass { ColorMask RGBA ZWrite On Stencil { Ref 0 Comp Always Pass Replace }
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
void main() { xlv_COLOR = _glesColor; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
void main() { gl_FragColor = xlv_COLOR; }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 vs_COLOR0;
void main() { vs_COLOR0 = in_COLOR0; gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
in lowp vec4 vs_COLOR0;
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = vs_COLOR0; }
#endif
"
                }
                SubProgram "metal " {
                    Bind "vertex" ATTR0
                    Bind "color" ATTR1
                    ConstBuffer "$Globals" 64
                    Matrix 0 [glstate_matrix_mvp]
                    BindCB "$Globals" 0
                    "metal_vs
#include <metal_stdlib>
using namespace metal;
struct VertexIn { float4 position [[attribute(0)]]; float4 color [[attribute(1)]]; };
struct VertexOut { float4 position [[position]]; half4 color; };
struct Globals { float4x4 glstate_matrix_mvp; };
vertex VertexOut xlatMtlMain(VertexIn in [[stage_in]], constant Globals& globals [[buffer(0)]])
{
    VertexOut out;
    out.position = globals.glstate_matrix_mvp * in.position;
    out.color = half4(in.color);
    return out;
}
"
                }
            }
            Program "fp" {
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
                SubProgram "metal " { "metal_fs
#include <metal_stdlib>
using namespace metal;
struct VertexOut { float4 position [[position]]; half4 color; };
fragment half4 xlatMtlMain(VertexOut in [[stage_in]]) { return in.color; }
" }
            }
        }
    }
    Fallback Off
}
