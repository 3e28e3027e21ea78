#include "game/new_game.h"

#include <cstdint>
#include <cstddef>

#include "game/assets.h"
#include "game/door.h"
#include "kit/kit_file.h"

const char* const kSaveFileName = "SaveData.dat";

namespace {

constexpr int kSaveFileSize = 8;

// Set when the last new game found a save file it could not read (or something
// other than a file under its name): its records were never seen, so the game
// over must not write zeros over them.
bool saveFileUnseen = false;

// Little-endian, from the bytes present; missing high bytes stay 0.
int32_t valueFromBytes(const unsigned char* bytes, int present) {
    uint32_t v = 0;
    for (int i = 0; i < present && i < 4; ++i) v |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

void putValue(unsigned char* out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

void initPlayer(Player& player) {
    player.x = 16.0;
    player.y = 0.0;
    player.sprite = playerSheet[241];
    player.facing = 1;
    player.jumpState = Grounded;
    player.vy = 0.0;
    player.gravity = 0.4;
    player.maxFallSpeed = 10.0;
    player.walking = 0;
    player.walkCounter = 0;
    player.dashing = 0;
    player.vx = 0.0;
    player.lifeState = LifeNormal;
    player.score = 0;
    player.hiScore = 0;
    player.floor = 0;
    player.bestFloor = 0;
    player.lives = 3;
    player.stage = 1;
    player.paused = 0;
    player.menuCursor = 0;
    player.floorOverflow = 0;
    doorActive = 0;
    doorTimer = 0;
    readSaveFile(player);
}

void readSaveFile(Player& player) {
    unsigned char bytes[kSaveFileSize] = {};
    size_t count = 0;
    const int status = kitReadFileStart(kSaveFileName, bytes, sizeof bytes, &count);
    saveFileUnseen = status == KIT_FILE_UNREADABLE || status == KIT_FILE_NOT_REGULAR;
    if (status != KIT_FILE_READ) return;
    const int present = static_cast<int>(count);
    player.bestFloor = valueFromBytes(bytes, present);
    player.hiScore = valueFromBytes(bytes + 4, present - 4);
}

void writeSaveFile(const Player& player) {
    if (saveFileUnseen) return;
    unsigned char bytes[kSaveFileSize];
    putValue(bytes, player.bestFloor);
    putValue(bytes + 4, player.hiScore);
    // A failed write leaves the old file as it was; the player is told nothing.
    kitWriteFileReplacing(kSaveFileName, bytes, sizeof bytes);
}
