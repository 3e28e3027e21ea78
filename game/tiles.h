// Tile codes and their attributes.
#pragma once

struct TileAttributes {
    unsigned char solid;
    unsigned char ice;
    unsigned char swamp;
    unsigned char platformType;  // 0 none, 1 one-way (drop through), 2 one-way (no drop)
    unsigned char hazard;
    unsigned char conveyor;      // 0 none, 1/2 left 0.5/1.0, 3/4 right 0.5/1.0
};

constexpr int kTileCodeCount = 257;  // codes 0..256
extern const TileAttributes tileAttributeTable[kTileCodeCount];

// Codes the game tests by value.
enum : int {
    TileEmpty = 0,
    TileFloor = 1,
    TileCeiling = 2,
    TileRightWall = 3,
    TileLeftWall = 4,
    TileFloorEndRight = 11,
    TileFloorEndLeft = 12,
    TileFloorLine = 14,
    TileCorner = 15,
    TileSolidBlock = 16,
    TileHazardSlowA = 61,
    TileHazardSlowB = 62,
    TileHazardFastA = 63,
    TileHazardFastB = 64,
    TilePlatformDrop = 65,
    TilePlatformHold = 69,
    TileSpikeUp = 73,
    TileSpikeDown = 74,
    TileDoor = 77,
    TileDoorTop = 80,
    TileBlock = 81,
    TileSpring = 103,
    TileBeamLeft = 107,
    TileBeamRight = 109,
    TileBeamH = 111,
    TileBeamBottom = 113,
    TileBeamTop = 115,
    TileBeamV = 117,
    TileSweet = 145,
    PlayerStart = 241,
    // Floor-slot markers, only ever in column 0.
    StartRequest = 800,
    StartMarker = 997,
    SlotMarker = 999,
    SlotFilled = 1000,
    SlotCounted = 1001,
};

bool isSlotMarker(int code);

// Attributes of any code: the markers read as the solid wall they stand in,
// every other code outside 0..256 as nothing at all.
const TileAttributes& tileAttributes(int code);

// World pixel to cell: truncate toward zero, then integer division by 32.
int pixelToCell(double v);
