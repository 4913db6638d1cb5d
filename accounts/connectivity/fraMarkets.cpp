#include "qb/fraMarkets.h"

#include "qb/frmUserMgmt.h"

#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

fraMarkets::fraMarkets(frmUserMgmt& editor) : EditorSection(editor, 8) {
    lvMarkets = named<QTreeWidget>("lvMarkets");
    lvClass = named<QTreeWidget>("lvClass");
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(lvMarkets);
    rows->addWidget(lvClass);
    editor.RegisterSaver(QStringLiteral("lvMarkets"), [this] {
        SaveMarkets();
        return true;
    });
    editor.RegisterSaver(QStringLiteral("lvClass"), [this] {
        SaveTraderClassification();
        return true;
    });
}

void fraMarkets::RunLoaders() {
    LoadMarkets(editor().msUser);
    LoadTraderClassification();
}

void fraMarkets::LoadMarkets(const QString&) {}

void fraMarkets::LoadTraderClassification() {}

void fraMarkets::SaveMarkets() {
    // Writes nothing yet; once it saves, it clears the list's marks.
}

void fraMarkets::SaveTraderClassification() {
    // Writes nothing yet; once it saves, it clears the list's marks.
}

} // namespace qb
