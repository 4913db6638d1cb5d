#pragma once
// The console's application object. Whatever a slot, a queued delivery, a
// timer or a box's callback throws stops at the event loop: it is logged and
// shown in the error box, and the console goes on with the next event.
#include <QApplication>

namespace qb {

class ConsoleApplication : public QApplication {
public:
    ConsoleApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace qb
