// The save file: reading rule, and a write that never loses the old records.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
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
    // mkdtemp rewrites the template in place with a unique name. The save file name is relative,
    // so after the chdir every test reads and writes inside this folder.
    void SetUp() override {
        old_ = fs::current_path();
        char name[] = "/tmp/kestune-save-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
        fs::current_path(dir_);
        // Must come after the chdir, so the read finds no file.
        Player unused{};
        readSaveFile(unused);  // nothing there: forget what an earlier test's read saw
    }
    // Leaves the folder before removing it, and gives every subfolder owner access back, because
    // cases chmod folders to 0555. Links are skipped so no permission change reaches their
    // targets. The error_code overloads keep cleanup from throwing.
    void TearDown() override {
        fs::current_path(old_);
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, ec);
        for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::end(it);
             it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec)) {
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
            }
        }
        fs::remove_all(dir_, ec);
    }
    // Writes raw bytes to the save file, replacing its contents, whatever the game's own write
    // would do.
    static void writeBytes(const Bytes& bytes) {
        std::ofstream out(kSaveFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }
    // Reads back every byte of the save file; an absent file gives an empty vector.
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

// A Player with every other field value-initialized and only the two record fields set.
Player recordsOf(int bestFloor, int hiScore) {
    Player p{};
    p.bestFloor = bestFloor;
    p.hiScore = hiScore;
    return p;
}

// The cases show the rule. Bytes 0-3 hold bestFloor and bytes 4-7 hold hiScore, both little-endian
// and signed. A short file fills only the bytes it has, so six bytes end in 0x2710 = 10000, and
// bytes past the eighth are ignored.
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
        // Clears the previous case's file, which the "absent" case depends on.
        std::remove(kSaveFileName);
        if (c.exists) writeBytes(c.bytes);
        Player p = recordsOf(0, 0);
        readSaveFile(p);
        EXPECT_EQ(p.bestFloor, c.bestFloor) << c.what;
        EXPECT_EQ(p.hiScore, c.hiScore) << c.what;
    }
}

// Dirties many fields and the door globals, then checks that the new game resets them. It also
// checks that the records come from the file: 3, and 0x03e8 = 1000.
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

// The value 0x01020304 is stored low byte first as 04 03 02 01, and -2 in two's complement as fe
// ff ff ff. Below, 3400 = 0x0d48 becomes 48 0d.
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
    // Only the soft limit is lowered, so setrlimit can raise it back afterwards without privilege.
    limit.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    writeSaveFile(recordsOf(500, 99999));
    // The limit and signal action are restored right after the write, so the checks and later
    // tests run without them.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(readBytes(), old);
    expectNoStrayFiles();
}

// A 4 KiB tmpfs leaves no room for a second file once filled, so any write through a temporary
// file must fail there.
TEST_F(SaveFileTest, WriteOnAFullDiskGoesInPlace) {
    // A tiny file system, where we may mount one (root on Linux); skipped elsewhere.
    const fs::path mnt = dir_ / "small";
    fs::create_directory(mnt);
    // Mounting needs privilege, so on most machines this test skips.
    if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=4k") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    }
    fs::current_path(mnt);
    struct Case {
        const char* what;
        Bytes old;
        Bytes want;
    };
    const std::vector<Case> cases = {
        // No room for a second file, but the block the old one takes has room for the
        // bytes: written over in place, as the plain write would store them.
        {"eight bytes", {1, 0, 0, 0, 2, 0, 0, 0}, {77, 0, 0, 0, 88, 0, 0, 0}},
        {"twelve bytes", Bytes(12, 0x33), {77, 0, 0, 0, 88, 0, 0, 0}},
        {"four bytes", {1, 0, 0, 0}, {77, 0, 0, 0, 88, 0, 0, 0}},
        // No block to write over: nothing can be stored, by the plain write either.
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        std::remove(kSaveFileName);
        writeBytes(c.old);
        {  // fill the rest of the disk
            std::ofstream filler("filler", std::ios::binary);
            const std::string block(1024, 'x');
            // Stops once the stream fails, when the small disk is full, or after 64 KiB at most.
            for (int i = 0; i < 64 && filler; ++i) filler << block;
        }
        writeSaveFile(recordsOf(77, 88));
        EXPECT_EQ(readBytes(), c.want) << c.what;
        EXPECT_FALSE(fs::exists(std::string(kSaveFileName) + ".tmp")) << c.what;
        std::remove("filler");
    }
    // Leaves the mount first, since a working folder inside it would keep umount from succeeding.
    fs::current_path(dir_);
    umount(mnt.c_str());
}

