#pragma once
// Paths as one file names another: a state file records the model's path from its own folder,
// and reads it back from there. Lexical, without asking the file system but for the working
// folder, so that the same names give the same path whatever links lie between.

#include <string>

// The folder part of a path, ending in '/', or "" for a bare name.
std::string folderOfPath(const std::string& path);
// The path as seen from the working folder `workingFolder` (absolute): absolute, with "." and
// ".." and repeated slashes taken out.
std::string absolutePath(const std::string& path, const std::string& workingFolder);
// The working folder; "/" when it cannot be found.
std::string workingFolder();
// The absolute path `target` as seen from the absolute folder `from`: "model.obj",
// "models/model.obj", "../model.obj"; both are normalised first.
std::string relativePath(const std::string& target, const std::string& from);
// A path that a file in `folder` gives: taken from that folder unless it is absolute.
std::string pathFromFolder(const std::string& folder, const std::string& path);
