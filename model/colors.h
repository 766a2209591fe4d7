// Colour helpers; colours are 0x00BBGGRR values.
#pragma once

#include <cstdint>

using TColor = int32_t;

double ColorBrightness(TColor color);
TColor ScaleColor(TColor color, double factor);
TColor ContrastTextColor(TColor color);
// System colours (high byte set) turned into plain RGB values.
TColor ColorToRGB(TColor color);
