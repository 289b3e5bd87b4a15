#pragma once

#include "error.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

// Files that appear whole or not at all: written under a temporary name
// beside the target, checked, synced to the disk and renamed over it at the
// end. On any failure the target stays as it was and the temporary file goes.
namespace AtomicFile {

// A name in the target's folder that no other write uses:
// ".<name>.<pid>-<serial>.tmp", so a later start can tell ours whose writer
// is gone (removeStale).
QString tempNameBeside(const QString &target);
// Renames from over to in one step; throws Failure on failure, leaving both
// files as they were.
void replace(const QString &from, const QString &to);

// A file that could not be written: "Berkas "<path>" tidak dapat ditulis:
// <reason>", the reason in Indonesian ("disk penuh").
class Failure : public korvat::Error
{
public:
    Failure(const QString &path, const QString &reason);
    const QString &reason() const noexcept { return m_reason; }

private:
    QString m_reason;
};

// The reason for a system error number (errno; GetLastError() on Windows).
QString reasonOf(int systemError);

// The one way our files are written. Either write the bytes through write()
// or device(), or let a library write its own file under tempName() (close
// it there before commit()). commit() checks every write, syncs the file,
// renames it over the target and syncs the folder; it throws Failure and
// removes the temporary file on failure. Without commit() the temporary
// file is removed.
class Writer
{
public:
    // Creates the temporary file; throws Failure when it cannot.
    explicit Writer(const QString &target);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    const QString &target() const { return m_target; }
    const QString &tempName() const { return m_temp; }

    // Buffered; throws Failure when the disk refuses.
    void write(const char *data, qint64 size);
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }
    // For QDataStream, QPdfWriter and the like, open for writing: a failed
    // write is remembered and thrown by commit().
    QIODevice &device();

    void commit();
    // Gives up: the temporary file goes, the target stays.
    void discard() noexcept;

private:
    class Device;
    bool put(const char *data, qint64 size) noexcept;
    bool drain() noexcept;
    [[noreturn]] void fail(int systemError);

    QString m_target;
    QString m_temp;
    QByteArray m_buffer;
    std::unique_ptr<Device> m_device;
    int m_error = 0; // the first write's system error, 0 while all went well
    bool m_open = false;
#ifdef Q_OS_WIN
    void *m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

// Removes the temporary files of ours (tempNameBeside, with an SQLite
// journal beside it) in folder whose writing process is gone and that were
// not written to for two minutes: a killed backup or restore leaves them as
// large as the register. Nothing else is touched; failures are ignored.
// Returns how many went.
int removeStale(const QString &folder);

} // namespace AtomicFile
