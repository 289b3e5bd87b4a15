/*
 * Writes files under a temporary name beside the target and renames them over it only after every
 * write, sync and close has succeeded. Writer keeps bytes in m_buffer; put and drain push them to
 * the open handle and keep the first system error in m_error, which write, fail and commit turn
 * into a Failure through reasonOf. commit must come last: it drains, syncs, closes and then calls
 * replace, which renames and on POSIX syncs the folder. discard, also run by the destructor,
 * closes the handle and removes the temporary file; removeStale clears temporary files whose
 * writing process is gone.
 */
#include "atomicfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>

#include <atomic>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace AtomicFile {

namespace {

// Big enough that QDataStream's and the PDF engine's small pieces cost no
// system call each.
constexpr qint64 kBuffer = 1 << 20;
// How long a temporary file must have been left untouched to count as stale.
constexpr qint64 kQuietSeconds = 120;

// Read straight after the failing call, before another system call can overwrite the value.
int lastError()
{
#ifdef Q_OS_WIN
    return int(GetLastError());
#else
    return errno;
#endif
}

// Leans toward true: a process that exists but cannot be queried (access denied on Windows, EPERM
// on POSIX) counts as alive, so its files are kept. kill with signal 0 sends nothing and only
// tests that the process exists.
bool processAlive(qint64 pid)
{
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    // Zero and negative numbers would address process groups for kill, and numbers that do not fit
    // pid_t would be cut short, so neither is checked.
    if (pid <= 0 || pid != qint64(pid_t(pid)))
        return true; // not a name of ours: leave it
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

} // namespace

// The atomic serial rises with every call across all threads, so two writers in one process never
// share a name; the pid keeps processes apart. Target "/d/reg.db" in process 412 gives
// "/d/.reg.db.412-1.tmp", then "-2".
QString tempNameBeside(const QString &target)
{
    static std::atomic<int> serial{0};
    const QFileInfo info(target);
    return info.dir().filePath(QStringLiteral(".%1.%2-%3.tmp")
                                   .arg(info.fileName())
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(++serial));
}

Failure::Failure(const QString &path, const QString &reason)
    : korvat::Error(QStringLiteral("Berkas \"%1\" tidak dapat ditulis: %2").arg(path, reason)),
      m_reason(reason)
{}

// Codes that mean the same on both platforms give the same Indonesian reason; unknown codes show
// the number on Windows and the system's message on POSIX.
QString reasonOf(int e)
{
#ifdef Q_OS_WIN
    switch (DWORD(e)) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return QStringLiteral("disk penuh");
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return QStringLiteral("akses ditolak; berkas mungkin sedang dibuka program lain");
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return QStringLiteral("folder tidak ditemukan");
    case ERROR_WRITE_PROTECT:
        return QStringLiteral("media dilindungi dari penulisan");
    default:
        return QStringLiteral("kesalahan sistem %1").arg(e);
    }
#else
    switch (e) {
    case ENOSPC:
        return QStringLiteral("disk penuh");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("kuota disk habis");
#endif
    case EACCES:
    case EPERM:
        return QStringLiteral("tidak ada izin menulis di folder itu");
    case EROFS:
        return QStringLiteral("media hanya dapat dibaca");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("folder tidak ditemukan");
    case EISDIR:
        return QStringLiteral("nama itu dipakai sebuah folder");
    case EFBIG:
        return QStringLiteral("berkas terlalu besar untuk media ini");
    case EIO:
        return QStringLiteral("media tidak dapat dibaca atau ditulis (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(e)));
    default:
        return QStringLiteral("kesalahan sistem (%1)").arg(QString::fromLocal8Bit(std::strerror(e)));
    }
#endif
}

// Both platforms replace an existing target in one call; MOVEFILE_WRITE_THROUGH makes the Windows
// call return only once the move is flushed.
void replace(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    const bool ok = MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()),
                                reinterpret_cast<const wchar_t *>(to.utf16()),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    const bool ok =
        std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
    if (!ok) {
        const int e = lastError();
#ifdef Q_OS_WIN
        // Windows refuses a folder's name as a denied access.
        if (DWORD(e) == ERROR_ACCESS_DENIED && QFileInfo(to).isDir())
            throw Failure(to, QStringLiteral("nama itu dipakai sebuah folder"));
#endif
        throw Failure(to, reasonOf(e));
    }
#ifndef Q_OS_WIN
    // The rename itself lasts once the folder is synced. The new contents
    // are synced already, so a failure here loses nothing we could undo.
    const int dir = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // If the folder cannot be opened the sync is skipped without error, as the rename has already
    // happened.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
#endif
}

// Passes a library's writes to Writer::put; a false result becomes -1 so the library sees the
// failure, while m_error keeps the reason for commit. Reads always fail.
class Writer::Device final : public QIODevice
{
public:
    explicit Device(Writer &writer) : m_writer(writer) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        return m_writer.put(data, size) ? size : -1;
    }

private:
    Writer &m_writer;
};

