/*
 * Turns colours, including negative system colours, into plain RGB and derives brightness, scaled
 * colours and a readable text colour from them. Brightness and scaling call ColorToRGB first, so
 * system colours resolve to the fixed palette before channels are read.
 */
#include "model/colors.h"

#include <algorithm>
#include <cmath>

namespace {
int R(TColor c) { return c & 0xFF; }
int G(TColor c) { return (c >> 8) & 0xFF; }
int B(TColor c) { return (c >> 16) & 0xFF; }
} // namespace

TColor ColorToRGB(TColor color)
{
    // Negative values are system colours; their low byte picks a palette entry, and unknown ones
    // fall back to the button face.
    if (color < 0) {
        // System colours: a fixed light palette stands in for the desktop's.
        switch (color & 0xFF) {
        case 5: return 0xFFFFFF;  // window
        case 13: return 0xD77800; // highlight
        case 15: return 0xF0F0F0; // button face
        default: return 0xF0F0F0;
        }
    }
    return color & 0xFFFFFF;
}

double ColorBrightness(TColor color)
{
    const TColor c = ColorToRGB(color);
    // Weighted root of squares: white gives 255, pure blue about 86.
    return std::sqrt(0.299 * R(c) * R(c) + 0.587 * G(c) * G(c) + 0.114 * B(c) * B(c));
}

TColor ScaleColor(TColor color, double factor)
{
    const TColor c = ColorToRGB(color);
    // Each channel is rounded and capped at 255, e.g. 200 × 1.5 = 300 becomes 255.
    auto scale = [factor](int v) { return std::min(255, static_cast<int>(std::lround(v * factor))); };
    return scale(R(c)) | (scale(G(c)) << 8) | (scale(B(c)) << 16);
}

// Brightness 140 or more takes black text: white (255) gets black, pure blue (86) gets white.
TColor ContrastTextColor(TColor color) { return ColorBrightness(color) >= 140 ? 0x000000 : 0xFFFFFF; }
