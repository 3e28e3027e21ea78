// Placeholder: floor counting and the camera arrive with their own work.
#include "game/floor_camera.h"
int playClock = 0;
int cameraY = 9999;
void updateFloorCounter(Player&) { ++playClock; }
void updateCamera(const Player&) {}
