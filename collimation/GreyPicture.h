#pragma once
// The screen's picture as the grey frame the measurement reads.
#include <cstdint>
#include <vector>

#include "toolkit/Platform.h"

// Each pixel's luminance (8 bits, row after row). Pixels marked as the overlay's own are filled
// from their nearest pixels beneath, across the shorter of the row and the column gap, so that an
// outline lying on the star's edge neither adds an edge nor moves one.
std::vector<uint8_t> GreyOf(const tk::ScreenPicture& picture);
