#pragma once
// The plot window's line, and what decides it: a Control-drag across the picture draws the line
// (a Control-click without a drag stays the probe), its plot (inspect/Plot) is answered after
// every frame while it is shown, and the line stays drawn over the scene until the window is
// closed. The shell's mouse callbacks and the panel's plot window call it; while no plot is
// shown and no line drawn, nothing of it runs.

#include "inspect/Plot.h"
#include "lights/LightCount.h"
#include "math/Matrix4.h"

extern bool plotShown;       // the plot window is open and its plot answered after every frame
extern FramePixel plotFrom;  // the line's ends, framebuffer pixels from the top left
extern FramePixel plotTo;
extern bool plotDrawing;      // a Control-drag is drawing the line: no plot until it ends
extern PlotTable plotAnswer;  // the last answer
extern int plotLight;         // the light whose values the window's curves show

constexpr int kStartPlotLight = kSpotLight;
// How far, in framebuffer pixels along either axis, the pointer must move with the button down
// before a Control-press draws a line instead of probing its pixel.
constexpr int kPlotDragPixels = 3;

// What a press of the left button with Control becomes: the rule is a function of the pointer's
// pixels, without the window.
class ControlDrag {
public:
    enum class Release { Nothing, Probe, Plot };

    void press(FramePixel at);
    // The pointer moved with the button down; true while the press is drawing a line.
    bool move(FramePixel at);
    // The button went up: the press probes its pixel, or plots the line drawn, or (without a
    // press) does nothing.
    Release release();
    bool drawing() const { return isDrawing; }
    FramePixel from() const { return start; }
    FramePixel to() const { return end; }

private:
    bool pressed = false;
    bool isDrawing = false;
    FramePixel start;
    FramePixel end;
};

// Shows the plot of the line from the next frame on; the line is drawn while it is shown.
void showPlot(FramePixel from, FramePixel to);
// Draws the line of a drag not yet ended, without a plot.
void drawPlotLineTo(FramePixel from, FramePixel to);
// Takes the plot window and its line away; the line's ends go back to 0,0.
void closePlot();

// After the frame is drawn, before anything goes over it: the plot's answer for the frame, with
// the scene's mode and view and the projection, while the plot is shown.
void answerPlot(const Matrix4& projection);
// Then, over the frame: the line, while the plot is shown or a drag draws it.
void drawPlotLine();
