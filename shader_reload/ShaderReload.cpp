#include "shader_reload/ShaderReload.h"

#include <GL/glew.h>

#include "camera/Camera.h"
#include "console_text/ConsoleText.h"
#include "draw_state/DrawState.h"
#include "draw_state/GlErrors.h"
#include "inspect/Probe.h"
#include "inspect/ViewPrograms.h"
#include "lighting/phLighting.h"
#include "scene/SceneLights.h"
#include "shader/GlShaderMgr.h"
#include "shader_reload/ProgramInterface.h"
#include "shader_reload/ShaderPrograms.h"
#include "shader_reload/ShaderWatch.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

namespace {

std::unique_ptr<ShaderWatch> shaderWatch;
ShaderReloadOutcome lastOutcome = ShaderReloadOutcome::None;
int reloadsTried = 0;

ShaderErrorView errorView;

// What a set of shaders needs to draw: its two programs, the blocks they were built from (the
// views' programs are built from them), the views' programs and a uniform buffer laid out for
// them.
struct ShaderSet {
    GLuint gouraud = 0;
    GLuint phong = 0;
    ShaderRegistry registry;
    ViewProgramTable views;
    phLayout layout;
};
bool keeping = false;
bool kept = false;
ShaderSet keptShaders;

void releaseKeptShaders() {
    if (!kept) {
        return;
    }
    deleteViewPrograms(keptShaders.views);
    deletePrograms({keptShaders.gouraud, keptShaders.phong}, keptShaders.registry);
    phDiscardLayout(keptShaders.layout);
    keptShaders.registry.clear();
    keptShaders.gouraud = 0;
    keptShaders.phong = 0;
    kept = false;
}

const ProgramBlockLists* const kPrograms[] = {&kGouraudBlocks, &kPhongBlocks};

// The texts of a program's blocks in the registry in use, vertex shader first, to find a name.
std::vector<BlockText> programTexts(const std::string& programName) {
    std::vector<BlockText> texts;
    for (const ProgramBlockLists* lists : kPrograms) {
        if (programName != lists->name) {
            continue;
        }
        const auto add = [&](int count, const char* const names[]) {
            for (int i = 0; i < count; ++i) {
                const size_t found = GlShaderMgr::FindShdrInfo(names[i]);
                if (found != GlShaderMgr::kNotFound) {
                    const ShdrInfo& block = GlShaderMgr::registry()[found];
                    texts.push_back({block.blockName, block.sourceText, block.firstLine});
                }
            }
        };
        add(lists->numVertexBlocks, lists->vertexBlocks);
        add(lists->numFragmentBlocks, lists->fragmentBlocks);
    }
    return texts;
}

// Line `number` of a file, as the reader counts lines; empty when there is none.
std::string lineOfFile(const std::string& fileName, uint64_t number) {
    std::ifstream in(fileName, std::ios::binary);
    std::string line;
    for (uint64_t i = 1; i <= number && std::getline(in, line); ++i) {
        if (i == number) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return line;
        }
    }
    return "";
}

// Gives each fault its place in the file where only a name says what it is about: the line of
// the program's blocks (the registry in use is the one the faults come from) that holds the
// name, or, for a fault of the file's structure, the line the reader names.
void placeFaults(std::vector<ShaderFault>& faults) {
    for (ShaderFault& fault : faults) {
        if (fault.line == 0 && !fault.word.empty() && !fault.program.empty()) {
            const WordPlace place = findWord(fault.word, programTexts(fault.program));
            if (place.found) {
                fault.line = place.line;
                fault.column = place.column;
                fault.sourceLine = place.sourceLine;
                fault.block = place.block;
                fault.fileName = kShaderFileName;
            }
        }
        if (fault.line != 0 && fault.sourceLine.empty() && !fault.fileName.empty()) {
            fault.sourceLine = lineOfFile(fault.fileName, fault.line);
            const WordPlace place =
                findWord(fault.word, {{"", fault.sourceLine + "\n", fault.line}});
            fault.column = place.found ? place.column : 0;
        }
        if (fault.fileName.empty()) {
            fault.fileName = kShaderFileName;
        }
    }
}

ErrorViewPlaces viewPlaces() {
    ErrorViewPlaces places;
    std::error_code error;
    places.workingFolder = std::filesystem::current_path(error).string();
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        places.programFolder = program.parent_path().string();
        places.programName = program.filename().string();
        places.programFolderHasFile =
            std::filesystem::is_regular_file(program.parent_path() / kShaderFileName, error);
    }
    if (places.programName.empty()) {
        places.programName = "phong-demo";
    }
    return places;
}

void showFaults(std::vector<ShaderFault> faults, PictureShaders picture,
                const std::string& builtProgram) {
    errorView.shown = true;
    errorView.text = errorViewText(faults, picture, builtProgram, viewPlaces());
    errorView.faults = std::move(faults);
    ++errorView.version;
}

