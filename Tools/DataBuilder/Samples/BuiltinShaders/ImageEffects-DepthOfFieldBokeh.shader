// Bokeh splatting for the depth of field on devices with compute support.
// Pass 0 runs over the picture (_MainTex, its circle of confusion in alpha)
// while the point buffer is a random-write target: a pixel blurred enough
// (circle above _SpawnHeuristic) and brighter than its blurred surroundings
// (_BlurredColor) by more than the threshold (_BokehParams.z) appends a point
// (its texture coordinate, the light it has above its surroundings and its
// circle) and keeps only the surroundings' colour; where the near foreground
// mask (_FgCocMask, when set) is blurred as much, no point is made. Passes 1 and 2 draw the points at half and
// at full resolution as sprites (_MainTex) as wide as their circle times the
// bokeh scale (_BokehParams.x) and the blur width (_Screen.z), their light
// times the intensity (_BokehParams.y), added. A point is 7 floats; at most
// as many points as the buffer holds are written and drawn. OpenGL ES 3.1.
Shader "Hidden/Image Effects/Depth Of Field Bokeh" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _BlurredColor ("Blurred", 2D) = "black" {}
        _FgCocMask ("Foreground", 2D) = "black" {}
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES3
#ifdef VERTEX
#version 310 es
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
#version 310 es
precision highp float;
in highp vec2 uv;
layout(location = 0) out mediump vec4 SV_Target0;
layout(std430, binding = 1) writeonly buffer pointBuffer { float points[]; };
layout(binding = 0, offset = 0) uniform atomic_uint pointBuffer_counter;
uniform sampler2D _MainTex;
uniform sampler2D _BlurredColor;
uniform sampler2D _FgCocMask;
uniform vec4 _FgCocMask_TexelSize;
uniform float _SpawnHeuristic;
uniform vec4 _BokehParams;
void main() {
    vec4 c = texture(_MainTex, uv);
    vec3 around = texture(_BlurredColor, uv).rgb;
    vec3 excess = max(c.rgb - around, vec3(0.0));
    float brighter = dot(excess, vec3(0.22, 0.707, 0.071));
    // Without a mask (texel size 1) nothing lies in front.
    float foreground = _FgCocMask_TexelSize.x < 1.0 ? texture(_FgCocMask, uv).a : 0.0;
    if (c.a > _SpawnHeuristic && brighter > _BokehParams.z && foreground < c.a) {
        uint i = atomicCounterIncrement(pointBuffer_counter);
        int at = int(i) * 7;
        if (at + 6 < points.length()) {
            points[at] = uv.x;
            points[at + 1] = uv.y;
            points[at + 2] = excess.r;
            points[at + 3] = excess.g;
            points[at + 4] = excess.b;
            points[at + 5] = c.a;
            points[at + 6] = 1.0;
        }
        SV_Target0 = vec4(c.rgb - excess, c.a);
        return;
    }
    SV_Target0 = c;
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Blend One One
            Program "vp" {
                SubProgram "gles3 " {
                    "!!GLES3
#ifdef VERTEX
#version 310 es
layout(std430, binding = 0) readonly buffer pointBuffer { float points[]; };
uniform vec4 _Screen;
uniform vec4 _BokehParams;
out mediump vec3 light;
void main() {
    int at = gl_VertexID * 7;
    if (at + 6 >= points.length()) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        gl_PointSize = 1.0;
        light = vec3(0.0);
        return;
    }
    vec2 position = vec2(points[at], points[at + 1]);
    gl_Position = vec4(position * 2.0 - 1.0, 0.0, 1.0);
    gl_PointSize = clamp(2.0 * points[at + 5] * _BokehParams.x * _Screen.z, 1.0, 255.0);
    light = vec3(points[at + 2], points[at + 3], points[at + 4]) * _BokehParams.y;
}
#endif
#ifdef FRAGMENT
#version 310 es
precision mediump float;
in mediump vec3 light;
layout(location = 0) out mediump vec4 SV_Target0;
uniform sampler2D _MainTex;
void main() {
    SV_Target0 = vec4(light * texture(_MainTex, gl_PointCoord).rgb, 0.0);
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Blend One One
            Program "vp" {
                SubProgram "gles3 " {
                    "!!GLES3
#ifdef VERTEX
#version 310 es
layout(std430, binding = 0) readonly buffer pointBuffer { float points[]; };
uniform vec4 _Screen;
uniform vec4 _BokehParams;
out mediump vec3 light;
void main() {
    int at = gl_VertexID * 7;
    if (at + 6 >= points.length()) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        gl_PointSize = 1.0;
        light = vec3(0.0);
        return;
    }
    vec2 position = vec2(points[at], points[at + 1]);
    gl_Position = vec4(position * 2.0 - 1.0, 0.0, 1.0);
    gl_PointSize = clamp(2.0 * points[at + 5] * _BokehParams.x * _Screen.z, 1.0, 255.0);
    light = vec3(points[at + 2], points[at + 3], points[at + 4]) * _BokehParams.y;
}
#endif
#ifdef FRAGMENT
#version 310 es
precision mediump float;
in mediump vec3 light;
layout(location = 0) out mediump vec4 SV_Target0;
uniform sampler2D _MainTex;
void main() {
    SV_Target0 = vec4(light * texture(_MainTex, gl_PointCoord).rgb, 0.0);
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
    }
    Fallback Off
}
