#pragma once
// The checks made on the text of OBJ and MTL files before the parser sees it, line by line, so
// that a fault is named by its line: every number finite and within single precision, every
// face index a whole number that names a vertex, the counts within their limits. The parser
// (tinyobjloader) takes some faults in silence or only warns; here they are refused. The scan
// also notes what the model reader needs before the parser runs: the counts, the material files
// and every change of material with the triangles it covers, so that the reader can size every
// record once and read the file as a stream.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The lines of a text, split where the parser splits them: at "\n", "\r\n" or a lone "\r".
// The text is either whole in memory or read in pieces by `fill`, which returns the bytes it
// put in the buffer, 0 at the end and -1 on a fault; a line is then whole in the buffer
// however long it is.
class TextLines {
public:
    // The bytes asked of `fill` at a time, while no line is longer.
    static constexpr size_t kPiece = size_t(256) << 10;

    using Fill = std::function<long(char* buffer, size_t most)>;
    explicit TextLines(std::string_view whole);
    explicit TextLines(Fill fill);

    // The next line without its end, valid until the next call; false at the end of the text or
    // when `fill` failed (readFault is then true).
    bool next(std::string_view& line);
    size_t number() const { return number_; }
    bool readFault = false;

private:
    void more();

    Fill fill_;
    std::string buffer_;
    std::string_view text_;
    size_t at_ = 0;
    bool end_ = false;
    size_t number_ = 0;
};

// An mtllib line: the files it names, split as the parser splits them (at spaces, a backslash
// keeping the character after it), of which the first that can be read is read.
struct ObjMaterialFileLine {
    std::vector<std::string> names;
    size_t line = 0;
    size_t usesBefore = 0;  // the usemtl lines above it
};

// A usemtl line and the faces after it, up to the next one.
struct ObjMaterialUse {
    std::string name;  // its first word; empty for a usemtl line without one (no material)
    size_t line = 0;
    size_t firstFace = 0;  // the faces above it
    size_t triangles = 0;  // of the faces from it to the next usemtl line
};

struct ObjTextScan {
    size_t positions = 0;
    size_t normals = 0;
    size_t texcoords = 0;
    size_t faces = 0;
    size_t triangles = 0;  // faces as fans of triangles
    size_t groups = 0;     // g, o, mtllib and usemtl lines
    // Whether every face corner gives a normal, and a texture coordinate.
    bool everyCornerNormal = true;
    bool everyCornerTexcoord = true;
    // Whether a face names a vertex of a line below it: the parser's vertex data must then all
    // be read before the first face is made.
    bool forwardReferences = false;
    size_t trianglesBeforeFirstUse = 0;  // of the faces above the first usemtl line
    std::vector<ObjMaterialFileLine> materialFiles;
    std::vector<ObjMaterialUse> materialUses;
};

// Checks the OBJ text and notes what it holds. False, with "line N: why", at the first fault;
// a fault of `fill` is said as "the file cannot be read".
bool scanObjText(TextLines& lines, ObjTextScan& scan, std::string& error);

// Checks the numbers of an MTL text. False, with "line N: why", at the first fault.
bool scanMtlText(const std::string& text, std::string& error);