// CREATE_NEW and O_EXCL make creation fail rather than open a file that already has the temporary
// name.
Writer::Writer(const QString &target) : m_target(target), m_temp(tempNameBeside(target))
{
#ifdef Q_OS_WIN
    m_handle = CreateFileW(reinterpret_cast<const wchar_t *>(m_temp.utf16()), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    m_open = m_handle != INVALID_HANDLE_VALUE;
#else
    m_fd = ::open(QFile::encodeName(m_temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                  0666);
    m_open = m_fd >= 0;
    // A file replaced keeps who may read it.
    struct stat old;
    // The mode is copied only from an existing regular file; a new target gets 0666 as narrowed by
    // the process umask.
    if (m_open && ::stat(QFile::encodeName(m_target).constData(), &old) == 0 &&
        S_ISREG(old.st_mode))
        ::fchmod(m_fd, old.st_mode & 07777);
#endif
    if (!m_open)
        throw Failure(m_target, reasonOf(lastError()));
    m_buffer.reserve(int(kBuffer));
}

Writer::~Writer()
{
    discard();
}

// Loops until the whole buffer is out, as one write may take only part of it; a write of zero
// bytes counts as a full disk. The buffer is cleared even on failure, and the set m_error stops
// every later write.
bool Writer::drain() noexcept
{
    const char *data = m_buffer.constData();
    qint64 left = m_buffer.size();
    while (left > 0 && m_error == 0) {
#ifdef Q_OS_WIN
        DWORD done = 0;
        // WriteFile takes a DWORD count, so each call sends at most 1 GiB.
        const DWORD chunk = DWORD(qMin<qint64>(left, 1 << 30));
        if (!WriteFile(m_handle, data, chunk, &done, nullptr) || done == 0)
            m_error = lastError() ? lastError() : int(ERROR_DISK_FULL);
#else
        const ssize_t done = ::write(m_fd, data, size_t(left));
        // A write cut short by a signal is retried with the same bytes.
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            m_error = done < 0 ? errno : ENOSPC;
#endif
        if (m_error == 0) {
            data += done;
            left -= done;
        }
    }
    m_buffer.clear();
    return m_error == 0;
}

// A piece that would push the buffer past kBuffer drains it first: with 900 KiB buffered, a 200
// KiB piece sends the 900 KiB and then buffers the 200 KiB.
bool Writer::put(const char *data, qint64 size) noexcept
{
    if (m_error != 0 || !m_open)
        return false;
    if (m_buffer.size() + size > kBuffer && !drain())
        return false;
    // The piece is wrapped without copying and drained at once; m_buffer is then replaced and
    // reserved again, since the wrapper points into the caller's memory.
    if (size >= kBuffer) {
        // Large pieces go straight out.
        m_buffer = QByteArray::fromRawData(data, int(size));
        const bool ok = drain();
        m_buffer = QByteArray();
        m_buffer.reserve(int(kBuffer));
        return ok;
    }
    m_buffer.append(data, int(size));
    return true;
}

// fail removes the temporary file before it throws, so a failed write leaves only the target as it
// was.
void Writer::write(const char *data, qint64 size)
{
    if (!put(data, size))
        fail(m_error);
}

// Made on the first call and reused, so every library writing through it shares the one buffer and
// m_error.
QIODevice &Writer::device()
{
    if (!m_device)
        m_device = std::make_unique<Device>(*this);
    return *m_device;
}

void Writer::fail(int systemError)
{
    discard();
    throw Failure(m_target, reasonOf(systemError));
}

// After a failed write through device(), m_error is set, drain sends nothing and returns false,
// and the remembered error is thrown here.
void Writer::commit()
{
    if (!m_open)
        throw Failure(m_target, reasonOf(m_error));
    if (!drain())
        fail(m_error);
    // Synced before the rename, so a crash can never leave the target's
    // name on contents that are not on the disk yet.
#ifdef Q_OS_WIN
    if (!FlushFileBuffers(m_handle))
        fail(lastError());
    // Closing is the last chance to learn of a refused write; m_open is cleared below so discard
    // does not close the handle again.
    const bool closed = CloseHandle(m_handle);
    m_handle = nullptr;
#else
    int rc;
    do
        rc = ::fsync(m_fd);
    while (rc != 0 && errno == EINTR);
    if (rc != 0)
        fail(errno);
    // A close can report a write the disk refused late (network folders).
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
#endif
    m_open = false;
    if (!closed) {
        const int e = lastError();
        discard();
        throw Failure(m_target, reasonOf(e));
    }
    // A failed rename removes the temporary file and rethrows; the target keeps its old contents.
    try {
        replace(m_temp, m_target);
    } catch (...) {
        discard();
        throw;
    }
    // Cleared so the discard run by the destructor has nothing left to remove.
    m_temp.clear();
}

// Can run any number of times: each step checks its own state and clears it.
void Writer::discard() noexcept
{
    if (m_open) {
#ifdef Q_OS_WIN
        CloseHandle(m_handle);
        m_handle = nullptr;
#else
        ::close(m_fd);
        m_fd = -1;
#endif
        m_open = false;
    }
    if (!m_temp.isEmpty()) {
        QFile::remove(m_temp);
        m_temp.clear();
    }
}

// The pattern takes ".<name>.<pid>-<serial>.tmp" with an optional SQLite journal suffix and
// captures the pid: ".reg.db.412-3.tmp-wal" gives 412, and the file stays if process 412 is alive
// or it was changed less than 120 seconds ago.
int removeStale(const QString &folder)
{
    static const QRegularExpression ours(
        QStringLiteral("^\\..+\\.(\\d+)-\\d+\\.tmp(-journal|-wal|-shm)?$"));
    const QDir dir(folder);
    int removed = 0;
    // The names begin with a dot, so QDir::Hidden is needed for them to be listed on POSIX.
    const QStringList names = dir.entryList({QStringLiteral(".*.tmp*")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QRegularExpressionMatch m = ours.match(name);
        if (!m.hasMatch())
            continue;
        bool number = false;
        const qint64 pid = m.captured(1).toLongLong(&number);
        if (!number || processAlive(pid))
            continue;
        // A register in a shared folder may be open on another computer,
        // whose process numbers mean nothing here: a file still being
        // written is left alone.
        const QFileInfo file(dir.filePath(name));
        if (file.lastModified().secsTo(QDateTime::currentDateTime()) < kQuietSeconds)
            continue;
        if (QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

} // namespace AtomicFile
