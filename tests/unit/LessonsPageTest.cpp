// docs/lessons.md against the lesson files: each lesson in the folder's order, with its title,
// its picture (made by scripts/screenshots) and each paragraph of its text as the file has it,
// so that the page cannot drift from the lessons it shows.

#include <gtest/gtest.h>

#include "lesson/Lesson.h"
#include "runstate/Lessons.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

TEST(LessonsPage, ShowsEveryLessonsPictureAndTextInTheFoldersOrder) {
    std::ifstream file(std::string(PHONG_SOURCE_DIR) + "/docs/lessons.md");
    ASSERT_TRUE(file.is_open());
    std::stringstream text;
    text << file.rdbuf();
    const std::string page = text.str();

    std::vector<std::string> paths;
    std::string error;
    ASSERT_TRUE(lessonFiles(std::string(PHONG_SOURCE_DIR) + "/lessons", paths, error)) << error;
    size_t at = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        const LessonReading reading = readLessonFile(paths[i], lessonLimits());
        ASSERT_TRUE(reading.ok) << reading.fault;
        const Lesson& lesson = reading.lesson;
        const std::string name =
            paths[i].substr(paths[i].rfind('/') + 1, paths[i].size() - paths[i].rfind('/') - 6);
        const std::string heading = "\n### " + std::to_string(i + 1) + ". " + lesson.title + "\n";
        const size_t start = page.find(heading, at);
        ASSERT_NE(start, std::string::npos) << "no heading " << heading;
        const size_t end = page.find("\n### ", start + 1);
        const std::string section = page.substr(start, end - start);
        const std::string picture = "lessons/" + name + ".png";
        EXPECT_NE(section.find("![" + lesson.title + "](" + picture + ")"), std::string::npos)
            << lesson.title;
        struct stat status;
        EXPECT_EQ(stat((std::string(PHONG_SOURCE_DIR) + "/docs/" + picture).c_str(), &status), 0)
            << picture << " is made by scripts/screenshots";
        for (const std::string* paragraph : {&lesson.look, &lesson.why, &lesson.tryThis}) {
            EXPECT_NE(section.find("\n" + *paragraph + "\n"), std::string::npos)
                << lesson.title << ": " << *paragraph;
        }
        at = start + 1;
    }
}