TEST_F(SaveFileTest, WriteOnAReadOnlyFileSystemLeavesTheOldFile) {
    // (A writable file in a read-only folder is written in place: see the table below.)
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a read-only place";
    const Bytes old = {5, 0, 0, 0, 6, 0, 0, 0};
    writeBytes(old);
    // Binds the folder onto itself and then remounts that bind read-only, a common way to make one
    // folder read-only without changing the wider file system.
    if (mount(dir_.c_str(), dir_.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        umount(dir_.c_str());
        GTEST_SKIP() << "cannot make a read-only place here";
    }
    // The working folder taken before the mount still refers to the writable folder underneath, so
    // it must be entered again to be inside the mount.
    fs::current_path(dir_);  // enter the read-only mount
    writeSaveFile(recordsOf(70, 80));
    EXPECT_EQ(readBytes(), old);
    // Steps out so the unmount can succeed, then returns to the now writable folder for the
    // stray-file check.
    fs::current_path(old_);
    umount(dir_.c_str());
    fs::current_path(dir_);
    expectNoStrayFiles();
}

TEST_F(SaveFileTest, WriteToAFileMountedOnItsOwnGoesInPlace) {
    // Nothing can be renamed over a mount point (a file given to a container, say);
    // the plain write still works there, and so must this one.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount";
    const Bytes old = {5, 0, 0, 0, 6, 0, 0, 0};
    writeBytes(old);
    {
        std::ofstream outside("outside.dat", std::ios::binary);
        outside << "0123456789ab";
    }
    // Binds outside.dat over the save file. A rename onto a mount point fails, so only an in-place
    // write can succeed.
    if (mount("outside.dat", kSaveFileName, nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "cannot mount a file here";
    }
    writeSaveFile(recordsOf(70, 80));
    EXPECT_EQ(readBytes(), (Bytes{70, 0, 0, 0, 80, 0, 0, 0}));
    umount(kSaveFileName);
    std::ifstream outside("outside.dat", std::ios::binary);
    // After the unmount, outside.dat holds the eight new bytes in place of its twelve. This shows
    // the write went through the mount and truncated the bound file.
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(outside), {}),
              (Bytes{70, 0, 0, 0, 80, 0, 0, 0}));
    EXPECT_FALSE(fs::exists(std::string(kSaveFileName) + ".tmp"));
}

// ---- files a player may have: run in a child process ----------------------------------

constexpr uid_t kNobody = 65534;

// Runs body in a child process and returns what it reports, "" when all was as
// expected. With asNobody, a root process first becomes user and group 65534, so
// that permissions apply as they do to a player. A child that blocks is stopped by
// an alarm, and that is reported too.
std::string inChild(bool asNobody, const std::function<std::string()>& body) {
    // A pipe carries the child's report to the parent; an empty report means every check passed.
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        close(out[0]);
        // If the child blocks, for example opening a FIFO, SIGALRM ends it after ten seconds, and
        // the parent reports "blocked".
        alarm(10);
        std::string report;
        // Order matters: setgroups and setgid need root, which setuid gives up, so they must run
        // before it. Without root, the body runs as the current user.
        if (asNobody && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            report = "cannot become user 65534";
        } else {
            report = body();
        }
        if (write(out[1], report.data(), report.size()) < 0) _exit(2);
        // _exit skips the test framework's exit handlers and the flushing of buffers inherited
        // from the parent.
        _exit(0);
    }
    // The parent must close its write end, or read would never see end-of-file.
    close(out[1]);
    std::string report;
    char buffer[256];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
        report += WTERMSIG(status) == SIGALRM
                      ? "blocked"
                      : "killed by signal " + std::to_string(WTERMSIG(status));
    }
    return report;
}

