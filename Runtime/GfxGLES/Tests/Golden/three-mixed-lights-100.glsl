// vertex
    uniform highp mat4 glstate_matrix_mvp;
    uniform highp mat4 glstate_matrix_modelview0;
attribute highp vec4 _glesVertex;
attribute mediump vec3 _glesNormal;
attribute lowp vec4 _glesColor;
varying lowp vec4 v_color;
struct LightModelParameters {
    vec4 ambient;
};
struct MaterialParameters {
    vec4 emission;
    vec4 ambient;
    vec4 diffuse;
    vec4 specular;
    float shininess;
};
uniform LightModelParameters _glesLightModel;
uniform MaterialParameters _glesFrontMaterial;
struct LightSourceParameters {
    vec4 diffuse;
    vec4 position;
    vec3 spotDirection;
    vec4 atten;
};
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _glesLightColor0;
uniform vec4 tavix_LightPosition0;
uniform vec4 tavix_SpotDirection0;
uniform vec4 tavix_LightAtten0;
uniform vec4 _glesLightColor1;
uniform vec4 tavix_LightPosition1;
uniform vec4 tavix_SpotDirection1;
uniform vec4 tavix_LightAtten1;
uniform vec4 _glesLightColor2;
uniform vec4 tavix_LightPosition2;
uniform vec4 tavix_SpotDirection2;
uniform vec4 tavix_LightAtten2;
uniform vec4 _glesLightColor3;
uniform vec4 tavix_LightPosition3;
uniform vec4 tavix_SpotDirection3;
uniform vec4 tavix_LightAtten3;
uniform vec4 _glesLightColor4;
uniform vec4 tavix_LightPosition4;
uniform vec4 tavix_SpotDirection4;
uniform vec4 tavix_LightAtten4;
uniform vec4 _glesLightColor5;
uniform vec4 tavix_LightPosition5;
uniform vec4 tavix_SpotDirection5;
uniform vec4 tavix_LightAtten5;
uniform vec4 _glesLightColor6;
uniform vec4 tavix_LightPosition6;
uniform vec4 tavix_SpotDirection6;
uniform vec4 tavix_LightAtten6;
uniform vec4 _glesLightColor7;
uniform vec4 tavix_LightPosition7;
uniform vec4 tavix_SpotDirection7;
uniform vec4 tavix_LightAtten7;
uniform mat3 _glesNormalMatrix;

vec3 direction(vec4 from, vec4 to)
{
    return (to.xyz * from.w - from.xyz * to.w);
}

vec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 vertexColor)
{
    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);
    vec3 color = NdotL * vertexColor.rgb * light.diffuse.rgb;
    if (NdotL > 0.0)
    {
        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));
		float HdotN = max(dot(eyeNormal, h), 0.0);
        color += pow(HdotN, _glesFrontMaterial.shininess) * _glesFrontMaterial.specular.rgb * light.diffuse.rgb;
    }
    return color;
}

vec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)
{
    vec3 dirToLight = light.position.xyz;
    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);
}

vec3 computePointLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)
{
    vec3 dirToLight = direction(eyePosition, light.position);
    float distSqr = dot(dirToLight, dirToLight);
    float att = 1.0 / (1.0 + light.atten.z * distSqr);
    dirToLight *= inversesqrt(distSqr);
    return clamp(att * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);
}

vec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)
{
    vec3 dirToLight = direction(eyePosition, light.position);
    float distSqr = dot(dirToLight, dirToLight);
    float att = 1.0 / (1.0 + light.atten.z * distSqr);
    dirToLight *= inversesqrt(distSqr);
    float rho = max(dot(dirToLight, light.spotDirection), 0.0);
    float spotAtt = (rho - light.atten.x) * light.atten.y;
    spotAtt = clamp(spotAtt, 0.0, 1.0);
    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);
}

void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    gl_PointSize = 1.0;
    vec4 vertexColor = _glesColor;
    highp vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;
    vec3 color        = _glesFrontMaterial.emission.rgb + vertexColor.rgb * _glesLightModel.ambient.rgb;
    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);
    LightSourceParameters light0;
    light0.diffuse = _glesLightColor0;
    light0.position = tavix_LightPosition0;
    light0.spotDirection = tavix_SpotDirection0.xyz;
    light0.atten = tavix_LightAtten0;
    color += computeSpotLight(light0, eyePosition, eyeNormal, vertexColor);
    LightSourceParameters light1;
    light1.diffuse = _glesLightColor1;
    light1.position = tavix_LightPosition1;
    light1.spotDirection = tavix_SpotDirection1.xyz;
    light1.atten = tavix_LightAtten1;
    color += computeDirLight(light1, eyeNormal, vertexColor);
    LightSourceParameters light2;
    light2.diffuse = _glesLightColor2;
    light2.position = tavix_LightPosition2;
    light2.spotDirection = tavix_SpotDirection2.xyz;
    light2.atten = tavix_LightAtten2;
    color += computePointLight(light2, eyePosition, eyeNormal, vertexColor);
    float alpha = vertexColor.a;
    v_color = vec4(color, alpha);
}
// fragment
varying lowp vec4 v_color;

void main()
{
    lowp vec4 color = v_color;
    gl_FragColor = color;
}
