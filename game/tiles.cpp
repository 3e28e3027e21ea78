// Placeholder: the tile table arrives with the stage map.
#include "game/tiles.h"
const TileAttributes tileAttributeTable[kTileCodeCount] = {};
bool isSlotMarker(int code) {
    return code == StartRequest || code == StartMarker || code == SlotMarker || code == SlotFilled ||
           code == SlotCounted;
}
const TileAttributes& tileAttributes(int code) {
    static const TileAttributes none{};
    if (code < 0 || code >= kTileCodeCount) return none;
    return tileAttributeTable[code];
}
int pixelToCell(double v) { return static_cast<int>(v) / 32; }
