# Shared by the scripts: installing what is missing and configuring a build.
# Sourced, not run.

PHONG_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# How many compilers and tests run at once; PHONG_JOBS lowers it on a shared machine.
PHONG_JOBS=${PHONG_JOBS:-$(nproc)}
PHONG_BUILD_PACKAGES=(g++ make cmake pkg-config libglfw3-dev libglew-dev libimgui-dev libstb-dev
    libtomlplusplus-dev libtinyobjloader-dev)
# A virtual display and the driver; scripts/virtual-display asks xdotool whether the display is up.
PHONG_DISPLAY_PACKAGES=(xvfb xauth xdotool libgl1-mesa-dri)
# libFuzzer and its sanitizers come with clang: the test suite fuzzes the shader file reader. The
# distribution's default clang and its run-time libraries, whichever version that is; they
# install the plain clang++ that the build looks for.
PHONG_FUZZ_PACKAGES=(clang libclang-rt-dev)
# The Wayland and HiDPI test: the compositor, and what GLFW's Wayland build (unpacked by
# scripts/glfw-wayland, not installed) needs at run time.
PHONG_WAYLAND_PACKAGES=(weston libegl1 libegl-mesa0 libwayland-client0 libwayland-cursor0
    libwayland-egl1 libxkbcommon0)
# The reference GLSL compiler checks the shader file beyond what the local driver accepts. The
# end-to-end harness watches the program's window through Xlib and the Damage extension and
# reads its pixels with ImageMagick. The format check runs the distribution's clang-format and
# release 19, Debian 13's, which Debian 12 has too: a source that one accepts the other does. The
# model reader's tests load a few of the freely licensed OBJ models of assimp-testmodels. The
# frame's OpenGL calls are recorded by apitrace's tracer and read back by its dump.
PHONG_TEST_PACKAGES=(libgtest-dev libbenchmark-dev clang-format clang-format-19 libx11-dev
    libxdamage-dev imagemagick "${PHONG_FUZZ_PACKAGES[@]}" "${PHONG_WAYLAND_PACKAGES[@]}" glslang-tools
    assimp-testmodels apitrace apitrace-tracers)
# The replay comparison of scripts/bench: the OpenGL call tracer and its replayer, and the
# instruction counter.
PHONG_BENCH_PACKAGES=(apitrace apitrace-tracers valgrind)

# Installs the Debian packages of the arguments that are not installed yet; does nothing, and
# touches no network, when all are there.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    echo "Installing missing packages: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

# configure_and_build DIR [CMAKE_ARGS...]: configures (quick when nothing changed, and new
# options take effect), then builds with every core.
configure_and_build() {
    local dir=$1
    shift
    echo "Building in $dir"
    cmake -S "$PHONG_ROOT" -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j "$PHONG_JOBS" -- --no-print-directory >/dev/null
}

# Run-time settings of the sanitizer build (build-asan/): every fault is reported and fails its
# run, and only what the OpenGL driver leaks is suppressed, by library name. The driver unloads
# its back end before the leak check, which leaves its stacks in an unnamed module; preloading
# the back end keeps it mapped, so its frames keep their name. (The slow unwinder would keep the
# names too, but it deadlocks inside the driver's shader compiler as soon as anything is drawn:
# the compiler registers unwind tables, the next unwind allocates while it holds their lock,
# and the slow unwinder runs again inside that allocation.) PHONG_DRIVER_PRELOAD names the
# libraries: the test harness preloads them into each run of the program and the OpenGL tests
# into themselves, not into the tests, shells, compilers and X tools that never draw, each of
# which would load the driver for nothing.
export_sanitizer_options() {
    export ASAN_OPTIONS="detect_stack_use_after_return=1:check_initialization_order=1:\
strict_init_order=1:verify_asan_link_order=0"
    export LSAN_OPTIONS="suppressions=$PHONG_ROOT/tests/sanitizer/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    # The EGL back end of the Wayland runs is unloaded the same way, and what its globals hold
    # would then look leaked; preloaded, it stays mapped and holds it to the end.
    local driver egl
    driver=$(dpkg -L libgl1-mesa-dri 2>/dev/null | grep '/swrast_dri\.so$' | head -n 1) || true
    egl=$(dpkg -L libegl-mesa0 2>/dev/null | grep '/libEGL_mesa\.so\.0$' | head -n 1) || true
    if [ -n "$driver$egl" ]; then
        export PHONG_DRIVER_PRELOAD="${driver}${driver:+${egl:+ }}${egl}"
    fi
}

# The library, the program and every test with AddressSanitizer and UndefinedBehaviorSanitizer,
# optimised as a release but with line numbers in reports: line tables alone (-g1) give a
# report the same frames, inlined ones too, with their files and lines, and take a fifth less
# compile time than full debugging information.
PHONG_SANITIZER_CMAKE_ARGS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DPHONG_SANITIZE=ON
    -DPHONG_BUILD_BENCH=OFF)

# configure_sanitizer_build DIR: configures and builds that build in DIR.
configure_sanitizer_build() {
    configure_and_build "$1" "${PHONG_SANITIZER_CMAKE_ARGS[@]}"
}

