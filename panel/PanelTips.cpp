/*
 * Holds the texts of the control panel's tooltips in constant tables and draws one of them while
 * its control is hovered. The switches' entries carry their key, the light, material, inspection
 * and split tables are laid out by the enums in the header, and showTip draws whichever entry it
 * is handed for the control just submitted. The entries point at string literals, which last as
 * long as the program, so nobody owns or frees them. The shader names are plain text too: renaming
 * a value in the shader leaves them as they are, with no error from the compiler.
 */
#include "panel/PanelTips.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <imgui.h>

// A tip belongs to its switch by key, not by position. H and h share one key, so one entry serves
// both, and its sentence tells both states. The digit keys count lights from 1 and the shader's
// array from 0: key 1 names Lights[0], key 4 names Lights[3].
const PanelSwitchTip kPanelSwitchTips[] = {
    {GLFW_KEY_P,
     {"Lights each fragment from the interpolated position and normal (Phong shading); off, "
      "each vertex is lit and the colours are interpolated (Gouraud shading).",
      "fragmentShader_PhongPhong (Phong), vertexShader_PhongGouraud (Gouraud)"}},
    {GLFW_KEY_W,
     {"Fills the triangles; off, only their edges are drawn. The lighting is the same.",
      "none: OpenGL's polygon mode"}},
    {GLFW_KEY_C,
     {"Leaves out the triangles that face away from the eye.", "none: OpenGL's face culling"}},
    {GLFW_KEY_O,
     {"Draws the triangles' edges over the filled polygons, so that the vertices, where Gouraud "
      "shading lights the surface, show beside the colours they make.",
      "none: the wireframe drawn again over the frame"}},
    {GLFW_KEY_E,
     {"Adds E, the material's own emissive colour, which no light needs.", "EnableEmissive"}},
    {GLFW_KEY_A,
     {"Adds A, the global ambient colour times the material's, and each light's ambient part.",
      "EnableAmbient"}},
    {GLFW_KEY_D,
     {"Adds each light's diffuse part: its diffuse colour times the material's, times "
      "max(N.L, 0).",
      "EnableDiffuse"}},
    {GLFW_KEY_S,
     {"Adds each light's highlight: its specular colour times the material's, times k to the "
      "specular exponent.",
      "EnableSpecular"}},
    {GLFW_KEY_V,
     {"Takes V, the direction to the eye, from each point (a local viewer); off, V is (0, 0, 1).",
      "LocalViewer"}},
    {GLFW_KEY_H,
     {"Takes k = max(N.H, 0) with the halfway vector H = normalize(L + V); off, "
      "k = max(R.V, 0) with the reflected light R.",
      "UseHalfwayVector"}},
    {GLFW_KEY_F,
     {"Multiplies the ripple surface's highlight by the Schlick-Fresnel factor, which grows "
      "towards grazing angles.",
      "matUseFresnel"}},
    {GLFW_KEY_1, {"Lights the scene with light 1, a white point light.", "Lights[0].IsEnabled"}},
    {GLFW_KEY_2, {"Lights the scene with light 2, a yellow point light.", "Lights[1].IsEnabled"}},
    {GLFW_KEY_3, {"Lights the scene with light 3, a cyan point light.", "Lights[2].IsEnabled"}},
    {GLFW_KEY_4,
     {"Lights the scene with light 4, a white spot light over the floor.", "Lights[3].IsEnabled"}},
    {GLFW_KEY_R,
     {"Moves the solids; the lighting of each frame is computed the same way.",
      "none: the program's animation"}},
};
// The header declares the table without a size, so other files cannot take its sizeof; the count
// is worked out here, where the entries are visible. The sixteen above give 16, and an added entry
// is counted with no further edit.
const int kPanelSwitchTipCount =
    static_cast<int>(sizeof kPanelSwitchTips / sizeof kPanelSwitchTips[0]);

// A const at namespace scope is private to its file by default; the extern declaration in the
// included header is what lets other files link to this one and to the tables.
const PanelTip kGlobalAmbientTip = {
    "Light that reaches every point from everywhere: A is this colour times the material's "
    "ambient colour.",
    "GlobalAmbientColor"};
