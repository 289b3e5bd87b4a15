#pragma once

#include <QString>

// Files that appear whole or not at all: written under a temporary name
// beside the target and renamed over it at the end.
namespace AtomicFile {

// A name in the target's folder that no other write uses.
QString tempNameBeside(const QString &target);
// Renames from over to in one step; throws korvat::Error on failure,
// leaving both files as they were.
void replace(const QString &from, const QString &to);

} // namespace AtomicFile
