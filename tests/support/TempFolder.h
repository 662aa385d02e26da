#pragma once
// A folder of its own under /tmp for the files of one test, removed at the end with every file
// in it, so that tests running at the same time never share or leave behind a file.

#include <string>

class TempFolder {
public:
    // Makes /tmp/PREFIX-XXXXXX, readable by its owner only; ok() is false when that fails.
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool ok() const { return !folder.empty(); }
    const std::string& path() const { return folder; }
    // The path of the file NAME in the folder.
    std::string file(const std::string& name) const { return folder + "/" + name; }
    // Writes the text to the file NAME in the folder and returns its path.
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::string folder;
};
