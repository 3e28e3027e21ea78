// Entry point, frame loop and scenes.
#pragma once
#include "game/pad.h"
#include "game/player.h"

// The platform's four entry arguments are ignored. Returns the exit code.
int gameMain(void* instance, void* previousInstance, char* commandLine, int showFlag);

// Step 5 of the frame loop: runs the current scene once.
void runScene(Player& player, PadHold& pad);

// The updates of one unpaused play frame, in their order: the floor counter,
// the player, the enemies, the objects and the camera.
void updatePlayScene(Player& player, const PadHold& pad);

// One ScenePlay frame: pause menu, updates unless paused, caps, drawing.
void runPlayFrame(Player& player, const PadHold& pad);

// Tools and tests may watch the loop: called after every pass's scene step with
// the player as it stands (the picture of that pass is in the back buffer).
using FrameObserver = void (*)(const Player& player);
void setFrameObserver(FrameObserver observer);
