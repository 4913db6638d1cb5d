#pragma once
// Opens every window the console registers, the way a user reaches it, and
// every dialog that its buttons open, handing each one to a visitor while it
// is shown at the size it opened with.
//
//   qbtest::DemoConsole console;            // demo rows, logged in as ADMIN
//   qbtest::WalkResult walked = qbtest::WalkWindows(console.mainWindow(),
//       [](const qbtest::WalkedWindow& shown) { /* look at shown.window */ });
//   EXPECT_TRUE(walked.unreached.isEmpty());
//
// In each view the walk presses Escape from every editable field, one after
// the other, and sees whether the key reaches the window (where the console's
// rule takes it), keeping the window open meanwhile; the window is then left
// as `leave` says, by the Escape of the last field.
// The walk presses each enabled, visible push button of the main window
// (Exit aside), then of each window that opened, then of each dialog that
// opened from those, down to `depth`. A modal dialog is visited inside its own
// loop, walked, then closed so the press returns. After each press and each
// next view the walk waits for the operations it started to end. Registered
// windows that no button reached are opened by name afterwards and walked the
// same way.
// Message boxes are the console's dialog service: install one that answers
// them (DemoConsole does).
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace qbtest {

struct WalkedWindow {
    QWidget* window = nullptr; // shown, top-level, at the size it opened with
    QString name;              // its objectName ("frmUserMgmt")
    // How it was reached: window and button names, e.g.
    // {"frmMain", "cmdUser", "frmUserMgmt", "txtPassword", "frmChangeTraderPassword"}.
    QStringList path;
    bool modal = false;
    bool dialog = false; // modal, made as a dialog, or left by a Cancel button
    int view = 0;        // 0 as opened; 1, 2, ... after WalkOptions::nextView
};

// What becomes of a window once it and its dialogs were walked.
enum class Leave {
    Open,     // stays open (a modal dialog is closed by Escape all the same)
    CloseBox, // closed as by its close box
    Escape,   // the Escape key
};

struct WalkOptions {
    // Brings a window into its next view before its buttons are pressed
    // again (a trader looked up, a section chosen): view is 1, 2, ...; false
    // when the window has no such view. Unset: every window has only the one
    // it opened with.
    std::function<bool(QWidget& window, int view)> nextView;
    // Buttons never pressed, as "window.button" ("frmMain.cmdExit" always is).
    QStringList skip;
    // 1: the windows of the main window's buttons; 2: also the dialogs their
    // buttons open; and so on.
    int depth = 2;
    // Unset: every window is left by Escape.
    std::function<Leave(const WalkedWindow&)> leave;
    // Called just before each press, with the path up to the button.
    std::function<void(const QStringList& path)> beforePress;
    // Registered windows that no button reached are opened by name.
    bool openUnreached = true;
};

struct EscapeTried {
    QString path; // "frmMain>cmdX>frmX"
    bool dialog = false;
    bool closed = false;
    QStringList asked; // the texts of the boxes that Escape brought up
};

struct WalkResult {
    QStringList visited;   // window names in the order first visited
    QStringList unreached; // registered names that never opened (the main window aside)
    // Each window left by Escape; the walk closes a modal one that stayed
    // open all the same.
    QList<EscapeTried> escapes;
    // Presses (as paths) whose operations had not ended after half a minute.
    QStringList unsettled;
    // Escape pressed from each editable field of each view, the window kept
    // open meanwhile: a field that kept the key from its window, and the boxes
    // the key brought up.
    //   frmStockSplit: txtOldShares: Escape never reached the window
    //   frmUserMgmt: txtName: Escape brought up "Save changes?"
    QStringList escapeKept;
    QStringList escapeBoxes;
};

using WindowVisitor = std::function<void(const WalkedWindow&)>;

WalkResult WalkWindows(QWidget& mainWindow, const WindowVisitor& visit,
                       const WalkOptions& options = {});

} // namespace qbtest
