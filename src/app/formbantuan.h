#pragma once

#include <QDialog>

class QTextBrowser;

// The Indonesian manual that ships inside the program, in a window of its
// own beside the register; F1 opens it.
class TFormBantuan : public QDialog
{
    Q_OBJECT

public:
    explicit TFormBantuan(QWidget *parent = nullptr);

    // The manual's page as a resource address.
    static QUrl halaman();
    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser;
};
