/*
 * Derives five straight-line residual values from one price and sums their magnitudes over assets.
 */
#include "depresiasi.h"

#include <cmath>

Depresiasi Depresiasi::of(double harga)
{
    Depresiasi d;
    const double yearly = harga * 0.2;
    for (int k = 0; k < 5; ++k)
        d.sisa[k] = harga - (k + 1) * yearly;
    return d;
}

double Depresiasi::tampil(int k) const
{
    return k == 4 ? std::fabs(sisa[4]) : sisa[k];
}

void TotalDepresiasi::add(const Depresiasi &d)
{
    for (int k = 0; k < 5; ++k)
        total[k] += std::fabs(d.sisa[k]);
}
