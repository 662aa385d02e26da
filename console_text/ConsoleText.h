#pragma once
// Text from files and from the command line made safe to print, so that no content can drive
// the terminal. The shader file reader and the shader manager print names and logs through it,
// the state file's reader its faults, the command line its arguments.

#include <string>
#include <string_view>

// Every control character (C0, DEL and C1) and every byte that is not part of valid UTF-8
// becomes \xHH; printable UTF-8 stays as it is.
std::string escapedForConsole(std::string_view text);
