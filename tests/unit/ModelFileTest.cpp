// A learner's own OBJ model with its MTL files and textures: what reaches the records (vertices,
// normals made where the file has none, fans of triangles, one part per material, textures),
// what is missing but lets the model be drawn (a note), and every file that cannot be drawn,
// refused with one message that names the file and the line, or the texture and why.

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "model/ObjModel.h"
#include "model/ObjText.h"

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The fixture folder is fixed when the tests are built, so the result does not depend on the
// working directory. Tests also compare this exact string with the texture paths and messages that
// the loader returns.
std::string fixture(const std::string& name) {
    return std::string(PHONG_FIXTURE_DIR) + "/model/" + name;
}

// Binary mode keeps every byte, which the PNG fixtures and the "\r\n" texts need. A file that
// cannot be opened gives an empty string and no error, so a caller that depends on the content has
// to check for that itself.
std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Parses OBJ text whose MTL files are the texts of the map, by name; any other is missing.
bool parse(const std::string& obj, const std::map<std::string, std::string>& mtl, ObjModel& model,
           std::string& error) {
    // The reader stands in for the disk: it holds the map by reference and is used only during the
    // parseObjModel call below.
    const MaterialFileReader read = [&mtl](const std::string& path, std::string& text,
                                           std::string& why) {
        const auto found = mtl.find(path);
        if (found == mtl.end()) {
            why = "missing";
            return FileLookup::Missing;
        }
        text = found->second;
        return FileLookup::Read;
    };
    // "model.obj" is only the name that messages begin with; no such file is opened. With an empty
    // folder the MTL name reaches the reader just as the mtllib line writes it, so the map's keys
    // are plain names such as "m.mtl".
    return parseObjModel(obj, "model.obj", "", read, model, error);
}

// Every index names a vertex, every part's run lies in the indices and every number is finite.
void expectDrawable(const ObjModel& model) {
    // An ASSERT in here ends only this helper: the failure is recorded, and the calling test goes
    // on to its next line.
    const size_t vertices = model.vertexCount();
    ASSERT_GT(vertices, 0u);
    ASSERT_EQ(model.normals.size(), model.positions.size());
    // Texture coordinates are all or nothing: either the model has none, or each vertex has its
    // two, so that one index serves all three arrays.
    ASSERT_TRUE(model.texcoords.empty() || model.texcoords.size() == vertices * 2);
    ASSERT_EQ(model.indices.size() % 3, 0u);
    for (uint32_t index : model.indices) {
        ASSERT_LT(index, vertices);
    }
    // The parts must follow one another without a gap or an overlap. Each starts where the one
    // before it ended, and the last ends with the indices: a single part of six indices starts at
    // 0 and brings covered to 6.
    size_t covered = 0;
    for (const ModelPart& part : model.parts) {
        EXPECT_EQ(part.firstIndex, covered);
        covered += part.indexCount;
        // A part without a material has -1, which must pass. The cast keeps the comparison signed;
        // against a size_t, -1 would turn into the largest value and fail.
        EXPECT_LT(part.material, static_cast<int>(model.materials.size()));
    }
    EXPECT_EQ(covered, model.indices.size());
    for (const std::vector<float>* values : {&model.positions, &model.normals, &model.texcoords}) {
        for (float value : *values) {
            ASSERT_TRUE(std::isfinite(value));
        }
    }
}

const std::string kTriangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

}  // namespace

