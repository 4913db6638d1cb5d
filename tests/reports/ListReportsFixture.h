#pragma once
// The list reports on fresh databases (TextReportTest): a window opened as
// the Reports window opens it, its buttons pressed and its rows clicked.
#include "TextReportFixture.h"
#include "qb/ListReportWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <memory>

class ListReportsTest : public TextReportTest {
protected:
    // A window shown, its load ended.
    template <class W> std::unique_ptr<W> open() {
        auto window = std::make_unique<W>();
        window->show();
        window->WaitForLoad();
        return window;
    }
    static QString press(QPushButton* copy) {
        QTest::mouseClick(copy, Qt::LeftButton);
        return QApplication::clipboard()->text();
    }
    static void click(qb::ReportList* list, int row) {
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // "header\r\n----\r\n" with the dash line as long as the header.
    static QString heading(const QString& header) {
        return header + "\r\n" + QString(header.size(), '-') + "\r\n";
    }
};
