// Lumora.glsl: the shaders of the Phong demo, and the lighting model they compute.
//
// The file is a sequence of named blocks of GLSL. A block opens with a line
//     #beginglsl TYPE NAME
// and closes with a line starting with #endglsl. TYPE is vertexshader, fragmentshader,
// geometryshader or codeblock (any case); NAME is how the program asks for the block. Text
// outside blocks, like this header, is never compiled. The program builds each shader from a
// list of blocks joined in list order:
//
//     Gouraud program (lighting per vertex, the colour is interpolated):
//         vertex shader:   vertexShader_PhongGouraud + calcPhongLighting
//         fragment shader: fragmentShader_PhongGouraud + applyTextureMap
//     Phong program (position and normal interpolated, lighting per fragment):
//         vertex shader:   vertexShader_PhongPhong
//         fragment shader: fragmentShader_PhongPhong + calcPhongLighting + applyTextureMap
//
// The shader's own block always comes first, so it holds the #version line and declares the
// functions of the code blocks that follow it. The code blocks compile in either stage.
//
// The lighting model, everything in eye coordinates (the camera at the origin, looking down -z):
//
//     colour = E + A + sum over the enabled lights i of  f_i * (a_i + d_i + s_i)
//
//     E    emissive:        the material's own glow, Me
//     A    global ambient:  GlobalAmbientColor * Ma, light that comes from everywhere
//     f_i  how much of light i arrives: attenuation by distance times the spotlight factor
//     a_i  ambient:         the light's AmbientColor * Ma
//     d_i  diffuse:         DiffuseColor * Md * max(N.L, 0)       (Lambert's cosine law)
//     s_i  specular:        SpecularColor * F * k^n               (the highlight)
//
// with N the unit surface normal, L the unit vector towards the light, V the unit vector
// towards the viewer, k the cosine of the angle between the mirror direction and the viewer
// (or, with the halfway vector H = normalize(L + V), the cosine between N and H), n the
// material's specular exponent and F its specular colour, optionally raised towards white at
// grazing angles by Schlick's approximation of the Fresnel factor. The result is clamped to
// 0..1 and written without gamma correction.
//
// The terms of one light are computed once, by calcLightTerms in the block calcPhongLighting:
// the lit colour sums their contributions and the views of the terms below show their values,
// so an edit there changes both alike.
//
// Try it: change a term in calcLightTerms and save; the running program reloads the file
// within a second (F5 reloads it at once) and keeps every switch and the view as they were.


#beginglsl vertexshader vertexShader_PhongGouraud
#version 330 core
// Gouraud shading: the whole lighting model runs here, once per vertex, and the rasteriser
// interpolates the resulting colour across each triangle.

layout(location = 0) in vec3 vertPosition;     // model coordinates
layout(location = 1) in vec3 vertNormal;       // model coordinates, need not be unit length
layout(location = 2) in vec2 vertTexCoords;
// The material: constant generic attributes, the same for every vertex of a draw.
layout(location = 3) in vec3 matEmissive;
layout(location = 4) in vec3 matAmbient;
layout(location = 5) in vec3 matDiffuse;
layout(location = 6) in vec3 matSpecular;
layout(location = 7) in float matSpecularExponent;
layout(location = 8) in float matUseFresnel;   // 1.0: apply the Fresnel factor, 0.0: do not

uniform mat4 projectionMatrix;   // eye to clip coordinates
uniform mat4 modelviewMatrix;    // model to eye coordinates

out vec3 litColor;
out vec2 texCoords;

// Defined in the block calcPhongLighting, which follows this one.
vec3 calcPhongLighting(vec3 P, vec3 N, vec3 Me, vec3 Ma, vec3 Md, vec3 Ms, float n,
                       float useFresnel);

