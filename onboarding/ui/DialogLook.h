#pragma once
// What the copy dialogs share in looks.
#include <QFont>
#include <Qt>

namespace qb::look {

// A fixed dialog border with a close box, no minimise or maximise box.
inline constexpr Qt::WindowFlags kFixedDialog =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
    Qt::MSWindowsFixedSizeDialogHint;

inline QFont Bold(QFont font, qreal points) {
    font.setBold(true);
    font.setPointSizeF(points);
    return font;
}

inline QFont Tahoma(qreal points) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    return font;
}

} // namespace qb::look
