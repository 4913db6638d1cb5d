/*
 * Writes the settings out, copies their .reg files to a temporary folder and then points
 * QUELLBORNE_REGISTRY at the copies.
 */
#include "qbtest/NextRun.h"

#include "qb/cRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qbtest {

NextRun::NextRun() {
    const QDir last(QString::fromLocal8Bit(qgetenv("QUELLBORNE_REGISTRY")));
    if (!folder_.isValid() || last.path().isEmpty())
        return;
    ok_ = qb::FlushUserSettings(10000); // as the program's end does
    // The copy comes before ok_, so one failure neither stops the later files nor gets forgotten.
    for (const QFileInfo& hive : last.entryInfoList({QStringLiteral("*.reg")}, QDir::Files))
        ok_ = QFile::copy(hive.filePath(), folder_.filePath(hive.fileName())) && ok_;
    qputenv("QUELLBORNE_REGISTRY", folder_.path().toLocal8Bit());
}

} // namespace qbtest