// Writes the records little-endian, padded with zeros past eight bytes or cut short below eight.
// For example, (1, 2, 5) gives bytes 1 0 0 0 2, read back as "1/2 in 5 bytes".
void putRecords(const char* path, int32_t bestFloor, int32_t hiScore, size_t length = 8) {
    Bytes bytes(length, 0);
    for (size_t i = 0; i < 4 && i < length; ++i)
        bytes[i] = static_cast<unsigned char>(bestFloor >> (8 * i));
    for (size_t i = 4; i < 8 && i < length; ++i)
        bytes[i] = static_cast<unsigned char>(hiScore >> (8 * (i - 4)));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

// "42/4200 in 8 bytes": the records a file holds, as the game reads them.
std::string recordsIn(const char* path) {
    struct stat st {};
    // lstat reports links, FIFOs and folders without following or opening them, so a FIFO never
    // blocks this read.
    if (lstat(path, &st) != 0) return "missing";
    if (S_ISLNK(st.st_mode)) return "a link";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISDIR(st.st_mode)) return "a folder";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "unreadable";
    const Bytes bytes(std::istreambuf_iterator<char>(in), {});
    int32_t v[2] = {0, 0};
    // Assembles the values the same way the reading rule does, so a short file gives partial
    // values. The OR is done in uint32_t so shifting a byte into bit 31 stays defined.
    for (size_t i = 0; i < bytes.size() && i < 8; ++i) {
        v[i / 4] = static_cast<int32_t>(static_cast<uint32_t>(v[i / 4]) | uint32_t{bytes[i]}
                                                                              << (8 * (i % 4)));
    }
    return std::to_string(v[0]) + "/" + std::to_string(v[1]) + " in " +
           std::to_string(bytes.size()) + " bytes";
}

// Sorted, space-joined names, giving a stable string to compare. The directory iterator never
// lists "." or "..".
std::string namesIn(const char* folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    std::string all;
    for (const auto& name : names) all += (all.empty() ? "" : " ") + name;
    return all;
}

std::string modeOf(const char* path) {
    struct stat st {};
    if (lstat(path, &st) != 0) return "missing";
    char octal[16];
    // Includes the setuid, setgid and sticky bits, printed as four octal digits such as "0644".
    std::snprintf(octal, sizeof octal, "%04o", st.st_mode & 07777);
    return octal;
}

std::string ownerOf(const char* path) {
    struct stat st {};
    if (lstat(path, &st) != 0) return "missing";
    return std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid);
}

std::string linkTo(const char* path) {
    char to[256];
    const ssize_t n = readlink(path, to, sizeof to);
    // readlink does not NUL-terminate, so the string is built from the returned length.
    return n < 0 ? "not a link" : std::string(to, static_cast<size_t>(n));
}

// "" when equal, else a line saying what differed.
template <typename T>
std::string check(const char* what, const T& got, const T& want) {
    // Each failure starts with "\n  ", so several concatenated checks form a readable multi-line
    // report.
    if (got == want) return "";
    std::ostringstream line;
    line << "\n  " << what << ": " << got << ", wanted " << want;
    return line.str();
}

// recordsIn texts: 7/700 is what the cases' make steps write, and 42/4200 is what the game-over
// write stores.
const std::string kOld = "7/700 in 8 bytes";
const std::string kNew = "42/4200 in 8 bytes";