# use_virtual_display: starts a private virtual display with scripts/virtual-display, the one way
# the scripts and the tests start theirs, and points DISPLAY at it once it accepts clients. The
# display goes when this shell ends.
use_virtual_display() {
    coproc PHONG_VIRTUAL_DISPLAY { exec "$PHONG_ROOT/scripts/virtual-display"; }
    local name=""
    read -r name <&"${PHONG_VIRTUAL_DISPLAY[0]}" || true
    if [ -z "$name" ]; then
        echo "No virtual display could be started." >&2
        return 1
    fi
    export DISPLAY=$name
}

# The web page (scripts/web): emscripten with its prebuilt system libraries, and the header of
# stb's PNG writer. Node.js comes with emscripten; Dear ImGui comes as sources (below), in an
# archive that tar unpacks with xz.
PHONG_WEB_PACKAGES=(emscripten binaryen libstb-dev libtomlplusplus-dev xz-utils)
# The page's tests: the distribution's Chromium, driven from Node through npm's puppeteer-core.
# Its setuid sandbox lets it run as a user where no user namespace can be made (in a chroot, or
# a container's default system-call filter), where Chromium alone refuses to start.
PHONG_WEB_TEST_PACKAGES=(chromium chromium-sandbox)

# The list file of source packages that the scripts add when the system has none: the system's
# own archives, as deb-src.
PHONG_SOURCE_LIST=/etc/apt/sources.list.d/phong-demo-sources

# ensure_imgui_sources DIR: the sources of Dear ImGui from the distribution's imgui source
# package, unpacked into DIR once (the page is built from them; the distribution's library is
# for the machine, not for WebAssembly).
ensure_imgui_sources() {
    local dir=$1
    [ -f "$dir/imgui.h" ] && [ -f "$dir/backends/imgui_impl_opengl3.cpp" ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    if ! apt-get source --print-uris imgui >/dev/null 2>&1; then
        echo "Adding the distribution's source archives in $PHONG_SOURCE_LIST.*"
        if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
            sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
                "${sudo[@]}" tee "$PHONG_SOURCE_LIST.list" >/dev/null
        fi
        local list
        for list in /etc/apt/sources.list.d/*.sources; do
            [ -f "$list" ] && [ "$list" != "$PHONG_SOURCE_LIST.sources" ] || continue
            sed 's/^Types:.*/Types: deb-src/' "$list"
            echo
        done | "${sudo[@]}" tee "$PHONG_SOURCE_LIST.sources" >/dev/null
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    fi
    echo "Fetching Dear ImGui's sources (apt-get source imgui) into $dir"
    local download output
    download=$(mktemp -d)
    # Quiet when it works; when it fails, its own words say why.
    if ! output=$(cd "$download" && apt-get source --download-only -qq imgui 2>&1); then
        printf '%s\n' "$output" >&2
        echo "apt-get source imgui failed: the page needs Dear ImGui's sources." >&2
        rm -rf "$download"
        return 1
    fi
    local unpacked="$download/unpacked"
    mkdir -p "$unpacked"
    tar -xf "$download"/imgui_*.orig.tar.* -C "$unpacked" --strip-components=1
    rm -rf "$dir"
    mkdir -p "$(dirname "$dir")"
    mv "$unpacked" "$dir"
    rm -rf "$download"
}

# ensure_npm_packages FOLDER FILE WHAT: the npm packages of FOLDER as its package-lock.json pins
# them, installed when FOLDER/node_modules/FILE is missing or the lock file is newer.
ensure_npm_packages() {
    local folder=$1 file=$2 what=$3
    if ! command -v npm >/dev/null; then
        ensure_packages npm
    fi
    if [ ! -e "$folder/node_modules/$file" ] ||
        [ "$folder/package-lock.json" -nt "$folder/node_modules/.package-lock.json" ]; then
        echo "Installing $what npm packages in $folder"
        (cd "$folder" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
    fi
}

# ensure_web_test_driver: the page tests' npm packages (puppeteer-core).
ensure_web_test_driver() {
    ensure_npm_packages "$PHONG_ROOT/tests/web" puppeteer-core "the page tests'"
}

# ensure_web_editor_packages: the page editor's npm packages (CodeMirror) and its bundler.
ensure_web_editor_packages() {
    ensure_npm_packages "$PHONG_ROOT/web/editor" .bin/esbuild "the page editor's"
}

# build_web_page DIR: the page, built with emscripten into DIR; DIR/site holds what it serves.
build_web_page() {
    local dir=$1
    ensure_packages "${PHONG_WEB_PACKAGES[@]}"
    ensure_web_editor_packages
    ensure_imgui_sources "$dir/imgui-source"
    echo "Building the web page with emscripten in $dir"
    # emcc runs its tools under the system's Node, which finds the distribution's modules here;
    # set for emcc alone, so that the caller's own Node programs resolve modules as usual.
    NODE_PATH=/usr/share/nodejs emcmake cmake -S "$PHONG_ROOT" -B "$dir" \
        -DCMAKE_BUILD_TYPE=Release -DPHONG_BUILD_TESTS=OFF -DPHONG_BUILD_BENCH=OFF \
        -DPHONG_IMGUI_SOURCE="$dir/imgui-source" >/dev/null
    NODE_PATH=/usr/share/nodejs cmake --build "$dir" -j "$PHONG_JOBS" -- --no-print-directory \
        >/dev/null
}
