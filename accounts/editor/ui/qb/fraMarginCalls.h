#pragma once
#include "qb/EditorSection.h"

class QPlainTextEdit;

namespace qb {

// Margin Calls (frame id 5): today's equity and futures margin calls of the
// trader, as text. Read only: no saver, no marks.
class fraMarginCalls : public EditorSection {
    Q_OBJECT
public:
    explicit fraMarginCalls(frmUserMgmt& editor);

    QPlainTextEdit* txtMargin;
    QPlainTextEdit* txtFutureMargins;

    void RunLoaders() override; // MarginCallToday
    void MarginCallToday();
};

} // namespace qb
