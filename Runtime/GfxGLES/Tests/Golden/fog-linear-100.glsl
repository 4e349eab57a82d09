// vertex
    uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute mediump vec3 _glesNormal;
attribute lowp vec4 _glesColor;
varying lowp vec4 v_color;
uniform highp vec4 _glesFogParams;
uniform lowp vec4 _glesFogColor;
varying lowp vec4 _glesFogColorPreMul;
varying lowp vec4 _glesFogVar;

void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    gl_PointSize = 1.0;
    vec4 vertexColor = _glesColor;
    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); _glesFogVar.a = 1.0;
    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);
    v_color = vertexColor;
}
// fragment
varying lowp vec4 v_color;
varying lowp vec4 _glesFogColorPreMul;
varying lowp vec4 _glesFogVar;

void main()
{
    lowp vec4 color = v_color;
    gl_FragColor = color * _glesFogVar + _glesFogColorPreMul;
}
