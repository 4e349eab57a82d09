// vertex
#version 300 es
uniform _ffTransform {
     highp mat4 glstate_matrix_mvp;
};
in highp vec4 _glesVertex;
in mediump vec3 _glesNormal;
in lowp vec4 _glesColor;
out lowp vec4 v_color;
uniform highp vec4 _glesFogParams;
uniform lowp vec4 _glesFogColor;
out lowp vec4 _glesFogColorPreMul;
out lowp vec4 _glesFogVar;

void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    gl_PointSize = 1.0;
    vec4 vertexColor = _glesColor;
    float _patchFog = _glesFogParams.x * gl_Position.z;
    _patchFog = _patchFog * _patchFog;
    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;
    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);
    v_color = vertexColor;
}
// fragment
#version 300 es
in lowp vec4 v_color;
in lowp vec4 _glesFogColorPreMul;
in lowp vec4 _glesFogVar;
out lowp vec4 _glesFragColor;

void main()
{
    lowp vec4 color = v_color;
    _glesFragColor = color * _glesFogVar + _glesFogColorPreMul;
}
