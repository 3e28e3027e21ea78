// Window, start-up, shut-down and the per-frame steps of the platform layer.
// Every function returns 0 on success unless it says otherwise.
#pragma once

// Title of the main window (UTF-8). May be called before kitInit.
int kitSetWindowTitle(const char* utf8Title);

// 1: run in a window, 0: full screen. Call before kitInit.
int ChangeWindowMode(int windowed);

// Screen size, colour depth and wanted refresh rate. Call before kitInit.
int kitSetGraphMode(int width, int height, int colourBits, int refreshRate);

// Opens the window, the renderer, input and sound. -1 on failure.
int kitInit(void);

// Makes the back buffer the drawing target. Non-zero on failure.
int kitSetDrawScreenBack(void);

// Shows the back buffer and paces the game to 60 frames a second.
// Non-zero on failure (and, under the test hooks, once the frame limit is reached).
int kitPresent(void);

// Handles the window's messages. Non-zero once the window has been closed.
// While the window is inactive it holds the caller here until it is active again.
int kitProcessMessage(void);

// Clears the whole back buffer to black.
int kitClearScreen(void);

// Shuts everything down and releases every handle.
int kitEnd(void);