// Goes through loadObjModel, so the MTL file and the PNG are looked up on disk beside the OBJ
// file, unlike the tests that use parse with texts in memory.
TEST(ModelFile, TexturedQuadReachesTheRecordsAsTheFilesGiveIt) {
    ObjModel model;
    std::string error;
    ASSERT_TRUE(loadObjModel(fixture("quad.obj"), model, error)) << error;
    expectDrawable(model);
    EXPECT_TRUE(model.notes.empty());
    EXPECT_FALSE(model.normalsComputed);
    // The two triangles name six corners but share two of them, so only four vertices are stored.
    EXPECT_EQ(model.positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(model.texcoords, (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));
    // The file's normal (0 0 2) at unit length.
    EXPECT_EQ(model.normals, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
    // The quad as a fan, counter-clockwise as in the file.
    EXPECT_EQ(model.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(model.parts.size(), 1u);
    ASSERT_EQ(model.materials.size(), 1u);
    const ModelMaterial& material = model.materials[0];
    EXPECT_EQ(model.parts[0].material, 0);
    EXPECT_EQ(material.name, "checker");
    EXPECT_FLOAT_EQ(material.ambient.z, 0.3f);
    EXPECT_FLOAT_EQ(material.diffuse.x, 0.4f);
    EXPECT_FLOAT_EQ(material.specular.y, 0.8f);
    EXPECT_FLOAT_EQ(material.emissive.z, 0.03f);
    EXPECT_EQ(material.exponent, 32.0);
    // The MTL file's texture name has been joined to the model's folder, giving a path that can be
    // opened as it is.
    EXPECT_EQ(material.diffuseTexture, fixture("checker.png"));
    // The number is an index into model.textures, and -1 means no texture. It is asserted because
    // the next line reads that element.
    ASSERT_EQ(material.texture, 0);
    const ModelImage& texture = model.textures[0];
    EXPECT_EQ(texture.width, 2);
    EXPECT_EQ(texture.height, 2);
    // Rows from the top, as the file stores them: red, green, then blue, white.
    EXPECT_EQ(texture.rgba, (std::vector<unsigned char>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255,
                                                        255, 255, 255, 255, 255}));
}

TEST(ModelFile, SmoothNormalsAreMadeWhereTheFileHasNone) {
    // A roof of two triangles along the ridge from (0,1,0) to (1,1,0): the front slope's normal
    // is (0,1,1) at its triangle's doubled area, the back one's (0,2,-1), so the ridge, which
    // weighs each by its area, points straight up; the eaves keep their own slope's normal.
    const std::string roof = "v 0 0 1\nv 1 1 0\nv 0 1 0\nv 0 0 -2\nf 1 2 3\nf 3 2 4\n";
    ObjModel model;
    std::string error;
    ASSERT_TRUE(parse(roof, {}, model, error)) << error;
    expectDrawable(model);
    EXPECT_TRUE(model.normalsComputed);
    ASSERT_EQ(model.vertexCount(), 4u);
    // The slopes' normals at unit length: (0,1,1) divided by the root of 2 is (0, 0.707, 0.707),
    // and (0,2,-1) divided by the root of 5 is (0, 0.894, -0.447). On the ridge the sum before
    // scaling is (0,3,0), hence (0,1,0). Averaging the unit normals instead would give about (0,
    // 1.60, 0.26), which leans forward, so the test tells the two methods apart.
    const float half = static_cast<float>(std::sqrt(0.5));
    const float fifth = static_cast<float>(std::sqrt(0.2));
    const std::vector<float> expected = {0, half, half, 0, 1, 0, 0, 1, 0, 0, 2 * fifth, -fifth};
    ASSERT_EQ(model.normals.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(model.normals[i], expected[i]) << "component " << i;
    }
    // A face whose corners meet at one point has no direction: its normal points up.
    ASSERT_TRUE(parse("v 1 1 1\nf 1 1 1\n", {}, model, error)) << error;
    // The three corners share one vertex record, so there is one normal. The zero cross product
    // cannot be scaled to unit length; dividing by its length would give values that are not
    // finite.
    EXPECT_EQ(model.normals, (std::vector<float>{0, 1, 0}));
}

// A face of n corners becomes n - 2 triangles, so the five corners of the blue face give three.
// Faces of one material are gathered into one part even when another material's faces stand
// between them in the file.
TEST(ModelFile, FacesBecomeFansAndEachMaterialOnePart) {
    const std::string obj =
        "mtllib parts.mtl\n"
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0.5 1.5 0\n"
        "usemtl red\nf 1 2 3\n"
        "usemtl blue\nf 1 2 3 5 4\n"
        "usemtl red\nf -3 -2 -1\n"  // counted back from the fifth vertex
        "usemtl\nf 1 2 4\n";        // no name: no material, as before any usemtl
    const std::string mtl = "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n";
    ObjModel model;
    std::string error;
    ASSERT_TRUE(parse(obj, {{"parts.mtl", mtl}}, model, error)) << error;
    expectDrawable(model);
    EXPECT_TRUE(model.notes.empty());
    ASSERT_EQ(model.materials.size(), 2u);
    // Four usemtl lines but three parts: red, blue and the faces without a material.
    ASSERT_EQ(model.parts.size(), 3u);
    std::map<std::string, size_t> triangles;
    // Counted by name, since the order of the parts does not matter here. The material has to be
    // tested for -1 before it is used as an index.
    for (const ModelPart& part : model.parts) {
        const std::string name = part.material < 0 ? "" : model.materials[part.material].name;
        triangles[name] += part.indexCount / 3;
    }
    EXPECT_EQ(triangles, (std::map<std::string, size_t>{{"", 1}, {"red", 2}, {"blue", 3}}));
    // The red part holds the first face and the one counted back, 3 4 5 of the file.
    const ModelPart& red = model.parts[0];
    ASSERT_EQ(model.materials[red.material].name, "red");
    // Turns a vertex index into its three coordinates. Vertices may be numbered differently from
    // the file, so positions are compared rather than index values.
    auto position = [&model](uint32_t index) {
        return std::vector<float>(model.positions.begin() + index * 3,
                                  model.positions.begin() + index * 3 + 3);
    };
    // Offset 3 skips the three indices of the part's first triangle. With five vertices defined,
    // -3 -2 -1 means 3 4 5, so the second triangle starts at (1,1,0) and ends at (0.5,1.5,0).
    EXPECT_EQ(position(model.indices[red.firstIndex + 3]), (std::vector<float>{1, 1, 0}));
    EXPECT_EQ(position(model.indices[red.firstIndex + 5]), (std::vector<float>{0.5, 1.5, 0}));
}

TEST(ModelFile, FacesMayNameVerticesBelowThemAndMaterialsOfTheFilesAboveThem) {
    // The first face names the vertices of the lines below it, counted back the second; the
    // material red is not known to the usemtl line above the mtllib line that reads it. A "g"
    // alone is no group line.
    const std::string obj =
        "usemtl red\nf 3 2 1\ng\n" + kTriangle + "mtllib m.mtl\nusemtl red\nf -3 -2 -1\n";
    ObjModel model;
    std::string error;
    ASSERT_TRUE(parse(obj, {{"m.mtl", "newmtl red\nKd 1 0 0\n"}}, model, error)) << error;
    expectDrawable(model);
    // The early usemtl line leaves its face without a material but makes no note, because a file
    // read further down does define red. A note is for a name that no material file has.
    EXPECT_TRUE(model.notes.empty());
    // Vertices are stored in the order in which faces first use them. The first face names 3 2 1,
    // so the file's third vertex comes first here.
    EXPECT_EQ(model.positions, (std::vector<float>{0, 1, 0, 1, 0, 0, 0, 0, 0}));
    ASSERT_EQ(model.parts.size(), 2u);
    EXPECT_EQ(model.parts[0].material, -1);
    EXPECT_EQ(model.parts[1].material, 0);
    // The second face means 1 2 3 of the file, which are already stored as 2, 1 and 0, so it
    // reuses those records in that order.
    EXPECT_EQ(model.indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 0}));
}