// Each case gets its own folder. The child, as user 65534 when run as root, builds the files, runs
// the new game, checks what was read, writes 42/4200 as the game over, then checks the result on
// disk.
TEST_F(SaveFileTest, NewGameThenGameOverOnFilesAPlayerMayHave) {
    struct Case {
        const char* what;
        std::function<void()> make;          // the folder as the new game finds it
        int bestFloor, hiScore;              // what the new game reads
        std::function<std::string()> after;  // once the game over has written 42 / 4200
        bool rootMakes = false;  // make runs as root, so the files are another user's
    };
    constexpr bool kRootMakes = true;
    // Notable cases: a file with a second name must show the new records under both names, which a
    // rename of a fresh file would not do. A link at the temporary name must be removed without
    // writing through it, leaving other.dat at its old records.
    const std::vector<Case> cases = {
        {"no file: made with the usual mode", [] {}, 0, 0,
         [] {
             return check("file", recordsIn(kSaveFileName), kNew) +
                    check("mode", modeOf(kSaveFileName), std::string("0644")) +
                    check("names", namesIn("."), std::string("SaveData.dat"));
         }},
        {"read-only file in a writable folder: left alone",
         [] {
             putRecords(kSaveFileName, 7, 700);
             chmod(kSaveFileName, 0444);
         },
         7, 700,
         [] {
             return check("file", recordsIn(kSaveFileName), kOld) +
                    check("mode", modeOf(kSaveFileName), std::string("0444")) +
                    check("names", namesIn("."), std::string("SaveData.dat"));
         }},
        {"writable file in a read-only folder: written in place",
         [] {
             // The old file is twelve bytes and kNew expects eight, so an in-place write here must
             // truncate.
             putRecords(kSaveFileName, 7, 700, 12);
             chmod(".", 0555);
         },
         7, 700,
         [] {
             chmod(".", 0755);
             return check("file", recordsIn(kSaveFileName), kNew) +
                    check("names", namesIn("."), std::string("SaveData.dat"));
         }},
        {"file of mode 0600: mode kept",
         [] {
             putRecords(kSaveFileName, 7, 700);
             chmod(kSaveFileName, 0600);
         },
         7, 700,
         [] {
             return check("file", recordsIn(kSaveFileName), kNew) +
                    check("mode", modeOf(kSaveFileName), std::string("0600"));
         }},
        {"link to a file in a folder: the file is replaced, the link kept",
         [] {
             mkdir("records", 0755);
             putRecords("records/save.bin", 7, 700);
             symlink("records/save.bin", kSaveFileName);
         },
         7, 700,
         [] {
             return check("file", recordsIn("records/save.bin"), kNew) +
                    check("link", linkTo(kSaveFileName), std::string("records/save.bin")) +
                    check("names", namesIn("records"), std::string("save.bin"));
         }},
        {"link to a file in a read-only folder: written in place",
         [] {
             mkdir("records", 0755);
             putRecords("records/save.bin", 7, 700);
             chmod("records", 0555);
             symlink("records/save.bin", kSaveFileName);
         },
         7, 700,
         [] {
             chmod("records", 0755);
             return check("file", recordsIn("records/save.bin"), kNew) +
                    check("link", linkTo(kSaveFileName), std::string("records/save.bin")) +
                    check("names", namesIn("records"), std::string("save.bin"));
         }},
        {"link to a file not made yet: made there",
         [] {
             mkdir("records", 0755);
             symlink("records/save.bin", kSaveFileName);
         },
         0, 0,
         [] {
             return check("file", recordsIn("records/save.bin"), kNew) +
                    check("link", linkTo(kSaveFileName), std::string("records/save.bin"));
         }},
        {"file with a second name: both names show the new records",
         [] {
             putRecords(kSaveFileName, 7, 700);
             link(kSaveFileName, "backup.dat");
         },
         7, 700,
         [] {
             return check("file", recordsIn(kSaveFileName), kNew) +
                    check("other name", recordsIn("backup.dat"), kNew);
         }},
        {"temporary file left by an interrupted write: replaced, none left",
         [] {
             putRecords(kSaveFileName, 7, 700);
             putRecords("SaveData.dat.tmp", 1, 2, 5);
         },
         7, 700,
         [] {
             return check("file", recordsIn(kSaveFileName), kNew) +
                    check("names", namesIn("."), std::string("SaveData.dat"));
         }},
        {"link planted at the temporary name: not followed",
         [] {
             putRecords(kSaveFileName, 7, 700);
             putRecords("other.dat", 7, 700);
             symlink("other.dat", "SaveData.dat.tmp");
         },
         7, 700,
         [] {
             return check("file", recordsIn(kSaveFileName), kNew) +
                    check("other", recordsIn("other.dat"), kOld) +
                    check("names", namesIn("."), std::string("SaveData.dat other.dat"));
         }},
        {"FIFO at the temporary name: removed, no wait",
         [] {
             putRecords(kSaveFileName, 7, 700);
             mkfifo("SaveData.dat.tmp", 0644);
         },
         7, 700,
         [] {
             return check("file", recordsIn(kSaveFileName), kNew) +
                    check("names", namesIn("."), std::string("SaveData.dat"));
         }},
        {"write-only file: records never seen, so not overwritten",
         [] {
             putRecords(kSaveFileName, 7, 700);
             // Mode 0200 makes the read fail, so 0/0 is read. The write must then leave the old
             // records alone, and the mode is restored below only so recordsIn can read them.
             chmod(kSaveFileName, 0200);
         },
         0, 0,
         [] {
             chmod(kSaveFileName, 0600);
             return check("file", recordsIn(kSaveFileName), kOld);
         }},
        {"FIFO: neither read nor written, no wait", [] { mkfifo(kSaveFileName, 0644); }, 0, 0,
         [] {
             return check("file", recordsIn(kSaveFileName), std::string("a FIFO")) +
                    check("names", namesIn("."), std::string("SaveData.dat"));
         }},
        {"link to a FIFO: neither read nor written, no wait",
         [] {
             mkfifo("pipe", 0644);
             symlink("pipe", kSaveFileName);
         },
         0, 0,
         [] {
             return check("target", recordsIn("pipe"), std::string("a FIFO")) +
                    check("link", linkTo(kSaveFileName), std::string("pipe")) +
                    check("names", namesIn("."), std::string("SaveData.dat pipe"));
         }},
        {"folder: neither read nor written", [] { mkdir(kSaveFileName, 0755); }, 0, 0,
         [] {
             return check("file", recordsIn(kSaveFileName), std::string("a folder")) +
                    check("names", namesIn("."), std::string("SaveData.dat")) +
                    check("inside", namesIn(kSaveFileName), std::string());
         }},
        {"no file, a folder at the temporary name: the file made directly",
         [] {
             mkdir("SaveData.dat.tmp", 0755);
             putRecords("SaveData.dat.tmp/keep.dat", 1, 2);
         },
         0, 0,
         [] {
             return check("file", recordsIn(kSaveFileName), kNew) +
                    check("mode", modeOf(kSaveFileName), std::string("0644")) +
                    check("names", namesIn("."), std::string("SaveData.dat SaveData.dat.tmp")) +
                    check("inside", namesIn("SaveData.dat.tmp"), std::string("keep.dat"));
         }},
        {"no file, another user's temporary file in a sticky folder: the file made "
         "directly, theirs untouched",
         [] {
             // A sticky folder owned by root, holding root's temporary file of mode 0666. User
             // 65534 may neither remove nor rename it, so the save file must be made directly.
             chmod(".", 01777);
             putRecords("SaveData.dat.tmp", 1, 2, 5);
             chmod("SaveData.dat.tmp", 0666);
         },
         0, 0,
         [] {
             return check("file", recordsIn(kSaveFileName), kNew) +
                    check("owner", ownerOf(kSaveFileName), std::string("65534:65534")) +
                    check("theirs", recordsIn("SaveData.dat.tmp"), std::string("1/2 in 5 bytes")) +
                    check("their owner", ownerOf("SaveData.dat.tmp"), std::string("0:0")) +
                    check("names", namesIn("."), std::string("SaveData.dat SaveData.dat.tmp"));
         },
         kRootMakes},
        {"root's file of mode 0666 in a folder of mode 0777: written in place, root's still",
         [] {
             chmod(".", 0777);
             putRecords(kSaveFileName, 7, 700);
             chmod(kSaveFileName, 0666);
         },
         7, 700,
         [] {
             // A rename of a freshly made file would make the owner 65534. Owner 0:0 shows the
             // write went in place.
             return check("file", recordsIn(kSaveFileName), kNew) +
                    check("owner", ownerOf(kSaveFileName), std::string("0:0")) +
                    check("mode", modeOf(kSaveFileName), std::string("0666")) +
                    check("names", namesIn("."), std::string("SaveData.dat"));
         },
         kRootMakes},
    };
    // The children work in folders of their own inside ours, as user 65534.
    if (geteuid() == 0) {
        // The test folder from mkdtemp is root's with mode 0700; giving it to 65534 lets the
        // children make their case folders inside.
        ASSERT_EQ(chown(dir_.c_str(), kNobody, kNobody), 0);
    }
    int n = 0;
    std::string notRun;
    for (const auto& c : cases) {
        const std::string folder = "case" + std::to_string(n++);
        // For root-made cases the parent makes the files before forking, so they belong to root;
        // the child only enters the folder.
        if (c.rootMakes) {
            if (geteuid() != 0) {
                notRun += std::string("\n  ") + c.what;
                continue;
            }
            ASSERT_TRUE(fs::create_directory(folder));
            fs::current_path(folder);
            c.make();
            fs::current_path(dir_);
        }
        const std::string report = inChild(true, [&] {
            // A umask of 022 makes a newly created file 0644, the mode the first case expects.
            umask(022);
            if ((!c.rootMakes && mkdir(folder.c_str(), 0755) != 0) || chdir(folder.c_str()) != 0)
                return std::string("no folder");
            if (!c.rootMakes) c.make();
            // Starting at -5/-5 ensures an expected 0/0 comes from the new game and not from the
            // starting values.
            Player p = recordsOf(-5, -5);
            initPlayer(p);  // the new game
            std::string found =
                check("read", std::to_string(p.bestFloor) + "/" + std::to_string(p.hiScore),
                      std::to_string(c.bestFloor) + "/" + std::to_string(c.hiScore));
            writeSaveFile(recordsOf(42, 4200));  // the game over
            return found + c.after();
        });
        EXPECT_EQ(report, "") << c.what;
    }
    // Cases that need root are listed on stdout instead of failing when the test runs
    // unprivileged.
    if (!notRun.empty()) std::printf("only root can make these, so not run:%s\n", notRun.c_str());
}

