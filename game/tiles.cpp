// Tile codes and their attributes.
#include "game/tiles.h"

#include <climits>

namespace {

constexpr bool inRange(int code, int lo, int hi) { return code >= lo && code <= hi; }

// One row of the attribute table, by the code's range.
constexpr TileAttributes attributesOf(int code) {
    TileAttributes a{0, 0, 0, 0, 0, 0};
    if (inRange(code, 1, 48)) {
        a.solid = 1;
        a.ice = inRange(code, 17, 32) ? 1 : 0;
        a.swamp = inRange(code, 33, 48) ? 1 : 0;
    } else if (inRange(code, 49, 60)) {
        // Conveyors: left end, right end and middle pieces, each in the four
        // directions and speeds.
        a.platformType = 2;
        a.conveyor = static_cast<unsigned char>((code - 49) % 4 + 1);
    } else if (inRange(code, 65, 68)) {
        a.platformType = 1;
    } else if (inRange(code, 69, 72)) {
        a.platformType = 2;
    } else if (inRange(code, 73, 76)) {
        a.hazard = 1;
    } else if (code == 81 || inRange(code, 85, 87) || inRange(code, 91, 97) || code == 99 ||
               code == 101 || code == 102) {
        a.solid = 1;
    } else if (inRange(code, 107, 110) || inRange(code, 113, 116) || inRange(code, 201, 204)) {
        a.hazard = 1;
    }
    return a;
}

#define KT_ROW4(c) attributesOf(c), attributesOf(c + 1), attributesOf(c + 2), attributesOf(c + 3)
#define KT_ROW16(c) KT_ROW4(c), KT_ROW4(c + 4), KT_ROW4(c + 8), KT_ROW4(c + 12)

}  // namespace

constinit const TileAttributes tileAttributeTable[kTileCodeCount] = {
    KT_ROW16(0),   KT_ROW16(16),  KT_ROW16(32),  KT_ROW16(48),  KT_ROW16(64),  KT_ROW16(80),
    KT_ROW16(96),  KT_ROW16(112), KT_ROW16(128), KT_ROW16(144), KT_ROW16(160), KT_ROW16(176),
    KT_ROW16(192), KT_ROW16(208), KT_ROW16(224), KT_ROW16(240), attributesOf(256),
};

#undef KT_ROW16
#undef KT_ROW4

bool isSlotMarker(int code) {
    return code == StartRequest || code == StartMarker || code == SlotMarker || code == SlotFilled ||
           code == SlotCounted;
}

const TileAttributes& tileAttributes(int code) {
    static constexpr TileAttributes none{0, 0, 0, 0, 0, 0};
    // The markers stand in the left wall column and are drawn as wall.
    if (isSlotMarker(code)) return tileAttributeTable[TileLeftWall];
    if (code < 0 || code >= kTileCodeCount) return none;
    return tileAttributeTable[code];
}

int truncatePixel(double v) {
    // Positions stay inside the shaft, thousands of pixels at most. Beyond the
    // limit (and for NaN) the conversion to int would be undefined, and a probe's
    // offset added to a value near INT_MAX would overflow; such values are held
    // at the limit, far outside the grid, where every cell reads as wall.
    if (!(v > -kPixelLimit && v < kPixelLimit)) return (v > 0.0) ? kPixelLimit : -kPixelLimit;
    return static_cast<int>(v);
}

int pixelToCell(double v) {
    // Truncate toward zero first, then divide: -31.9 .. 31.9 all lie in cell 0.
    return truncatePixel(v) / 32;
}
