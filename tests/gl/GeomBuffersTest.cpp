// The primitives' OpenGL side: the vertex array object's attribute layout, the buffers'
// contents, the lazy rebuild inside draw, and what happens when a buffer cannot be mapped.

#include <gtest/gtest.h>

#include "GlBuffers.h"
#include "GlTestContext.h"
#include "geometry/GlGeomCylinder.h"
#include "geometry/GlGeomSphere.h"
#include "geometry/GlGeomTorus.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Counts the builds that reach the primitive through its virtual slot, as draw's do.
template <typename Primitive>
class Counting : public Primitive {
public:
    using Primitive::Primitive;
    // Counts before delegating, and counts direct calls from a test too: an explicit first build
    // makes it 1, and a rebuild inside draw makes it 2.
    void buildBuffers(int posLoc, int normalLoc, int texLoc) override {
        ++builds;
        Primitive::buildBuffers(posLoc, normalLoc, texLoc);
    }
    int builds = 0;
};

// Stride and offset are in bytes. The buffer is the one that was bound to GL_ARRAY_BUFFER when the
// attribute pointer was set, not the one bound at the time of the query.
struct Attribute {
    bool enabled;
    int size;
    int stride;
    std::uintptr_t offset;
    unsigned int buffer;
};

// The state the bound vertex array object records for one attribute location.
Attribute attributeAt(int location) {
    // These queries read whichever vertex array object is bound, so the caller binds the right one
    // first.
    GLint enabled = 0, size = 0, stride = 0, buffer = 0;
    void* pointer = nullptr;
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    // With a buffer attached, this pointer is a byte offset into that buffer and not an address,
    // which is why it is returned as an integer.
    glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    return {enabled != 0, size, stride, reinterpret_cast<std::uintptr_t>(pointer),
            unsigned(buffer)};
}

// Sizes of both buffers are those of the primitive's current counts and layout.
void expectBufferSizes(GlGeomBase& p, bool withTexCoords, int strideBytes) {
    // A primitive reports separate vertex counts with and without texture coordinates, so the
    // expected size has to use the count that matches the layout of the last build.
    const int vertices = withTexCoords ? p.numVerticesWithTexCoords() : p.numVerticesNoTexCoords();
    EXPECT_EQ(bufferParameter(p.vertexBuffer(), GL_BUFFER_SIZE), strideBytes * vertices);
    EXPECT_EQ(bufferParameter(p.elementBuffer(), GL_BUFFER_SIZE), 4 * p.numElements());
}

// A primitive with counts the real ones never have, to make a mapping fail: the driver
// cannot map a buffer of no bytes.
class Degenerate : public GlGeomBase {
public:
    Degenerate(int vertices, int elements) : vertices(vertices), elements(elements) {}
    // The base destructor makes no OpenGL call, so the buffers are released here, while the
    // context still exists.
    ~Degenerate() { releaseBuffers(); }
    int numElements() override { return elements; }
    int numVerticesWithTexCoords() override { return vertices; }
    int numVerticesNoTexCoords() override { return vertices; }
    // Writes no data: the tests only need to know whether the generator ran and whether it was
    // ever handed a null pointer.
    void calcVertexData(float* vertexData, unsigned int* elementData, int, int, int,
                        int) override {
        ++generated;
        sawNull = sawNull || vertexData == nullptr || elementData == nullptr;
    }
    void draw() { drawMesh(true); }
    // Both counts can be changed between builds, which lets a test turn a failing mapping into a
    // working one on the same object.
    int vertices;
    int elements;
    int generated = 0;
    bool sawNull = false;
};

}  // namespace

