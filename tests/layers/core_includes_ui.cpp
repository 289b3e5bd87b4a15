// A core source reaching for the dialogs a layer above: its build must fail
// on the include of ui/, and on nothing else.
#include "core/error.h"
#include "ui/dialogs.h"
