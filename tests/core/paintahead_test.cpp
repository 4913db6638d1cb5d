// A window whose backing store's pages are made ready off the GUI thread
// still paints all of its store: when first shown and when it resizes itself.
#include "qb/PaintAhead.h"

#include <QBackingStore>
#include <QImage>
#include <QResizeEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qb;

namespace {

QPalette filled(Qt::GlobalColor colour) {
    QPalette palette;
    palette.setColor(QPalette::Window, colour);
    return palette;
}

// Blue, with a red square in its bottom right corner.
class Coloured : public QWidget {
public:
    Coloured() {
        setAutoFillBackground(true);
        setPalette(filled(Qt::blue));
        corner_ = new QWidget(this);
        corner_->setAutoFillBackground(true);
        corner_->setPalette(filled(Qt::red));
        resize(400, 300);
    }
    // The store holds the whole window as painted at its present size.
    bool paintedWhole() const {
        QBackingStore* store = backingStore();
        if (!store || store->size() != size())
            return false;
        const QImage image = static_cast<QImage*>(store->paintDevice())->copy();
        const QPoint last(image.width() - 1, image.height() - 1);
        return image.pixelColor(0, 0) == QColor(Qt::blue) &&
               image.pixelColor(last) == QColor(Qt::red) &&
               image.pixelColor(last.x(), 0) == QColor(Qt::blue);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        corner_->setGeometry(QRect(QPoint(width() - 20, height() - 20), QSize(20, 20)));
        QWidget::resizeEvent(event);
    }

private:
    QWidget* corner_;
};

} // namespace

TEST(FreshPaintsTest, TheWindowPaintsItsWholeStoreWhenShownAndWhenItResizesItself) {
    Coloured window;
    PrepareFreshPaints(&window);
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.paintedWhole(); }, 5000));

    ResizeWithFreshPaints(&window, QSize(900, 700));
    EXPECT_EQ(window.size(), QSize(900, 700));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.paintedWhole(); }, 5000));

    window.hide(); // shown again at the same size, from the store it has
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.paintedWhole(); }, 5000));
}
