// Pad 1: the keyboard joined with the first connected game controller, or the
// test hooks' pad script while one is set.
#include <SDL.h>

#include <vector>

#include "kit/core.h"
#include "kit/internal.h"
#include "kit/kit_input.h"
#include "kit/pad_map.h"

namespace {

// Open controllers in the order they were connected; the first is pad 1.
std::vector<SDL_GameController*> g_controllers;

kitpad::ControllerReadings readController(SDL_GameController* c) {
    kitpad::ControllerReadings r;
    r.dpadUp = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0;
    r.dpadDown = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0;
    r.dpadLeft = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0;
    r.dpadRight = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0;
    r.leftX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    r.leftY = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    static constexpr SDL_GameControllerButton kButtons[10] = {
        SDL_CONTROLLER_BUTTON_A,           SDL_CONTROLLER_BUTTON_B,
        SDL_CONTROLLER_BUTTON_X,           SDL_CONTROLLER_BUTTON_Y,
        SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
        SDL_CONTROLLER_BUTTON_BACK,        SDL_CONTROLLER_BUTTON_START,
        SDL_CONTROLLER_BUTTON_LEFTSTICK,   SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    };
    for (int i = 0; i < 10; ++i) r.buttons[i] = SDL_GameControllerGetButton(c, kButtons[i]) != 0;
    return r;
}

}  // namespace

namespace kitcore {

void controllerAdded(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    // The same device may be announced twice (at start-up and by the event).
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* c : g_controllers) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;
    }
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) g_controllers.push_back(c);
}

void controllerRemoved(int instanceId) {
    for (auto it = g_controllers.begin(); it != g_controllers.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == instanceId) {
            SDL_GameControllerClose(*it);
            g_controllers.erase(it);
            return;
        }
    }
}

void closeAllControllers() {
    for (SDL_GameController* c : g_controllers) SDL_GameControllerClose(c);
    g_controllers.clear();
}

}  // namespace kitcore

int kitGetPad1(void) {
    if (kitcore::padScriptActive()) return kitcore::padScriptBits(kitinternal::frameCount() - 1);
    if (kitinternal::headless() || !SDL_WasInit(SDL_INIT_VIDEO)) return 0;
    SDL_PumpEvents();
    int keyCount = 0;
    const uint8_t* keys = SDL_GetKeyboardState(&keyCount);
    int bits = kitpad::bitsFromKeyboard(keys, keyCount);
    if (!g_controllers.empty()) bits |= kitpad::bitsFromController(readController(g_controllers.front()));
    return bits;
}
