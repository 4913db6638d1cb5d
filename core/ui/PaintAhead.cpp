#include "qb/PaintAhead.h"

#include "qb/Async.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace qb {

namespace {

// The window paints by then even if the worker has not ended.
constexpr int kHoldAtMostMs = 100;
constexpr const char* kName = "qb_FreshPaints";

// Maps the pages writable, then reads one word of each: the kernel's mapping
// and the hypervisor's both made, the contents left as they are.
void TouchPages(const uchar* data, qsizetype bytes) {
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (uintptr_t(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(data) + uintptr_t(bytes)) & ~(page - 1);
    if (end <= first)
        return;
#ifdef MADV_POPULATE_WRITE
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
    for (uintptr_t at = first; at < end; at += page)
        (void)*reinterpret_cast<const volatile int*>(at);
}

class FreshPaints final : public QObject {
public:
    explicit FreshPaints(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
    }

    // The store at the window's size, its pages touched off this thread.
    void prepare() {
        QBackingStore* store = window_->backingStore();
        if (holding_ || !store || !handle_ || store->size() == window_->size())
            return;
        store->resize(window_->size());
        QPaintDevice* device = store->paintDevice();
        if (!device || device->devType() != QInternal::Image)
            return;
        // A share of the image keeps its memory while the worker reads it; the
        // worker lets it go before the window paints (a paint would copy a
        // shared image).
        QImage image = *static_cast<QImage*>(device);
        holding_ = true;
        const int round = ++round_;
        QTimer::singleShot(kHoldAtMostMs, this, [this, round] { release(round); });
        async::RunBeside(
            this,
            [image = std::move(image)]() mutable {
                TouchPages(image.constBits(), image.sizeInBytes());
                image = QImage();
                return Outcome<Nothing>::Done();
            },
            [this, round](const Outcome<Nothing>&) { release(round); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) {
            if (!handle_ && window_->windowHandle()) {
                handle_ = window_->windowHandle();
                handle_->installEventFilter(this);
            }
            prepare();
        } else if (watched == window_ && event->type() == QEvent::UpdateRequest && holding_) {
            return true; // the release paints the whole window
        } else if (watched == handle_ && event->type() == QEvent::Expose && holding_) {
            exposed_ = true;
            return true;
        }
        return false;
    }

private:
    void release(int round) {
        if (!holding_ || round != round_)
            return;
        holding_ = false;
        // The store was made here: its pixels are all to paint.
        window_->update();
        if (std::exchange(exposed_, false) && handle_ && handle_->isExposed()) {
            QExposeEvent exposure(QRegion(QRect(QPoint(), handle_->size())));
            QCoreApplication::sendEvent(handle_, &exposure);
        }
    }

    QWidget* window_;
    QPointer<QWindow> handle_;
    bool holding_ = false;
    bool exposed_ = false;
    int round_ = 0;
};

} // namespace

void PrepareFreshPaints(QWidget* window) {
    new FreshPaints(window);
}

void ResizeWithFreshPaints(QWidget* window, const QSize& size) {
    window->resize(size);
    auto* paints = dynamic_cast<FreshPaints*>(
        window->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
    if (paints)
        paints->prepare();
}

} // namespace qb
