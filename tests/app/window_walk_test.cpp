// The walk itself: a dialog whose load ends before its own loop first runs
// is waited for like any other, not until the half minute runs out.
#include "qb/Async.h"
#include "qbtest/WindowWalk.h"

#include <QDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Starts its load as it shows, as the console's dialogs do.
class LoadingDialog : public QDialog {
public:
    explicit LoadingDialog(QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("dlgLoading"));
    }
    bool loaded = false;

protected:
    void showEvent(QShowEvent* event) override {
        qb::async::Run(
            this, [] { return qb::Outcome<int>::Done(1); },
            [this](const qb::Outcome<int>&) { loaded = true; });
        QDialog::showEvent(event);
    }
};

} // namespace

TEST(WindowWalk, WaitsForTheLoadOfAModalDialogThatEndedBeforeItsLoopRan) {
    // Run inline, the load's outcome is already queued when the dialog's loop starts.
    qb::async::SetRunInline(true);
    const auto restore = qScopeGuard([] { qb::async::SetRunInline(false); });

    QWidget main;
    main.setObjectName(QStringLiteral("frmMain"));
    auto* open = new QPushButton(QStringLiteral("Open"), &main);
    open->setObjectName(QStringLiteral("cmdOpen"));
    (new QVBoxLayout(&main))->addWidget(open);
    bool loadedWhenVisited = false;
    QObject::connect(open, &QPushButton::clicked, &main, [&main] {
        LoadingDialog dialog(&main);
        dialog.exec();
    });
    main.show();

    qbtest::WalkOptions options;
    options.openUnreached = false;
    const qbtest::WalkResult walked = qbtest::WalkWindows(
        main,
        [&](const qbtest::WalkedWindow& shown) {
            if (auto* dialog = dynamic_cast<LoadingDialog*>(shown.window))
                loadedWhenVisited = dialog->loaded;
        },
        options);

    EXPECT_TRUE(walked.visited.contains(QStringLiteral("dlgLoading")));
    EXPECT_TRUE(loadedWhenVisited);
    EXPECT_TRUE(walked.unsettled.isEmpty()) << walked.unsettled.join('\n').toStdString();
}
