#include "qb/TextReportWindow.h"

#include "qb/CriteriaReader.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/ReportPrinting.h"
#include "qb/ReportText.h"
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

    query_.setShareConnections(true);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { Print(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
}

QPushButton* TextReportWindow::AddButton(const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(cmdPrint->font());
    buttons_->insertWidget(ownButtons_++, button);
    return button;
}

void TextReportWindow::LoadReport(bool readCriteria) {
    if (loading_)
        return;
    loading_ = true;
    box_->clear();
    box_->hide();
    SetMousePointer(vbHourglass);
    try {
        QString text;
        if (RunQueries(Queries(readCriteria ? ReadReportCriteria() : ReportCriteria{}), text)) {
            Finish(text);
            box_->setPlainText(text.replace(kCrLf, QStringLiteral("\n")));
            box_->show();
        }
        SetMousePointer(vbDefault); // a cancelled or failed run leaves no hourglass
    } catch (const std::exception& error) {
        SetMousePointer(vbDefault);
        ShowDBError(error);
    }
    loading_ = false;
    if (closeRequested_)
        close();
}

void TextReportWindow::Finish(QString&) {}

bool TextReportWindow::RunQueries(const QList<TextQuery>& queries, QString& text) {
    frmPleaseWait wait(this);
    wait.lblWait->setText(QStringLiteral("Running query..."));
    wait.ClassErrorBox = false;
    wait.Query = &query_;
    wait_ = &wait;
    bool complete = true;
    for (const TextQuery& query : queries) {
        // The worker has ended before the wait returns: `text` is this
        // thread's again.
        const BackgroundQuery::Outcome outcome = wait.ExecuteQuery([&] {
            query_.start(
                query.database,
                [run = query.run, &text](ado::Connection& own,
                                         const std::function<bool(const ado::Rows&)>&) {
                    run(own, text);
                    return true;
                },
                [](const ado::Rows&) {});
        });
        if (outcome != BackgroundQuery::Complete) {
            complete = false;
            break;
        }
    }
    wait_ = nullptr;
    wait.hide();
    return complete;
}

// Closing while a load runs cancels it; the window closes when it has ended.
void TextReportWindow::closeEvent(QCloseEvent* event) {
    if (loading_) {
        closeRequested_ = true;
        if (wait_)
            wait_->btnCancel->click();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

QString TextReportWindow::Text() const {
    return box_->toPlainText().replace(QLatin1Char('\n'), kCrLf);
}

void TextReportWindow::Print() {
    try {
        PrintRTF(box_, 360, 360, 360, 360, windowTitle());
    } catch (const std::exception& error) {
        ShowDBError(error);
    }
}

} // namespace qb
