#pragma once

#include <array>

// Straight-line write-off over five years at 20 % of the price a year.
struct Depresiasi
{
    // Value left after year 1..5; each from the price and the yearly amount,
    // not from the year before, so rounding never accumulates.
    std::array<double, 5> sisa{};

    static Depresiasi of(double harga);
    // What the grid shows for year k (0-based): years I-IV keep their sign,
    // year V shows the magnitude of its float remainder.
    double tampil(int k) const;
};

// Sums of the magnitudes of the year-end values over the listed assets.
struct TotalDepresiasi
{
    std::array<double, 5> total{};
    void add(const Depresiasi &d);
};
