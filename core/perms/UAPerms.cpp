#include "qb/UAPerms.h"

#include "qb/Dialogs.h"
#include "qb/Global.h"
#include "qb/VbRuntime.h"

namespace qb {

namespace {
const QString kPermissionError = QStringLiteral("Permission Error");

void configure(ado::Connection& cn) {
    cn.setConnectionString(sProductionDB);
    cn.setConnectionTimeout(UAPerms::kConnectTimeout);
    cn.setCommandTimeout(UAPerms::kCommandTimeout);
}

// One step of a transaction operation: a failure marks the result, and the
// next step runs all the same.
template <class Action> void step(int16_t& result, Action action) {
    try {
        action();
    } catch (const std::exception&) {
        result = -1;
    }
}

ado::Command writeCommand(const ado::Connection& cn, const QString& procedure) {
    ado::Command cmd(cn);
    cmd.setCommandText(procedure);
    cmd.setCommandType(ado::adCmdStoredProc);
    cmd.setCommandTimeout(UAPerms::kCommandTimeout);
    cmd.setNamedParameters(true);
    return cmd;
}
} // namespace

UAPerms::UAPerms() {
    configure(cnPermsRead);
    configure(cnPermsWrite);
}

UAPerms::~UAPerms() {
    cnPermsRead.close();
    cnPermsWrite.close();
}

QStringList UAPerms::Values() const {
    return aValues;
}

void UAPerms::AddStaticPermission(const QString& ControlName, bool flag) {
    if (!dictStaticPerms.Exists(ControlName))
        dictStaticPerms.Add(ControlName, flag);
}

void UAPerms::OpenRead() {
    cnPermsRead.open(sProductionDB);
}

void UAPerms::RetrieveAllPrivileges() {
    ReadList(QStringLiteral("UA2_Perm_GetPrivilege"), {}, QStringLiteral("Privilege"));
}

void UAPerms::RetrieveFormObjects(const QString& formString) {
    try {
        OpenRead();
        ado::Recordset rs =
            cnPermsRead.call(QStringLiteral("UA2_Perm_GetObjectPermissions"),
                             {sAdminUser, formString, QString::fromLatin1(kApplication)});
        for (; !rs.eof(); rs.moveNext()) {
            // A name stored twice stops the load at its second row.
            dictObjectRights.Add(Trim(rs.field(QStringLiteral("ObjectName")).text()),
                                 rs.field(QStringLiteral("Rights")).value());
        }
        rs.close();
    } catch (const std::exception& error) {
        ShowDBError(error, cnPermsRead);
    }
    cnPermsRead.close();
}

bool UAPerms::ReadList(const QString& procedure, const QVariantList& args, const QString& column) {
    bool ok = true;
    try {
        OpenRead();
        ado::Recordset rs = cnPermsRead.call(procedure, args);
        aValues = QStringList{QString()};
        for (int i = 0; !rs.eof(); ++i, rs.moveNext()) {
            if (i > 0)
                aValues.append(QString());
            aValues[i] = Trim(rs.field(column).text());
        }
    } catch (const std::exception& error) {
        ShowDBError(error, cnPermsRead);
        ok = false;
    }
    cnPermsRead.close();
    return ok;
}

int16_t UAPerms::UpdateObjectPermission(const QString& userLogin, int16_t objectId,
                                        const QString& rights) {
    try {
        ado::Command cmd =
            writeCommand(cnPermsWrite, QStringLiteral("UA2_Perm_InsertObjectPermission"));
        cmd.addParameter(QStringLiteral("@Login"), ado::adVarChar, ado::adParamInput, 15,
                         sAdminUser);
        cmd.addParameter(QStringLiteral("@UserID"), ado::adVarChar, ado::adParamInput, 15,
                         userLogin);
        cmd.addParameter(QStringLiteral("@ObjectID"), ado::adInteger, ado::adParamInput, 0,
                         int(objectId));
        cmd.addParameter(QStringLiteral("@Rights"), ado::adVarChar, ado::adParamInput, 15, rights);
        cmd.execute(nullptr, ado::adExecuteNoRecords);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void UAPerms::RetrieveUserPrivileges(const QString& userLogin) {
    ReadList(QStringLiteral("UA2_GetPrivilegeByUser"), {userLogin}, QStringLiteral("Privilege"));
}

int16_t UAPerms::startTransaction() {
    int16_t result = 1;
    step(result, [this] { cnPermsWrite.open(sProductionDB); });
    step(result, [this] { cnPermsWrite.beginTrans(); });
    return result;
}

int16_t UAPerms::rollbackTransaction() {
    int16_t result = 1;
    step(result, [this] { cnPermsWrite.rollbackTrans(); });
    step(result, [this] { cnPermsWrite.close(); });
    return result;
}

int16_t UAPerms::commitTransaction() {
    int16_t result = 1;
    step(result, [this] { cnPermsWrite.commitTrans(); });
    step(result, [this] { cnPermsWrite.close(); });
    return result;
}

void UAPerms::RetrievePrivilegeObjects(const QString& privilegeName) {
    if (!ReadList(QStringLiteral("UA2_Perm_GetPrivilegeObject"), {privilegeName},
                  QStringLiteral("ObjectID"))) {
        // Queuing what the last list happens to hold would grant the wrong
        // objects and drop this privilege's: the grant must not go ahead.
        bQueueIncomplete = true;
        aValues.clear();
    }
}

void UAPerms::QueueGrantObject(int16_t objectId) {
    if (!colGrantQueue.contains(objectId))
        colGrantQueue.append(objectId);
}

void UAPerms::grantUserPrivilege(const QString& privilegeName, const QString& /*Username*/) {
    RetrievePrivilegeObjects(privilegeName);
    for (const QString& element : std::as_const(aValues)) {
        bool number = false;
        const int id = Trim(element).toInt(&number);
        if (!number)
            continue; // the empty element of a privilege without objects
        if (id < INT16_MIN || id > INT16_MAX)
            Raise(vbErrOverflow);
        QueueGrantObject(static_cast<int16_t>(id));
    }
}

int16_t UAPerms::removeAllObjects(const QString& sUser) {
    try {
        ado::Command cmd = writeCommand(cnPermsWrite, QStringLiteral("UA2_Perm_RemoveAllObjects"));
        cmd.addParameter(QStringLiteral("@Login"), ado::adVarChar, ado::adParamInput, 15,
                         sAdminUser);
        cmd.addParameter(QStringLiteral("@UserID"), ado::adVarChar, ado::adParamInput, 15, sUser);
        cmd.addParameter(QStringLiteral("@Application"), ado::adVarChar, ado::adParamInput, 50,
                         QString::fromLatin1(kApplication));
        cmd.execute(nullptr, ado::adExecuteNoRecords);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

bool UAPerms::isAllowed(const QString& sControlName) const {
    if (sControlName == QLatin1String("fraRUXA"))
        return true;
    if (dictStaticPerms.Exists(sControlName))
        return dictStaticPerms.Item(sControlName);
    if (!dictObjectRights.Exists(sControlName))
        return false;
    const QVariant right = dictObjectRights.Item(sControlName);
    if (!right.isValid() || right.isNull())
        return false;
    return right.toString().toUpper() == QLatin1String("F");
}

bool UAPerms::grantUserPrivileges(const QString& sUser) {
    const auto emptyQueue = [this] {
        colGrantQueue.clear();
        bQueueIncomplete = false;
    };
    try {
        if (bQueueIncomplete) {
            MsgBox(
                QStringLiteral(
                    "Unable to grant the permission requested. Press OK to roll back all changes"),
                vbOKOnly, kPermissionError);
            emptyQueue();
            return false;
        }
        if (startTransaction() != 1) {
            MsgBox(QStringLiteral("Cannot start transaction to change permissions"),
                   vbCritical | vbOKOnly, kPermissionError);
            emptyQueue();
            cnPermsWrite.close();
            return false;
        }
        if (removeAllObjects(sUser) != 1) {
            MsgBox(
                QStringLiteral("Cannot drop all the object for the user. Nothing will be updated"),
                vbCritical | vbOKOnly, kPermissionError);
            rollbackTransaction();
            emptyQueue();
            return false;
        }
        for (const int16_t id : std::as_const(colGrantQueue)) {
            if (UpdateObjectPermission(sUser, id, QStringLiteral("F")) != 1) {
                MsgBox(QStringLiteral("Unable to grant the permission requested. Press OK to roll "
                                      "back all changes"),
                       vbOKOnly, kPermissionError);
                emptyQueue();
                rollbackTransaction();
                return false;
            }
        }
        emptyQueue();
        if (commitTransaction() != 1) {
            MsgBox(QStringLiteral(
                       "Unable to commit the transaction. Press OK to roll back all changes"),
                   vbOKOnly, kPermissionError);
            emptyQueue();
            rollbackTransaction();
            return false;
        }
        return true;
    } catch (const std::exception& error) {
        ShowDBError(error, cnPermsWrite);
        emptyQueue();
        if (cnPermsWrite.isOpen())
            rollbackTransaction();
        return false;
    }
}

bool UAPerms::isPrivileged(const QString& privilegeName) const {
    for (const QString& value : aValues)
        if (QString::compare(value, privilegeName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace qb
