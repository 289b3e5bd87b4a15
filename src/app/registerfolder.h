#pragma once

#include <QString>

// The register folder a start without arguments opens, as the Linux launcher
// (packaging/korvat.in) prepares it; korvat.exe does it itself on Windows.
namespace RegisterFolder {

// "Documents\KORVAT" of the user.
QString defaultFolder();

// Makes `folder` when missing and copies every report template (*.lrf) of
// `templates` into it that is not there yet: a template the user changed is
// never overwritten. Throws korvat::Error saying what failed.
void prepare(const QString &folder, const QString &templates);

} // namespace RegisterFolder