void hideFaults() {
    if (errorView.shown) {
        errorView.shown = false;
        errorView.text = ErrorViewText();
        errorView.faults.clear();
        ++errorView.version;
    }
}

// What the picture is drawn with when the last build's programs are not all in use.
PictureShaders pictureWithProgramsInUse(bool reloadRefused) {
    if (gouraudProgram == 0 && phongProgram == 0) {
        return PictureShaders::None;
    }
    if (gouraudProgram == 0 || phongProgram == 0) {
        return PictureShaders::Partly;
    }
    return reloadRefused ? PictureShaders::LastGood : PictureShaders::Faulty;
}

std::string builtProgramName() {
    return gouraudProgram != 0 ? kGouraudBlocks.name : kPhongBlocks.name;
}

// The faults of a registration that failed: a program that was not built (a consequence of
// what stopped it), or a block that the program lacks.
void recordRegistration(GLuint program, bool registered, const char* programName) {
    if (registered) {
        return;
    }
    ShaderFault fault;
    fault.kind = ShaderFaultKind::Layout;
    fault.program = programName;
    if (!glIsProgram(program)) {
        fault.text = "It is not registered with the lighting, since it was not built.";
        fault.consequence = true;
        recordShaderFault(fault);
        return;
    }
    for (const char* block : {"phGlobal", "phLightArray"}) {
        if (glGetUniformBlockIndex(program, block) == GL_INVALID_INDEX) {
            fault.text = std::string("It has no uniform block ") + block +
                         " (or none that it uses), which the lighting fills.";
            fault.word = block;
            recordShaderFault(fault);
        }
    }
}

// The layouts of both programs' blocks against what the lighting records write, and the
// second's against the first's, since both share one buffer.
void recordLayoutFaults(const GLuint (&programs)[2]) {
    phLayout first;
    const char* firstName = nullptr;
    for (int i = 0; i < 2; ++i) {
        phLayout read;
        if (!phReadLayout(programs[i], read)) {
            continue;
        }
        for (const phLayoutFault& found :
             phLayoutFaults(read, firstName != nullptr ? &first : nullptr,
                            firstName != nullptr ? firstName : "")) {
            ShaderFault fault;
            fault.kind = ShaderFaultKind::Layout;
            fault.text = found.text;
            fault.word = found.word;
            fault.program = kPrograms[i]->name;
            recordShaderFault(fault);
        }
        if (firstName == nullptr) {
            first = read;
            firstName = kPrograms[i]->name;
        }
    }
}

// The uniforms and vertex inputs that each program lacks of what every draw sets; true when
// both have everything.
bool recordInterfaceFaults(const GLuint (&programs)[2]) {
    bool complete = true;
    for (int i = 0; i < 2; ++i) {
        if (!glIsProgram(programs[i])) {
            continue;
        }
        for (const InterfaceFault& found : interfaceFaults(programInterface(programs[i]))) {
            ShaderFault fault;
            fault.kind = ShaderFaultKind::Interface;
            fault.text = found.text;
            fault.word = found.word;
            fault.program = kPrograms[i]->name;
            recordShaderFault(fault);
            complete = false;
        }
    }
    return complete;
}

bool keepPrevious(std::vector<ShaderFault> faults) {
    fputs(kShadersKeptMessage, stderr);
    lastOutcome = ShaderReloadOutcome::Kept;
    probeShadersKept = true;
    showFaults(std::move(faults), pictureWithProgramsInUse(true), builtProgramName());
    return false;
}

}  // namespace

void buildStartupShaders() {
    takeShaderFaults();
    // A missing or faulty file only leads to failed compilations, which are reported there.
    GlShaderMgr::LoadShaderSource(kShaderFileName);

    gouraudProgram = buildProgram(kGouraudBlocks);
    recordRegistration(gouraudProgram, phRegisterShaderProgram(gouraudProgram),
                       kGouraudBlocks.name);
    phongProgram = buildProgram(kPhongBlocks);
    recordRegistration(phongProgram, phRegisterShaderProgram(phongProgram), kPhongBlocks.name);

    // The programs go in use as they are; the view says what they lack.
    const GLuint programs[2] = {gouraudProgram, phongProgram};
    recordLayoutFaults(programs);
    recordInterfaceFaults(programs);
    std::vector<ShaderFault> faults = takeShaderFaults();
    if (faults.empty()) {
        hideFaults();
        return;
    }
    placeFaults(faults);
    showFaults(std::move(faults), pictureWithProgramsInUse(false), builtProgramName());
}

const ShaderErrorView& shaderErrorView() {
    return errorView;
}

std::string shaderFileDescription() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(kShaderFileName, error);
    std::string text = error ? std::string(kShaderFileName) : path.string();
    if (std::filesystem::is_symlink(path, error)) {
        const std::filesystem::path target = std::filesystem::canonical(path, error);
        if (!error) {
            text += " (a link to " + target.string() + ")";
        }
    }
    // The paths hold the working folder's name, outside input like any file name.
    return escapedForConsole(text);
}

