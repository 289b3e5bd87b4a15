#pragma once

#include <QString>

class TdmAset;

// Undo of this program's own changes, newest first, through the change
// history: an edit, a delete, an undelete or a whole import of this session
// is taken back in one transaction and recorded in the history as an undo.
namespace Pembatalan {

// Whether this session has a change left to undo.
bool ada(const TdmAset &dm);

// Undoes the newest change of this session and says what was undone, e.g.
// "Perubahan aset nomor A-001 dibatalkan". Refuses with korvat::Error, and
// changes nothing, when the asset changed since (by this or another
// program, or a restore), naming what changed it and when; a refused change
// is no longer offered, so the next undo goes to the one before it. The key
// of the asset to show afterwards goes to *noidx.
QString batalkanTerakhir(TdmAset &dm, qint64 *noidx = nullptr);

} // namespace Pembatalan
