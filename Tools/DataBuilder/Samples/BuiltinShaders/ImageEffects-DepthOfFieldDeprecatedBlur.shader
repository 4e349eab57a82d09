// The older depth of field's blurs, seven taps along _Offsets: pass 0 and 4
// weigh each tap by its circle of confusion (alpha), 1 and 2 evenly (so the
// foreground spreads over what lies behind it); pass 3 blends the medium
// blur (_TapMedium) towards the low one (_TapLow) by its circle of
// confusion.
Shader "Hidden/Image Effects/Depth Of Field Deprecated Blur" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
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
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform sampler2D _TapHigh;
uniform vec4 _Offsets;
void main() {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, uv + _Offsets.xy * float(i));
        float w = tap.a * (4.0 - abs(float(i))) + 0.0001;
        sum += tap * w;
        total += w;
    }
    gl_FragColor = sum / total;
}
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
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform sampler2D _TapHigh;
uniform vec4 _Offsets;
void main() {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, uv + _Offsets.xy * float(i));
        float w = tap.a * (4.0 - abs(float(i))) + 0.0001;
        sum += tap * w;
        total += w;
    }
    SV_Target0 = sum / total;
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
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform sampler2D _TapHigh;
uniform vec4 _Offsets;
void main() {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, uv + _Offsets.xy * float(i));
        float w = 1.0 * (4.0 - abs(float(i))) + 0.0001;
        sum += tap * w;
        total += w;
    }
    gl_FragColor = sum / total;
}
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
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform sampler2D _TapHigh;
uniform vec4 _Offsets;
void main() {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, uv + _Offsets.xy * float(i));
        float w = 1.0 * (4.0 - abs(float(i))) + 0.0001;
        sum += tap * w;
        total += w;
    }
    SV_Target0 = sum / total;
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
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform sampler2D _TapHigh;
uniform vec4 _Offsets;
void main() {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, uv + _Offsets.xy * float(i));
        float w = 1.0 * (4.0 - abs(float(i))) + 0.0001;
        sum += tap * w;
        total += w;
    }
    gl_FragColor = sum / total;
}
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
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform sampler2D _TapHigh;
uniform vec4 _Offsets;
void main() {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, uv + _Offsets.xy * float(i));
        float w = 1.0 * (4.0 - abs(float(i))) + 0.0001;
        sum += tap * w;
        total += w;
    }
    SV_Target0 = sum / total;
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
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform sampler2D _TapHigh;
uniform vec4 _Offsets;
void main() {
    vec4 medium = texture2D(_TapMedium, uv);
    vec4 low = texture2D(_TapLow, uv);
    gl_FragColor = vec4(mix(medium.rgb, low.rgb, clamp(medium.a * 2.0 - 0.5, 0.0, 1.0)), medium.a);
}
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
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform sampler2D _TapHigh;
uniform vec4 _Offsets;
void main() {
    vec4 medium = texture(_TapMedium, uv);
    vec4 low = texture(_TapLow, uv);
    SV_Target0 = vec4(mix(medium.rgb, low.rgb, clamp(medium.a * 2.0 - 0.5, 0.0, 1.0)), medium.a);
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
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform sampler2D _TapHigh;
uniform vec4 _Offsets;
void main() {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture2D(_MainTex, uv + _Offsets.xy * float(i));
        float w = tap.a * (4.0 - abs(float(i))) + 0.0001;
        sum += tap * w;
        total += w;
    }
    gl_FragColor = sum / total;
}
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
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform sampler2D _TapHigh;
uniform vec4 _Offsets;
void main() {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec4 tap = texture(_MainTex, uv + _Offsets.xy * float(i));
        float w = tap.a * (4.0 - abs(float(i))) + 0.0001;
        sum += tap * w;
        total += w;
    }
    SV_Target0 = sum / total;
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
