// The separable blur: pass 0 a four-tap downsample, 1 and 2 a vertical and a
// horizontal blur _Parameter.x texels wide, 3 and 4 the same blurs with twice
// the spacing.
Shader "Hidden/Image Effects/Fast Blur" {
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
uniform sampler2D _Bloom;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Parameter;
vec4 Tap(vec2 at) { return texture2D(_MainTex, at); }
// Seven taps along the step, in texels of the source.
vec4 Blur7(vec2 step1) {
    vec2 s = _MainTex_TexelSize.xy * step1;
    vec4 sum = Tap(uv) * 0.3;
    sum += (Tap(uv + s) + Tap(uv - s)) * 0.2;
    sum += (Tap(uv + 2.0 * s) + Tap(uv - 2.0 * s)) * 0.1;
    sum += (Tap(uv + 3.0 * s) + Tap(uv - 3.0 * s)) * 0.05;
    return sum;
}
vec4 Down4() {
    vec2 t = _MainTex_TexelSize.xy;
    return (Tap(uv + t) + Tap(uv - t) + Tap(uv + vec2(t.x, -t.y)) + Tap(uv + vec2(-t.x, t.y))) * 0.25;
}
void main() { gl_FragColor = Down4(); }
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
uniform sampler2D _Bloom;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Parameter;
vec4 Tap(vec2 at) { return texture(_MainTex, at); }
// Seven taps along the step, in texels of the source.
vec4 Blur7(vec2 step1) {
    vec2 s = _MainTex_TexelSize.xy * step1;
    vec4 sum = Tap(uv) * 0.3;
    sum += (Tap(uv + s) + Tap(uv - s)) * 0.2;
    sum += (Tap(uv + 2.0 * s) + Tap(uv - 2.0 * s)) * 0.1;
    sum += (Tap(uv + 3.0 * s) + Tap(uv - 3.0 * s)) * 0.05;
    return sum;
}
vec4 Down4() {
    vec2 t = _MainTex_TexelSize.xy;
    return (Tap(uv + t) + Tap(uv - t) + Tap(uv + vec2(t.x, -t.y)) + Tap(uv + vec2(-t.x, t.y))) * 0.25;
}
void main() { SV_Target0 = Down4(); }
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
uniform sampler2D _Bloom;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Parameter;
vec4 Tap(vec2 at) { return texture2D(_MainTex, at); }
// Seven taps along the step, in texels of the source.
vec4 Blur7(vec2 step1) {
    vec2 s = _MainTex_TexelSize.xy * step1;
    vec4 sum = Tap(uv) * 0.3;
    sum += (Tap(uv + s) + Tap(uv - s)) * 0.2;
    sum += (Tap(uv + 2.0 * s) + Tap(uv - 2.0 * s)) * 0.1;
    sum += (Tap(uv + 3.0 * s) + Tap(uv - 3.0 * s)) * 0.05;
    return sum;
}
vec4 Down4() {
    vec2 t = _MainTex_TexelSize.xy;
    return (Tap(uv + t) + Tap(uv - t) + Tap(uv + vec2(t.x, -t.y)) + Tap(uv + vec2(-t.x, t.y))) * 0.25;
}
void main() { gl_FragColor = Blur7(vec2(0.0, _Parameter.x)); }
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
uniform sampler2D _Bloom;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Parameter;
vec4 Tap(vec2 at) { return texture(_MainTex, at); }
// Seven taps along the step, in texels of the source.
vec4 Blur7(vec2 step1) {
    vec2 s = _MainTex_TexelSize.xy * step1;
    vec4 sum = Tap(uv) * 0.3;
    sum += (Tap(uv + s) + Tap(uv - s)) * 0.2;
    sum += (Tap(uv + 2.0 * s) + Tap(uv - 2.0 * s)) * 0.1;
    sum += (Tap(uv + 3.0 * s) + Tap(uv - 3.0 * s)) * 0.05;
    return sum;
}
vec4 Down4() {
    vec2 t = _MainTex_TexelSize.xy;
    return (Tap(uv + t) + Tap(uv - t) + Tap(uv + vec2(t.x, -t.y)) + Tap(uv + vec2(-t.x, t.y))) * 0.25;
}
void main() { SV_Target0 = Blur7(vec2(0.0, _Parameter.x)); }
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
uniform sampler2D _Bloom;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Parameter;
vec4 Tap(vec2 at) { return texture2D(_MainTex, at); }
// Seven taps along the step, in texels of the source.
vec4 Blur7(vec2 step1) {
    vec2 s = _MainTex_TexelSize.xy * step1;
    vec4 sum = Tap(uv) * 0.3;
    sum += (Tap(uv + s) + Tap(uv - s)) * 0.2;
    sum += (Tap(uv + 2.0 * s) + Tap(uv - 2.0 * s)) * 0.1;
    sum += (Tap(uv + 3.0 * s) + Tap(uv - 3.0 * s)) * 0.05;
    return sum;
}
vec4 Down4() {
    vec2 t = _MainTex_TexelSize.xy;
    return (Tap(uv + t) + Tap(uv - t) + Tap(uv + vec2(t.x, -t.y)) + Tap(uv + vec2(-t.x, t.y))) * 0.25;
}
void main() { gl_FragColor = Blur7(vec2(_Parameter.x, 0.0)); }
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
uniform sampler2D _Bloom;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Parameter;
vec4 Tap(vec2 at) { return texture(_MainTex, at); }
// Seven taps along the step, in texels of the source.
vec4 Blur7(vec2 step1) {
    vec2 s = _MainTex_TexelSize.xy * step1;
    vec4 sum = Tap(uv) * 0.3;
    sum += (Tap(uv + s) + Tap(uv - s)) * 0.2;
    sum += (Tap(uv + 2.0 * s) + Tap(uv - 2.0 * s)) * 0.1;
    sum += (Tap(uv + 3.0 * s) + Tap(uv - 3.0 * s)) * 0.05;
    return sum;
}
vec4 Down4() {
    vec2 t = _MainTex_TexelSize.xy;
    return (Tap(uv + t) + Tap(uv - t) + Tap(uv + vec2(t.x, -t.y)) + Tap(uv + vec2(-t.x, t.y))) * 0.25;
}
void main() { SV_Target0 = Blur7(vec2(_Parameter.x, 0.0)); }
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
uniform sampler2D _Bloom;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Parameter;
vec4 Tap(vec2 at) { return texture2D(_MainTex, at); }
// Seven taps along the step, in texels of the source.
vec4 Blur7(vec2 step1) {
    vec2 s = _MainTex_TexelSize.xy * step1;
    vec4 sum = Tap(uv) * 0.3;
    sum += (Tap(uv + s) + Tap(uv - s)) * 0.2;
    sum += (Tap(uv + 2.0 * s) + Tap(uv - 2.0 * s)) * 0.1;
    sum += (Tap(uv + 3.0 * s) + Tap(uv - 3.0 * s)) * 0.05;
    return sum;
}
vec4 Down4() {
    vec2 t = _MainTex_TexelSize.xy;
    return (Tap(uv + t) + Tap(uv - t) + Tap(uv + vec2(t.x, -t.y)) + Tap(uv + vec2(-t.x, t.y))) * 0.25;
}
void main() { gl_FragColor = Blur7(vec2(0.0, 2.0 * _Parameter.x)); }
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
uniform sampler2D _Bloom;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Parameter;
vec4 Tap(vec2 at) { return texture(_MainTex, at); }
// Seven taps along the step, in texels of the source.
vec4 Blur7(vec2 step1) {
    vec2 s = _MainTex_TexelSize.xy * step1;
    vec4 sum = Tap(uv) * 0.3;
    sum += (Tap(uv + s) + Tap(uv - s)) * 0.2;
    sum += (Tap(uv + 2.0 * s) + Tap(uv - 2.0 * s)) * 0.1;
    sum += (Tap(uv + 3.0 * s) + Tap(uv - 3.0 * s)) * 0.05;
    return sum;
}
vec4 Down4() {
    vec2 t = _MainTex_TexelSize.xy;
    return (Tap(uv + t) + Tap(uv - t) + Tap(uv + vec2(t.x, -t.y)) + Tap(uv + vec2(-t.x, t.y))) * 0.25;
}
void main() { SV_Target0 = Blur7(vec2(0.0, 2.0 * _Parameter.x)); }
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
uniform sampler2D _Bloom;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Parameter;
vec4 Tap(vec2 at) { return texture2D(_MainTex, at); }
// Seven taps along the step, in texels of the source.
vec4 Blur7(vec2 step1) {
    vec2 s = _MainTex_TexelSize.xy * step1;
    vec4 sum = Tap(uv) * 0.3;
    sum += (Tap(uv + s) + Tap(uv - s)) * 0.2;
    sum += (Tap(uv + 2.0 * s) + Tap(uv - 2.0 * s)) * 0.1;
    sum += (Tap(uv + 3.0 * s) + Tap(uv - 3.0 * s)) * 0.05;
    return sum;
}
vec4 Down4() {
    vec2 t = _MainTex_TexelSize.xy;
    return (Tap(uv + t) + Tap(uv - t) + Tap(uv + vec2(t.x, -t.y)) + Tap(uv + vec2(-t.x, t.y))) * 0.25;
}
void main() { gl_FragColor = Blur7(vec2(2.0 * _Parameter.x, 0.0)); }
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
uniform sampler2D _Bloom;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Parameter;
vec4 Tap(vec2 at) { return texture(_MainTex, at); }
// Seven taps along the step, in texels of the source.
vec4 Blur7(vec2 step1) {
    vec2 s = _MainTex_TexelSize.xy * step1;
    vec4 sum = Tap(uv) * 0.3;
    sum += (Tap(uv + s) + Tap(uv - s)) * 0.2;
    sum += (Tap(uv + 2.0 * s) + Tap(uv - 2.0 * s)) * 0.1;
    sum += (Tap(uv + 3.0 * s) + Tap(uv - 3.0 * s)) * 0.05;
    return sum;
}
vec4 Down4() {
    vec2 t = _MainTex_TexelSize.xy;
    return (Tap(uv + t) + Tap(uv - t) + Tap(uv + vec2(t.x, -t.y)) + Tap(uv + vec2(-t.x, t.y))) * 0.25;
}
void main() { SV_Target0 = Blur7(vec2(2.0 * _Parameter.x, 0.0)); }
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
