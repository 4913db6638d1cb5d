#pragma once
#include <QString>

namespace qb {

// A named mutex held for the life of the process: a lock file under
// $XDG_RUNTIME_DIR (else the temporary folder). Creating it neither takes
// ownership nor tests whether another process holds it.
class NamedMutex {
public:
    explicit NamedMutex(const QString& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    bool isValid() const { return fd_ >= 0; }
    QString path() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};

} // namespace qb
