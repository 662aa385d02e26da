#pragma once
// The program's state as a state file: what the keys, the mouse and the panel change, taken from
// the run-time globals and put back into them with every upload that the keys would make. The
// command line loads one after set-up and saves one at the end; the panel saves and loads them;
// every snapshot writes one beside its picture.

#include "state/StateFile.h"

#include <string>
#include <vector>

// The ranges that the keys, the mouse and the panel keep each value in.
const StateLimits& demoStateLimits();

// The state now.
DemoState captureDemoState();
// Puts the state in place and uploads what it changes: meshes, programs, lights, view.
void applyDemoState(const DemoState& state);
// Remembers the state as the set-up leaves it: a field that a state file leaves out keeps it.
void rememberStartState();
const DemoState& startState();

// Reads a state file over a base state; the fault says why it is refused, with the file's line
// and the field's name where the text is at fault.
StateReading readStateFile(const std::string& path, const DemoState& base);
// The path of the state's model as the program opens it: the file gives it from its own folder.
std::string stateModelPath(const std::string& statePath, const DemoState& state);
// Reads a state file over the start state and puts it in place, with its model or the scene's
// group; nothing changes when it is refused, or when its model is. The message says what was
// loaded or why not, one line; warnings go with it.
bool loadStateFile(const std::string& path, std::string& message,
                   std::vector<std::string>& warnings);
// A state file as a write tells one: a text that a state file's reader takes up.
struct FileKind;
const FileKind& stateFileKind();
// Writes the state now, whole or not at all ("-" is standard output); false, with the reason
// (a target that holds another kind of file is refused).
bool saveStateFile(const std::string& path, std::string& error);
// False once a state or a snapshot could not be written in this run, from the command line, a
// key or the panel: the run then ends with status 1.
bool everyWriteSucceeded();

// A snapshot: the picture of the frame just drawn, written as a PNG in the working folder under
// a name that takes the place of no file, with the state now beside it under the same name;
// the names go to standard output (the reason to standard error when it fails).
struct RgbPixels;
bool saveSnapshot(const RgbPixels& picture);
// What the last snapshot wrote, or why it could not; empty before the first.
const std::string& lastSnapshotMessage();
