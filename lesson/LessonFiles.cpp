/*
 * Lists the lesson files of a folder and reads one by its path. Listing goes by name and file type
 * alone, so a listed path can still be refused when its text is read and passed to parseLesson.
 */
#include "lesson/Lesson.h"

#include "console_text/ConsoleText.h"
#include "files/WholeFile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

LessonReading readLessonFile(const std::string& path, const LessonLimits& limits) {
    std::string text;
    std::string error;
    LessonReading reading;
    const std::string shown = escapedForConsole(path);
    if (!readRegularFile(path, kMaxStateFileBytes, text, error)) {
        reading.fault = shown + ": " + error;
        return reading;
    }
    // This replaces the whole record; parseLesson has already escaped its messages, so only the
    // path needed escaping above.
    reading = parseLesson(text, limits);
    if (!reading.ok) {
        reading.fault = shown + ": " + reading.fault;
    }
    for (std::string& warning : reading.warnings) {
        warning = shown + ": " + warning;
    }
    return reading;
}

bool lessonFiles(const std::string& folder, std::vector<std::string>& paths, std::string& error) {
    paths.clear();
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) {
        error = "the folder '" + folder + "' cannot be read";
        return false;
    }
    std::vector<std::string> names;
    const std::string suffix = ".toml";
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        // The length test comes first, since a name shorter than the suffix would wrap the
        // subtraction below.
        if (name.size() <= suffix.size() || name[0] == '.' ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        // A folder or a device by a lesson's name is no lesson.
        struct stat status;
        // stat follows symbolic links, so a link to a regular file counts.
        if (stat((folder + "/" + name).c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
            names.push_back(name);
        }
    }
    closedir(directory);
    if (names.empty()) {
        error = "the folder '" + folder + "' holds no lesson (a file NAME.toml)";
        return false;
    }
    // readdir promises no order, so sorting must precede the cut; by bytes, "10.toml" comes before
    // "2.toml".
    std::sort(names.begin(), names.end());
    names.resize(std::min<size_t>(names.size(), kMaxLessons));
    for (const std::string& name : names) {
        paths.push_back(folder + "/" + name);
    }
    return true;
}
