#include "program.h"

#include "core/datamodule.h"
#include "formaset.h"
#include "formcetbar.h"
#include "formmain.h"
#include "labelprinter.h"

Program::Program()
{
    m_formMain = std::make_unique<TFormMain>();
    m_dmAset = std::make_unique<TdmAset>();
    m_labelPrinter = std::make_unique<LabelPrinter>(*m_dmAset);
    TFormMain *main = m_formMain.get();
    m_formAset = new TFormAset(
        *m_dmAset, [main](const QString &key) { main->Baca_Aset(key); }, main);
    m_formCetBar = new TFormCetBar(*main, *m_labelPrinter, main);
    main->setParts({m_dmAset.get(), m_formAset, m_formCetBar, m_labelPrinter.get()});
}

Program::~Program()
{
    m_formMain.reset();
    m_formAset = nullptr;
    m_formCetBar = nullptr;
}