TEST(ModelFile, WhatIsMissingIsNotedAndTheModelDrawnWithoutIt) {
    struct Case {
        const char* what;
        std::string obj;
        std::map<std::string, std::string> mtl;
        std::string note;
    } cases[] = {
        {"a material file",
         "mtllib gone.mtl\n" + kTriangle + "f 1 2 3\n",
         {},
         "model.obj, line 1: the material file gone.mtl is missing; the model is drawn "
         "without it"},
        {"a material file named twice",
         "mtllib gone.mtl\n" + kTriangle + "mtllib gone.mtl\nf 1 2 3\n",
         {},
         "model.obj, line 1: the material file gone.mtl is missing; the model is drawn "
         "without it"},
        {"a material",
         "mtllib m.mtl\n" + kTriangle + "usemtl gone\nf 1 2 3\n",
         {{"m.mtl", "newmtl other\nKd 1 1 1\n"}},
         "model.obj, line 5: the material gone is in no material file; its faces are drawn "
         "without it"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ObjModel model;
        std::string error;
        ASSERT_TRUE(parse(test.obj, test.mtl, model, error)) << error;
        expectDrawable(model);
        // The whole list is compared, so a second note fails too. That is what checks that a file
        // named twice is noted once.
        EXPECT_EQ(model.notes, std::vector<std::string>{test.note});
    }

    // A texture that is missing, or a JPEG file, which is not decoded, leaves its material
    // without one.
    const TempFolder folder("phong-model");
    ASSERT_TRUE(folder.ok());
    folder.write("damaged.jpg", contents(fixture("damaged.jpg")));
    struct Texture {
        const char* name;
        const char* note;
    } textures[] = {
        {"gone.png", " of the material t is missing; the material is drawn without it"},
        {"damaged.jpg",
         " of the material t is a JPEG image, which is not read; the material is "
         "drawn without it"},
    };
    // These cases need files on disk, because textures are looked up by loadObjModel. Each round
    // writes m.obj and m.mtl anew in the same folder, with only the texture's name changed.
    for (const Texture& texture : textures) {
        SCOPED_TRACE(texture.name);
        const std::string obj =
            folder.write("m.obj", "mtllib m.mtl\n" + kTriangle + "usemtl t\nf 1 2 3\n");
        folder.write("m.mtl", std::string("newmtl t\nKd 1 1 1\nmap_Kd ") + texture.name + "\n");
        ObjModel model;
        std::string error;
        ASSERT_TRUE(loadObjModel(obj, model, error)) << error;
        ASSERT_EQ(model.materials.size(), 1u);
        // The material itself stays, with its colours; only its link to a texture is absent, and
        // no empty image is added to the model.
        EXPECT_EQ(model.materials[0].texture, -1);
        EXPECT_TRUE(model.textures.empty());
        EXPECT_EQ(model.notes, std::vector<std::string>{"the texture " +
                                                        folder.file(texture.name) + texture.note});
    }
}

TEST(ModelFile, ModelThatCannotBeDrawnIsRefusedNamingTheFileAndTheLine) {
    // One corner more than a face may have. The corners repeat 1 2 3, so every index is valid and
    // only their number can be the fault.
    const std::string face256 = [] {
        std::string face = "f";
        for (int corner = 0; corner < 256; ++corner) {
            face += " " + std::to_string(corner % 3 + 1);
        }
        return face + "\n";
    }();
    struct Case {
        std::string obj;
        std::string mtl;  // the text of m.mtl, when the OBJ names it
        std::string error;
    } cases[] = {
        // Indices that name no vertex, of each kind.
        {kTriangle + "f 1 2 4\n", "",
         "model.obj, line 4: vertex index 4 is past the last vertex (3 defined)"},
        {kTriangle + "f -1 -2 -4\n", "",
         "model.obj, line 4: vertex index -4 reaches before the first vertex (3 defined so "
         "far)"},
        {"v 0 0 0\nf -1 -1 -1\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\nf -1 -2 -4\n", "",
         "model.obj, line 6: vertex index -4 reaches before the first vertex (3 defined so "
         "far)"},
        {kTriangle + "f 0 1 2\n", "",
         "model.obj, line 4: vertex index 0 names nothing: indices "
         "start at 1"},
        {kTriangle + "vt 0 0\nf 1/1 2/2 3/1\n", "",
         "model.obj, line 5: texture coordinate index 2 is past the last texture coordinate "
         "(1 defined)"},
        {kTriangle + "vn 0 0 1\nf 1//1 2//1 3//-2\n", "",
         "model.obj, line 5: normal index -2 reaches before the first normal (1 defined so "
         "far)"},
        {kTriangle + "f 1 2 99999999999\n", "",
         "model.obj, line 4: vertex index 99999999999 is "
         "out of range"},
        {kTriangle + "f 1 2 3x\n", "", "model.obj, line 4: '3x' is not a vertex index"},
        {kTriangle + "f 1 2 3/1/1/1\n", "",
         "model.obj, line 4: the corner '3/1/1/1' has more "
         "than three indices"},
        // Numbers that are not finite, or not numbers.
        {"v 0 nan 0\n", "",
         "model.obj, line 1: 'nan' is not a finite number of single "
         "precision"},
        {"v 0 0 -inf\n", "",
         "model.obj, line 1: '-inf' is not a finite number of single "
         "precision"},
        {"v 1e39 0 0\n", "",
         "model.obj, line 1: '1e39' is not a finite number of single "
         "precision"},
        {"vn 1e999 0 0\n", "",
         "model.obj, line 1: '1e999' is not a finite number of single "
         "precision"},
        {"vt 0 zero\n", "", "model.obj, line 1: 'zero' is not a number"},
        {"v 1 2\n", "", "model.obj, line 1: a vertex needs 3 to 7 numbers, not 2"},
        // Faces.
        {kTriangle + "f 1 2\n", "", "model.obj, line 4: a face needs at least 3 corners, not 2"},
        {kTriangle + face256, "", "model.obj, line 4: a face of more than 255 corners"},
        {kTriangle, "", "model.obj, line 3: the end, and not one face"},
        {"", "", "model.obj, the file is empty"},
        {kTriangle + std::string("f 1 2 3\0 4\n", 11), "",
         "model.obj, line 4: a NUL byte: this is not a text "
         "file"},
        {"mtllib\n" + kTriangle + "f 1 2 3\n", "", "model.obj, line 1: mtllib names no file"},
        {kTriangle + "g \nf 1 2 3\n", "", "model.obj, line 4: a g line names no group"},
        // The material file's numbers.
        {"mtllib m.mtl\n" + kTriangle + "f 1 2 3\n", "newmtl a\nKd 1 1 1\nKs 0 nan 0\n",
         "m.mtl, line 3: 'nan' is not a finite number of single precision"},
        {"mtllib m.mtl\n" + kTriangle + "f 1 2 3\n", "newmtl a\nNs -4\n",
         "m.mtl, line 2: the exponent '-4' is negative"},
        {"mtllib m.mtl\n" + kTriangle + "f 1 2 3\n", "newmtl a\nmap_Kd -s 1e40 1 1 t.png\n",
         "m.mtl, line 2: '1e40' is not a finite number of single precision"},
        {"mtllib m.mtl\n" + kTriangle + "f 1 2 3\n", "newmtl a\nKa spectral a.rfl\n",
         "m.mtl, line 2: 'spectral' is not a number"},
        {"mtllib m.mtl\n" + kTriangle + "f 1 2 3\n", "Kd 1 1 1\nnewmtl \nKd 1 1 1\n",
         "m.mtl, line 2: newmtl names no material"},
        // Whatever the parser warns of is a fault, in its own words.
        {"mtllib m.mtl\n" + kTriangle + "f 1 2 3\n", "newmtl a\nd 0.5\nTr 0.5\n",
         "m.mtl: Both `d` and `Tr` parameters defined for \"a\". Use the value of `d` for "
         "dissolve (line 3 in .mtl.)"},
    };
    for (const Case& test : cases) {
        // The text is shortened because the face of 256 corners would fill the output of a
        // failure.
        SCOPED_TRACE(test.obj.substr(0, 80));
        std::map<std::string, std::string> mtl;
        // An empty MTL text means the case has none: m.mtl stays out of the map, and the OBJ text
        // does not name it.
        if (!test.mtl.empty()) {
            mtl["m.mtl"] = test.mtl;
        }
        ObjModel model;
        // A note left over from an earlier load. The checks below then show that a refusal empties
        // the model instead of leaving old or half-read content in it.
        model.notes.push_back("from before");
        std::string error;
        EXPECT_FALSE(parse(test.obj, mtl, model, error));
        EXPECT_EQ(error, test.error);
        EXPECT_EQ(model.vertexCount(), 0u);
        EXPECT_TRUE(model.indices.empty());
        EXPECT_TRUE(model.notes.empty());
    }
}

// The faces are as large as allowed, which keeps the text short for so many triangles. The indices
// are all valid, so nothing but the total can be refused.
TEST(ModelFile, MoreThanTenMillionTrianglesAreRefusedAtTheFaceThatPassesThem) {
    std::string obj = kTriangle;
    std::string face = "f";
    for (size_t corner = 0; corner < kMaxFaceCorners; ++corner) {
        face += " " + std::to_string(corner % 3 + 1);
    }
    face += "\n";
    const size_t perFace = kMaxFaceCorners - 2;
    // The division rounds down and the 1 goes past the limit, so the last face is the one that
    // crosses it. With 255 corners a face gives 253 triangles: 39525 faces make 9999825, still
    // allowed, and the 39526th brings 10000078.
    const size_t faces = kMaxModelTriangles / perFace + 1;
    // Each face takes 512 bytes, so the text grows to about 20 MB; reserving it at once avoids
    // copying it again and again.
    obj.reserve(obj.size() + faces * face.size());
    for (size_t i = 0; i < faces; ++i) {
        obj += face;
    }
    ObjModel model;
    std::string error;
    EXPECT_FALSE(parse(obj, {}, model, error));
    EXPECT_EQ(error, "model.obj, line " + std::to_string(3 + faces) +
                         ": more than 10000000 "
                         "triangles");
}

TEST(ModelFile, MoreGroupsThanTheLimitAreRefusedBeforeTheParserMakesTheirParts) {
    std::string obj = kTriangle + "f 1 2 3\n";
    // Exactly as many lines as the limit allows. Two kinds alternate because all kinds share one
    // count: a separate count for each would reach only half the limit.
    for (size_t group = 0; group < kMaxModelGroups; ++group) {
        obj += group % 2 == 0 ? "usemtl a\n" : "g b\n";
    }
    ObjModel model;
    std::string error;
    ASSERT_TRUE(parse(obj, {}, model, error)) << error;
    obj += "o c\nf 1 2 3\n";
    EXPECT_FALSE(parse(obj, {}, model, error));
    EXPECT_EQ(error, "model.obj, line " + std::to_string(5 + kMaxModelGroups) +
                         ": more than 100000 groups, objects, material files and changes of "
                         "material");
}

TEST(ModelFile, EveryCutOfAFileIsReadWholeOrRefusedWithItsLine) {
    // A file cut short anywhere, as a copy or a download that stopped: what can be drawn of it
    // is drawable, and the rest is refused with a line.
    const std::string obj = contents(fixture("quad.obj"));
    const std::string mtl = contents(fixture("quad.mtl"));
    ASSERT_FALSE(obj.empty());
    // Runs from the empty text up to one byte short of the whole. The MTL text stays whole here,
    // so a refusal has to come from the OBJ text.
    for (size_t length = 0; length < obj.size(); ++length) {
        SCOPED_TRACE("the first " + std::to_string(length) + " bytes");
        ObjModel model;
        std::string error;
        if (parse(obj.substr(0, length), {{"quad.mtl", mtl}}, model, error)) {
            expectDrawable(model);
        } else {
            // rfind with position 0 tests whether the message starts with this text. The word
            // "line" is left out because the cut of length 0 is refused as an empty file, with no
            // line to name.
            EXPECT_EQ(error.rfind("model.obj, ", 0), 0u) << error;
        }
    }
    for (size_t length = 0; length < mtl.size(); ++length) {
        SCOPED_TRACE("the first " + std::to_string(length) + " bytes of the MTL");
        ObjModel model;
        std::string error;
        // At length 0 the material file is still found, only empty, so this is not the case of a
        // missing file.
        if (parse(obj, {{"quad.mtl", mtl.substr(0, length)}}, model, error)) {
            expectDrawable(model);
        } else {
            EXPECT_EQ(error.rfind("quad.mtl, line ", 0), 0u) << error;
        }
    }
}

TEST(ModelFile, FileReadInPiecesGivesTheModelOfItsWholeText) {
    // The file is read in pieces: a "\r\n" split between two pieces, a line longer than two
    // pieces and lines ended by "\r" alone are read as in the whole text, and a fault after them
    // is named by the same line.
    const TempFolder folder("phong-model");
    ASSERT_TRUE(folder.ok());
    const std::string mtl = folder.write("m.mtl", "newmtl a\nKd 1 0 0\n");
    // The "#" and the x's fill all but one byte of the first piece. The "\r" takes that last byte
    // and the "\n" opens the second piece; counting them as two line ends would shift every later
    // line number by one.
    std::string obj = "#" + std::string(TextLines::kPiece - 2, 'x') + "\r\n";
    obj += "#" + std::string(2 * TextLines::kPiece, 'y') + "\nmtllib m.mtl\r";
    constexpr int kSide = 150;
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            obj += "v " + std::to_string(column) + " " + std::to_string(row) + " 0\r\nvt " +
                   std::to_string(column * 0.01) + " 0.5\r\nvn 0 0 1\r\n";
        }
    }
    // Faces start only after all vertices. Halfway, at row 75, the material begins, so the model
    // has two parts: one without a material, then one with it.
    for (int row = 0; row + 1 < kSide; ++row) {
        obj += row == kSide / 2 ? "usemtl a\n" : "";
        for (int column = 0; column + 1 < kSide; ++column) {
            // The file's index, from 1, of the cell's first corner. The last cell has row and
            // column 148, so a is 22349 and its opposite corner 22500, the last vertex.
            const int a = row * kSide + column + 1;
            const std::string corners[4] = {std::to_string(a), std::to_string(a + 1),
                                            std::to_string(a + kSide + 1),
                                            std::to_string(a + kSide)};
            obj += "f";
            for (const std::string& corner : corners) {
                // The normal is chosen by row and not by corner, so a vertex on the line between
                // two rows is named with two different normal indices.
                obj += " " + corner + "/" + corner + "/" + std::to_string(row + 1);
            }
            obj += "\r";
        }
    }
    // Answers only for the full path of m.mtl, so the parse from text finds the material only if
    // the folder and the name are joined correctly.
    const MaterialFileReader fromDisk = [&mtl](const std::string& path, std::string& text,
                                               std::string&) {
        text = contents(path);
        return path == mtl ? FileLookup::Read : FileLookup::Missing;
    };
    // The grid has 22500 vertices, so 22501 is the first index past the end. Standing on the last
    // line, it also checks the line count over everything before it.
    for (const std::string& tail : {std::string(), std::string("f 1 2 22501\n")}) {
        SCOPED_TRACE(tail.empty() ? "a model" : "a fault on the last line");
        const std::string path = folder.write("pieces.obj", obj + tail);
        ObjModel fromFile;
        ObjModel fromText;
        std::string fileError;
        std::string textError;
        const bool read = loadObjModel(path, fromFile, fileError);
        // The path is passed as the name too, so that both error strings can be compared as they
        // are.
        EXPECT_EQ(read, parseObjModel(obj + tail, path, folder.path() + "/", fromDisk, fromText,
                                      textError));
        EXPECT_EQ(read, tail.empty()) << fileError;
        EXPECT_EQ(fileError, textError);
        if (read) {
            expectDrawable(fromFile);
            EXPECT_EQ(fromFile.positions, fromText.positions);
            EXPECT_EQ(fromFile.normals, fromText.normals);
            EXPECT_EQ(fromFile.texcoords, fromText.texcoords);
            EXPECT_EQ(fromFile.indices, fromText.indices);
            // Asserted because the lines below read the second part.
            ASSERT_EQ(fromFile.parts.size(), 2u);
            EXPECT_EQ(fromFile.parts[1].material, 0);
            EXPECT_EQ(fromFile.parts[1].firstIndex, fromText.parts[1].firstIndex);
            EXPECT_TRUE(fromFile.notes.empty());
        }
    }
    ObjModel model;
    std::string error;
    EXPECT_FALSE(loadObjModel(folder.write("pieces.obj", obj + "f 1 2 22501\n"), model, error));
    EXPECT_EQ(error, folder.file("pieces.obj") + ", line " +
                         std::to_string(5 + 3 * kSide * kSide + (kSide - 1) * (kSide - 1)) +
                         ": vertex index 22501 is past the last vertex (22500 defined)");
}