void main()
{
    vec4 eyePosition = modelviewMatrix * vec4(vertPosition, 1.0);
    // Normals transform with the inverse transpose: the plain matrix would tilt them off the
    // surface wherever the model is scaled more in one direction than in another.
    mat3 normalMatrix = transpose(inverse(mat3(modelviewMatrix)));
    vec3 N = normalize(normalMatrix * vertNormal);

    litColor = calcPhongLighting(eyePosition.xyz, N, matEmissive, matAmbient, matDiffuse,
                                 matSpecular, matSpecularExponent, matUseFresnel);
    texCoords = vertTexCoords;
    gl_Position = projectionMatrix * eyePosition;
}
#endglsl


#beginglsl fragmentshader fragmentShader_PhongGouraud
#version 330 core
// Gouraud shading: the colour was lit per vertex; here it only gets its texture, if any.

in vec3 litColor;
in vec2 texCoords;

out vec4 fragColor;

// Defined in the block applyTextureMap, which follows this one.
vec4 applyTextureMap(vec4 color, vec2 texCoords);

void main()
{
    fragColor = applyTextureMap(vec4(litColor, 1.0), texCoords);
}
#endglsl


#beginglsl vertexshader vertexShader_PhongPhong
#version 330 core
// Phong shading: the vertex shader only carries the eye-space position and normal, and the
// material, to the fragment shader, which lights every fragment.

layout(location = 0) in vec3 vertPosition;
layout(location = 1) in vec3 vertNormal;
layout(location = 2) in vec2 vertTexCoords;
layout(location = 3) in vec3 matEmissive;
layout(location = 4) in vec3 matAmbient;
layout(location = 5) in vec3 matDiffuse;
layout(location = 6) in vec3 matSpecular;
layout(location = 7) in float matSpecularExponent;
layout(location = 8) in float matUseFresnel;

uniform mat4 projectionMatrix;
uniform mat4 modelviewMatrix;

out vec3 eyePosition;
out vec3 eyeNormal;
out vec2 texCoords;
// The material is the same at every vertex; flat hands it over unchanged.
flat out vec3 fragEmissive;
flat out vec3 fragAmbient;
flat out vec3 fragDiffuse;
flat out vec3 fragSpecular;
flat out float fragSpecularExponent;
flat out float fragUseFresnel;

void main()
{
    vec4 P = modelviewMatrix * vec4(vertPosition, 1.0);
    mat3 normalMatrix = transpose(inverse(mat3(modelviewMatrix)));
    eyePosition = P.xyz;
    eyeNormal = normalize(normalMatrix * vertNormal);
    texCoords = vertTexCoords;

    fragEmissive = matEmissive;
    fragAmbient = matAmbient;
    fragDiffuse = matDiffuse;
    fragSpecular = matSpecular;
    fragSpecularExponent = matSpecularExponent;
    fragUseFresnel = matUseFresnel;

    gl_Position = projectionMatrix * P;
}
#endglsl


#beginglsl fragmentshader fragmentShader_PhongPhong
#version 330 core
// Phong shading: the lighting model runs once per fragment, with the interpolated position
// and normal, so a highlight can sit inside a triangle instead of being smeared over it.

in vec3 eyePosition;
in vec3 eyeNormal;
in vec2 texCoords;
flat in vec3 fragEmissive;
flat in vec3 fragAmbient;
flat in vec3 fragDiffuse;
flat in vec3 fragSpecular;
flat in float fragSpecularExponent;
flat in float fragUseFresnel;

out vec4 fragColor;

// Defined in the blocks calcPhongLighting and applyTextureMap, which follow this one.
vec3 calcPhongLighting(vec3 P, vec3 N, vec3 Me, vec3 Ma, vec3 Md, vec3 Ms, float n,
                       float useFresnel);
vec4 applyTextureMap(vec4 color, vec2 texCoords);

void main()
{
    // Interpolating unit normals shortens them between the vertices: make N unit again.
    vec3 N = normalize(eyeNormal);
    vec3 color = calcPhongLighting(eyePosition, N, fragEmissive, fragAmbient, fragDiffuse,
                                   fragSpecular, fragSpecularExponent, fragUseFresnel);
    fragColor = applyTextureMap(vec4(color, 1.0), texCoords);
}
#endglsl


