// The platform layer's load log on stderr: one line for every picture or sound
// that fails to load, naming the file and the reason; one line when the asset
// folders are not there; nothing when everything loads.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kit/internal.h"
#include "kit/kit_image.h"
#include "kit/kit_sound.h"
#include "kit/kit_test.h"
#include "tests/media_fixtures.h"

namespace {

using mediafixtures::ScratchDir;
using mediafixtures::writePng;
using mediafixtures::writeWav;

// Sends fd 2 into a file while it lives; lines() restores it and gives what came.
class StderrCapture {
public:
    // Flushing stdio first keeps text already buffered for the real stderr out of the capture
    // file.
    StderrCapture() {
        std::fflush(stderr);
        // saved_ holds the original stderr so restore() can put it back, and it drops to -1 once
        // restored, so the destructor's restore() does nothing after lines().
        saved_ = dup(2);
        const int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, 2);
        // fd 2 now holds the file open by itself, so the descriptor from open() is no longer
        // needed.
        close(file);
    }
    // If lines() was never called, this is where stderr comes back. The file is deleted either
    // way.
    ~StderrCapture() {
        restore();
        std::remove(path_.c_str());
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    // Restores before reading, so anything still buffered is flushed into the file first. After
    // this call, later stderr output is no longer captured.
    std::vector<std::string> lines() {
        restore();
        std::vector<std::string> out;
        std::ifstream in(path_);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

private:
    void restore() {
        if (saved_ < 0) return;
        // This flush must come before dup2, or buffered output would reach the real stderr instead
        // of the file.
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }
    // The name only varies by process id, so all captures in one process share one file. Each new
    // capture truncates it, which is why the tests make captures one after another.
    std::string path_ = std::filesystem::temp_directory_path() /
                        ("kestune-stderr-" + std::to_string(getpid()) + ".txt");
    int saved_ = -1;
};

// Clearing the load log before and after each test means a file or folder already named in an
// earlier test cannot silence its line here.
class KitLoadLog : public ::testing::Test {
protected:
    void SetUp() override {
        kitTestSetHeadless(1);
        kitinternal::resetLoadLog();
    }
    void TearDown() override {
        kitinternal::soundEnd();
        kitinternal::releaseAllImages();
        kitinternal::resetLoadLog();
    }
};

// Writes raw bytes, creating parent folders first. The tests use this for files with a picture or
// sound name but the wrong content.
void writeText(const std::string& path, const std::string& text) {
    mediafixtures::makeParent(path);
    std::ofstream(path, std::ios::binary) << text;
}

// The test expects 0 for the 64x64 picture and a "too small" failure for the 16x16 one.
int loadDiv(const char* path) {
    int cells[4];
    return kitLoadDivImage(path, 4, 2, 2, 16, 16, cells);
}

TEST_F(KitLoadLog, EveryFailedLoadIsOneLineNamingFileAndReason) {
    ScratchDir dir;
    ASSERT_TRUE(writePng("Image/Small.png", 16, 16));
    ASSERT_TRUE(writePng("Image/Whole.png", 64, 64));
    ASSERT_TRUE(writeWav("Sound/SE/Beep.wav", 22050, 1, 16, 2205));
    writeText("Image/Text.png", "this is not a picture");
    writeText("Sound/SE/Junk.wav", "this is not a sound");
    // A folder with a picture's name makes the load fail with "Is a directory".
    std::filesystem::create_directories("Image/Folder.png");
    {
        // Cut.png is the first half of a valid PNG, so it starts like a PNG but its data is
        // damaged.
        std::ifstream whole("Image/Whole.png", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(whole)), {});
        writeText("Image/Cut.png", bytes.substr(0, bytes.size() / 2));
    }
    struct Case {
        const char* file;
        std::function<int()> load;
        const char* reason;  // a part of the reason
    };
    // The Junk.wav case has an empty reason, which find() matches at 0. For that case only the
    // prefix and a non-empty reason are checked.
    const Case cases[] = {
        {"Image/Gone.png", [] { return kitLoadImage("Image/Gone.png"); },
         "No such file or directory"},
        {"Image/GoneSheet.png", [] { return loadDiv("Image/GoneSheet.png"); },
         "No such file or directory"},
        {"Image/Text.png", [] { return kitLoadImage("Image/Text.png"); }, "not a PNG file"},
        {"Image/Cut.png", [] { return kitLoadImage("Image/Cut.png"); }, "damaged PNG data"},
        {"Image/Folder.png", [] { return kitLoadImage("Image/Folder.png"); }, "Is a directory"},
        {"Image/Small.png", [] { return loadDiv("Image/Small.png"); }, "too small"},
        {"Sound/SE/Gone.wav", [] { return kitLoadSound("Sound/SE/Gone.wav", 3); },
         "No such file or directory"},
        {"Sound/SE/Junk.wav", [] { return kitLoadSound("Sound/SE/Junk.wav", 3); }, ""},
    };
    for (const Case& c : cases) {
        // A fresh capture per case counts only that case's lines.
        StderrCapture capture;
        EXPECT_EQ(c.load(), -1) << c.file;
        // The second failing load must add no line, because each file is named once.
        EXPECT_EQ(c.load(), -1) << "loaded again: " << c.file;
        const auto lines = capture.lines();
        ASSERT_EQ(lines.size(), 1u) << c.file << ": one line, however often it is loaded";
        const std::string head = std::string("kestune: cannot load ") + c.file + ": ";
        // rfind with position 0 only matches at the start, so this is a starts-with test.
        EXPECT_EQ(lines[0].rfind(head, 0), 0u) << lines[0];
        EXPECT_GT(lines[0].size(), head.size()) << "a reason is given: " << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    }

    // Everything present: not a word.
    StderrCapture capture;
    // Handles from successful loads are positive, while loadDiv gives 0.
    EXPECT_GT(kitLoadImage("Image/Whole.png"), 0);
    EXPECT_EQ(loadDiv("Image/Whole.png"), 0);
    EXPECT_GT(kitLoadSound("Sound/SE/Beep.wav", 3), 0);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{});
}

