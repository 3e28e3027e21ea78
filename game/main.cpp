/*
 * Starts the game with empty platform arguments and returns its exit code.
 */
#include "game/game_main.h"

int main() { return gameMain(nullptr, nullptr, nullptr, 0); }
