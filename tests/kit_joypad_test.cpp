// Joypads on pad 1: game controllers by their layout, any other joystick by its
// own numbers, and the first one connected is pad 1 through plugging in and out.
// Driven by SDL's virtual joysticks, so no device is needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "kit/core.h"
#include "kit/kit_input.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"

namespace {

// A controller's named buttons in the order of their bits 0x10, 0x20, ... 0x2000.
constexpr SDL_GameControllerButton kNamed[10] = {
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,         SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSTICK,
};

// A virtual device and the test's own handle on it, for setting its controls.
struct VirtualPad {
    SDL_Joystick* handle = nullptr;
    SDL_JoystickID id = -1;
};

class KitJoypad : public ::testing::Test {
protected:
    void SetUp() override {
        kitEnd();
        kitTestClearPadScript();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        if (SDL_NumJoysticks() > 0) {
            GTEST_SKIP() << "a real joypad is connected; these tests need none";
        }
    }
    void TearDown() override {
        kitcore::closeAllControllers();
        for (VirtualPad& p : attached_) unplug(p);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // Hands the pending events to the kit, as its message pump does.
    static void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) kitcore::joypadEvent(e);
    }

    VirtualPad plug(bool controller) {
        const int index = controller
                              ? SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 1)
                              : SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 3, 32, 2);
        EXPECT_GE(index, 0) << SDL_GetError();
        EXPECT_EQ(SDL_IsGameController(index) != 0, controller);
        VirtualPad p;
        p.handle = SDL_JoystickOpen(index);
        p.id = SDL_JoystickInstanceID(p.handle);
        attached_.push_back(p);
        pump();
        return p;
    }

    void unplug(VirtualPad& p) {
        if (p.handle == nullptr) return;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == p.id) SDL_JoystickDetachVirtual(i);
        }
        SDL_JoystickClose(p.handle);
        p.handle = nullptr;
        pump();
    }
    void unplugById(SDL_JoystickID id) {
        for (VirtualPad& p : attached_) {
            if (p.id == id) unplug(p);
        }
    }

    // Presses or releases a controller's named button on the raw control SDL's
    // layout for the device binds it to (its layout differs from the raw order:
    // Back and Start, for one, are not the seventh and eighth raw buttons).
    static void setNamed(const VirtualPad& p, SDL_GameControllerButton button, bool down) {
        SDL_GameController* c = SDL_GameControllerFromInstanceID(p.id);
        ASSERT_NE(c, nullptr);
        const SDL_GameControllerButtonBind b = SDL_GameControllerGetBindForButton(c, button);
        if (b.bindType == SDL_CONTROLLER_BINDTYPE_BUTTON) {
            SDL_JoystickSetVirtualButton(p.handle, b.value.button, down ? 1 : 0);
        } else if (b.bindType == SDL_CONTROLLER_BINDTYPE_HAT) {
            SDL_JoystickSetVirtualHat(p.handle, b.value.hat.hat,
                                      static_cast<Uint8>(down ? b.value.hat.hat_mask : 0));
        } else {
            FAIL() << "no button or hat for " << SDL_GameControllerGetStringForButton(button);
        }
    }

    std::vector<VirtualPad> attached_;
};

