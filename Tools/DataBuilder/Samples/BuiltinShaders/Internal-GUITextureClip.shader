// What immediate-mode GUI textures and style backgrounds draw with: the
// texture tinted by the vertex colour, every channel multiplied by the clip
// texture's alpha where _GUIClipTextureMatrix maps the drawn point, so that
// nothing outside the visible rectangle shows.
Shader "Hidden/Internal-GUITextureClip" {
    Properties {
        _MainTex ("Texture", 2D) = "white" {}
    }
    SubShader {
        Pass {
            Cull Off
            Lighting Off
            ZWrite Off
            ZTest Always
            Blend SrcAlpha OneMinusSrcAlpha
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    Bind "texcoord" TexCoord0
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
attribute mediump vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _GUIClipTextureMatrix;
uniform highp vec4 _MainTex_ST;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_TEXCOORD1;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_COLOR = _glesColor;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_TEXCOORD1 = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * _glesVertex)).xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_TEXCOORD1;
void main() {
    lowp vec4 col = xlv_COLOR * texture2D(_MainTex, xlv_TEXCOORD0);
    gl_FragColor = col * texture2D(_GUIClipTexture, xlv_TEXCOORD1).a;
}
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    Bind "texcoord" TexCoord0
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in mediump vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _GUIClipTextureMatrix;
uniform highp vec4 _MainTex_ST;
out lowp vec4 vs_COLOR0;
out mediump vec2 vs_TEXCOORD0;
out highp vec2 vs_TEXCOORD1;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_COLOR0 = in_COLOR0;
    vs_TEXCOORD0 = in_TEXCOORD0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_TEXCOORD1 = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * in_POSITION0)).xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GUIClipTexture;
in lowp vec4 vs_COLOR0;
in mediump vec2 vs_TEXCOORD0;
in highp vec2 vs_TEXCOORD1;
layout(location = 0) out mediump vec4 SV_Target0;
void main() {
    lowp vec4 col = vs_COLOR0 * texture(_MainTex, vs_TEXCOORD0);
    SV_Target0 = col * texture(_GUIClipTexture, vs_TEXCOORD1).a;
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
    }
    Fallback Off
}
