/*
 * Splits paths into their named parts by text alone and joins them again. absolutePath and
 * relativePath both go through components, so they treat "." and ".." alike; folderOfPath and
 * pathFromFolder only cut and join strings, leaving such parts in place.
 */
#include "files/PathNames.h"

#include <unistd.h>

#include <climits>
#include <vector>

namespace {

std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> parts;
    size_t at = 0;
    // After a trailing slash `at` equals the size, where find and substr still work and give an
    // empty part, skipped below.
    while (at <= path.size()) {
        const size_t slash = path.find('/', at);
        const std::string part =
            path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        if (part == "..") {
            // A ".." with nothing left to remove is dropped: "/a/../../b" gives just "b".
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string::npos) {
            break;
        }
        at = slash + 1;
    }
    return parts;
}

std::string joinedFromRoot(const std::vector<std::string>& parts) {
    std::string path;
    for (const std::string& part : parts) {
        path += "/" + part;
    }
    return path.empty() ? "/" : path;
}

}  // namespace

std::string folderOfPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string absolutePath(const std::string& path, const std::string& workingFolder) {
    return joinedFromRoot(
        components(!path.empty() && path[0] == '/' ? path : workingFolder + "/" + path));
}

std::string workingFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    return getcwd(buffer.data(), buffer.size()) != nullptr ? std::string(buffer.data()) : "/";
}

std::string relativePath(const std::string& target, const std::string& from) {
    const std::vector<std::string> to = components(target);
    const std::vector<std::string> base = components(from);
    size_t common = 0;
    while (common < to.size() && common < base.size() && to[common] == base[common]) {
        ++common;
    }
    std::string path;
    // One step up for each part of `base` past the shared ones: from "/a/c/d", "/a/b/m.obj"
    // becomes "../../b/m.obj".
    for (size_t i = common; i < base.size(); ++i) {
        path += "../";
    }
    for (size_t i = common; i < to.size(); ++i) {
        path += to[i] + (i + 1 < to.size() ? "/" : "");
    }
    return path.empty() ? "." : path;
}

std::string pathFromFolder(const std::string& folder, const std::string& path) {
    // No slash is added, so `folder` must end in one or be empty, as folderOfPath returns it.
    return !path.empty() && path[0] == '/' ? path : folder + path;
}