TEST(ModelFile, FileThatIsNotARegularFileIsRefusedWithoutWaitingForIt) {
    const TempFolder folder("phong-model");
    ASSERT_TRUE(folder.ok());
    const std::string fifo = folder.file("fifo");
    // Opening a FIFO for reading normally waits until something opens it for writing, and nothing
    // here does. A loader that simply opened it would hang the test rather than fail it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string subfolder = folder.file("folder");
    ASSERT_EQ(mkdir(subfolder.c_str(), 0700), 0);
    const std::string png = contents(fixture("checker.png"));
    struct Kind {
        std::string path;
        // The third kind, /dev/zero, can be opened and read without end, so reading until the end
        // of the file would never finish.
        std::string is;
    } kinds[] = {{fifo, "a FIFO"}, {subfolder, "a folder"}, {"/dev/zero", "a device"}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.path);
        const std::string why = "it is " + kind.is + ", not a regular file";
        // A sound model, loaded at the end of each round to show that the refusals before it do
        // not affect later loads.
        const std::string good =
            folder.write("good.obj", "mtllib good.mtl\n" + kTriangle + "usemtl t\nf 1 2 3\n");
        folder.write("good.mtl", "newmtl t\nmap_Kd good.png\n");
        folder.write("good.png", png);
        // The same path is tried in each of the three places where a file is named. The message
        // says where the path came from: nothing more for the OBJ file, the OBJ file and its line
        // for an MTL file, and the OBJ file alone for a texture.
        struct Role {
            const char* what;
            std::string obj;
            std::string error;
        } roles[] = {
            {"the OBJ file", kind.path, kind.path + ": " + why},
            {"the MTL file",
             folder.write("m.obj", "mtllib " + kind.path + "\n" + kTriangle + "f 1 2 3\n"),
             kind.path + " (" + folder.file("m.obj") + ", line 1): " + why},
            {"the texture",
             folder.write("t.obj", "mtllib t.mtl\n" + kTriangle + "usemtl t\nf 1 2 3\n"),
             "the texture " + kind.path + " of " + folder.file("t.obj") + ": " + why},
        };
        // Has to be written before the loop below loads t.obj; otherwise t.mtl would be missing,
        // or would still name the path of the round before.
        folder.write("t.mtl", "newmtl t\nmap_Kd " + kind.path + "\n");
        for (const Role& role : roles) {
            SCOPED_TRACE(role.what);
            ObjModel model;
            std::string error;
            EXPECT_FALSE(loadObjModel(role.obj, model, error));
            EXPECT_EQ(error, role.error);
        }
        ObjModel model;
        std::string error;
        EXPECT_TRUE(loadObjModel(good, model, error)) << error;
    }
}

