// The screen overlay: _Overlay (coordinates turned by _UV_Transform) over the
// picture, by _Intensity, one pass per blend mode: 0 add, 1 screen, 2 multiply,
// 3 overlay, 4 alpha blend.
Shader "Hidden/Image Effects/Screen Overlay" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _Overlay ("Overlay", 2D) = "grey" {}
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute mediump vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying highp vec2 uv;
uniform sampler2D _MainTex;
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
vec4 Picture() { return texture2D(_MainTex, uv); }
vec4 Overlay() {
    vec2 o = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
    return texture2D(_Overlay, o);
}
void main() { gl_FragColor = Picture() + Overlay() * _Intensity; }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in mediump vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 uv;
layout(location = 0) out mediump vec4 SV_Target0;
uniform sampler2D _MainTex;
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
vec4 Picture() { return texture(_MainTex, uv); }
vec4 Overlay() {
    vec2 o = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
    return texture(_Overlay, o);
}
void main() { SV_Target0 = Picture() + Overlay() * _Intensity; }
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute mediump vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying highp vec2 uv;
uniform sampler2D _MainTex;
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
vec4 Picture() { return texture2D(_MainTex, uv); }
vec4 Overlay() {
    vec2 o = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
    return texture2D(_Overlay, o);
}
void main() { gl_FragColor = 1.0 - (1.0 - Picture()) * (1.0 - Overlay() * _Intensity); }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in mediump vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 uv;
layout(location = 0) out mediump vec4 SV_Target0;
uniform sampler2D _MainTex;
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
vec4 Picture() { return texture(_MainTex, uv); }
vec4 Overlay() {
    vec2 o = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
    return texture(_Overlay, o);
}
void main() { SV_Target0 = 1.0 - (1.0 - Picture()) * (1.0 - Overlay() * _Intensity); }
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute mediump vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying highp vec2 uv;
uniform sampler2D _MainTex;
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
vec4 Picture() { return texture2D(_MainTex, uv); }
vec4 Overlay() {
    vec2 o = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
    return texture2D(_Overlay, o);
}
void main() { gl_FragColor = Picture() * mix(vec4(1.0), Overlay(), _Intensity); }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in mediump vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 uv;
layout(location = 0) out mediump vec4 SV_Target0;
uniform sampler2D _MainTex;
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
vec4 Picture() { return texture(_MainTex, uv); }
vec4 Overlay() {
    vec2 o = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
    return texture(_Overlay, o);
}
void main() { SV_Target0 = Picture() * mix(vec4(1.0), Overlay(), _Intensity); }
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute mediump vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying highp vec2 uv;
uniform sampler2D _MainTex;
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
vec4 Picture() { return texture2D(_MainTex, uv); }
vec4 Overlay() {
    vec2 o = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
    return texture2D(_Overlay, o);
}
void main() { gl_FragColor = mix(Picture(), mix(2.0 * Picture() * Overlay(), 1.0 - 2.0 * (1.0 - Picture()) * (1.0 - Overlay()), step(0.5, Picture())), _Intensity); }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in mediump vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 uv;
layout(location = 0) out mediump vec4 SV_Target0;
uniform sampler2D _MainTex;
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
vec4 Picture() { return texture(_MainTex, uv); }
vec4 Overlay() {
    vec2 o = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
    return texture(_Overlay, o);
}
void main() { SV_Target0 = mix(Picture(), mix(2.0 * Picture() * Overlay(), 1.0 - 2.0 * (1.0 - Picture()) * (1.0 - Overlay()), step(0.5, Picture())), _Intensity); }
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute mediump vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying highp vec2 uv;
uniform sampler2D _MainTex;
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
vec4 Picture() { return texture2D(_MainTex, uv); }
vec4 Overlay() {
    vec2 o = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
    return texture2D(_Overlay, o);
}
void main() { gl_FragColor = mix(Picture(), Overlay(), Overlay().a * _Intensity); }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in mediump vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 uv;
layout(location = 0) out mediump vec4 SV_Target0;
uniform sampler2D _MainTex;
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
vec4 Picture() { return texture(_MainTex, uv); }
vec4 Overlay() {
    vec2 o = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
    return texture(_Overlay, o);
}
void main() { SV_Target0 = mix(Picture(), Overlay(), Overlay().a * _Intensity); }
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
