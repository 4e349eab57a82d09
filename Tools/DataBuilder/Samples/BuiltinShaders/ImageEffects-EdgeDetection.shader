// Edge detection, one pass per mode: 0 thin edges and 1 cross edges from the
// depth-and-normals texture, 2 Sobel edges and 3 thresholded Sobel edges from
// the depth texture. Edges are black over the picture, which fades to _BgColor
// by _BgFade.
Shader "Hidden/Image Effects/Edge Detection" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _BgColor ("Background", Color) = (1, 1, 1, 1)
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
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform float _BgFade;
uniform float _SampleDistance;
uniform vec4 _BgColor;
uniform float _Exponent;
uniform float _Threshold;
vec4 Background(vec4 c) { return mix(c, _BgColor, _BgFade); }
float Depth(vec2 at) { return texture2D(_CameraDepthTexture, at).r; }
// Normals (xy) and depth (zw, two bytes) of the depth-and-normals texture.
vec3 NormalDepth(vec2 at) {
    vec4 e = texture2D(_CameraDepthNormalsTexture, at);
    return vec3(e.xy, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
float SameSurface(vec3 a, vec3 b) {
    vec2 n = abs(a.xy - b.xy) * _Sensitivity.y;
    float normalsSame = step(n.x + n.y, 0.1);
    float d = abs(a.z - b.z) * _Sensitivity.x;
    float depthSame = step(d, 0.09 * a.z);
    return normalsSame * depthSame;
}
void main() {
    vec4 c = texture2D(_MainTex, uv);
    vec2 s = _MainTex_TexelSize.xy * _SampleDistance;
    vec3 centre = NormalDepth(uv);
    float edge = SameSurface(centre, NormalDepth(uv + s)) * SameSurface(centre, NormalDepth(uv - s));
    gl_FragColor = edge * Background(c);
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
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform float _BgFade;
uniform float _SampleDistance;
uniform vec4 _BgColor;
uniform float _Exponent;
uniform float _Threshold;
vec4 Background(vec4 c) { return mix(c, _BgColor, _BgFade); }
float Depth(vec2 at) { return texture(_CameraDepthTexture, at).r; }
// Normals (xy) and depth (zw, two bytes) of the depth-and-normals texture.
vec3 NormalDepth(vec2 at) {
    vec4 e = texture(_CameraDepthNormalsTexture, at);
    return vec3(e.xy, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
float SameSurface(vec3 a, vec3 b) {
    vec2 n = abs(a.xy - b.xy) * _Sensitivity.y;
    float normalsSame = step(n.x + n.y, 0.1);
    float d = abs(a.z - b.z) * _Sensitivity.x;
    float depthSame = step(d, 0.09 * a.z);
    return normalsSame * depthSame;
}
void main() {
    vec4 c = texture(_MainTex, uv);
    vec2 s = _MainTex_TexelSize.xy * _SampleDistance;
    vec3 centre = NormalDepth(uv);
    float edge = SameSurface(centre, NormalDepth(uv + s)) * SameSurface(centre, NormalDepth(uv - s));
    SV_Target0 = edge * Background(c);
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
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform float _BgFade;
uniform float _SampleDistance;
uniform vec4 _BgColor;
uniform float _Exponent;
uniform float _Threshold;
vec4 Background(vec4 c) { return mix(c, _BgColor, _BgFade); }
float Depth(vec2 at) { return texture2D(_CameraDepthTexture, at).r; }
// Normals (xy) and depth (zw, two bytes) of the depth-and-normals texture.
vec3 NormalDepth(vec2 at) {
    vec4 e = texture2D(_CameraDepthNormalsTexture, at);
    return vec3(e.xy, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
float SameSurface(vec3 a, vec3 b) {
    vec2 n = abs(a.xy - b.xy) * _Sensitivity.y;
    float normalsSame = step(n.x + n.y, 0.1);
    float d = abs(a.z - b.z) * _Sensitivity.x;
    float depthSame = step(d, 0.09 * a.z);
    return normalsSame * depthSame;
}
void main() {
    vec4 c = texture2D(_MainTex, uv);
    vec2 s = _MainTex_TexelSize.xy * _SampleDistance;
    vec3 a = NormalDepth(uv + s);
    vec3 b = NormalDepth(uv - s);
    vec3 d = NormalDepth(uv + vec2(s.x, -s.y));
    vec3 e = NormalDepth(uv + vec2(-s.x, s.y));
    float edge = SameSurface(a, b) * SameSurface(d, e);
    gl_FragColor = edge * Background(c);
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
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform float _BgFade;
uniform float _SampleDistance;
uniform vec4 _BgColor;
uniform float _Exponent;
uniform float _Threshold;
vec4 Background(vec4 c) { return mix(c, _BgColor, _BgFade); }
float Depth(vec2 at) { return texture(_CameraDepthTexture, at).r; }
// Normals (xy) and depth (zw, two bytes) of the depth-and-normals texture.
vec3 NormalDepth(vec2 at) {
    vec4 e = texture(_CameraDepthNormalsTexture, at);
    return vec3(e.xy, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
float SameSurface(vec3 a, vec3 b) {
    vec2 n = abs(a.xy - b.xy) * _Sensitivity.y;
    float normalsSame = step(n.x + n.y, 0.1);
    float d = abs(a.z - b.z) * _Sensitivity.x;
    float depthSame = step(d, 0.09 * a.z);
    return normalsSame * depthSame;
}
void main() {
    vec4 c = texture(_MainTex, uv);
    vec2 s = _MainTex_TexelSize.xy * _SampleDistance;
    vec3 a = NormalDepth(uv + s);
    vec3 b = NormalDepth(uv - s);
    vec3 d = NormalDepth(uv + vec2(s.x, -s.y));
    vec3 e = NormalDepth(uv + vec2(-s.x, s.y));
    float edge = SameSurface(a, b) * SameSurface(d, e);
    SV_Target0 = edge * Background(c);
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
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform float _BgFade;
uniform float _SampleDistance;
uniform vec4 _BgColor;
uniform float _Exponent;
uniform float _Threshold;
vec4 Background(vec4 c) { return mix(c, _BgColor, _BgFade); }
float Depth(vec2 at) { return texture2D(_CameraDepthTexture, at).r; }
// Normals (xy) and depth (zw, two bytes) of the depth-and-normals texture.
vec3 NormalDepth(vec2 at) {
    vec4 e = texture2D(_CameraDepthNormalsTexture, at);
    return vec3(e.xy, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
float SameSurface(vec3 a, vec3 b) {
    vec2 n = abs(a.xy - b.xy) * _Sensitivity.y;
    float normalsSame = step(n.x + n.y, 0.1);
    float d = abs(a.z - b.z) * _Sensitivity.x;
    float depthSame = step(d, 0.09 * a.z);
    return normalsSame * depthSame;
}
float Sobel(vec2 s) {
    float tl = Depth(uv + vec2(-s.x, s.y)), t = Depth(uv + vec2(0.0, s.y)), tr = Depth(uv + s);
    float l = Depth(uv - vec2(s.x, 0.0)), r = Depth(uv + vec2(s.x, 0.0));
    float bl = Depth(uv - s), b = Depth(uv - vec2(0.0, s.y)), br = Depth(uv + vec2(s.x, -s.y));
    float gx = (tr + 2.0 * r + br) - (tl + 2.0 * l + bl);
    float gy = (tl + 2.0 * t + tr) - (bl + 2.0 * b + br);
    return sqrt(gx * gx + gy * gy);
}
void main() {
    vec4 c = texture2D(_MainTex, uv);
    float edge = 1.0 - pow(clamp(Sobel(_MainTex_TexelSize.xy * _SampleDistance) * _Sensitivity.x, 0.0, 1.0), _Exponent);
    gl_FragColor = edge * Background(c);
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
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform float _BgFade;
uniform float _SampleDistance;
uniform vec4 _BgColor;
uniform float _Exponent;
uniform float _Threshold;
vec4 Background(vec4 c) { return mix(c, _BgColor, _BgFade); }
float Depth(vec2 at) { return texture(_CameraDepthTexture, at).r; }
// Normals (xy) and depth (zw, two bytes) of the depth-and-normals texture.
vec3 NormalDepth(vec2 at) {
    vec4 e = texture(_CameraDepthNormalsTexture, at);
    return vec3(e.xy, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
float SameSurface(vec3 a, vec3 b) {
    vec2 n = abs(a.xy - b.xy) * _Sensitivity.y;
    float normalsSame = step(n.x + n.y, 0.1);
    float d = abs(a.z - b.z) * _Sensitivity.x;
    float depthSame = step(d, 0.09 * a.z);
    return normalsSame * depthSame;
}
float Sobel(vec2 s) {
    float tl = Depth(uv + vec2(-s.x, s.y)), t = Depth(uv + vec2(0.0, s.y)), tr = Depth(uv + s);
    float l = Depth(uv - vec2(s.x, 0.0)), r = Depth(uv + vec2(s.x, 0.0));
    float bl = Depth(uv - s), b = Depth(uv - vec2(0.0, s.y)), br = Depth(uv + vec2(s.x, -s.y));
    float gx = (tr + 2.0 * r + br) - (tl + 2.0 * l + bl);
    float gy = (tl + 2.0 * t + tr) - (bl + 2.0 * b + br);
    return sqrt(gx * gx + gy * gy);
}
void main() {
    vec4 c = texture(_MainTex, uv);
    float edge = 1.0 - pow(clamp(Sobel(_MainTex_TexelSize.xy * _SampleDistance) * _Sensitivity.x, 0.0, 1.0), _Exponent);
    SV_Target0 = edge * Background(c);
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
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform float _BgFade;
uniform float _SampleDistance;
uniform vec4 _BgColor;
uniform float _Exponent;
uniform float _Threshold;
vec4 Background(vec4 c) { return mix(c, _BgColor, _BgFade); }
float Depth(vec2 at) { return texture2D(_CameraDepthTexture, at).r; }
// Normals (xy) and depth (zw, two bytes) of the depth-and-normals texture.
vec3 NormalDepth(vec2 at) {
    vec4 e = texture2D(_CameraDepthNormalsTexture, at);
    return vec3(e.xy, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
float SameSurface(vec3 a, vec3 b) {
    vec2 n = abs(a.xy - b.xy) * _Sensitivity.y;
    float normalsSame = step(n.x + n.y, 0.1);
    float d = abs(a.z - b.z) * _Sensitivity.x;
    float depthSame = step(d, 0.09 * a.z);
    return normalsSame * depthSame;
}
float Sobel(vec2 s) {
    float tl = Depth(uv + vec2(-s.x, s.y)), t = Depth(uv + vec2(0.0, s.y)), tr = Depth(uv + s);
    float l = Depth(uv - vec2(s.x, 0.0)), r = Depth(uv + vec2(s.x, 0.0));
    float bl = Depth(uv - s), b = Depth(uv - vec2(0.0, s.y)), br = Depth(uv + vec2(s.x, -s.y));
    float gx = (tr + 2.0 * r + br) - (tl + 2.0 * l + bl);
    float gy = (tl + 2.0 * t + tr) - (bl + 2.0 * b + br);
    return sqrt(gx * gx + gy * gy);
}
void main() {
    vec4 c = texture2D(_MainTex, uv);
    float g = Sobel(_MainTex_TexelSize.xy * _SampleDistance) * _Sensitivity.x;
    float edge = 1.0 - step(_Threshold, pow(clamp(g, 0.0, 1.0), _Exponent));
    gl_FragColor = edge * Background(c);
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
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform float _BgFade;
uniform float _SampleDistance;
uniform vec4 _BgColor;
uniform float _Exponent;
uniform float _Threshold;
vec4 Background(vec4 c) { return mix(c, _BgColor, _BgFade); }
float Depth(vec2 at) { return texture(_CameraDepthTexture, at).r; }
// Normals (xy) and depth (zw, two bytes) of the depth-and-normals texture.
vec3 NormalDepth(vec2 at) {
    vec4 e = texture(_CameraDepthNormalsTexture, at);
    return vec3(e.xy, dot(e.zw, vec2(1.0, 1.0 / 255.0)));
}
float SameSurface(vec3 a, vec3 b) {
    vec2 n = abs(a.xy - b.xy) * _Sensitivity.y;
    float normalsSame = step(n.x + n.y, 0.1);
    float d = abs(a.z - b.z) * _Sensitivity.x;
    float depthSame = step(d, 0.09 * a.z);
    return normalsSame * depthSame;
}
float Sobel(vec2 s) {
    float tl = Depth(uv + vec2(-s.x, s.y)), t = Depth(uv + vec2(0.0, s.y)), tr = Depth(uv + s);
    float l = Depth(uv - vec2(s.x, 0.0)), r = Depth(uv + vec2(s.x, 0.0));
    float bl = Depth(uv - s), b = Depth(uv - vec2(0.0, s.y)), br = Depth(uv + vec2(s.x, -s.y));
    float gx = (tr + 2.0 * r + br) - (tl + 2.0 * l + bl);
    float gy = (tl + 2.0 * t + tr) - (bl + 2.0 * b + br);
    return sqrt(gx * gx + gy * gy);
}
void main() {
    vec4 c = texture(_MainTex, uv);
    float g = Sobel(_MainTex_TexelSize.xy * _SampleDistance) * _Sensitivity.x;
    float edge = 1.0 - step(_Threshold, pow(clamp(g, 0.0, 1.0), _Exponent));
    SV_Target0 = edge * Background(c);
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
