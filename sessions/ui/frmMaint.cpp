/*
 * Builds a window that runs executor checks chosen by radio button and shows their reports as
 * plain text. A click on an option only stores its number in iCheckType; the GO button then starts
 * either that single check or, for the last option, the whole series. Both ways bring their
 * results to TakeCheck, which uses bAllChecks to decide whether a report goes straight to the text
 * box or is added to csAllChecks. RunAllChecks sets that flag and must clear it at the end, or
 * later single checks would not show.
 */
#include "qb/frmMaint.h"

#include "qb/Dialogs.h"
#include "qb/PasteGuard.h"
#include "qb/SessionActions.h"
#include "qb/WindowWork.h"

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
// Serves both as the number of options and as the index of the last one, so "View All" has to stay
// last in kOptionCaptions and this value must grow with the array.
constexpr int kViewAll = 6;
} // namespace

frmMaint::frmMaint(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), work_(new WindowWork(this)) {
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
    // Options count from 1, hence the index - 1 for the caption and the grid. Option 4, for
    // example, lands in row 3 / 2 = 1, column 3 % 2 = 1.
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
    // The six options fill rows 0 to 2, so the button goes in the row below them.
    options->addWidget(cmdExecute, 3, 1, Qt::AlignRight);

    rtbRes = new QTextEdit(this);
    rtbRes->setObjectName(QStringLiteral("rtbRes"));
    rtbRes->setAcceptRichText(false);
    GuardPastes(rtbRes);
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
    if (iCheckType == kViewAll) {
        RunAllChecks();
        return;
    }
    // Copied so that the work and its callback both use the number picked at the click, whatever
    // iCheckType holds later.
    const int check = iCheckType;
    // The work lambda carries its own Access and check number and does not touch the window. The
    // qb:: prefix is needed because the member function of the same name would otherwise hide the
    // free one.
    work_->start(
        checkControls(),
        [access = Access::Of(session_), check] { return qb::RunExecutorCheck(access, check); },
        [this, check](const Outcome<ExecutorCheckRun>& outcome) {
            if (!ShowIfNotDone(outcome))
                TakeCheck(check, outcome.value());
        });
}

QList<QWidget*> frmMaint::checkControls() const {
    QList<QWidget*> held{cmdExecute};
    for (int index = 1; index <= kViewAll; ++index)
        held.append(OptExec[static_cast<size_t>(index)]);
    return held;
}

// The result says only whether the connection was made, not whether the check succeeded: a failed
// check or missing report still gives true. RunAllChecks hands this value back to the runner of
// the series.
bool frmMaint::TakeCheck(int check, const ExecutorCheckRun& run) {
    if (!run.connected) {
        MsgBox(QString::fromLatin1(kExecutorConnectFailure));
        return false;
    }
    // Number 0 is the connection step that opens a full series; it has no report to show.
    if (check == 0)
        return true;
    // A failed check does not end the method, since a report may still have come with it.
    if (!run.checkFailure.isEmpty())
        MsgBox(run.checkFailure);
    if (!run.report) {
        MsgBox(QStringLiteral("error in frmMaint\r\n") + run.reportFailure);
        return true;
    }
    if (bAllChecks)
        csAllChecks.Append(*run.report);
    else
        ShowReport(*run.report);
    return true;
}

// The window's controls are held through the value from work_->wait, which is stored in the
// closing lambda and so lasts as long as that lambda does.
void frmMaint::RunAllChecks() {
    // Connected once before the checks, each of which connects again; every
    // check's text shows as it ends.
    StartAllExecutorChecks(
        this, Access::Of(session_),
        [this](int check, const ExecutorCheckRun& run) {
            const bool connected = TakeCheck(check, run);
            if (check == 0 && connected) {
                // Emptied before the flag is set, so the series starts with no text from an
                // earlier run.
                csAllChecks.Clear();
                bAllChecks = true;
            } else if (check != 0) {
                // Shows everything gathered so far: after check 3 the box holds the reports of
                // checks 1, 2 and 3, as far as each gave one.
                ShowReport(csAllChecks.Value());
            }
            return connected;
        },
        [this, held = work_->wait(checkControls())](const Outcome<>& ended) {
            bAllChecks = false;
            csAllChecks.Clear();
            ShowIfNotDone(ended);
        });
}

} // namespace qb
