#include "program.h"

#include "core/datamodule.h"
#include "formaset.h"
#include "formcetbar.h"
#include "formmain.h"
#include "labelprinter.h"
#include "ui/dialogs.h"
#include "ui/layar.h"

#include <QTimer>

Program::Program()
{
    // Every window opens inside the screen, at any scale factor.
    Layar::fitEveryWindow();
    m_formMain = std::make_unique<TFormMain>();
    m_dmAset = std::make_unique<TdmAset>();
    // A second KORVAT on the same register only reads it, so two windows
    // never overwrite each other's edits.
    m_dmAset->DBCon.KlaimProgram = true;
    m_labelPrinter = std::make_unique<LabelPrinter>(*m_dmAset);
    TFormMain *main = m_formMain.get();
    m_formAset = new TFormAset(
        *m_dmAset, [main](const QString &key) { main->Baca_Aset(key); }, main);
    m_formCetBar = new TFormCetBar(*main, *m_labelPrinter, main);
    // Whatever write found the register restored by another KORVAT, the
    // list shows the restored register once that handler has ended.
    m_dmAset->onDipulihkanDiTempatLain = [main] {
        QTimer::singleShot(0, main, [main] {
            Dialogs::guarded(main, QStringLiteral("Data aset tidak dapat dibaca"), [main] {
                main->Baca_Aset(main->RowCount() > 1 ? main->Cells(0, main->Row()) : QString());
            });
        });
    };
    main->setParts({m_dmAset.get(), m_formAset, m_formCetBar, m_labelPrinter.get()});
}

Program::~Program()
{
    m_formMain.reset();
    m_formAset = nullptr;
    m_formCetBar = nullptr;
}
