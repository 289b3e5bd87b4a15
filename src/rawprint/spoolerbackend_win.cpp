#ifdef _WIN32

#include "spoolerbackend.h"

#include <windows.h>
#include <winspool.h>

#include <stdexcept>
#include <string>

struct SpoolerBackend::Job
{
    HANDLE printer = nullptr;
};

namespace {
// The text of GetLastError(), read before anything else can change it.
QString systemMessage()
{
    const DWORD code = GetLastError();
    wchar_t *buffer = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    const QString text = buffer ? QString::fromWCharArray(buffer).trimmed()
                                : QStringLiteral("kode %1").arg(qulonglong(code));
    LocalFree(buffer);
    return text;
}

[[noreturn]] void refused(const QString &what, const QString &reason)
{
    throw std::runtime_error((what + QStringLiteral(": ") + reason).toStdString());
}

std::wstring defaultPrinter()
{
    DWORD size = 0;
    GetDefaultPrinterW(nullptr, &size);
    if (size == 0)
        refused(QStringLiteral("Printer bawaan tidak ditemukan"), systemMessage());
    std::wstring name(size, L'\0');
    if (!GetDefaultPrinterW(name.data(), &size))
        refused(QStringLiteral("Printer bawaan tidak ditemukan"), systemMessage());
    name.resize(wcslen(name.c_str()));
    return name;
}
} // namespace

SpoolerBackend::SpoolerBackend() = default;

SpoolerBackend::~SpoolerBackend()
{
    if (m_job) {
        EndDocPrinter(m_job->printer);
        ClosePrinter(m_job->printer);
    }
}

void SpoolerBackend::startJob(const QString &printer, const QString &title)
{
    if (m_job)
        throw std::logic_error("SpoolerBackend::startJob while a job is open");

    std::wstring name = printer.isEmpty() ? defaultPrinter() : printer.toStdWString();
    HANDLE handle = nullptr;
    if (!OpenPrinterW(name.data(), &handle, nullptr))
        refused(
            QStringLiteral("Printer \"%1\" tidak dapat dibuka").arg(QString::fromStdWString(name)),
            systemMessage());

    std::wstring docName = title.toStdWString();
    wchar_t dataType[] = L"RAW";
    DOC_INFO_1W info = {};
    info.pDocName = docName.data();
    info.pOutputFile = nullptr;
    info.pDatatype = dataType;
    if (StartDocPrinterW(handle, 1, reinterpret_cast<LPBYTE>(&info)) == 0) {
        const QString reason = systemMessage();
        ClosePrinter(handle);
        refused(QStringLiteral("Printer \"%1\" menolak pekerjaan cetak")
                    .arg(QString::fromStdWString(name)),
                reason);
    }
    m_job = std::make_unique<Job>(Job{handle});
}

void SpoolerBackend::write(const QByteArray &data)
{
    if (!m_job)
        throw std::logic_error("SpoolerBackend::write without an open job");
    if (data.isEmpty())
        return;
    DWORD written = 0;
    if (!WritePrinter(m_job->printer, const_cast<char *>(data.constData()), DWORD(data.size()),
                      &written))
        refused(QStringLiteral("Data tidak dapat dikirim ke printer"), systemMessage());
    if (written != DWORD(data.size()))
        refused(QStringLiteral("Data tidak dapat dikirim ke printer"),
                QStringLiteral("hanya %1 dari %2 byte terkirim")
                    .arg(qulonglong(written))
                    .arg(data.size()));
}

void SpoolerBackend::finishJob()
{
    if (!m_job)
        throw std::logic_error("SpoolerBackend::finishJob without an open job");
    const std::unique_ptr<Job> job = std::move(m_job);
    const bool ended = EndDocPrinter(job->printer) != FALSE;
    const QString reason = ended ? QString() : systemMessage();
    ClosePrinter(job->printer);
    if (!ended)
        refused(QStringLiteral("Pekerjaan cetak tidak dapat diselesaikan"), reason);
}

#endif
