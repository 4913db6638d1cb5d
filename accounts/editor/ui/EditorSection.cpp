/*
 * Describes the editor's sections and gives them their common base. A fixed table ties each frame
 * id to its names, and the constructor uses it to name and title the section. MakeSection builds a
 * section through the factory registered under its frame name. The base class keeps a reference to
 * the editor and passes session, work, rights, edit marks and load results through to it, so a
 * section must not outlive its editor.
 */
#include "qb/EditorSection.h"

#include "qb/frmUserMgmt.h"

namespace qb {

// The cast is unchecked: the widget passed in must really be a frmUserMgmt.
frmUserMgmt& SectionOwner(QWidget& editor) {
    return static_cast<frmUserMgmt&>(editor);
}

// Gives null when no factory is registered under the name. A registered factory must produce an
// EditorSection, as its result is cast without a check.
EditorSection* MakeSection(const QString& frameName, frmUserMgmt& editor) {
    const forms::PartFactory factory = forms::RegisteredPart(editor.session(), frameName);
    return factory ? static_cast<EditorSection*>(factory(editor)) : nullptr;
}

// Ids 11 and 14 do not occur, so an id is not a position in the list: id 12 stands eleventh. The
// strings are also keys elsewhere: LoadUser finds frames by names such as "fraLinks", and SaveAll
// asks for "LoadCommissions" among the loaded sections.
const QList<SectionInfo>& SectionTable() {
    static const QList<SectionInfo> table = {
        {1, "fraAccount", "Account Settings", "Account", "LoadUserInfo"},
        {2, "fraCommission", "Commissions", "Commission", "LoadCommissions"},
        {3, "fraConfiguration", "Configuration", "Configuration", "LoadConfigurations"},
        {4, "fraServers", "Servers", "Servers", "LoadQuellborneConfig"},
        {5, "fraMarginCalls", "Margin Calls", "Margin Calls", "MarginCallToday"},
        {6, "fraRates", "Rates", "Rates", "Rates"},
        {7, "fraAdjustFees", "Adjust Fees", "Adjust Fees", "LoadAdjustFee"},
        {8, "fraMarkets", "Markets", "Markets", "LoadMarkets"},
        {9, "fraFutures", "Futures", "Futures", "LoadUserFutures"},
        {10, "fraOverview", "Overview", "Overview", "LoadUserOverview"},
        {12, "fraDoneTrades", "Executing Brokers", "Executing Brokers", "LoadDoneTradeRecord"},
        {13, "fraRUXA", "RUXA", "RUXA", "LoadRUXAConfigurations"},
        {15, "fraLinks", "Links", "Links", "LoadUserLinks"},
    };
    return table;
}

// The pointer stays valid because the table is static and constant. An id not in the table, such
// as 0 or 11, gives null.
const SectionInfo* FindSection(int frameId) {
    for (const SectionInfo& info : SectionTable())
        if (info.frameId == frameId)
            return &info;
    return nullptr;
}

// Holds the same ids as SectionTable, with 10 moved to the front; a new section has to be added to
// both.
const QList<int>& TreeOrder() {
    static const QList<int> order = {10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 15};
    return order;
}

// The id must be in SectionTable, since the result of FindSection is dereferenced unchecked. The
// object name set here is what findChild uses to reach the section.
EditorSection::EditorSection(frmUserMgmt& editor, int frameId)
    : QGroupBox(&editor), editor_(editor), info_(*FindSection(frameId)) {
    setObjectName(QString::fromLatin1(info_.frameName));
    setTitle(QString::fromLatin1(info_.caption));
}

Session& EditorSection::session() const {
    return editor_.session();
}

WindowWork& EditorSection::work() const {
    return editor_.work();
}

Access EditorSection::access() const {
    return Access::Of(editor_.session());
}

// The editor keeps the handle only while a save is running, so that the save can cancel this work
// when it is stopped.
void EditorSection::noteStarted(const async::Handle& handle) {
    editor_.NoteSaveWork(handle);
}

// Rises with each LoadUser; comparing it with the value noted at the start of a read tells whether
// the answer still belongs to the trader on screen.
int EditorSection::traderGeneration() const {
    return editor_.traderGeneration();
}

void EditorSection::loadEnded() {
    editor_.SectionLoadEnded(this);
}

void EditorSection::loadDropped() {
    editor_.SectionLoadDropped(this);
}

bool EditorSection::isAllowed(const QString& name) const {
    return editor_.isAllowed(name);
}

void EditorSection::markEdited(QObject* control) const {
    editor_.MarkEdited(control);
}

} // namespace qb
