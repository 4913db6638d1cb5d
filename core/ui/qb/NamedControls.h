#pragma once
// New controls under their control name (rights are granted by it).
#include <QPushButton>
#include <QString>

namespace qb {

template <class T> T* Named(T* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

inline QPushButton* CommandButton(QWidget* parent, const char* name, const QString& caption) {
    return Named(new QPushButton(caption, parent), name);
}

} // namespace qb
