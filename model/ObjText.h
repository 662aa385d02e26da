#pragma once
// The checks made on the text of OBJ and MTL files before the parser sees it, line by line, so
// that a fault is named by its line: every number finite and within single precision, every
// face index a whole number that names a vertex, the counts within their limits. The parser
// (tinyobjloader) takes some faults in silence or only warns; here they are refused.

#include <cstddef>
#include <string>
#include <vector>

// Where the OBJ text names a material or a material file, for the messages about them.
struct ObjTextName {
    std::string name;
    size_t line = 0;
};

struct ObjTextScan {
    size_t positions = 0;
    size_t normals = 0;
    size_t texcoords = 0;
    size_t faces = 0;
    size_t triangles = 0;                    // faces as fans of triangles
    size_t groups = 0;                       // g, o, mtllib and usemtl lines
    std::vector<ObjTextName> materialFiles;  // each name of every mtllib line
    std::vector<ObjTextName> materialUses;   // every usemtl line
};

// Checks the OBJ text and notes what it names. Lines that the program does not use (lines,
// points, tags, smoothing groups, skin weights) are made comments in place, so that the
// parser neither reads nor stores them. False, with "line N: why", at the first fault.
bool scanObjText(std::string& text, ObjTextScan& scan, std::string& error);

// Checks the numbers of an MTL text. False, with "line N: why", at the first fault.
bool scanMtlText(const std::string& text, std::string& error);
