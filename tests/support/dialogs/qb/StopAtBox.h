#pragma once
#include "qb/Async.h"
#include "qb/ScriptedDialogs.h"

#include <QStringList>

namespace qb::test {

// Exit's Stop given while a box is up: while it lives, a box whose text
// begins with `text` (every box when it is empty) notes what Exit names at
// that moment and cancels it, as Exit's Stop does.
//     StopAtBox stop(dialogs, "Move position MSFT ");
//     click(...);
//     EXPECT_EQ(stop.named(), QStringList{"A move of positions to CAROL"});
class StopAtBox {
public:
    explicit StopAtBox(ScriptedDialogs& dialogs, QString text = {}) : dialogs_(dialogs) {
        dialogs_.onBox = [this, text = std::move(text)](const RecordedBox& box) {
            if (!box.text.startsWith(text))
                return;
            named_ = async::Unfinished();
            async::CancelUnfinished();
        };
    }
    ~StopAtBox() { dialogs_.onBox = nullptr; }
    StopAtBox(const StopAtBox&) = delete;
    StopAtBox& operator=(const StopAtBox&) = delete;

    // What Exit named when the box came; empty while no such box came.
    const QStringList& named() const { return named_; }

private:
    ScriptedDialogs& dialogs_;
    QStringList named_;
};

} // namespace qb::test