bool reloadShaders() {
    ++reloadsTried;
    // What the file is now counts as seen: a save during the read is noticed afterwards.
    if (shaderWatch != nullptr) {
        shaderWatch->acknowledge();
    }
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // The new blocks go in use for the build, so no shader of the old file is handed out;
    // registry holds the old ones from here on.
    takeShaderFaults();
    ShaderRegistry registry;
    if (!GlShaderMgr::ReloadShaderSource(kShaderFileName, registry)) {
        std::vector<ShaderFault> faults = takeShaderFaults();
        placeFaults(faults);
        return keepPrevious(std::move(faults));
    }

    // Both programs are built and registered whatever happens to the first, so that a fault
    // prints what it prints at start-up.
    phLayout layout;
    const GLuint gouraud = buildProgram(kGouraudBlocks, true);
    const bool gouraudReady = phRegisterShaderProgram(gouraud, layout);
    recordRegistration(gouraud, gouraudReady, kGouraudBlocks.name);
    const GLuint phong = buildProgram(kPhongBlocks, true);
    const bool phongReady = phRegisterShaderProgram(phong, layout);
    recordRegistration(phong, phongReady, kPhongBlocks.name);
    const GLuint programs[2] = {gouraud, phong};
    bool drawable = true;
    if (gouraudReady && phongReady) {
        // Programs that lack what every draw sets would draw nothing: they are refused, and
        // each missing name is said on the console too.
        drawable = recordInterfaceFaults(programs);
        if (!drawable) {
            for (const ShaderFault& fault : takeShaderFaults()) {
                fprintf(stderr, "reloadShaders: %s program: %s\n", fault.program.c_str(),
                        escapedForConsole(fault.text).c_str());
                recordShaderFault(fault);
            }
        }
    } else {
        recordLayoutFaults(programs);
    }
    if (!gouraudReady || !phongReady || !drawable) {
        std::vector<ShaderFault> faults = takeShaderFaults();
        placeFaults(faults);
        GlShaderMgr::SwapRegistry(registry);
        phDiscardLayout(layout);
        deletePrograms({gouraud, phong}, registry);
        // Registration made a new program current.
        glUseProgram(static_cast<GLuint>(current));
        return keepPrevious(std::move(faults));
    }
    takeShaderFaults();
    hideFaults();

    // registry now holds the blocks of the programs that are replaced.
    if (keeping) {
        releaseKeptShaders();
        keptShaders.gouraud = gouraudProgram;
        keptShaders.phong = phongProgram;
        keptShaders.registry.swap(registry);
        // The table in use starts empty, as after forgetViewPrograms.
        swapViewPrograms(keptShaders.views);
        phSwapLayout(layout);
        keptShaders.layout = layout;
        kept = true;
    } else {
        deletePrograms({gouraudProgram, phongProgram}, registry);
        // The views are built again from the new blocks when next drawn.
        forgetViewPrograms();
        phUseLayout(layout);
    }
    gouraudProgram = gouraud;
    phongProgram = phong;
    // The new buffer holds nothing yet; the records are as the keys and the control panel left
    // them. The material records reach the programs at each draw, as they are.
    theGlobalLighting.load();
    updateLightsEyeSpace();
    sendProjection();
    findModelviewLocation();
    reportGlErrors();
    fputs(kShadersReloadedMessage, stdout);
    lastOutcome = ShaderReloadOutcome::Reloaded;
    probeShadersKept = false;
    return true;
}

ShaderFileState shaderFileState() {
    ShaderFileState state;
    state.lastReload = lastOutcome;
    state.reloads = reloadsTried;
    state.watched = shaderWatch != nullptr;
    state.changeEvents = shaderWatch != nullptr && shaderWatch->usesEvents();
    return state;
}

void startShaderWatch() {
    shaderWatch = std::make_unique<ShaderWatch>(".", kShaderFileName);
}

void reloadShadersIfSaved(double now) {
    if (shaderWatch != nullptr && shaderWatch->saved(now)) {
        reloadShaders();
    }
}

void keepReplacedShaders(bool keep) {
    keeping = keep;
    if (!keep) {
        releaseKeptShaders();
    }
}

bool keepingReplacedShaders() {
    return keeping;
}

bool replacedShadersKept() {
    return kept;
}

void swapKeptShaders() {
    if (!kept) {
        return;
    }
    std::swap(gouraudProgram, keptShaders.gouraud);
    std::swap(phongProgram, keptShaders.phong);
    GlShaderMgr::SwapRegistry(keptShaders.registry);
    swapViewPrograms(keptShaders.views);
    phSwapLayout(keptShaders.layout);
    // Each buffer holds the records as they were when its programs last drew; the switches
    // may have changed since.
    theGlobalLighting.load();
    updateLightsEyeSpace();
    sendProjection();
    findModelviewLocation();
}