TEST(ModelFile, TextureThatIsNotAnImageOrTooLargeIsRefusedWithWhy) {
    const TempFolder folder("phong-model");
    ASSERT_TRUE(folder.ok());
    const std::string png = contents(fixture("checker.png"));
    // A PNG file ends with an end chunk of 12 bytes: length, type and checksum, without data.
    // Cutting 12 bytes removes just that chunk, while cutting 20 also takes the last 8 bytes of
    // the chunk before it, which then claims more than the file holds.
    struct Case {
        std::string texture;
        std::string why;
    } cases[] = {
        {fixture("not-an-image.png"), "it is not a PNG image"},
        // The decoder would copy from it into a buffer that it has not made.
        {fixture("empty-data.png"), "it is a PNG image whose first image data chunk is empty"},
        // The decoder would make a buffer of the 2 GiB that the chunk claims.
        {fixture("long-chunk.png"),
         "it is a PNG image with a chunk that runs past the end of the file"},
        {fixture("too-wide.png"), "it is 8193 by 1 pixels; at most 8192 a side are read"},
        // Cut short: in its image data, and before its end chunk.
        {folder.write("cut-data.png", png.substr(0, png.size() - 20)),
         "it is a PNG image with a chunk that runs past the end of the file"},
        {folder.write("cut-end.png", png.substr(0, png.size() - 12)),
         "its pixels cannot be decoded"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.texture);
        const std::string obj =
            folder.write("m.obj", "mtllib m.mtl\n" + kTriangle + "usemtl t\nf 1 2 3\n");
        folder.write("m.mtl", "newmtl t\nmap_Kd " + test.texture + "\n");
        ObjModel model;
        std::string error;
        EXPECT_FALSE(loadObjModel(obj, model, error));
        // Unlike a missing texture or a JPEG image, which cost only a note, a file that is there
        // but cannot be read as an image refuses the whole model.
        EXPECT_EQ(error, "the texture " + test.texture + " of " + obj + ": " + test.why);
        EXPECT_TRUE(model.textures.empty());
    }
    ModelImage image;
    std::string why;
    // The decoder is also called directly on the bytes, to check that a refused image keeps a
    // width of 0.
    EXPECT_FALSE(decodeModelImage(png.substr(0, png.size() - 20), image, why));
    EXPECT_EQ(image.width, 0);
}

