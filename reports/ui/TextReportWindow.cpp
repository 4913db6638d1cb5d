#include "qb/TextReportWindow.h"

#include "qb/CriteriaReader.h"
#include "qb/Dialogs.h"
#include "qb/Global.h"
#include "qb/ReportPrinting.h"
#include "qb/ReportText.h"

#include <QFont>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qb {

TextReportWindow::TextReportWindow(const Look& look, QWidget* parent)
    : QWidget(parent, Qt::Window) {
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
    box_->clear();
    box_->hide();
    SetMousePointer(vbHourglass);
    querying = nullptr;
    try {
        QString text;
        Compose(readCriteria ? ReadReportCriteria() : ReportCriteria{}, text);
        box_->setPlainText(QString(text).replace(kCrLf, QStringLiteral("\n")));
        box_->show();
        SetMousePointer(vbDefault);
    } catch (const std::exception& error) {
        SetMousePointer(vbDefault);
        ShowDBError(error, querying ? *querying : cnCurrent);
    }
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
