// Motion blur by each pixel's motion: pass 0 writes the velocity in texels
// (from the depth and the current to previous clip matrix), 1 shows it, 2 takes
// the longest velocity of each tile of _MaxRadiusOrKInPaper texels, 3 the
// longest of each tile's neighbours, 4 and 7 blur along the neighbourhood's
// longest velocity (taps weighed by depth and by their own velocity, 7 with
// more taps and the soft depth distance), 5 blurs along each pixel's own
// velocity, 6 along one direction for the whole screen (_BlurDirectionPointer:
// across in x and y, towards the centre in w).
Shader "Hidden/Image Effects/Camera Motion Blur" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _VelTex ("Velocity", 2D) = "black" {}
        _NeighbourMaxTex ("Neighbour maximum", 2D) = "black" {}
        _NoiseTex ("Noise", 2D) = "grey" {}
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _VelTex;
uniform vec4 _VelTex_TexelSize;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPointer;
uniform vec4 _ZBufferParams;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
// The longer of two velocities (in texels).
vec2 Longer(vec2 a, vec2 b) { return dot(a, a) >= dot(b, b) ? a : b; }
void main() {
    float d = texture2D(_CameraDepthTexture, uv).r;
    vec4 clip = vec4(uv * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
    vec4 previous = _ToPrevViewProjCombined * clip;
    previous /= previous.w;
    // Texels moved since the last frame, at most the maximum velocity.
    vec2 moved = (clip.xy - previous.xy) * 0.5 * _VelocityScale * _MainTex_TexelSize.zw;
    float length2 = dot(moved, moved);
    float most = _MaxVelocity * _MaxVelocity;
    moved *= length2 > most ? _MaxVelocity / sqrt(length2) : 1.0;
    gl_FragColor = vec4(moved, 0.0, 1.0);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _VelTex;
uniform vec4 _VelTex_TexelSize;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPointer;
uniform vec4 _ZBufferParams;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
// The longer of two velocities (in texels).
vec2 Longer(vec2 a, vec2 b) { return dot(a, a) >= dot(b, b) ? a : b; }
void main() {
    float d = texture(_CameraDepthTexture, uv).r;
    vec4 clip = vec4(uv * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
    vec4 previous = _ToPrevViewProjCombined * clip;
    previous /= previous.w;
    // Texels moved since the last frame, at most the maximum velocity.
    vec2 moved = (clip.xy - previous.xy) * 0.5 * _VelocityScale * _MainTex_TexelSize.zw;
    float length2 = dot(moved, moved);
    float most = _MaxVelocity * _MaxVelocity;
    moved *= length2 > most ? _MaxVelocity / sqrt(length2) : 1.0;
    SV_Target0 = vec4(moved, 0.0, 1.0);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _VelTex;
uniform vec4 _VelTex_TexelSize;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPointer;
uniform vec4 _ZBufferParams;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
// The longer of two velocities (in texels).
vec2 Longer(vec2 a, vec2 b) { return dot(a, a) >= dot(b, b) ? a : b; }
void main() {
    vec2 v = texture2D(_MainTex, uv).xy * _DisplayVelocityScale / max(_MaxVelocity, 1.0);
    gl_FragColor = vec4(abs(v), 0.0, 1.0);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _VelTex;
uniform vec4 _VelTex_TexelSize;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPointer;
uniform vec4 _ZBufferParams;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
// The longer of two velocities (in texels).
vec2 Longer(vec2 a, vec2 b) { return dot(a, a) >= dot(b, b) ? a : b; }
void main() {
    vec2 v = texture(_MainTex, uv).xy * _DisplayVelocityScale / max(_MaxVelocity, 1.0);
    SV_Target0 = vec4(abs(v), 0.0, 1.0);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _VelTex;
uniform vec4 _VelTex_TexelSize;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPointer;
uniform vec4 _ZBufferParams;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
// The longer of two velocities (in texels).
vec2 Longer(vec2 a, vec2 b) { return dot(a, a) >= dot(b, b) ? a : b; }
void main() {
    // The tile covers k by k texels of the velocity.
    float k = _MaxRadiusOrKInPaper;
    vec2 first = floor(uv / _MainTex_TexelSize.xy / k) * k;
    vec2 most = vec2(0.0);
    for (int y = 0; y < 10; ++y) {
        if (float(y) >= k)
            break;
        for (int x = 0; x < 10; ++x) {
            if (float(x) >= k)
                break;
            vec2 at = (first + vec2(float(x), float(y)) + 0.5) * _MainTex_TexelSize.xy;
            most = Longer(most, texture2D(_MainTex, at).xy);
        }
    }
    gl_FragColor = vec4(most, 0.0, 1.0);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _VelTex;
uniform vec4 _VelTex_TexelSize;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPointer;
uniform vec4 _ZBufferParams;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
// The longer of two velocities (in texels).
vec2 Longer(vec2 a, vec2 b) { return dot(a, a) >= dot(b, b) ? a : b; }
void main() {
    // The tile covers k by k texels of the velocity.
    float k = _MaxRadiusOrKInPaper;
    vec2 first = floor(uv / _MainTex_TexelSize.xy / k) * k;
    vec2 most = vec2(0.0);
    for (int y = 0; y < 10; ++y) {
        if (float(y) >= k)
            break;
        for (int x = 0; x < 10; ++x) {
            if (float(x) >= k)
                break;
            vec2 at = (first + vec2(float(x), float(y)) + 0.5) * _MainTex_TexelSize.xy;
            most = Longer(most, texture(_MainTex, at).xy);
        }
    }
    SV_Target0 = vec4(most, 0.0, 1.0);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _VelTex;
uniform vec4 _VelTex_TexelSize;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPointer;
uniform vec4 _ZBufferParams;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
// The longer of two velocities (in texels).
vec2 Longer(vec2 a, vec2 b) { return dot(a, a) >= dot(b, b) ? a : b; }
void main() {
    vec2 most = vec2(0.0);
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            most = Longer(most, texture2D(_MainTex, uv + vec2(float(x), float(y)) * _MainTex_TexelSize.xy).xy);
    gl_FragColor = vec4(most, 0.0, 1.0);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _VelTex;
uniform vec4 _VelTex_TexelSize;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPointer;
uniform vec4 _ZBufferParams;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
// The longer of two velocities (in texels).
vec2 Longer(vec2 a, vec2 b) { return dot(a, a) >= dot(b, b) ? a : b; }
void main() {
    vec2 most = vec2(0.0);
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            most = Longer(most, texture(_MainTex, uv + vec2(float(x), float(y)) * _MainTex_TexelSize.xy).xy);
    SV_Target0 = vec4(most, 0.0, 1.0);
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _VelTex;
uniform vec4 _VelTex_TexelSize;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPointer;
uniform vec4 _ZBufferParams;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
// The longer of two velocities (in texels).
vec2 Longer(vec2 a, vec2 b) { return dot(a, a) >= dot(b, b) ? a : b; }
const int kTaps = 8;
void main() {
    vec4 c = texture2D(_MainTex, uv);
    vec2 most = texture2D(_NeighbourMaxTex, uv).xy;
    if (length(most) < _MinVelocity) {
        gl_FragColor = c;
        return;
    }
    float depth = Linear01(texture2D(_CameraDepthTexture, uv).r);
    float noise = (texture2D(_NoiseTex, uv * _MainTex_TexelSize.zw / 64.0).r - 0.5) * _Jitter;
    vec2 own = texture2D(_VelTex, uv).xy;
    float total = 1.0;
    vec4 sum = c;
    for (int i = 0; i < kTaps; ++i) {
        float t = (float(i) + 0.5) / float(kTaps) - 0.5 + noise / float(kTaps);
        vec2 at = uv + most * t * _MainTex_TexelSize.xy;
        float tapDepth = Linear01(texture2D(_CameraDepthTexture, at).r);
        float distance = length(most * t);
        float tapSpeed = length(texture2D(_VelTex, at).xy);
        // A nearer tap counts as far as it moves itself, a farther one as far
        // as this pixel moves.
        float front = clamp((depth - tapDepth) / 0.01 + 0.5, 0.0, 1.0);
        float w = front * step(distance, tapSpeed + 0.5) +
                  (1.0 - front) * step(distance, length(own) + 0.5);
        sum += texture2D(_MainTex, at) * w;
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _VelTex;
uniform vec4 _VelTex_TexelSize;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPointer;
uniform vec4 _ZBufferParams;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
// The longer of two velocities (in texels).
vec2 Longer(vec2 a, vec2 b) { return dot(a, a) >= dot(b, b) ? a : b; }
const int kTaps = 8;
void main() {
    vec4 c = texture(_MainTex, uv);
    vec2 most = texture(_NeighbourMaxTex, uv).xy;
    if (length(most) < _MinVelocity) {
        SV_Target0 = c;
        return;
    }
    float depth = Linear01(texture(_CameraDepthTexture, uv).r);
    float noise = (texture(_NoiseTex, uv * _MainTex_TexelSize.zw / 64.0).r - 0.5) * _Jitter;
    vec2 own = texture(_VelTex, uv).xy;
    float total = 1.0;
    vec4 sum = c;
    for (int i = 0; i < kTaps; ++i) {
        float t = (float(i) + 0.5) / float(kTaps) - 0.5 + noise / float(kTaps);
        vec2 at = uv + most * t * _MainTex_TexelSize.xy;
        float tapDepth = Linear01(texture(_CameraDepthTexture, at).r);
        float distance = length(most * t);
        float tapSpeed = length(texture(_VelTex, at).xy);
        // A nearer tap counts as far as it moves itself, a farther one as far
        // as this pixel moves.
        float front = clamp((depth - tapDepth) / 0.01 + 0.5, 0.0, 1.0);
        float w = front * step(distance, tapSpeed + 0.5) +
                  (1.0 - front) * step(distance, length(own) + 0.5);
        sum += texture(_MainTex, at) * w;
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _VelTex;
uniform vec4 _VelTex_TexelSize;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPointer;
uniform vec4 _ZBufferParams;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
// The longer of two velocities (in texels).
vec2 Longer(vec2 a, vec2 b) { return dot(a, a) >= dot(b, b) ? a : b; }
void main() {
    vec2 own = texture2D(_VelTex, uv).xy;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 8; ++i) {
        float t = (float(i) + 0.5) / 8.0 - 0.5;
        sum += texture2D(_MainTex, uv + own * t * _MainTex_TexelSize.xy);
    }
    gl_FragColor = sum / 8.0;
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _VelTex;
uniform vec4 _VelTex_TexelSize;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPointer;
uniform vec4 _ZBufferParams;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
// The longer of two velocities (in texels).
vec2 Longer(vec2 a, vec2 b) { return dot(a, a) >= dot(b, b) ? a : b; }
void main() {
    vec2 own = texture(_VelTex, uv).xy;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 8; ++i) {
        float t = (float(i) + 0.5) / 8.0 - 0.5;
        sum += texture(_MainTex, uv + own * t * _MainTex_TexelSize.xy);
    }
    SV_Target0 = sum / 8.0;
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _VelTex;
uniform vec4 _VelTex_TexelSize;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPointer;
uniform vec4 _ZBufferParams;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
// The longer of two velocities (in texels).
vec2 Longer(vec2 a, vec2 b) { return dot(a, a) >= dot(b, b) ? a : b; }
void main() {
    // One direction for the whole screen, in texels.
    vec2 direction = _BlurDirectionPointer.xy * _MainTex_TexelSize.xy;
    vec2 toCentre = (uv - 0.5) * _BlurDirectionPointer.w * _MainTex_TexelSize.xy;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 8; ++i) {
        float t = (float(i) + 0.5) / 8.0 - 0.5;
        sum += texture2D(_MainTex, uv + (direction + toCentre) * t);
    }
    gl_FragColor = sum / 8.0;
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _VelTex;
uniform vec4 _VelTex_TexelSize;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPointer;
uniform vec4 _ZBufferParams;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
// The longer of two velocities (in texels).
vec2 Longer(vec2 a, vec2 b) { return dot(a, a) >= dot(b, b) ? a : b; }
void main() {
    // One direction for the whole screen, in texels.
    vec2 direction = _BlurDirectionPointer.xy * _MainTex_TexelSize.xy;
    vec2 toCentre = (uv - 0.5) * _BlurDirectionPointer.w * _MainTex_TexelSize.xy;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 8; ++i) {
        float t = (float(i) + 0.5) / 8.0 - 0.5;
        sum += texture(_MainTex, uv + (direction + toCentre) * t);
    }
    SV_Target0 = sum / 8.0;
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _VelTex;
uniform vec4 _VelTex_TexelSize;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPointer;
uniform vec4 _ZBufferParams;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
// The longer of two velocities (in texels).
vec2 Longer(vec2 a, vec2 b) { return dot(a, a) >= dot(b, b) ? a : b; }
const int kTaps = 12;
void main() {
    vec4 c = texture2D(_MainTex, uv);
    vec2 most = texture2D(_NeighbourMaxTex, uv).xy;
    if (length(most) < _MinVelocity) {
        gl_FragColor = c;
        return;
    }
    float depth = Linear01(texture2D(_CameraDepthTexture, uv).r);
    float noise = (texture2D(_NoiseTex, uv * _MainTex_TexelSize.zw / 64.0).r - 0.5) * _Jitter;
    vec2 own = texture2D(_VelTex, uv).xy;
    float total = 1.0;
    vec4 sum = c;
    for (int i = 0; i < kTaps; ++i) {
        float t = (float(i) + 0.5) / float(kTaps) - 0.5 + noise / float(kTaps);
        vec2 at = uv + most * t * _MainTex_TexelSize.xy;
        float tapDepth = Linear01(texture2D(_CameraDepthTexture, at).r);
        float distance = length(most * t);
        float tapSpeed = length(texture2D(_VelTex, at).xy);
        // A nearer tap counts as far as it moves itself, a farther one as far
        // as this pixel moves.
        float front = clamp((depth - tapDepth) / max(_SoftZDistance, 0.00025) + 0.5, 0.0, 1.0);
        float w = front * step(distance, tapSpeed + 0.5) +
                  (1.0 - front) * step(distance, length(own) + 0.5);
        sum += texture2D(_MainTex, at) * w;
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _VelTex;
uniform vec4 _VelTex_TexelSize;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPointer;
uniform vec4 _ZBufferParams;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
// The longer of two velocities (in texels).
vec2 Longer(vec2 a, vec2 b) { return dot(a, a) >= dot(b, b) ? a : b; }
const int kTaps = 12;
void main() {
    vec4 c = texture(_MainTex, uv);
    vec2 most = texture(_NeighbourMaxTex, uv).xy;
    if (length(most) < _MinVelocity) {
        SV_Target0 = c;
        return;
    }
    float depth = Linear01(texture(_CameraDepthTexture, uv).r);
    float noise = (texture(_NoiseTex, uv * _MainTex_TexelSize.zw / 64.0).r - 0.5) * _Jitter;
    vec2 own = texture(_VelTex, uv).xy;
    float total = 1.0;
    vec4 sum = c;
    for (int i = 0; i < kTaps; ++i) {
        float t = (float(i) + 0.5) / float(kTaps) - 0.5 + noise / float(kTaps);
        vec2 at = uv + most * t * _MainTex_TexelSize.xy;
        float tapDepth = Linear01(texture(_CameraDepthTexture, at).r);
        float distance = length(most * t);
        float tapSpeed = length(texture(_VelTex, at).xy);
        // A nearer tap counts as far as it moves itself, a farther one as far
        // as this pixel moves.
        float front = clamp((depth - tapDepth) / max(_SoftZDistance, 0.00025) + 0.5, 0.0, 1.0);
        float w = front * step(distance, tapSpeed + 0.5) +
                  (1.0 - front) * step(distance, length(own) + 0.5);
        sum += texture(_MainTex, at) * w;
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
