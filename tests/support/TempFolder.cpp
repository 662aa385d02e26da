/*
 * Wraps mkdtemp and a flat clean-up: a failed constructor leaves the path empty, which turns the
 * destructor into a no-op, and otherwise the entries go before the folder, since rmdir refuses one
 * that is not empty.
 */
#include "TempFolder.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

TempFolder::TempFolder(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable copy with its
    // terminator.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) != nullptr) {
        folder = name.data();
    }
}

TempFolder::~TempFolder() {
    if (folder.empty()) {
        return;
    }
    // Only files are made in it, by the test or by the programs it starts.
    if (DIR* entries = opendir(folder.c_str())) {
        // Names are gathered first so that no entry is removed while readdir is still walking the
        // folder.
        std::vector<std::string> names;
        while (const dirent* entry = readdir(entries)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(entries);
        for (const std::string& name : names) {
            std::remove(file(name).c_str());
        }
    }
    rmdir(folder.c_str());
}

std::string TempFolder::write(const std::string& name, const std::string& text) const {
    const std::string path = file(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}
