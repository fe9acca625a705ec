// Pseudo-random numbers from the process's rand() and Gaussian image noise.
// Exported for test programs; the pipeline itself never calls them, and the
// library never seeds rand().
#pragma once

// low + (high - low) x 2^-31 x r for one draw r of rand(): in [low, high)
// for high above low.
double uniform_rand(double low, double high);

// A normal sample by the polar method: u = 2^-30 x r1 - 1 and
// v = 2^-30 x r2 - 1 from two draws of rand(), drawn again while
// s = u^2 + v^2 is above 1 or 0; then mean + deviation x v x sqrt(-2 ln s / s).
double gauss_rand(double mean, double deviation);

// Adds a fresh gauss_rand sample to every byte of the packed interleaved image
// (rows, then columns, then channels), the sum truncated toward zero and
// clamped to [0, 255] (a NaN sum gives 0). Nothing for a missing image or a
// width, height or channel count below 1.
void add_noise(unsigned char* image, int width, int height, int channels, double mean,
               double deviation);