#beginglsl codeblock calcPhongLighting
// The lighting model. The program writes both uniform blocks into one shared buffer whose
// layout it reads back from OpenGL, so both blocks use std140: every member stays active and
// the offsets are the same in every program.

// Settings for the whole scene.
layout(std140) uniform phGlobal {
    vec3 GlobalAmbientColor;   // ambient light that reaches every point
    int NumLights;             // only Lights[0] to Lights[NumLights - 1] are used
    bool LocalViewer;          // true: V points to the eye; false: the eye is far away along +z
    bool EnableEmissive;       // switch the emissive term on or off
    bool EnableDiffuse;        // ... the diffuse terms
    bool EnableAmbient;        // ... the global and the per-light ambient terms
    bool EnableSpecular;       // ... the specular terms
    bool UseHalfwayVector;     // highlight from N.H instead of R.V
};

// One light. Position and SpotDirection are in eye coordinates.
struct phLight {
    bool IsEnabled;
    bool IsAttenuated;         // dim the light with distance
    bool IsSpotLight;          // light only a cone around SpotDirection
    bool IsDirectional;        // a light at infinity: Position is the direction towards it
    vec3 Position;
    vec3 AmbientColor;
    vec3 DiffuseColor;
    vec3 SpecularColor;
    vec3 SpotDirection;        // unit vector along the axis of the cone
    float SpotCosCutoff;       // cosine of the cone's half angle
    float SpotExponent;        // how fast the spot fades from its axis to its edge
    float ConstantAttenuation;
    float LinearAttenuation;
    float QuadraticAttenuation;
};

const int kMaxLights = 8;

layout(std140) uniform phLightArray {
    phLight Lights[kMaxLights];
};

// x to the power e, where a zero exponent means "no fall-off" and gives 1 even for x = 0,
// which pow leaves undefined. Light markers have a specular exponent of 0.
float powOrOne(float x, float e)
{
    return e == 0.0 ? 1.0 : pow(x, e);
}

// V: unit vector from the surface point P towards the viewer. A distant viewer looks along -z,
// so V is the same everywhere; a local viewer sits at the eye, the origin.
vec3 viewerDirection(vec3 P)
{
    return LocalViewer ? normalize(-P) : vec3(0.0, 0.0, 1.0);
}

// The values of one light at a surface point, each under the name the formulas give it. The
// vectors and factors are computed for every light; a, diffuse and s are what the sum adds, so
// they are zero where a switch takes them out.
struct LightTerms {
    vec3 L;              // unit vector towards the light
    float att;           // attenuation
    float spot;          // spot factor
    float f;             // att * spot: the share of the light that arrives
    float NdotL;
    vec3 H;              // halfway between L and V
    vec3 R;              // L mirrored about N
    float k;             // N.H or R.V, as UseHalfwayVector chooses
    float highlight;     // k to the power of the specular exponent
    vec3 F;              // the Fresnel factor, or Ms without it
    vec3 a;              // ambient
    vec3 diffuse;
    vec3 s;              // specular
    vec3 contribution;   // f * (a + diffuse + s)
};