TEST_F(SaveFileTest, WriteKeepsTheOwnerAndGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to someone else";
    putRecords(kSaveFileName, 7, 700);
    ASSERT_EQ(chown(kSaveFileName, kNobody, kNobody), 0);
    ASSERT_EQ(chmod(kSaveFileName, 0640), 0);
    // The write runs as root, so a freshly made file would be 0:0. Matching 65534 and 0640 shows
    // the owner, group and mode were kept.
    writeSaveFile(recordsOf(42, 4200));
    struct stat st {};
    ASSERT_EQ(stat(kSaveFileName, &st), 0);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNobody);
    EXPECT_EQ(modeOf(kSaveFileName), "0640");
    EXPECT_EQ(recordsIn(kSaveFileName), kNew);
    expectNoStrayFiles();
}

// Sets a protection switch of the system for the life of the object, and puts
// the old value back after.
class SystemSwitch {
public:
    // Reads the old value first and does nothing if it cannot. set_ becomes true only when the new
    // value was written, so the destructor restores only what it changed.
    SystemSwitch(const char* path, const char* value) : path_(path) {
        std::ifstream in(path_);
        if (!(in >> old_)) return;
        std::ofstream out(path_);
        set_ = static_cast<bool>(out << value << '\n');
    }
    ~SystemSwitch() {
        if (!set_) return;
        std::ofstream out(path_);
        out << old_ << '\n';
    }
    bool set() const { return set_; }

private:
    const char* path_;
    std::string old_;
    bool set_ = false;
};

