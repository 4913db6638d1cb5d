#pragma once
// Paths the build gives relative to the programs' folder (qb_define_path_from_programs):
// a compile that names no folder of the clone is shared by ccache between clones.
#include <QDir>
#include <QFileInfo>

namespace qbtest {

inline QString NextToProgram(const char* relative) {
    const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return QDir::cleanPath(folder + QLatin1Char('/') + QString::fromUtf8(relative));
}

} // namespace qbtest