// Light i at the point P with unit normal N, seen from the direction V, in the material (Ma
// ambient, Md diffuse, Ms specular colour, n specular exponent, useFresnel 1.0 or 0.0). This is
// the one place where the formulas of a light live: the lit colour sums its contributions, and
// the views of the terms show its values.
LightTerms calcLightTerms(int i, vec3 P, vec3 N, vec3 V, vec3 Ma, vec3 Md, vec3 Ms, float n,
                          float useFresnel)
{
    LightTerms t;

    // L: unit vector from the surface towards the light; att: fall-off with distance d,
    // 1 / (constant + linear * d + quadratic * d^2).
    t.att = 1.0;
    if (Lights[i].IsDirectional) {
        t.L = normalize(Lights[i].Position);
    } else {
        vec3 D = Lights[i].Position - P;
        float d = length(D);
        t.L = D / d;
        if (Lights[i].IsAttenuated) {
            t.att = 1.0 / (Lights[i].ConstantAttenuation + Lights[i].LinearAttenuation * d
                           + Lights[i].QuadraticAttenuation * d * d);
        }
    }

    // spot: a spotlight lights the points inside its cone, c = cos(angle to the axis) at
    // least SpotCosCutoff, and fades towards the edge as c^SpotExponent.
    t.spot = 1.0;
    if (Lights[i].IsSpotLight) {
        float c = dot(-t.L, Lights[i].SpotDirection);
        t.spot = c >= Lights[i].SpotCosCutoff ? powOrOne(c, Lights[i].SpotExponent) : 0.0;
    }

    // f_i: the share of the light that arrives at P.
    t.f = t.att * t.spot;

    // a_i: the light's ambient part, scattered in every direction.
    t.a = EnableAmbient ? Lights[i].AmbientColor * Ma : vec3(0.0);

    // d_i: diffuse reflection, brightest where the light falls straight onto the surface
    // and nothing where it comes from behind (lighting is one-sided).
    t.NdotL = dot(N, t.L);
    t.diffuse = EnableDiffuse ? Lights[i].DiffuseColor * Md * max(t.NdotL, 0.0) : vec3(0.0);

    // H: halfway between the directions to the light and to the viewer; R: the reflected ray.
    t.H = normalize(t.L + V);
    t.R = reflect(-t.L, N);   // 2 (N.L) N - L
    // k: how closely the viewer sits to the mirror direction. Either the cosine between N
    // and H, or the cosine between R and V.
    t.k = UseHalfwayVector ? max(dot(N, t.H), 0.0) : max(dot(t.R, V), 0.0);
    t.highlight = powOrOne(t.k, n);
    // F: Schlick's Fresnel factor lifts the specular colour towards white as the light
    // grazes the surface; without it, F is the specular colour itself.
    t.F = Ms;
    if (useFresnel == 1.0) {
        t.F = Ms + (1.0 - Ms) * pow(1.0 - max(dot(t.L, t.H), 0.0), 5.0);
    }

    // s_i: specular reflection, the highlight, only on the side that faces the light.
    t.s = vec3(0.0);
    if (EnableSpecular && t.NdotL > 0.0) {
        t.s = Lights[i].SpecularColor * t.F * t.highlight;
    }

    t.contribution = t.f * (t.a + t.diffuse + t.s);
    return t;
}

// The colour of a surface point P with unit normal N (both in eye coordinates) in the
// material (Me emissive, Ma ambient, Md diffuse, Ms specular colour, n specular exponent,
// useFresnel 1.0 or 0.0), lit by the scene's lights; clamped to 0..1.
vec3 calcPhongLighting(vec3 P, vec3 N, vec3 Me, vec3 Ma, vec3 Md, vec3 Ms, float n,
                       float useFresnel)
{
    vec3 V = viewerDirection(P);

    // E: emitted light does not depend on any light source.
    vec3 E = EnableEmissive ? Me : vec3(0.0);
    // A: global ambient light.
    vec3 A = EnableAmbient ? GlobalAmbientColor * Ma : vec3(0.0);
    vec3 color = E + A;

    // The array holds kMaxLights lights; a larger NumLights must not index past it.
    for (int i = 0; i < NumLights && i < kMaxLights; i++) {
        if (!Lights[i].IsEnabled) {
            continue;
        }
        color += calcLightTerms(i, P, N, V, Ma, Md, Ms, n, useFresnel).contribution;
    }

    return clamp(color, 0.0, 1.0);
}
#endglsl


#beginglsl codeblock applyTextureMap
// Texturing. The program keeps applyTexture at 0, so the lit colour passes through unchanged;
// set it to 1 and bind a texture to unit 0 to modulate the colour by the texture's.

uniform int applyTexture;
uniform sampler2D textureMap;   // texture unit 0

vec4 applyTextureMap(vec4 color, vec2 texCoords)
{
    if (applyTexture == 0) {
        return color;
    }
    return color * texture(textureMap, texCoords);
}
#endglsl


