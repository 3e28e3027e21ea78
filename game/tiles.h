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
    TileConveyorLeftEnd = 49,   // 49..52, conveyor 1..4
    TileConveyorRightEnd = 53,  // 53..56
    TileConveyorMiddle = 57,    // 57..60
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
    TileDecorA = 157,
    TileDecorB = 158,
    // Enemy spawn points.
    SpawnWalker0 = 161,
    SpawnWalker1 = 162,
    SpawnWalker2 = 163,
    SpawnWalker3 = 164,
    SpawnHopper0 = 177,
    SpawnHopper1 = 178,
    SpawnCharger = 181,
    SpawnRunner = 183,
    SpawnTurtle = 187,
    SpawnDasher0 = 193,
    SpawnDasher1 = 194,
    SpawnSentry = 197,
    SpawnAmbusher = 201,
    SpawnFlyer = 209,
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

// A world position truncated toward zero, as every collision probe takes it
// before adding its offset. Values outside +-kPixelLimit, which no position
// reaches, and NaN are held at the limit, so that neither the conversion nor an
// offset added afterwards can overflow.
constexpr int kPixelLimit = 1 << 30;
int truncatePixel(double v);

// World pixel to cell: truncate toward zero (as truncatePixel), then integer
// division by 32.
int pixelToCell(double v);

// World pixel of the centre of cell `cell` (a row or a column).
constexpr int cellCentre(int cell) { return cell * 32 + 16; }