// In a shared sticky folder the system may refuse to follow another user's link
// and to open another user's file for writing; the save write then does what the
// plain write does, with the protection on or off.
TEST_F(SaveFileTest, SharedStickyFolderProtectionAppliesAsToAPlainWrite) {
    // With protection "1", the system refuses to let user 65534 follow another user's link or open
    // another user's file in these sticky folders. The save write must change the file exactly
    // when the plain open was allowed.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make other users' files";
    constexpr uid_t kSomeoneElse = 65533;
    struct Case {
        const char* what;
        std::function<void()> make;  // as root, in a folder of mode 1777
        const char* records;         // the file the write would change
    };
    const std::vector<Case> cases = {
        {"another user's link to our file",
         [] {
             putRecords("ours.dat", 7, 700);
             chown("ours.dat", kNobody, kNobody);
             symlink("ours.dat", kSaveFileName);
             lchown(kSaveFileName, kSomeoneElse, kSomeoneElse);
         },
         "ours.dat"},
        {"another user's file of mode 0666",
         [] {
             putRecords(kSaveFileName, 7, 700);
             chown(kSaveFileName, kSomeoneElse, kSomeoneElse);
             chmod(kSaveFileName, 0666);
         },
         kSaveFileName},
    };
    // mkdtemp made the folder 0700, and user 65534 needs to pass through it to reach the case
    // folders.
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    int n = 0;
    for (const char* protection : {"0", "1"}) {
        SystemSwitch links("/proc/sys/fs/protected_symlinks", protection);
        SystemSwitch files("/proc/sys/fs/protected_regular", protection);
        if (!links.set() || !files.set()) GTEST_SKIP() << "cannot set the system's protection here";
        for (const auto& c : cases) {
            // n keeps counting across both protection values, so every case gets a fresh folder.
            const std::string folder = "case" + std::to_string(n++);
            ASSERT_TRUE(fs::create_directory(folder));
            ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
            fs::current_path(folder);
            c.make();
            fs::current_path(dir_);
            const std::string report = inChild(true, [&] {
                if (chdir(folder.c_str()) != 0) return std::string("no folder");
                // What an ordinary open for writing is allowed, without changing anything.
                const int plain = open(kSaveFileName, O_WRONLY | O_CREAT, 0666);
                const bool plainWrites = plain >= 0;
                if (plain >= 0) close(plain);
                writeSaveFile(recordsOf(42, 4200));
                return check("plain write allowed", plainWrites, protection[0] == '0') +
                       check("file", recordsIn(c.records), plainWrites ? kNew : kOld);
            });
            EXPECT_EQ(report, "") << c.what << ", protection " << protection;
        }
    }
}

