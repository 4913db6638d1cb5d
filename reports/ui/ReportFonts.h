#pragma once
// The fonts the list reports' designs give their buttons and labels.
#include <QFont>
#include <QWidget>
#include <initializer_list>

namespace qb {

inline void SetDesignFont(std::initializer_list<QWidget*> controls, const char* family,
                          double points, bool bold = false) {
    QFont font(QString::fromLatin1(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    for (QWidget* control : controls)
        control->setFont(font);
}

} // namespace qb
