// The reference data calls that read a list row by row, on a fresh trading
// database: a row that cannot be read (or a call that fails) ends the read,
// and the rows before it come back with the error.
#include "qb/FirmConfigCalls.h"
#include "qb/SymbolCalls.h"
#include "qbtest/TestDatabase.h"

#include <gtest/gtest.h>

using namespace qb;

namespace {

class RefdataCallsTest : public qbtest::DatabaseTest {};

// The first texts of the rows read, and the number of the error that ended
// the read (0: none).
struct Read {
    QStringList rows;
    int32_t error = 0;
};

template <class Row, class Text> Read Taken(const RowsSoFar<Row>& read, Text text) {
    Read taken;
    for (const Row& row : read.rows)
        taken.rows << text(row);
    taken.error = read.error ? read.error->number() : 0;
    return taken;
}

QString Itself(const QString& text) {
    return text;
}

} // namespace

TEST_F(RefdataCallsTest, AListReadEndsAtABadRowKeepingTheRowsBeforeIt) {
    const struct {
        const char* what;
        const char* procedure; // replaced by one answering a NULL in its second row
        std::function<Read(ado::Connection&)> read;
    } cases[] = {
        {"common data",
         "create or replace function UA_GetGlobalConfiguration() returns table (UserKey varchar, "
         "UserValue varchar) language sql as $$ values ('A', '1'), ('B', null), ('C', '3') $$",
         [](ado::Connection& cn) {
             return Taken(CommonDataPairs(cn), [](const CommonDataPair& pair) { return pair.key; });
         }},
        {"contacts",
         "create or replace function usp_UAD_GetContacts() returns table (Contact varchar) "
         "language sql as $$ values ('ABBOT'), (null), ('CINDER') $$",
         [](ado::Connection& cn) { return Taken(ContactIds(cn), Itself); }},
        {"futures types",
         "create or replace function UAD_GetFutTypes(out return_value integer, out rs1 refcursor) "
         "language plpgsql as $$ begin open rs1 for select * from (values ('ES'), (null), ('NQ')) "
         "v (\"FutType\"); return_value := 0; end $$",
         [](ado::Connection& cn) { return Taken(FutTypes(cn), Itself); }},
        {"gateway servers",
         "create or replace function UA_Gateway_GetListOfValidServers() returns table (Name "
         "varchar, IP varchar, port integer, ServerId integer) language sql as $$ values ('Q1', "
         "'127.0.0.1', 1, 1), ('Q2', null, 2, 2), ('Q3', '127.0.0.3', 3, 3) $$",
         [](ado::Connection& cn) {
             return Taken(gateways::ValidServers(cn),
                          [](const gateways::Server& server) { return server.name; });
         }},
        {"IPOs",
         "create or replace function UAD_GetIPOList() returns table (IPOSymbol varchar, IPODate "
         "timestamp) language sql as $$ values ('AAA', '2026-01-02'::timestamp), (null, "
         "'2026-01-03'), ('CCC', '2026-01-04') $$",
         [](ado::Connection& cn) {
             return Taken(IpoList(cn), [](const IpoEntry& entry) { return entry.symbol; });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(QString::fromLatin1(c.procedure));
        const Read read = c.read(cn());
        EXPECT_EQ(read.rows.size(), 1) << read.rows.join(',').toStdString();
        EXPECT_EQ(read.error, ado::err::InvalidUseOfNull);
    }
}

TEST_F(RefdataCallsTest, AFailingCallComesBackWithoutRowsAndWithItsError) {
    db().exec("insert into tblContacts (Contact) values ('ABBOT')");
    EXPECT_EQ(Taken(ContactIds(cn()), Itself).rows, QStringList{"ABBOT"});
    db().exec("drop function usp_UAD_GetContacts()");
    const RowsSoFar<QString> failed = ContactIds(cn());
    EXPECT_TRUE(failed.rows.isEmpty());
    ASSERT_TRUE(failed.error.has_value());
    EXPECT_NE(failed.error->number(), 0);
}
