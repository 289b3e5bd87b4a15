/*
 * Keeps the installed Preview::Seam in one function-local static pointer, null until setSeam is
 * called.
 */
#include "previewseam.h"

namespace Preview {

namespace {
Seam *&installed()
{
    static Seam *s = nullptr;
    return s;
}
} // namespace

void setSeam(Seam *s)
{
    installed() = s;
}

Seam *seam()
{
    return installed();
}

} // namespace Preview
