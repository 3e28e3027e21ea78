// The game's top-level state machine.
#pragma once

enum : int {
    SceneLoad = 0,
    SceneTitleInit = 1,
    SceneTitle = 10,
    SceneNewGame = 99,
    ScenePlay = 100,
};

// The current scene; read once per frame by the scene switch.
extern int scene;