TEST(GeomBuffers, AttributePointersFollowTheLayoutOfTheWantedAttributes) {
    // A location of -1 means the attribute is not wanted. Offsets and strides are in bytes: a
    // position takes 12, a normal 12 and a texture coordinate pair 8, so all three give 12 + 12 +
    // 8 = 32 with the pair at 24. Without normals the pair moves up to 12 and the stride is 20.
    // The last case shows that the location numbers do not affect the layout.
    const struct {
        int normalLoc;
        int texLoc;
        int stride;
        int normalOffset;
        int texOffset;
    } cases[] = {
        {-1, -1, 12, -1, -1}, {1, -1, 24, 12, -1}, {-1, 2, 20, -1, 12},
        {1, 2, 32, 12, 24},   {4, 7, 32, 12, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("normals at " + std::to_string(c.normalLoc) + ", tex at " +
                     std::to_string(c.texLoc));
        drainGlErrors();
        GlGeomTorus torus(5, 4, 0.05f);
        torus.buildBuffers(0, c.normalLoc, c.texLoc);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        ASSERT_NE(torus.vertexArray(), 0u);

        glBindVertexArray(torus.vertexArray());
        GLint elementBuffer = 0;
        // The element buffer binding belongs to the vertex array object, so it is read while that
        // object is bound.
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
        EXPECT_EQ(unsigned(elementBuffer), torus.elementBuffer());
        const Attribute position = attributeAt(0);
        EXPECT_TRUE(position.enabled);
        EXPECT_EQ(position.size, 3);
        EXPECT_EQ(position.stride, c.stride);
        EXPECT_EQ(position.offset, 0u);
        EXPECT_EQ(position.buffer, torus.vertexBuffer());
        // Normals have three components and texture coordinates two. An unwanted attribute keeps
        // its -1 location and is skipped, as it has no state to query.
        for (auto [location, size, offset] :
             {std::tuple{c.normalLoc, 3, c.normalOffset}, {c.texLoc, 2, c.texOffset}}) {
            if (location < 0) {
                continue;
            }
            const Attribute a = attributeAt(location);
            EXPECT_TRUE(a.enabled) << "location " << location;
            EXPECT_EQ(a.size, size);
            EXPECT_EQ(a.stride, c.stride);
            EXPECT_EQ(a.offset, std::uintptr_t(offset));
            EXPECT_EQ(a.buffer, torus.vertexBuffer());
        }
        // Only the wanted attributes are enabled.
        int enabled = 0;
        // Locations 0 to 7 cover the highest one used in the table, and OpenGL guarantees at least
        // 16.
        for (int location = 0; location < 8; ++location) {
            enabled += attributeAt(location).enabled ? 1 : 0;
        }
        // The position always counts, and each comparison adds 1 or 0: locations 1 and 2 give 3,
        // while -1 and -1 give 1.
        EXPECT_EQ(enabled, 1 + (c.normalLoc >= 0) + (c.texLoc >= 0));
        glBindVertexArray(0);

        expectBufferSizes(torus, c.texLoc >= 0, c.stride);
        GLint bound = -1;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
        EXPECT_EQ(bound, 0);
        // The array buffer binding is context state that unbinding a vertex array object leaves
        // alone, so it needs its own check.
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
        EXPECT_EQ(bound, 0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST(GeomBuffers, RebuildWithFewerAttributesDisablesTheOthers) {
    drainGlErrors();
    GlGeomSphere sphere(6, 5);
    sphere.buildBuffers(0, 1, 2);
    const unsigned int vao = sphere.vertexArray();
    // The vertices shrink from 32 to 12 bytes in the same objects, so the attribute state of the
    // first build has to be undone explicitly.
    sphere.buildBuffers(0, -1, -1);
    EXPECT_EQ(sphere.vertexArray(), vao) << "a rebuild reuses the objects";
    glBindVertexArray(vao);
    EXPECT_TRUE(attributeAt(0).enabled);
    EXPECT_EQ(attributeAt(0).stride, 12);
    // Left enabled, these would read 32-byte vertices from a buffer of 12-byte ones.
    EXPECT_FALSE(attributeAt(1).enabled);
    EXPECT_FALSE(attributeAt(2).enabled);
    glBindVertexArray(0);
    expectBufferSizes(sphere, false, 12);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(GeomBuffers, ContentsEqualWhatTheGeneratorWritesIntoPlainArrays) {
    GlGeomSphere sphere(5, 4);
    GlGeomCylinder cylinder(4, 3, 2);
    GlGeomTorus torus(5, 3, 0.2f);
    const struct {
        const char* name;
        GlGeomBase* primitive;
    } primitives[] = {{"sphere", &sphere}, {"cylinder", &cylinder}, {"torus", &torus}};
    for (const auto& entry : primitives) {
        // Each primitive is rebuilt in place through all four layouts, with strides of 32, 12, 24
        // and 20 bytes, so its buffers both shrink and grow along the way.
        for (auto [normalLoc, texLoc] : {std::pair{1, 2}, {-1, -1}, {1, -1}, {-1, 2}}) {
            SCOPED_TRACE(std::string(entry.name) + " " + std::to_string(normalLoc) + " " +
                         std::to_string(texLoc));
            drainGlErrors();
            GlGeomBase& p = *entry.primitive;
            p.buildBuffers(0, normalLoc, texLoc);
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            EXPECT_TRUE(p.holdsMesh());

            // This layout counts in floats, not bytes: a vertex with all attributes has a stride
            // of 8 here and 32 in the buffer. The product with the vertex count is therefore the
            // length of the float array.
            const VertexLayout layout = vertexLayout(normalLoc >= 0, texLoc >= 0);
            const int vertexCount =
                texLoc >= 0 ? p.numVerticesWithTexCoords() : p.numVerticesNoTexCoords();
            std::vector<float> vertices(std::size_t(vertexCount * layout.stride));
            std::vector<unsigned int> indices(std::size_t(p.numElements()));
            p.calcVertexData(vertices.data(), indices.data(), 0, layout.normalOffset,
                             layout.texOffset, layout.stride);
            // Exact equality is fair, since the same generator runs with the same arguments.
            // Comparing the vectors also compares their lengths.
            EXPECT_EQ(bufferContents<float>(p.vertexBuffer()), vertices);
            EXPECT_EQ(bufferContents<unsigned int>(p.elementBuffer()), indices);
            // Generated again into plain memory, with the layout of the last build.
            const GeneratedMesh again = p.generateMesh();
            EXPECT_EQ(again.layout.stride, layout.stride);
            EXPECT_EQ(again.layout.normalOffset, layout.normalOffset);
            EXPECT_EQ(again.vertices, vertices);
            EXPECT_EQ(again.indices, indices);
        }
    }
}

// Builds once, changes the counts several times, then draws. Remeshing may only clear upToDate;
// the draw does the single rebuild. The primitive must be a Counting one, and remesh must change
// its counts for every n it is given here.
template <typename Primitive, typename Remesh>
void expectOneRebuildForTheLastCounts(Primitive& p, int changes, Remesh remesh) {
    drainGlErrors();
    p.buildBuffers(0, 1, 2);
    ASSERT_EQ(p.builds, 1);
    const unsigned int vao = p.vertexArray();
    for (int k = 1; k <= changes; ++k) {
        // The values are 7, 11, 15 and so on, so three changes end at 15.
        remesh(p, 3 + 4 * k);
        EXPECT_FALSE(p.upToDate);
    }
    p.draw();
    EXPECT_EQ(p.builds, 2);
    EXPECT_TRUE(p.upToDate);
    // The rebuild refills the existing objects, so the vertex array name must not change.
    EXPECT_EQ(p.vertexArray(), vao);
    expectBufferSizes(p, true, 32);
    // Rebuilt with the locations recorded by the first build.
    glBindVertexArray(vao);
    EXPECT_EQ(attributeAt(1).offset, 12u);
    EXPECT_EQ(attributeAt(2).offset, 24u);
    glBindVertexArray(0);

    p.draw();
    // Neither a draw without changes nor a remesh to the current counts may cost another build.
    remesh(p, 3 + 4 * changes);  // the counts it already has
    p.draw();
    EXPECT_EQ(p.builds, 2);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(GeomDraw, CountsChangedSeveralTimesRebuildOnceAtTheNextDraw) {
    {
        SCOPED_TRACE("sphere");
        Counting<GlGeomSphere> sphere(6, 6);
        // The last n is 3 + 4 * 3 = 15, giving 15 slices and 16 stacks. The counts differ so that
        // swapped arguments would show.
        expectOneRebuildForTheLastCounts(sphere, 3, [](auto& p, int n) { p.remesh(n, n + 1); });
        EXPECT_EQ(std::pair(sphere.numSlices, sphere.numStacks), std::pair(15, 16));
    }
    {
        SCOPED_TRACE("cylinder");
        Counting<GlGeomCylinder> cylinder(3, 1, 1);
        // Four changes end at n = 19, which gives 19 slices, 17 stacks and 18 rings.
        expectOneRebuildForTheLastCounts(cylinder, 4,
                                         [](auto& p, int n) { p.remesh(n, n - 2, n - 1); });
        EXPECT_EQ(std::make_tuple(cylinder.numSlices, cylinder.numStacks, cylinder.numRings),
                  std::make_tuple(19, 17, 18));
    }
    {
        SCOPED_TRACE("torus");
        Counting<GlGeomTorus> torus(6, 6, 0.05f);
        // Two changes end at n = 11, which gives 12 sides and 11 rings.
        expectOneRebuildForTheLastCounts(torus, 2, [](auto& p, int n) { p.remesh(n + 1, n); });
        EXPECT_EQ(std::pair(torus.numSides, torus.numRings), std::pair(12, 11));
    }
}

TEST(GeomDraw, AFailedMappingSkipsTheGeneratorAndGivesBackTheOtherBuffer) {
    const struct {
        const char* name;
        int vertices;
        int elements;
    } cases[] = {{"no vertices", 0, 3}, {"no indices", 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drainGlErrors();
        // One count is zero and the other is not, so just one of the two buffers cannot be mapped,
        // a different one in each case.
        Degenerate mesh(c.vertices, c.elements);
        mesh.buildBuffers(0, 1, 2);
        // The driver's refusal stays pending for the program's next error check.
        EXPECT_NE(glGetError(), GLenum(GL_NO_ERROR));
        drainGlErrors();
        EXPECT_EQ(mesh.generated, 0);
        EXPECT_FALSE(mesh.sawNull);
        EXPECT_FALSE(mesh.holdsMesh());
        // OpenGL refuses to draw from a buffer that is still mapped in the ordinary way, so the
        // one whose mapping succeeded must be unmapped as well.
        EXPECT_EQ(bufferParameter(mesh.vertexBuffer(), GL_BUFFER_MAPPED), GL_FALSE);
        EXPECT_EQ(bufferParameter(mesh.elementBuffer(), GL_BUFFER_MAPPED), GL_FALSE);
        // The buffers hold nothing worth drawing, so nothing is drawn.
        mesh.draw();
        // Clears whatever the draw raised, so that the check below sees only errors of the next
        // build.
        drainGlErrors();
        // With counts that can be mapped, the next build fills the buffers again.
        mesh.vertices = 3;
        mesh.elements = 3;
        mesh.buildBuffers(0, 1, 2);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // The count started at zero, so 1 also shows that neither the failed build nor the draw
        // reached the generator.
        EXPECT_EQ(mesh.generated, 1);
        EXPECT_TRUE(mesh.holdsMesh());
    }
}

TEST(GeomDraw, ReleasedBuffersAreDeletedAndBuiltAgainByTheNextDraw) {
    drainGlErrors();
    // Declared outside the block so that the names can still be queried once the torus is gone.
    unsigned int names[3] = {};
    {
        Counting<GlGeomTorus> torus(8, 8, 0.05f);
        torus.buildBuffers(0, 1, 2);
        const unsigned int vao = torus.vertexArray();
        const unsigned int vbo = torus.vertexBuffer();
        torus.releaseBuffers();
        // The names must return to zero, or the next draw would take the deleted objects for live
        // ones.
        EXPECT_EQ(torus.vertexArray(), 0u);
        EXPECT_EQ(torus.vertexBuffer(), 0u);
        EXPECT_EQ(torus.elementBuffer(), 0u);
        EXPECT_FALSE(glIsVertexArray(vao));
        EXPECT_FALSE(glIsBuffer(vbo));
        torus.releaseBuffers();  // twice is harmless

        torus.draw();
        // The explicit build was the first; the draw found no buffers and made the second.
        EXPECT_EQ(torus.builds, 2);
        EXPECT_TRUE(torus.holdsMesh());
        names[0] = torus.vertexArray();
        names[1] = torus.vertexBuffer();
        names[2] = torus.elementBuffer();
        EXPECT_TRUE(glIsVertexArray(names[0]));
    }
    // The destructor makes no OpenGL call: releasing is the owner's job, so objects not
    // released stay until the context goes.
    EXPECT_TRUE(glIsVertexArray(names[0]));
    EXPECT_TRUE(glIsBuffer(names[1]));
    EXPECT_TRUE(glIsBuffer(names[2]));
    // The torus can no longer release these, so the test deletes them by name. The two buffer
    // names are adjacent, which lets one call starting at the second element take both.
    glDeleteVertexArrays(1, &names[0]);
    glDeleteBuffers(2, &names[1]);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The scene's primitives are globals: they are destroyed after the window, and after the
// windowing library has terminated, if nobody released them. That must be silent and safe.
TEST(GeomDraw, PrimitivesOutlivingTheirContextAreDestroyedSilently) {
    // This style runs the test binary again for the child instead of continuing in a bare fork, so
    // the child sets up its own window and the parent's context is untouched.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The optionals let each primitive be destroyed at a chosen moment: the sphere after its
    // window, the torus after glfwTerminate. Both are built first, so they still hold object names
    // by then. The child must exit with 0, and the empty pattern requires that nothing reached
    // standard error.
    EXPECT_EXIT(
        {
            std::optional<GlGeomSphere> afterWindow(std::in_place, 5, 5);
            std::optional<GlGeomTorus> afterTerminate(std::in_place, 5, 5, 0.05f);
            afterWindow->buildBuffers(0, 1, 2);
            afterTerminate->buildBuffers(0, 1, 2);
            glfwDestroyWindow(glTestWindow());
            afterWindow.reset();
            glfwTerminate();
            afterTerminate.reset();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}