// Forty rounds kill a child at varying points while it writes records in a loop. Each kill must
// leave an eight-byte file whose two values belong together, plus at most the temporary file.
TEST_F(SaveFileTest, KilledWritesLeaveWholeRecordsAndAtMostOneStrayFile) {
    putRecords(kSaveFileName, 0, 0);
    int strays = 0;
    for (int round = 1; round <= 40; ++round) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Every write pairs i with i*100, and i starts at the round number and steps by 40. A
            // torn write would show a hiScore that is not 100 times the bestFloor.
            for (int32_t i = round;; i += 40) writeSaveFile(recordsOf(i, i * 100));
        }
        // The delay spreads across 300 to 4299 microseconds, varying with the round, so kills land
        // at different points of a write.
        usleep(static_cast<useconds_t>(300 + (round * 397) % 4000));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);

        // Every kill leaves records that belong together, in eight bytes.
        Player p = recordsOf(-1, -1);
        readSaveFile(p);
        // The initial 0/0 records also satisfy this check, for a child killed before its first
        // write ends.
        EXPECT_EQ(p.hiScore, p.bestFloor * 100) << "round " << round;
        EXPECT_EQ(fs::file_size(kSaveFileName), 8u) << "round " << round;
        const std::string names = namesIn(".");
        if (names == "SaveData.dat SaveData.dat.tmp") {
            ++strays;
        } else {
            EXPECT_EQ(names, "SaveData.dat") << "round " << round;
        }
    }
    // The next write takes the stray file's place.
    writeSaveFile(recordsOf(42, 4200));
    EXPECT_EQ(recordsIn(kSaveFileName), kNew);
    expectNoStrayFiles();
    std::printf("killed writes that left the temporary file behind: %d of 40\n", strays);
}

}  // namespace
