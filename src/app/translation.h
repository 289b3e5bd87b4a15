#pragma once

class QCoreApplication;

// Installs the program's Indonesian translation of Qt's own texts (message
// box and dialog buttons, the file, print and input dialogs, the edit menus),
// compiled into the program. Installing twice keeps one copy. Returns false
// when the embedded translation cannot be loaded; Qt then stays English.
bool installTranslation(QCoreApplication &app);
