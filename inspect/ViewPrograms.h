#pragma once
// The views of the terms: programs of their own, built from the blocks of "Lumora.glsl" that
// compute each view, so that the two programs of the lit colour, their blocks and the uniform
// buffer stay exactly as they are. A view's programs are built the first time it is drawn and
// kept until a shader reload replaces the blocks; the frame draws with them while the view is
// chosen (the panel's choice or --view), and with the designed programs otherwise.

#include <GL/glew.h>

#include "lighting/phLightingModel.h"
#include "lights/LightCount.h"
#include "math/Matrix4.h"

extern phView currentView;  // the lit colour at start
extern int viewLight;       // the light the views of one light show, an index into Lights

constexpr phView kStartView = phView::LitColour;
constexpr int kStartViewLight = kSpotLight;

// The code blocks of a view's program, in the order they are joined.
struct ViewBlockLists {
    int vertexCount = 0;
    const char* vertex[4] = {};
    int fragmentCount = 0;
    const char* fragment[5] = {};
};
// Null names for the lit colour, which is no view of its own.
ViewBlockLists viewBlockLists(phView view, bool gouraud);

struct ViewProgram {
    GLuint program = 0;  // 0: draw with the designed programs
    GLint modelviewLocation = -1;
};

// The program that draws the current view in the mode, made current and given the projection
// and the chosen light; {0, -1} for the lit colour, and for a view whose programs cannot be built
// from the shader file (the shader manager says why, once per file).
ViewProgram useViewProgram(bool gouraud, const Matrix4& projection);
// True when the view's programs in that mode were tried and could not be built.
bool viewProgramsFailed(phView view, bool gouraud);
// What the frame shows in the mode: the current view, or the lit colour in its place when the
// view's programs could not be built.
phView viewDrawn(bool gouraud);

// Lets go of every view's programs; they are built again, from the blocks in use, when next
// drawn. A shader reload calls it.
void forgetViewPrograms();

// The views' programs as built so far, per view and mode: shaders kept beside those in use
// (from before an edit) carry a table of their own, built from their own blocks.
struct ViewProgramTable {
    bool tried[phViewCount][2] = {};
    ViewProgram view[phViewCount][2] = {};
};
// Exchanges the table in use with another.
void swapViewPrograms(ViewProgramTable& other);
// Deletes a table's programs and empties it.
void deleteViewPrograms(ViewProgramTable& table);
