/*
 * Opens a lock file, creating it when absent, and holds its descriptor until destruction; the file
 * itself stays on disk. A failed open leaves fd_ negative, which isValid() reports.
 */
#include "qb/NamedMutex.h"

#include <QDir>
#include <fcntl.h>
#include <unistd.h>

namespace qb {

namespace {
QString mutexFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(runtime);
}
} // namespace

NamedMutex::NamedMutex(const QString& name)
    : path_(mutexFolder() + QLatin1Char('/') + name + QStringLiteral(".mutex")) {
    fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

NamedMutex::~NamedMutex() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace qb
