/*
 * Loads the offices, firms, traders, administrators and MPIDs from the database into program-wide
 * lists and look-ups, and answers whether a trader is among them. The lists end in one empty
 * element after the last entry, which the fill loops write into and TraderInList leaves out. A
 * successful LoadTraderList goes on to LoadAdminList. Loaders show their failures in message boxes
 * instead of throwing, and a query without rows leaves the earlier list as it was.
 */
#include "qb/Dialogs.h"
#include "qb/Global.h"
#include "qb/VbRuntime.h"

namespace qb {

QList<OfficeRecord> aOffices;
QString sOfficeTraderFilter;
QStringList aFirms;
QStringList aTraderIDs;
QStringList aTraderAccounts;
QStringList aTraderFirms;
// Holds no value until a trader query has returned rows; IsAllowedTrader refuses everyone until
// then.
std::optional<Collection> colTraders;
QStringList aAdministrators;
QStringList aMPIDs;
Dictionary<int32_t> dictMPIDColor;
Dictionary<QString> dictClearingFirmCode;
Dictionary<QString> dictClearingCodeFirm;

namespace {

// Lists other than the trader arrays count with a 16-bit index.
constexpr qsizetype kMaxShortList = 32767;

void checkShortIndex(qsizetype next) {
    // Index 32767 still passes; 32768 raises the overflow error, which ends the load that called
    // this.
    if (next > kMaxShortList)
        Raise(vbErrOverflow);
}

QString trimmed(const ado::Recordset& rs, const char* column) {
    return Trim(rs.field(QString::fromLatin1(column)).text());
}

// Stores the trimmed column of every row from index i on, keeping one empty
// element after the last entry.
void fillList(QStringList& list, qsizetype i, ado::Recordset& rs, const char* column) {
    // The list must already hold an empty element at i. Starting from [""] with i = 0, rows A and
    // B give [A, ""] and then [A, B, ""].
    for (; !rs.eof(); rs.moveNext()) {
        list[i] = trimmed(rs, column);
        checkShortIndex(i + 1);
        ++i;
        list.append(QString());
    }
}

// A loader's report: its own box, then the common error box for the same error.
void reportLoadFailure(const std::exception& error, const ado::Connection& failing,
                       const QString& where) {
    // Trapping comes first because both boxes read the current error: the first adds where the
    // load stood, the second adds the provider's errors.
    TrapError(error, failing);
    MsgBox(currentError().description() + where, vbOKOnly);
    ShowDBError();
}

} // namespace

void LoadOfficeList() {
    // Marks the step reached, for the error text only. The values are labels rather than an order
    // (16 comes before 9), so a step that moves should take its label along.
    int ln = 0;
    try {
        const QString sql =
            QStringLiteral("select o.AccountCode, o.Name, o.BrSeq from tblOffices o "
                           "where exists (select 1 from tblOfficePrivilege p "
                           "where p.AccountCode = o.AccountCode and p.adminUser = ?) "
                           "order by o.Name");
        ln = 1;
        ado::Recordset rs = cnCurrent.execute(sql, {sAdminUser});
        ln = 2;
        if (!rs.eof()) {
            ln = 3;
            // Replaced only when there are rows. The single empty element is filled by the first
            // office and another is added after each, so two offices leave three elements.
            aOffices = QList<OfficeRecord>(1);
            qsizetype i = 0;
            // The comma operator sets the label before each test, so a failure in eof itself is
            // reported as step 4.
            while (ln = 4, !rs.eof()) {
                ln = 5;
                aOffices[i].AccountCode = trimmed(rs, "AccountCode");
                ln = 6;
                aOffices[i].Name = trimmed(rs, "Name");
                ln = 7;
                aOffices[i].BrSeq = trimmed(rs, "BrSeq");
                ln = 8;
                checkShortIndex(i + 1);
                ++i;
                ln = 16;
                aOffices.resize(i + 1);
                ln = 9;
                rs.moveNext();
            }
        }
        ln = 10;
        rs.close();
        // The text carries a ? of its own: a statement that includes it must bind the
        // administrator's name at that position. It is set even when no office was found, but not
        // when the load failed.
        sOfficeTraderFilter =
            QStringLiteral(" (select TraderID from tblUser where AccountCode in "
                           "(select AccountCode from tblOfficePrivilege where adminUser = ?))");
    } catch (const std::exception& error) {
        reportLoadFailure(error, cnCurrent,
                          QStringLiteral(" in office list ln=") + QString::number(ln));
    }
}

void LoadFirmList() {
    try {
        ado::Recordset rs = cnBackup.execute(QStringLiteral("UAd_LoadFirmsfromOffices"));
        if (!rs.eof()) {
            // Element 0 is the fixed choice and element 1 the empty one that fillList starts from;
            // a single firm X gives ["All Firms", X, ""].
            aFirms = QStringList{QStringLiteral("All Firms"), QString()};
            fillList(aFirms, 1, rs, "Firm");
        }
        rs.close();
    } catch (const std::exception& error) {
        reportLoadFailure(error, cnBackup, QStringLiteral(" in firm list ln=0"));
    }
}

namespace {
// A column's text with its blanks trimmed; NULL raises Invalid use of Null as
// the field's text does.
QString trimmedCell(const ado::Rows& rows, long row, int column) {
    if (rows.isNull(row, column))
        Raise(vbErrInvalidNull);
    return Trim(rows.text(row, column));
}
} // namespace

void LoadTraderList() {
    int ln = 0;
    QString lastTrader;
    try {
        const QString sql =
            QStringLiteral("select TraderId, AccountCode, Firm from tblUser where AccountCode in "
                           "(select AccountCode from tblOfficePrivilege where adminUser = ?) "
                           "order by TraderId");
        ln = 1;
        ado::Recordset rs = cnCurrent.execute(sql, {sAdminUser});
        ln = 2;
        // The rows are read where the data layer holds them: one text per cell
        // and no cursor steps, so 10^5 traders load in about the query's time.
        const ado::Rows rows = rs.rows();
        const long count = rows.rowCount();
        // Without rows the arrays and colTraders all keep their earlier contents, and the
        // administrators are still loaded.
        if (count > 0) {
            const int idColumn = rows.columnIndex(QStringLiteral("TraderID"));
            const int accountColumn = rows.columnIndex(QStringLiteral("AccountCode"));
            const int firmColumn = rows.columnIndex(QStringLiteral("Firm"));
            ln = 3;
            aTraderIDs = QStringList();
            // One more than the row count, for the empty element at the end.
            aTraderIDs.reserve(count + 1);
            ln = 4;
            aTraderAccounts = QStringList();
            aTraderAccounts.reserve(count + 1);
            ln = 41;
            aTraderFirms = QStringList();
            aTraderFirms.reserve(count + 1);
            // Starts from an empty collection; on a second load the earlier ids would otherwise be
            // refused as duplicates.
            colTraders.emplace();
            colTraders->Reserve(count);
            for (long row = 0; row < count; ++row) {
                ln = 51;
                // Declared outside the try block so that the outer handler can name the trader at
                // which the load stopped.
                lastTrader = trimmedCell(rows, row, idColumn);
                ln = 61;
                try {
                    // Done before anything is appended, so a refused id leaves no trace in the
                    // three arrays.
                    colTraders->Add(lastTrader, lastTrader);
                } catch (const RuntimeError& duplicate) {
                    // An id that differs from an earlier one only in letter case
                    // is left out; the rest of the list still loads.
                    reportLoadFailure(duplicate, cnCurrent,
                                      QStringLiteral(" in traderlist ln=61 Trader ") + lastTrader);
                    continue;
                }
                ln = 7;
                QString account = trimmedCell(rows, row, accountColumn);
                ln = 71;
                // A NULL firm becomes an empty text, whereas a NULL id or account raises and ends
                // the load.
                QString firm =
                    rows.isNull(row, firmColumn) ? QString() : Trim(rows.text(row, firmColumn));
                ln = 8;
                // The three arrays are parallel: the same index means the same trader. The cells
                // are read above, before the first append, so a NULL that raises cannot leave one
                // array longer than another.
                aTraderIDs.append(lastTrader);
                aTraderAccounts.append(std::move(account));
                aTraderFirms.append(std::move(firm));
            }
            // One empty element after the last entry.
            aTraderIDs.append(QString());
            aTraderAccounts.append(QString());
            aTraderFirms.append(QString());
        }
        ln = 10;
        rs.close();
    } catch (const std::exception& error) {
        reportLoadFailure(error, cnCurrent,
                          QStringLiteral(" in traderlist ln=") + QString::number(ln) +
                              QStringLiteral(" Trader ") + lastTrader);
        // The administrators are not loaded after a failed trader load.
        return;
    }
    LoadAdminList();
}

void LoadAdminList() {
    try {
        ado::Recordset rs = cnCurrent.execute(
            QStringLiteral("SELECT adminUser FROM tblAdministrator ORDER BY adminUser "));
        if (!rs.eof()) {
            // The one empty element that fillList needs at index 0.
            aAdministrators = QStringList(1);
            fillList(aAdministrators, 0, rs, "adminUser");
        }
        rs.close();
    } catch (const std::exception& error) {
        TrapError(error, cnCurrent);
        MsgBox(QStringLiteral("Wrong\r\n") + QString::number(currentError().number()) +
                   QStringLiteral("\r\n") + currentError().description(),
               vbOKOnly + vbCritical);
    }
}

void LoadMPIDList() {
    try {
        ado::Command command(cnBackup);
        command.setCommandText(QStringLiteral("UA_GetValidMPIDList"));
        command.setCommandType(ado::adCmdStoredProc);
        command.setCommandTimeout(500);
        ado::Recordset rs = command.execute();
        if (!rs.eof()) {
            aMPIDs = QStringList(1);
            for (; !rs.eof(); rs.moveNext()) {
                const QString mpid = trimmed(rs, "MPID");
                const QString clearingFirm = trimmed(rs, "ClearingFirm");
                const QString clearingCode = trimmed(rs, "ClearingCode");
                // An MPID can come on several rows; the colour of its first row is kept and the
                // later ones are not parsed.
                if (!dictMPIDColor.Exists(mpid)) {
                    const ado::Field color = rs.field(QStringLiteral("Color"));
                    dictMPIDColor.Add(mpid, ParseRGB(color.isNull() ? QString() : color.text()));
                    checkShortIndex(aMPIDs.size());
                    aMPIDs.append(QString());
                    // The list ends in an empty element, so the new one is added behind it and the
                    // former last is filled: ["", ""] becomes [mpid, ""].
                    aMPIDs[aMPIDs.size() - 2] = mpid;
                }
                // A firm keeps the code of its first row. If firms F1 and F2 both have code 12,
                // dictClearingFirmCode holds both, while dictClearingCodeFirm gives F1 for 12.
                if (!dictClearingFirmCode.Exists(clearingFirm)) {
                    dictClearingFirmCode.Add(clearingFirm, clearingCode);
                    if (dictClearingCodeFirm.Exists(clearingCode)) {
                        // A second firm with the same code: the code keeps its
                        // first firm, and the load goes on.
                        reportLoadFailure(VbRuntimeError(vbErrDuplicateKey), cnBackup,
                                          QStringLiteral(" in firmlist ln=0"));
                    } else {
                        dictClearingCodeFirm.Add(clearingCode, clearingFirm);
                    }
                }
            }
        }
        rs.close();
    } catch (const std::exception& error) {
        reportLoadFailure(error, cnBackup, QStringLiteral(" in firmlist ln=0"));
        return;
    }
    // Reached only after a complete load. aMPIDs and dictClearingCodeFirm are not sorted and stay
    // in the order of the rows.
    SortDictionary(dictMPIDColor);
    SortDictionary(dictClearingFirmCode);
}

bool IsAllowedTrader(const QString& id) {
    // Blanks around the id and its letter case do not matter here, unlike in TraderInList: with
    // ABC loaded, " abc " is allowed but not found there.
    const QString trader = Trim(id);
    if (trader.isEmpty() || !colTraders)
        return false;
    return colTraders->Contains(trader);
}

bool TraderInList(const QString& id) {
    // Compares exactly and walks the array, so its cost grows with the list. Stopping one short
    // keeps the empty last element from matching an empty id.
    for (qsizetype i = 0; i + 1 < aTraderIDs.size(); ++i)
        if (aTraderIDs[i] == id)
            return true;
    return false;
}

int32_t ParseRGB(const QString& text) {
    try {
        if (text.startsWith(QStringLiteral("RGB(")) && text.endsWith(QLatin1Char(')')) &&
            text.size() >= 5) {
            // Takes off the 4 characters in front and the closing bracket: "RGB(255,128,0)" has 14
            // characters, so the 9 of "255,128,0" remain.
            const QString inner = text.mid(4, text.size() - 5);
            const qsizetype first = inner.indexOf(QLatin1Char(','));
            if (first < 0)
                return 0;
            const QString rest = inner.mid(first + 1);
            const qsizetype second = rest.indexOf(QLatin1Char(','));
            if (second < 0)
                return 0;
            auto component = [](const QString& part) {
                // Values above 255 are lowered to it, so 300 counts as 255; a negative one raises,
                // which the handler below turns into an error box and the result 0.
                const int32_t value = CLng(part);
                if (value < 0)
                    Raise(vbErrInvalidCall);
                return std::min(value, 255);
            };
            const int32_t red = component(inner.left(first));
            const int32_t green = component(rest.left(second));
            const int32_t blue = component(rest.mid(second + 1));
            // Red is the lowest byte, then green, then blue: 255,128,0 gives 255 + 256 * 128 + 0 =
            // 33023.
            return red + 256 * green + 65536 * blue;
        }
        // A text not in the RGB(...) form is taken as the colour number itself.
        return CLng(text);
    } catch (const std::exception& error) {
        TrapError(error, cnCurrent);
        ShowDBError();
        return 0;
    }
}

} // namespace qb