// Views of the terms. Instead of the lit colour, the shaders can output one of the values that
// calcPhongLighting computes on its way there: the normal, N.L, k (N.H or R.V), the spot factor,
// the attenuation, one light alone or the Fresnel factor. Each view is a block view_... that
// defines viewColor; the program builds it into programs of its own, from these lists:
//
//     Gouraud: vertex shader:   vertexShader_ViewGouraud + calcPhongLighting + lightTerms + view_...
//              fragment shader: fragmentShader_PhongGouraud + applyTextureMap
//     Phong:   vertex shader:   vertexShader_PhongPhong
//              fragment shader: fragmentShader_ViewPhong + calcPhongLighting + lightTerms
//                               + view_... + applyTextureMap
//
// so the lit colour is always drawn by the two programs above, and a view never changes them.
// calcPhongLighting comes along for its uniform blocks and calcLightTerms, whose values the views
// show.


#beginglsl vertexshader vertexShader_ViewGouraud
#version 330 core
// A view with Gouraud shading: vertexShader_PhongGouraud with the view's colour at each vertex
// in place of the lit colour.

layout(location = 0) in vec3 vertPosition;
layout(location = 1) in vec3 vertNormal;
layout(location = 2) in vec2 vertTexCoords;
layout(location = 3) in vec3 matEmissive;
layout(location = 4) in vec3 matAmbient;
layout(location = 5) in vec3 matDiffuse;
layout(location = 6) in vec3 matSpecular;
layout(location = 7) in float matSpecularExponent;
layout(location = 8) in float matUseFresnel;

uniform mat4 projectionMatrix;
uniform mat4 modelviewMatrix;

out vec3 litColor;
out vec2 texCoords;

// Defined in the block view_... that follows.
vec3 viewColor(vec3 P, vec3 N, vec3 Me, vec3 Ma, vec3 Md, vec3 Ms, float n, float useFresnel);

void main()
{
    vec4 eyePosition = modelviewMatrix * vec4(vertPosition, 1.0);
    mat3 normalMatrix = transpose(inverse(mat3(modelviewMatrix)));
    vec3 N = normalize(normalMatrix * vertNormal);

    litColor = viewColor(eyePosition.xyz, N, matEmissive, matAmbient, matDiffuse, matSpecular,
                         matSpecularExponent, matUseFresnel);
    texCoords = vertTexCoords;
    gl_Position = projectionMatrix * eyePosition;
}
#endglsl


#beginglsl fragmentshader fragmentShader_ViewPhong
#version 330 core
// A view with Phong shading: fragmentShader_PhongPhong with the view's colour at each fragment
// in place of the lit colour.

in vec3 eyePosition;
in vec3 eyeNormal;
in vec2 texCoords;
flat in vec3 fragEmissive;
flat in vec3 fragAmbient;
flat in vec3 fragDiffuse;
flat in vec3 fragSpecular;
flat in float fragSpecularExponent;
flat in float fragUseFresnel;

out vec4 fragColor;

vec3 viewColor(vec3 P, vec3 N, vec3 Me, vec3 Ma, vec3 Md, vec3 Ms, float n, float useFresnel);
vec4 applyTextureMap(vec4 color, vec2 texCoords);

void main()
{
    vec3 N = normalize(eyeNormal);
    vec3 color = viewColor(eyePosition, N, fragEmissive, fragAmbient, fragDiffuse,
                           fragSpecular, fragSpecularExponent, fragUseFresnel);
    fragColor = applyTextureMap(vec4(color, 1.0), texCoords);
}
#endglsl


#beginglsl codeblock lightTerms
// The values of one light for the views of one light, from calcLightTerms, the function whose
// contributions the lit colour sums: an edit of the formulas there shows in the views too.

uniform int viewLight;   // the light that the views of one light show: an index into Lights