TEST(ModelFile, ModelsOfTheTestModelPackageLoadOrAreRefusedForWhatTheyAre) {
    const std::string folder = "/usr/share/assimp/models/OBJ/";
    struct stat info;
    // Asserted first, so that a machine without the package gets one message saying what to
    // install instead of a failure for each model.
    ASSERT_EQ(stat(folder.c_str(), &info), 0) << "install assimp-testmodels (scripts/test does)";

    ObjModel model;
    std::string error;
    // A model with five materials, each with a JPEG texture named with backslashes: each is
    // found, and noted as not read.
    ASSERT_TRUE(loadObjModel(folder + "spider.obj", model, error)) << error;
    // The same model object is used for each load below, so each load has to replace what the one
    // before it left.
    expectDrawable(model);
    // The coordinates come from the OBJ file, so they are kept although none of the textures is
    // read.
    EXPECT_FALSE(model.texcoords.empty());
    EXPECT_TRUE(model.textures.empty());
    // One note for each of the five textures. The text checked next says JPEG and not missing,
    // which shows that the path, with its backslashes turned into slashes, led to the file.
    ASSERT_EQ(model.notes.size(), 5u);
    EXPECT_EQ(model.notes[0], "the texture " + folder +
                                  "./wal67ar_small.jpg of the material "
                                  "Skin is a JPEG image, which is not read; the material is drawn "
                                  "without it");
    // Its own normals, and no material file.
    ASSERT_TRUE(loadObjModel(folder + "WusonOBJ.obj", model, error)) << error;
    expectDrawable(model);
    EXPECT_FALSE(model.normalsComputed);
    // A material file of another name than the one it names.
    ASSERT_TRUE(loadObjModel(folder + "cube_mtllib_after_g.obj", model, error)) << error;
    expectDrawable(model);
    ASSERT_FALSE(model.notes.empty());
    EXPECT_EQ(model.notes[0], folder + "cube_mtllib_after_g.obj, line 2: the material file " +
                                  folder +
                                  "cube_mtllib_after_g.mat is missing; the model is "
                                  "drawn without it");
    // Text in UTF-16 is not an OBJ file.
    EXPECT_FALSE(loadObjModel(folder + "box_UTF16BE.obj", model, error));
    // In UTF-16 each plain ASCII character has a zero byte, so the fault is met on the first line.
    EXPECT_EQ(error, folder + "box_UTF16BE.obj, line 1: a NUL byte: this is not a text file");
}