// Indexed by LightTip, so the entries must keep the enum's order: two swapped ones still compile
// and show the wrong text, and a missing one leaves null pointers at the end. The i in Lights[i]
// is printed as written. The last entry covers three factors at once: with constant 1, linear 0.5,
// quadratic 0.25 and d = 2 its formula gives 1 / (1 + 1 + 1), about 0.33.
const PanelTip kLightTips[kLightTipCount] = {
    {"The light's ambient part: this colour times the material's ambient colour, whatever the "
     "direction.",
     "Lights[i].AmbientColor"},
    {"The light's diffuse part: this colour times the material's diffuse colour, times "
     "max(N.L, 0).",
     "Lights[i].DiffuseColor"},
    {"The light's highlight: this colour times the material's specular colour (or the Fresnel "
     "factor), times k to the exponent.",
     "Lights[i].SpecularColor"},
    {"Where the light stands in the world: L at each point is the unit vector towards it (the "
     "program passes it on in eye coordinates).",
     "Lights[i].Position"},
    {"Where the spot light's cone points in the world: a point is lit when the angle between "
     "this axis and -L is inside the cone.",
     "Lights[i].SpotDirection"},
    {"Draws a small sphere where the spot light stands; it does not light anything.",
     "none: the program's light marker"},
    {"The spot light lights only points within this angle of its direction (the shader "
     "compares the cosine).",
     "Lights[i].SpotCosCutoff"},
    {"The spot light fades from its axis as the cosine to the angle to this power.",
     "Lights[i].SpotExponent"},
    {"Dims the light with the distance d to it by the attenuation factor; off, the factor is "
     "1.",
     "Lights[i].IsAttenuated"},
    {"The attenuation factor is 1 / (constant + linear * d + quadratic * d^2), d the distance "
     "to the light.",
     "Lights[i].ConstantAttenuation, Lights[i].LinearAttenuation, "
     "Lights[i].QuadraticAttenuation"},
};
// In MaterialTip's order. The preset's entry names all five values that a preset replaces, and the
// next five entries name them one by one, so a renamed value has to be changed in both places. The
// last shares its shader name with F's tip above.
const PanelTip kMaterialTips[kMaterialTipCount] = {
    {"Puts the four colours and the exponent of a measured material in place of this one's.",
     "matEmissive, matAmbient, matDiffuse, matSpecular, matSpecularExponent"},
    {"The colour the surface gives off itself: E, with no light.", "matEmissive"},
    {"What the surface reflects of ambient light.", "matAmbient"},
    {"What the surface reflects of a light in every direction, by max(N.L, 0).", "matDiffuse"},
    {"What the surface reflects of a light towards the mirror direction: the highlight's "
     "colour.",
     "matSpecular"},
    {"How tight the highlight is: k is raised to this power.", "matSpecularExponent"},
    {"Multiplies the highlight by the Schlick-Fresnel factor; only the ripple surface's "
     "switch is F.",
     "matUseFresnel"},
};

// In InspectTip's order. The first entry explains one control with several choices: its shader
// names follow the order in which the sentence describes the views.
const PanelTip kInspectTips[kInspectTipCount] = {
    {"Draws one value of the lighting model as a colour instead of the lit colour: the normal, "
     "N.L, k, the spot factor, the attenuation, one light alone or the Fresnel factor.",
     "view_normal, view_NdotL, view_k, view_spot, view_att, view_oneLight, view_F (viewColor)"},
    {"The light whose value the views of one light show.", "viewLight"},
    {"Draws N, V and each light's L and H or R as arrows at the probed point, in the colours "
     "of the probe's lines, each with its name; V, which points at the eye, as a ring with a "
     "dot. Gouraud shading: also the triangle under the pixel, each vertex with its weight.",
     "none: the program's arrows"},
    {"Draws the outline of the spot light's cone, from the light to where it meets the floor.",
     "none: the program's outline (Lights[3].SpotCosCutoff sets its angle)"},
    {"Control and a click on the scene computes the lighting model's terms at that pixel and "
     "compares their sum with the colour drawn there.",
     "calcPhongLighting"},
};

// In SplitTip's order. showTip puts the same prefix before every name, so these read "In
// Lumora.glsl: none: ...".
const PanelTip kSplitTips[kSplitTipCount] = {
    {"Divides the window: both sides draw the same frame, each lit with its own switches.",
     "none: the program draws the scene twice"},
    {"Chooses the side whose switches the keys and the panel change.",
     "none: the program's switches of that side"},
    {"Shows |left - right| of the two sides' pictures, amplified, instead of the pictures.",
     "none: the program's difference of the two pictures"},
    {"How many times the difference is amplified, so that a small one shows.",
     "none: the program's difference of the two pictures"},
};

const PanelTip kDockTip = {
    "Puts the panel against the window's left, right or top edge, or back where you drag it, "
    "so that the object whose material you edit stays in sight.",
    "none: the panel's place"};

// Tests the item ImGui was given last, so the call must come straight after the control, before
// any other widget is submitted.
void showTip(const PanelTip& tip) {
    if (!ImGui::IsItemHovered()) {
        return;
    }
    // Wrapped at about forty characters, so that a tooltip stays near its control.
    ImGui::BeginTooltip();
    // The wrap position belongs to the current window, so it is pushed after BeginTooltip and
    // popped before EndTooltip. It follows the font: at a size of 13 the text wraps at 286 units.
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 22.0f);
    // The text goes in as an argument, not as the format, so a percent sign in a tip would be
    // printed as it stands.
    ImGui::TextWrapped("%s", tip.sentence);
    ImGui::TextWrapped("In Lumora.glsl: %s", tip.name);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}
