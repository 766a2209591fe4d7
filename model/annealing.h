// The planner's simulated-annealing rules: which moves are kept, and the
// ratio by which the target of a cooling phase falls.
#pragma once

#include <cmath>

// Whether a move is kept. dh and ds are its changes of the hard and soft
// sums, f the run's temperature. A move that lets a kept counter rise above
// its limit, or puts a lesson on a frozen cell, never is; while a new
// planning initiates every other move is. A move that is not worse (dh < 0,
// or dh = 0 and ds <= 0) always is; a worse one with probability e^(-d/f),
// d being dh, or ds when the hard sum stays, and never when d/f > 80.
// draw() gives a uniform number in [0, 1); it is called only for a worse
// move within reach, so the random sequence depends on the moves alone.
template <class Draw>
bool AcceptMove(bool keepValuesOk, bool initiating, int dh, int ds, float f, Draw&& draw)
{
    if (!keepValuesOk) return false;
    if (initiating) return true;
    if (dh / f > 80) return false;
    if (dh > 0) return std::exp(-dh / f) >= draw();
    if (dh == 0 && ds / f > 80) return false;
    if (dh == 0 && ds > 0) return std::exp(-ds / f) >= draw();
    return true;
}

// (e^(1/b) + 1) / (e^(1/(0.99 b)) + 1): a number just below 1, by which the
// target hard sum falls at a cooling step at temperature b. Computed so that
// it stays a number for the lowest temperatures, where e^(1/b) overflows.
inline float CoolingMultiplier(float b)
{
    const double a = 1.0 / b, c = 1.0 / (0.99 * b);
    return static_cast<float>(std::exp(a - c) * (1.0 + std::exp(-a)) / (1.0 + std::exp(-c)));
}
