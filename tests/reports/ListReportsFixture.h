#pragma once
// The list reports on fresh databases (TextReportTest): a window opened as
// the Reports window opens it, its buttons pressed and its rows clicked.
#include "TextReportFixture.h"
#include "qb/ListReportWindow.h"
#include "qb/ReportPrinting.h"
#include "qbtest/Operations.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class ListReportsTest : public TextReportTest {
protected:
    // A window shown, its load ended.
    template <class W> std::unique_ptr<W> open() {
        auto window = std::make_unique<W>(qbtest::TestSession());
        window->show();
        qbtest::WaitForOperations();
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
    // The text of what a press of the Print button printed ("" when nothing).
    static QString printed(QPushButton* print) {
        QTemporaryDir dir;
        const QString file = dir.filePath("printed.pdf");
        qb::SetPrintToFile(qbtest::TestSession(), file);
        QTest::mouseClick(print, Qt::LeftButton);
        qb::SetPrintToFile(qbtest::TestSession(), {});
        QProcess pdf;
        pdf.start("pdftotext", {"-layout", file, "-"});
        if (!pdf.waitForFinished(60000))
            return {};
        return QString::fromUtf8(pdf.readAllStandardOutput());
    }
    // "header\r\n----\r\n" with the dash line as long as the header.
    static QString heading(const QString& header) {
        return header + "\r\n" + QString(header.size(), '-') + "\r\n";
    }
};
