// Pad 1: the keyboard joined with the first connected joypad, or the test hooks'
// pad script while one is set. A joypad is a game controller SDL knows the layout
// of, or any other joystick, read by its own button, hat and axis numbers.
#include <SDL.h>

#include <vector>

#include "kit/core.h"
#include "kit/internal.h"
#include "kit/kit_input.h"
#include "kit/pad_map.h"

namespace {

struct Joypad {
    SDL_GameController* controller = nullptr;  // null for a plain joystick
    SDL_Joystick* joystick = nullptr;          // the controller's own, or opened here
    SDL_JoystickID id = -1;
};

// Open joypads in the order they were connected; the first is pad 1.
std::vector<Joypad> g_pads;

kitpad::PadReadings readController(SDL_GameController* c) {
    kitpad::PadReadings r;
    r.up = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0;
    r.down = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0;
    r.left = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0;
    r.right = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0;
    r.x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    r.y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    static constexpr SDL_GameControllerButton kButtons[10] = {
        SDL_CONTROLLER_BUTTON_A,           SDL_CONTROLLER_BUTTON_B,
        SDL_CONTROLLER_BUTTON_X,           SDL_CONTROLLER_BUTTON_Y,
        SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
        SDL_CONTROLLER_BUTTON_BACK,        SDL_CONTROLLER_BUTTON_START,
        SDL_CONTROLLER_BUTTON_LEFTSTICK,   SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    };
    for (int i = 0; i < 10; ++i) {
        if (SDL_GameControllerGetButton(c, kButtons[i])) r.buttons |= uint32_t{1} << i;
    }
    return r;
}

kitpad::PadReadings readJoystick(SDL_Joystick* j) {
    kitpad::PadReadings r;
    if (SDL_JoystickNumHats(j) > 0) {
        const Uint8 hat = SDL_JoystickGetHat(j, 0);
        r.up = (hat & SDL_HAT_UP) != 0;
        r.down = (hat & SDL_HAT_DOWN) != 0;
        r.left = (hat & SDL_HAT_LEFT) != 0;
        r.right = (hat & SDL_HAT_RIGHT) != 0;
    }
    const int axes = SDL_JoystickNumAxes(j);
    if (axes > 0) r.x = SDL_JoystickGetAxis(j, 0);
    if (axes > 1) r.y = SDL_JoystickGetAxis(j, 1);
    const int buttons = SDL_JoystickNumButtons(j);
    for (int i = 0; i < buttons && i < kitpad::kPadButtons; ++i) {
        if (SDL_JoystickGetButton(j, i)) r.buttons |= uint32_t{1} << i;
    }
    return r;
}

void close(const Joypad& pad) {
    if (pad.controller) {
        SDL_GameControllerClose(pad.controller);
    } else {
        SDL_JoystickClose(pad.joystick);
    }
}

void padAdded(int deviceIndex) {
    // A device may be announced more than once; it keeps its first place.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0) return;
    for (const Joypad& pad : g_pads) {
        if (pad.id == id) return;
    }
    Joypad pad;
    pad.id = id;
    if (SDL_IsGameController(deviceIndex)) {
        pad.controller = SDL_GameControllerOpen(deviceIndex);
        if (pad.controller) pad.joystick = SDL_GameControllerGetJoystick(pad.controller);
    }
    // A controller that will not open as one is still read as a plain joystick.
    if (!pad.controller) pad.joystick = SDL_JoystickOpen(deviceIndex);
    if (pad.joystick) g_pads.push_back(pad);
}

void padRemoved(SDL_JoystickID id) {
    for (auto it = g_pads.begin(); it != g_pads.end(); ++it) {
        if (it->id == id) {
            close(*it);
            g_pads.erase(it);
            return;
        }
    }
}

}  // namespace

namespace kitcore {

void joypadEvent(const SDL_Event& e) {
    if (e.type == SDL_JOYDEVICEADDED) padAdded(e.jdevice.which);
    if (e.type == SDL_JOYDEVICEREMOVED) padRemoved(e.jdevice.which);
}

void closeAllControllers() {
    for (const Joypad& pad : g_pads) close(pad);
    g_pads.clear();
}

}  // namespace kitcore

int kitGetPad1(void) {
    if (kitcore::padScriptActive()) return kitcore::padScriptBits(kitinternal::frameCount() - 1);
    const bool keyboard = !kitinternal::headless() && SDL_WasInit(SDL_INIT_VIDEO);
    if (!keyboard && g_pads.empty()) return 0;
    SDL_PumpEvents();
    int bits = 0;
    if (keyboard) {
        int keyCount = 0;
        const uint8_t* keys = SDL_GetKeyboardState(&keyCount);
        bits = kitpad::bitsFromKeyboard(keys, keyCount);
    }
    if (!g_pads.empty()) {
        const Joypad& pad = g_pads.front();
        bits |= kitpad::bitsFromPad(pad.controller ? readController(pad.controller)
                                                   : readJoystick(pad.joystick));
    }
    return bits;
}
