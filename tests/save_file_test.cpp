// The save file: reading rule, and a write that never loses the old records.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/door.h"
#include "game/new_game.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// Runs each test in a fresh working directory of its own.
class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        char name[] = "/tmp/kestune-save-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(old_);
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    static void writeBytes(const Bytes& bytes) {
        std::ofstream out(kSaveFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }
    static Bytes readBytes() {
        std::ifstream in(kSaveFileName, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Only the save file itself may be left in the directory.
    void expectNoStrayFiles() const {
        for (const auto& entry : fs::directory_iterator(dir_)) {
            EXPECT_EQ(entry.path().filename(), kSaveFileName) << entry.path();
        }
    }
    fs::path old_, dir_;
};

Player recordsOf(int bestFloor, int hiScore) {
    Player p{};
    p.bestFloor = bestFloor;
    p.hiScore = hiScore;
    return p;
}

TEST_F(SaveFileTest, ReadingRuleOverFileLengths) {
    struct Case {
        const char* what;
        bool exists;
        Bytes bytes;
        int bestFloor;
        int hiScore;
    };
    const std::vector<Case> cases = {
        {"absent", false, {}, 0, 0},
        {"empty", true, {}, 0, 0},
        {"one byte", true, {0x05}, 5, 0},
        {"four bytes", true, {0x34, 0x12, 0x00, 0x00}, 0x1234, 0},
        {"six bytes", true, {0x0c, 0, 0, 0, 0x10, 0x27}, 12, 10000},
        {"eight bytes", true, {0x0c, 0, 0, 0, 0x40, 0x42, 0x0f, 0x00}, 12, 1000000},
        {"twelve bytes", true, {7, 0, 0, 0, 9, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}, 7, 9},
        {"minus one", true, {0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0x80}, -1, INT32_MIN},
    };
    for (const auto& c : cases) {
        std::remove(kSaveFileName);
        if (c.exists) writeBytes(c.bytes);
        Player p = recordsOf(0, 0);
        readSaveFile(p);
        EXPECT_EQ(p.bestFloor, c.bestFloor) << c.what;
        EXPECT_EQ(p.hiScore, c.hiScore) << c.what;
    }
}

TEST_F(SaveFileTest, NewGameSetsEveryValueThenReadsTheRecords) {
    writeBytes({3, 0, 0, 0, 0xe8, 0x03, 0, 0});
    Player p{};
    p.score = 555;
    p.floor = 42;
    p.lives = 1;
    p.paused = 1;
    p.menuCursor = 1;
    p.floorOverflow = 1;
    p.lifeState = LifeGameOver;
    p.jumpState = MissHop;
    p.vy = -10.0;
    p.lifeTimer = 77;
    doorActive = 1;
    doorTimer = 12;
    initPlayer(p);
    EXPECT_EQ(p.x, 16.0);
    EXPECT_EQ(p.y, 0.0);
    EXPECT_EQ(p.facing, 1);
    EXPECT_EQ(p.jumpState, Grounded);
    EXPECT_EQ(p.vy, 0.0);
    EXPECT_EQ(p.gravity, 0.4);
    EXPECT_EQ(p.maxFallSpeed, 10.0);
    EXPECT_EQ(p.lifeState, LifeNormal);
    EXPECT_EQ(p.score, 0);
    EXPECT_EQ(p.floor, 0);
    EXPECT_EQ(p.lives, 3);
    EXPECT_EQ(p.stage, 1);
    EXPECT_EQ(p.paused, 0);
    EXPECT_EQ(p.menuCursor, 0);
    EXPECT_EQ(p.floorOverflow, 0);
    EXPECT_EQ(p.lifeTimer, 77) << "the stage start sets the life timer, not the new game";
    EXPECT_EQ(p.bestFloor, 3);
    EXPECT_EQ(p.hiScore, 1000);
    EXPECT_EQ(doorActive, 0);
    EXPECT_EQ(doorTimer, 0);
}

TEST_F(SaveFileTest, WriteMakesExactlyEightLittleEndianBytes) {
    writeSaveFile(recordsOf(0x01020304, -2));
    EXPECT_EQ(readBytes(), (Bytes{4, 3, 2, 1, 0xfe, 0xff, 0xff, 0xff}));
    expectNoStrayFiles();

    // A longer file is rewritten as exactly eight bytes.
    writeBytes(Bytes(12, 0x55));
    writeSaveFile(recordsOf(12, 3400));
    EXPECT_EQ(readBytes(), (Bytes{12, 0, 0, 0, 0x48, 0x0d, 0, 0}));
    Player back = recordsOf(0, 0);
    readSaveFile(back);
    EXPECT_EQ(back.bestFloor, 12);
    EXPECT_EQ(back.hiScore, 3400);
    expectNoStrayFiles();
}

TEST_F(SaveFileTest, WriteThatCannotCompleteLeavesTheOldFile) {
    const Bytes old = {9, 0, 0, 0, 0x10, 0x27, 0, 0};
    writeBytes(old);
    // Files may grow to 4 bytes only: the write fails half-way, as on a full disk.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limit{}, saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    limit = saved;
    limit.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    writeSaveFile(recordsOf(500, 99999));
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(readBytes(), old);
    expectNoStrayFiles();
}

TEST_F(SaveFileTest, WriteOnAFullDiskLeavesTheOldFile) {
    // A tiny file system, where we may mount one (root on Linux); skipped elsewhere.
    const fs::path mnt = dir_ / "small";
    fs::create_directory(mnt);
    if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=4k") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    }
    fs::current_path(mnt);
    const Bytes old = {1, 0, 0, 0, 2, 0, 0, 0};
    writeBytes(old);
    {  // fill the rest of the disk
        std::ofstream filler("filler", std::ios::binary);
        const std::string block(1024, 'x');
        for (int i = 0; i < 64 && filler; ++i) filler << block;
    }
    writeSaveFile(recordsOf(77, 88));
    EXPECT_EQ(readBytes(), old);
    fs::current_path(dir_);
    umount(mnt.c_str());
}

TEST_F(SaveFileTest, WriteToAReadOnlyPlaceLeavesTheOldFile) {
    const Bytes old = {5, 0, 0, 0, 6, 0, 0, 0};
    writeBytes(old);
    if (geteuid() == 0) {
        // Root ignores permissions: use a read-only mount instead, where possible.
        if (mount(dir_.c_str(), dir_.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            umount(dir_.c_str());
            GTEST_SKIP() << "cannot make a read-only place here";
        }
        fs::current_path(dir_);  // enter the read-only mount
        writeSaveFile(recordsOf(70, 80));
        EXPECT_EQ(readBytes(), old);
        fs::current_path(old_);
        umount(dir_.c_str());
        fs::current_path(dir_);
    } else {
        chmod(dir_.c_str(), 0555);
        writeSaveFile(recordsOf(70, 80));
        chmod(dir_.c_str(), 0755);
        EXPECT_EQ(readBytes(), old);
    }
    expectNoStrayFiles();
}

}  // namespace
