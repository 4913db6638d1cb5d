#include "qb/frmMaint.h"

#include "qb/CurrentError.h"
#include "qb/Dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace qb {

namespace {
const char* const kOptionCaptions[] = {"CheckLoadBalanceExecutor", "CheckLastExecutorInsert",
                                       "CheckLoadBalanceByUser",   "ChecktkIDRanges",
                                       "CheckTrainingModules",     "View All"};
const char* const kJobs[] = {"Equity BP",
                             "Future BP",
                             "ARCA Exec download/import",
                             "SDOT Exec download/import",
                             "ECN Exec download/import",
                             "3 upload jobs",
                             "End of day Roll"};
constexpr int kViewAll = 6;
} // namespace

frmMaint::frmMaint(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), oMaint(session) {
    setObjectName(QStringLiteral("frmMaint"));
    setWindowTitle(QStringLiteral("Executor maitenance"));

    Frame2 = new QGroupBox(QStringLiteral("Start / Stop Systems' Jobs"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Label1 = new QLabel(QStringLiteral("Selected Job:"), Frame2);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmbJobListing = new QComboBox(Frame2);
    cmbJobListing->setObjectName(QStringLiteral("cmbJobListing"));
    for (const char* job : kJobs)
        cmbJobListing->addItem(QString::fromLatin1(job));
    cmdStartStopJob = new QPushButton(QStringLiteral("Action"), Frame2);
    cmdStartStopJob->setObjectName(QStringLiteral("cmdStartStopJob"));
    auto* jobs = new QHBoxLayout(Frame2);
    jobs->addWidget(Label1);
    jobs->addWidget(cmbJobListing, 1);
    jobs->addWidget(cmdStartStopJob);

    Frame1 = new QGroupBox(QStringLiteral("Executor Options"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* options = new QGridLayout(Frame1);
    for (int index = 1; index <= kViewAll; ++index) {
        auto* option = new QRadioButton(QString::fromLatin1(kOptionCaptions[index - 1]), Frame1);
        option->setObjectName(QStringLiteral("OptExec"));
        option->setProperty("Index", index);
        OptExec[static_cast<size_t>(index)] = option;
        options->addWidget(option, (index - 1) / 2, (index - 1) % 2);
        connect(option, &QRadioButton::clicked, this, [this, index] { iCheckType = index; });
    }
    cmdExecute = new QPushButton(QStringLiteral("GO"), Frame1);
    cmdExecute->setObjectName(QStringLiteral("cmdExecute"));
    options->addWidget(cmdExecute, 3, 1, Qt::AlignRight);

    rtbRes = new QTextEdit(this);
    rtbRes->setObjectName(QStringLiteral("rtbRes"));
    rtbRes->setAcceptRichText(false);
    rtbRes->setLineWrapMode(QTextEdit::NoWrap);
    rtbRes->setFont(QFont(QStringLiteral("Courier New"), 9));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame2);
    layout->addWidget(Frame1);
    layout->addWidget(rtbRes, 1);
    resize(640, 480);

    connect(cmdExecute, &QPushButton::clicked, this, &frmMaint::RunExecutorCheck);
    cmdStartStopJob->setEnabled(false);
}

void frmMaint::ShowReport(const QString& text) {
    rtbRes->setPlainText(text);
}

void frmMaint::RunExecutorCheck() {
    if (!oMaint.Init(ExecutorMaint::Backup))
        return;
    if (iCheckType == 0)
        return;
    if (iCheckType == kViewAll) {
        RunAllChecks();
        return;
    }
    try {
        const std::optional<QString> text = oMaint.CheckReport(iCheckType - 1);
        if (!text)
            throw RuntimeError(91,
                               QStringLiteral("Object variable or With block variable not set"));
        if (bAllChecks)
            csAllChecks.Append(*text);
        else
            ShowReport(*text);
    } catch (const std::exception& error) {
        setCurrentErrorFrom(error);
        MsgBox(QStringLiteral("error in frmMaint\r\n") + currentError().description());
    }
}

void frmMaint::RunAllChecks() {
    csAllChecks.Clear();
    const int remembered = iCheckType;
    bAllChecks = true;
    for (int index = 1; index < kViewAll; ++index)
        OptExec[static_cast<size_t>(index)]->setEnabled(false);
    for (int check = 1; check < kViewAll; ++check) {
        iCheckType = check;
        RunExecutorCheck();
        ShowReport(csAllChecks.Value());
    }
    for (int index = 1; index < kViewAll; ++index)
        OptExec[static_cast<size_t>(index)]->setEnabled(true);
    bAllChecks = false;
    csAllChecks.Clear();
    iCheckType = remembered;
}

} // namespace qb