// Light i's values at P, with the contribution that the lit colour adds from it: zero for a
// light that is not used. A light that is not in the array has every value 0.
LightTerms lightTerms(int i, vec3 P, vec3 N, vec3 Ma, vec3 Md, vec3 Ms, float n,
                      float useFresnel)
{
    if (i < 0 || i >= kMaxLights) {
        return LightTerms(vec3(0.0), 0.0, 0.0, 0.0, 0.0, vec3(0.0), vec3(0.0), 0.0, 0.0,
                          vec3(0.0), vec3(0.0), vec3(0.0), vec3(0.0), vec3(0.0));
    }
    LightTerms t = calcLightTerms(i, P, N, viewerDirection(P), Ma, Md, Ms, n, useFresnel);
    if (i >= NumLights || !Lights[i].IsEnabled) {
        t.contribution = vec3(0.0);
    }
    return t;
}
#endglsl


#beginglsl codeblock view_normal
// The eye-space normal N as a colour: each component from -1..1 to 0..1, so a surface facing
// the eye (N = (0, 0, 1)) is light blue, one facing up in the picture is light green.
vec3 viewColor(vec3 P, vec3 N, vec3 Me, vec3 Ma, vec3 Md, vec3 Ms, float n, float useFresnel)
{
    return clamp(N * 0.5 + 0.5, 0.0, 1.0);
}
#endglsl


#beginglsl codeblock view_NdotL
// N.L of the light viewLight as grey: white where the light falls straight onto the surface,
// black where it grazes it or comes from behind.
vec3 viewColor(vec3 P, vec3 N, vec3 Me, vec3 Ma, vec3 Md, vec3 Ms, float n, float useFresnel)
{
    LightTerms t = lightTerms(viewLight, P, N, Ma, Md, Ms, n, useFresnel);
    return vec3(clamp(t.NdotL, 0.0, 1.0));
}
#endglsl


#beginglsl codeblock view_k
// k of the light viewLight as grey: N.H with the halfway vector, else R.V. The highlight is k
// to the power of the exponent, so only the whitest part of this picture shines.
vec3 viewColor(vec3 P, vec3 N, vec3 Me, vec3 Ma, vec3 Md, vec3 Ms, float n, float useFresnel)
{
    LightTerms t = lightTerms(viewLight, P, N, Ma, Md, Ms, n, useFresnel);
    return vec3(clamp(t.k, 0.0, 1.0));
}
#endglsl


#beginglsl codeblock view_spot
// The spot factor of the light viewLight as grey: black outside its cone, white for a light
// that is no spot light.
vec3 viewColor(vec3 P, vec3 N, vec3 Me, vec3 Ma, vec3 Md, vec3 Ms, float n, float useFresnel)
{
    LightTerms t = lightTerms(viewLight, P, N, Ma, Md, Ms, n, useFresnel);
    return vec3(clamp(t.spot, 0.0, 1.0));
}
#endglsl


#beginglsl codeblock view_att
// The attenuation of the light viewLight as grey: white for a light that is not attenuated.
vec3 viewColor(vec3 P, vec3 N, vec3 Me, vec3 Ma, vec3 Md, vec3 Ms, float n, float useFresnel)
{
    LightTerms t = lightTerms(viewLight, P, N, Ma, Md, Ms, n, useFresnel);
    return vec3(clamp(t.att, 0.0, 1.0));
}
#endglsl


#beginglsl codeblock view_oneLight
// What the light viewLight alone adds to the lit colour, f * (a + diffuse + s), without the
// emissive and global ambient terms and without the other lights.
vec3 viewColor(vec3 P, vec3 N, vec3 Me, vec3 Ma, vec3 Md, vec3 Ms, float n, float useFresnel)
{
    LightTerms t = lightTerms(viewLight, P, N, Ma, Md, Ms, n, useFresnel);
    return clamp(t.contribution, 0.0, 1.0);
}
#endglsl


#beginglsl codeblock view_F
// The Fresnel factor F of the light viewLight: the specular colour Ms, raised towards white at
// grazing light on a surface whose material has the Fresnel switch (the ripple surface, F key).
vec3 viewColor(vec3 P, vec3 N, vec3 Me, vec3 Ma, vec3 Md, vec3 Ms, float n, float useFresnel)
{
    LightTerms t = lightTerms(viewLight, P, N, Ma, Md, Ms, n, useFresnel);
    return clamp(t.F, 0.0, 1.0);
}
#endglsl