// The same through the real mixer (on SDL's dummy audio driver).
TEST_F(KitLoadLog, SoundsThroughTheMixerToo) {
    ScratchDir dir;
    // Sound/ already exists from the files above, so with Image/ made too, no folder line appears.
    std::filesystem::create_directories("Image");
    writeText("Sound/SE/Junk.wav", "this is not a sound");
    ASSERT_TRUE(writeWav("Sound/SE/Beep.wav", 22050, 1, 16, 2205));
    mediafixtures::MixerClosed closed;
    // Turning headless off sends the loads through the real mixer.
    kitTestSetHeadless(0);
    kitinternal::soundInit();  // opens the device before the capture
    StderrCapture capture;
    EXPECT_EQ(kitLoadSound("Sound/SE/Gone.wav", 3), -1);
    EXPECT_EQ(kitLoadSound("Sound/SE/Junk.wav", 3), -1);
    EXPECT_GT(kitLoadSound("Sound/SE/Beep.wav", 3), 0);
    const auto lines = capture.lines();
    // One line for the missing file and one for the junk file; Beep adds none.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "kestune: cannot load Sound/SE/Gone.wav: No such file or directory");
    EXPECT_EQ(lines[1].rfind("kestune: cannot load Sound/SE/Junk.wav: ", 0), 0u) << lines[1];
    EXPECT_GT(lines[1].size(), std::string("kestune: cannot load Sound/SE/Junk.wav: ").size());
}

TEST_F(KitLoadLog, MissingAssetFoldersAreOneLineAtTheFirstLoad) {
    struct Case {
        bool image, sound;  // which folders exist
        const char* says;
    };
    const Case cases[] = {
        {false, false, "no Image/ and no Sound/ folder"},
        {false, true, "no Image/ folder"},
        {true, false, "no Sound/ folder"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        // A new scratch folder alone is not enough: the log must be reset too, or the folder line
        // already printed in the previous case would be held back.
        kitinternal::resetLoadLog();
        if (c.image) std::filesystem::create_directories("Image");
        if (c.sound) std::filesystem::create_directories("Sound");
        StderrCapture capture;
        EXPECT_EQ(kitLoadImage("Image/Pattern.png"), -1);
        EXPECT_EQ(kitLoadSound("Sound/SE/Jump.wav", 3), -1);
        EXPECT_EQ(loadDiv("Image/Wipe1.png"), -1);
        const auto lines = capture.lines();
        ASSERT_GE(lines.size(), 1u) << c.says;
        // The folder line comes first and ends with the scratch directory's path.
        EXPECT_EQ(lines[0].rfind(std::string("kestune: ") + c.says + " in " + dir.path(), 0), 0u)
            << lines[0];
        // The files under a missing folder are not named again; those under a
        // folder that is there are.
        const size_t named = (c.image ? 2u : 0u) + (c.sound ? 1u : 0u);
        // For example, with Image/ present and Sound/ missing, the expected total is the folder
        // line plus Pattern.png and Wipe1.png: 3 lines.
        EXPECT_EQ(lines.size(), 1u + named) << c.says;
    }
    {
        // Folders present: no folder line.
        ScratchDir dir;
        kitinternal::resetLoadLog();
        std::filesystem::create_directories("Image");
        std::filesystem::create_directories("Sound");
        ASSERT_TRUE(writePng("Image/One.png", 8, 8));
        StderrCapture capture;
        EXPECT_GT(kitLoadImage("Image/One.png"), 0);
        EXPECT_EQ(capture.lines(), std::vector<std::string>{});
    }
}

}  // namespace