TEST_F(KitJoypad, ControllerIsReadByItsLayout) {
    const VirtualPad pad = plug(true);
    EXPECT_EQ(kitGetPad1(), 0);
    for (int i = 0; i < 10; ++i) {
        setNamed(pad, kNamed[i], true);
        EXPECT_EQ(kitGetPad1(), 0x10 << i) << SDL_GameControllerGetStringForButton(kNamed[i]);
        setNamed(pad, kNamed[i], false);
    }
    EXPECT_EQ(kitGetPad1(), 0);
    setNamed(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    setNamed(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    EXPECT_EQ(kitGetPad1(), PAD_LEFT | PAD_DOWN);
    setNamed(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    setNamed(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    SDL_JoystickSetVirtualAxis(pad.handle, 0, 30000);  // the left stick
    SDL_JoystickSetVirtualAxis(pad.handle, 1, -30000);
    EXPECT_EQ(kitGetPad1(), PAD_RIGHT | PAD_UP);
}

TEST_F(KitJoypad, PlainJoystickIsReadInItsOwnOrder) {
    const VirtualPad pad = plug(false);
    SDL_Joystick* j = pad.handle;
    EXPECT_EQ(kitGetPad1(), 0);
    // Buttons 0..26 set 0x10..0x40000000; the device's further buttons set nothing.
    for (int i = 0; i < 32; ++i) {
        SDL_JoystickSetVirtualButton(j, i, 1);
        EXPECT_EQ(kitGetPad1(), i < 27 ? 0x10 << i : 0) << "button " << i;
        SDL_JoystickSetVirtualButton(j, i, 0);
    }
    enum Control { Hat0, Hat1, Axis0, Axis1, Axis2 };
    const struct {
        Control control;
        int value;
        int bits;
    } cases[] = {
        {Hat0, SDL_HAT_UP, PAD_UP},       {Hat0, SDL_HAT_DOWN, PAD_DOWN},
        {Hat0, SDL_HAT_LEFT, PAD_LEFT},   {Hat0, SDL_HAT_RIGHT, PAD_RIGHT},
        {Hat0, SDL_HAT_RIGHTUP, PAD_RIGHT | PAD_UP},
        {Hat1, SDL_HAT_UP, 0},  // only the first hat
        {Axis0, -8000, 0},      {Axis0, -8001, PAD_LEFT},
        {Axis0, 8001, PAD_RIGHT}, {Axis0, 32767, PAD_RIGHT},
        {Axis1, -32768, PAD_UP},  {Axis1, 8001, PAD_DOWN},
        {Axis1, 8000, 0},
        {Axis2, 32767, 0},  // only the first two axes
    };
    for (const auto& c : cases) {
        const auto set = [&](int value) {
            if (c.control == Hat0 || c.control == Hat1) {
                SDL_JoystickSetVirtualHat(j, c.control == Hat0 ? 0 : 1, static_cast<Uint8>(value));
            } else {
                SDL_JoystickSetVirtualAxis(j, c.control - Axis0, static_cast<Sint16>(value));
            }
        };
        set(c.value);
        EXPECT_EQ(kitGetPad1(), c.bits) << "control " << c.control << " at " << c.value;
        set(0);
    }
    // Jump, dash and pause together, with the stick to the left.
    SDL_JoystickSetVirtualButton(j, 0, 1);
    SDL_JoystickSetVirtualButton(j, 1, 1);
    SDL_JoystickSetVirtualButton(j, 7, 1);
    SDL_JoystickSetVirtualAxis(j, 0, -20000);
    EXPECT_EQ(kitGetPad1(), 0x10 | 0x20 | 0x800 | PAD_LEFT);
}

TEST_F(KitJoypad, FirstConnectedIsPadOneThroughHotPlug) {
    EXPECT_EQ(kitGetPad1(), 0) << "nothing connected";
    // A plain joystick first, then a controller; each holds a different button.
    VirtualPad stick = plug(false);
    const VirtualPad controller = plug(true);
    SDL_JoystickSetVirtualButton(stick.handle, 1, 1);            // 0x20
    setNamed(controller, SDL_CONTROLLER_BUTTON_START, true);   // 0x800
    EXPECT_EQ(kitGetPad1(), 0x20) << "the joystick came first";
    // A device announced again keeps its place.
    SDL_Event again{};
    again.type = SDL_JOYDEVICEADDED;
    again.jdevice.which = 1;
    kitcore::joypadEvent(again);
    EXPECT_EQ(kitGetPad1(), 0x20);

    unplug(stick);
    EXPECT_EQ(kitGetPad1(), 0x800) << "the controller follows on";
    // Plugged in again, the joystick comes after the controller.
    stick = plug(false);
    SDL_JoystickSetVirtualButton(stick.handle, 1, 1);
    EXPECT_EQ(kitGetPad1(), 0x800);
    unplugById(controller.id);
    EXPECT_EQ(kitGetPad1(), 0x20) << "the joystick again";
    unplug(stick);
    EXPECT_EQ(kitGetPad1(), 0) << "nothing left";
    // A controller plugged into an empty port is pad 1 at once.
    const VirtualPad next = plug(true);
    setNamed(next, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(kitGetPad1(), 0x10);
}

}  // namespace
