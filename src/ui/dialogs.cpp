#include "dialogs.h"

#include "rawprint/rawprinter.h"
#include "rawprint/spoolerbackend.h"
#include "seam.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <SQLiteCpp/Exception.h>

namespace Dialogs {

bool Seam::chooseDate(QDate *)
{
    return false;
}

void Seam::showReport(const Report &, const PreparedReport &) {}

RawPrintBackend *Seam::printBackend()
{
    return nullptr;
}

namespace {
Seam *&installed()
{
    static Seam *s = nullptr;
    return s;
}

// The shared raw printer's back end while a seam is installed: asks the seam
// at every job, so a seam may change where jobs go between them.
class SeamPrintBackend : public RawPrintBackend
{
public:
    explicit SeamPrintBackend(Seam *seam) : m_seam(seam) {}
    void startJob(const QString &printer, const QString &title) override
    {
        m_job = m_seam->printBackend();
        if (!m_job) {
            if (!m_spooler)
                m_spooler = std::make_unique<SpoolerBackend>();
            m_job = m_spooler.get();
        }
        m_job->startJob(printer, title);
    }
    void write(const QByteArray &data) override { m_job->write(data); }
    void finishJob() override { m_job->finishJob(); }

private:
    Seam *m_seam;
    RawPrintBackend *m_job = nullptr;
    std::unique_ptr<SpoolerBackend> m_spooler;
};

bool answered(const Request &request, Reply *reply)
{
    if (!installed())
        return false;
    *reply = installed()->message(request);
    return true;
}
} // namespace

void setSeam(Seam *s)
{
    installed() = s;
    Printer().setBackend(s ? std::make_unique<SeamPrintBackend>(s) : nullptr);
}

Seam *seam()
{
    return installed();
}

void Peringatan(QWidget *parent, const QString &text)
{
    Reply reply;
    if (answered({Kind::Warning, QStringLiteral("Peringatan"), text, {}}, &reply))
        return;
    QMessageBox::warning(parent, QStringLiteral("Peringatan"), text, QMessageBox::Ok);
}

bool Konfirmasi(QWidget *parent, const QString &text)
{
    Reply reply;
    if (answered({Kind::Question, QStringLiteral("Konfirmasi"), text, {}}, &reply))
        return reply.yes;
    return QMessageBox::question(parent, QStringLiteral("Konfirmasi"), text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void Informasi(QWidget *parent, const QString &caption, const QString &text)
{
    Reply reply;
    if (answered({Kind::Information, caption, text, {}}, &reply))
        return;
    QMessageBox::information(parent, caption, text, QMessageBox::Ok);
}

void Galat(QWidget *parent, const QString &text)
{
    Reply reply;
    if (answered({Kind::Error, QStringLiteral("Kesalahan"), text, {}}, &reply))
        return;
    QMessageBox::critical(parent, QStringLiteral("Kesalahan"), text, QMessageBox::Ok);
}

QString InputBox(QWidget *parent, const QString &caption, const QString &prompt,
                 const QString &defaultText)
{
    QString text = defaultText;
    return InputQuery(parent, caption, prompt, &text) ? text : defaultText;
}

bool InputQuery(QWidget *parent, const QString &caption, const QString &prompt, QString *value)
{
    Reply reply;
    if (answered({Kind::Input, caption, prompt, *value}, &reply)) {
        if (reply.yes)
            *value = reply.text;
        return reply.yes;
    }
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, *value, &ok);
    if (ok)
        *value = text;
    return ok;
}

QString OpenFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    Reply reply;
    if (answered({Kind::OpenFile, caption, filter, {}}, &reply))
        return reply.yes ? reply.text : QString();
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString SaveFileName(QWidget *parent, const QString &caption, const QString &suggested,
                     const QString &filter)
{
    Reply reply;
    if (answered({Kind::SaveFile, caption, filter, suggested}, &reply))
        return reply.yes ? reply.text : QString();
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

bool guarded(QWidget *parent, const std::function<void()> &body) noexcept
{
    return guarded(parent, QString(), body);
}

bool guarded(QWidget *parent, const QString &context, const std::function<void()> &body) noexcept
{
    // Reporting may itself fail (no memory for the box): then there is
    // nothing left to tell, but the event loop must still not see it.
    try {
        try {
            body();
            return true;
        } catch (const SQLite::Exception &e) {
            Galat(parent,
                  context.isEmpty() ? errorText(e) : context + QStringLiteral(": ") + errorText(e));
        } catch (const std::exception &e) {
            Galat(parent, errorText(e));
        } catch (...) {
            Galat(parent, QStringLiteral("Terjadi kesalahan yang tidak dikenal."));
        }
    } catch (...) {
    }
    return false;
}

} // namespace Dialogs
