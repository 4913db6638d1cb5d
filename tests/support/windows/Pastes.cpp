/*
 * Pastes clipboard data that holds no format at all into the shown, editable multi-line text boxes
 * of a window, and reports each box whose text differs afterwards.
 */
#include "qbtest/Pastes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

namespace qbtest {

namespace {

template <class Box> void pasteNothingInto(QWidget* window, QStringList& problems) {
    for (Box* box : window->findChildren<Box*>()) {
        if (!box->isVisible() || !box->isEnabled() || box->isReadOnly())
            continue;
        const QString before = box->toPlainText();
        // The clipboard takes ownership of this object. Being empty, it offers neither text nor
        // HTML, which differs from offering an empty string.
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        if (box->toPlainText() != before)
            problems.append(QStringLiteral("%1: %2: the text changed on a paste of nothing")
                                .arg(window->objectName(), box->objectName()));
    }
}

} // namespace

QStringList PasteOfNothingProblems(QWidget* window) {
    QStringList problems;
    pasteNothingInto<QPlainTextEdit>(window, problems);
    pasteNothingInto<QTextEdit>(window, problems);
    return problems;
}

} // namespace qbtest
