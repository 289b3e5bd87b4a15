/*
 * Shows the manual page from the program's resources in a text browser, with a back button enabled
 * only while the browser has history to go back to, and a close button that rejects the dialog.
 */
#include "formbantuan.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TFormBantuan::TFormBantuan(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormBantuan"));
    setWindowTitle(QStringLiteral("Panduan KORVAT"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The dialog frees itself when closed, so a caller must not use its pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("tbBantuan"));
    // Links outside the manual open in the system's browser, not in this window.
    m_browser->setOpenExternalLinks(true);
    m_browser->setSource(halaman());
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *back = buttons->addButton(QStringLiteral("Kembali"), QDialogButtonBox::ActionRole);
    // Starts disabled because the first page has no history; backwardAvailable turns it on.
    back->setEnabled(false);
    QPushButton *close = buttons->addButton(QStringLiteral("Tutup"), QDialogButtonBox::RejectRole);
    close->setDefault(true);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addWidget(buttons);
    resize(900, 640);
}

QUrl TFormBantuan::halaman()
{
    return QUrl(QStringLiteral("qrc:/bantuan/index.html"));
}
