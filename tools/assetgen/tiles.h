// The eight 256x256 tile sheets: walls and floors drawn by code in each look's
// material, everything else painted from the text pixel maps.
#pragma once
#include <vector>

#include "canvas.h"
#include "pixel_data.h"

// Fills sheets[0..7]; false (with a message) when a map cannot be painted.
bool buildSheets(const std::vector<Look>& looks, const std::vector<PixelMap>& maps,
                 std::vector<Canvas>& sheets);

// One wall or floor cell (0..15) of a look, as drawn into its sheet.
Canvas wallCell(const Look& look, int cell);
