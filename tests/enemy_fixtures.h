// An empty shaft for the enemy tests, with fake image handles, restored afterwards.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "game/assets.h"
#include "game/enemies.h"
#include "game/floor_camera.h"
#include "game/stage_map.h"
#include "game/tiles.h"
#include "tests/player_fixtures.h"
#include "tests/map_fixtures.h"

namespace enemyfixtures {

constexpr int kTileBase = 5000;   // stageMap.tiles[k] is kTileBase + k
constexpr int kPuffBase = 9000;   // enemySheet[k] is kPuffBase + k
constexpr int kFloorRow = 123;
constexpr int kStandRow = 122;    // the row an enemy stands in on the bottom floor

// The current look's sheet cell a sprite handle stands for; -1 for none.
inline int tileCell(int handle) {
    return handle >= kTileBase && handle < kTileBase + 256 ? handle - kTileBase : -1;
}

class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(savedTiles_.data(), stageMap.tiles, sizeof stageMap.tiles);
        std::memcpy(savedPuff_.data(), enemySheet, sizeof enemySheet);
        std::memcpy(savedEnemies_.data(), enemies, sizeof enemies);
        savedCamera_ = cameraY;
        buildShaft();
    }

    void TearDown() override {
        std::memcpy(stageMap.tiles, savedTiles_.data(), sizeof stageMap.tiles);
        std::memcpy(enemySheet, savedPuff_.data(), sizeof enemySheet);
        std::memcpy(enemies, savedEnemies_.data(), sizeof enemies);
        cameraY = savedCamera_;
    }

    // Ceiling, side walls and the bottom floor; every enemy record zeroed.
    static void buildShaft() {
        buildEmptyShaft(kFloorRow);
        for (int k = 0; k < 256; ++k) {
            stageMap.tiles[k] = kTileBase + k;
            enemySheet[k] = kPuffBase + k;
        }
        std::memset(enemies, 0, sizeof enemies);
        cameraY = 0;
    }

    // Puts one spawn code into the map and spawns; the enemy is record 0.
    static Enemy& spawnAt(int code, int row, int col) {
        setCell(row, col, code);
        spawnEnemies();
        return enemies[0];
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) updateEnemies(player);
    }

    // Far above every enemy of the tests, standing.
    Player player = standingPlayerAt(centreOf(5), centreOf(1));

private:
    SavedCells savedCells_;
    std::array<int, 256> savedTiles_{};
    std::array<int, 256> savedPuff_{};
    std::array<Enemy, kEnemyTableSize> savedEnemies_{};
    int savedCamera_ = 0;
};

}  // namespace enemyfixtures
