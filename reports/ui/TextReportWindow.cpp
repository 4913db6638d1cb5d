/*
 * Runs a report's queries away from the window and shows the text they compose in a read-only box.
 * LoadReport collects the queries, Run starts them behind a wait box with a Cancel button, and
 * Show fills the box once the trader list is there too. The flag loading_ spans that whole path,
 * so every way out of it must clear the flag or no later load would start.
 */
#include "qb/TextReportWindow.h"
#include "qb/ServiceBoxes.h"

#include "qb/CriteriaReader.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/ReportPrinting.h"
#include "qb/ReportText.h"
#include "qb/WindowWork.h"
#include "qb/frmPleaseWait.h"

#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qb {

TextReportWindow::TextReportWindow(Session& session, const Look& look, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session) {
    setObjectName(QString::fromLatin1(look.form));
    setWindowTitle(look.caption);
    setAttribute(Qt::WA_DeleteOnClose);

    box_ = new QPlainTextEdit(this);
    box_->setObjectName(QString::fromLatin1(look.boxName));
    box_->setReadOnly(true);
    // Without wrapping, and with a fixed-pitch font, text laid out in columns by spaces keeps its
    // alignment.
    box_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSizeF(look.pointSize);
    font.setBold(look.bold);
    box_->setFont(font);

    cmdPrint = new QPushButton(look.printCaption, this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdClose = new QPushButton(look.closeCaption, this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    QFont buttonFont(QStringLiteral("MS Sans Serif"));
    buttonFont.setPointSizeF(9.75);
    buttonFont.setBold(true);
    buttons_ = new QHBoxLayout;
    for (QPushButton* button : {cmdPrint, cmdClose}) {
        button->setFont(buttonFont);
        buttons_->addWidget(button);
    }
    buttons_->addStretch(1);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(box_, 1);
    rows->addLayout(buttons_);
    resize(720, 480);

    work_ = new WindowWork(this);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { Print(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
}

QPushButton* TextReportWindow::AddButton(const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(cmdPrint->font());
    // Own buttons fill places 0 up to ownButtons_ - 1, ahead of Print and Close; Held finds them
    // by those places.
    buttons_->insertWidget(ownButtons_++, button);
    return button;
}

void TextReportWindow::LoadReport(bool readCriteria) {
    if (loading_)
        return;
    // The old text goes before the criteria are read, so when reading them fails the box stays
    // hidden and no outdated report is left on view.
    box_->clear();
    box_->hide();
    QList<TextQuery> queries;
    const bool ran = CallShowingError(
        [&] { queries = Queries(readCriteria ? ReadReportCriteria(session_) : ReportCriteria{}); });
    if (!ran)
        return;
    Run(queries);
}

// Does nothing by default. Show passes the text by reference before filling the box, so what is
// changed here is what gets displayed.
void TextReportWindow::Finish(QString&) {}

// Close is left out, so the window can still be closed, and the run thereby cancelled, during a
// load.
QList<QWidget*> TextReportWindow::Held() const {
    QList<QWidget*> held{cmdPrint};
    for (int i = 0; i < ownButtons_; ++i)
        held.append(buttons_->itemAt(i)->widget());
    return held;
}

void TextReportWindow::Run(const QList<TextQuery>& queries) {
    loading_ = true;
    stop_ = std::make_shared<TextRunStop>();
    wait_ = new frmPleaseWait(this);
    wait_->lblWait->setText(QStringLiteral("Running query..."));
    connect(wait_->btnCancel, &QPushButton::clicked, this, [this] { Cancel(); });
    wait_->show();
    work_->start(Held(), TextReportRun(queries, stop_), [this](const Outcome<QString>& outcome) {
        CloseWait();
        if (ShowIfNotDone(outcome)) {
            loading_ = false;
            return;
        }
        // The text is copied into the callback because the outcome is only a reference here. The
        // flag loading_ stays set during this second wait, which the wait box no longer covers.
        work_->afterTraderList(session_, Held(), [this, text = outcome.value()] { Show(text); });
    });
}

void TextReportWindow::Show(QString text) {
    CallShowingError([&] {
        Finish(text);
        box_->setPlainText(text.replace(kCrLf, QStringLiteral("\n")));
        box_->show();
    });
    // Outside the guarded block, so an error in Finish still lets the next load start.
    loading_ = false;
}

void TextReportWindow::CloseWait() {
    // From here on Cancel finds no stop object and does nothing.
    stop_.reset();
    if (wait_) {
        wait_->hide();
        wait_->deleteLater();
    }
}

// The running statement stops on the server; the outcome then shows nothing.
void TextReportWindow::Cancel() {
    // Only asks for the stop; the wait box and loading_ are cleared when the run's outcome comes
    // back.
    if (stop_)
        stop_->stop();
}

// Closing while a load runs cancels it.
void TextReportWindow::closeEvent(QCloseEvent* event) {
    if (loading_)
        Cancel();
    QWidget::closeEvent(event);
}

// Turns the box's line ends back into the CrLf that Show replaced.
QString TextReportWindow::Text() const {
    return box_->toPlainText().replace(QLatin1Char('\n'), kCrLf);
}

void TextReportWindow::Print() {
    CallShowingError(
        [&] { SayWherePrinted(PrintRTF(session_, box_, 360, 360, 360, 360, windowTitle())); });
}

} // namespace qb
