#include "qb/CriteriaReader.h"

#include "qb/Async.h"
#include "qb/Forms.h"

#include <QTimer>
#include <utility>

namespace qb {

namespace {

const QString kReportsWindow = QStringLiteral("frmTrade");

// The window tells the end of its load with this signal while its property
// "Loading" is true; a window without them is loaded.
bool stillLoading(const QWidget& window) {
    return window.property("Loading").toBool() &&
           window.metaObject()->indexOfSignal("loadEnded()") >= 0;
}

} // namespace

ReportCriteria ReadReportCriteria(Session& session) {
    QWidget& window = forms::Load(session, kReportsWindow);
    return forms::Property(window, "Criteria").value<ReportCriteria>();
}

void WhenReportCriteria(Session& session, QObject* guard,
                        std::function<void(const ReportCriteria&)> then) {
    QWidget& window = forms::Load(session, kReportsWindow);
    if (!stillLoading(window)) {
        then(forms::Property(window, "Criteria").value<ReportCriteria>());
        return;
    }
    // A zero timer relays the signal, whose receiver must be a slot.
    auto* relay = new QTimer(guard);
    relay->setSingleShot(true);
    relay->setInterval(0);
    QObject::connect(&window, SIGNAL(loadEnded()), relay, SLOT(start()));
    QObject::connect(&window, SIGNAL(destroyed()), relay, SLOT(start()));
    QObject::connect(relay, &QTimer::timeout, guard,
                     [&session, relay, guard, then = std::move(then), awaiting = async::Awaiting(),
                      relayed = false]() mutable {
                         if (std::exchange(relayed, true))
                             return;
                         awaiting.reset();
                         relay->deleteLater();
                         WhenReportCriteria(session, guard, then);
                     });
}

} // namespace qb
