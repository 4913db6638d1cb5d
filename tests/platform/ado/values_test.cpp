// What each type of column reads as, value and text, through a recordset's
// fields and through Rows, in a zone with daylight saving time.
#include "Failure.h"
#include "ado/Ado.h"
#include "qbtest/TestDatabase.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>

using namespace ado;

namespace {

// The process's local zone for one test.
class LocalZone {
public:
    explicit LocalZone(const char* zone)
        : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone() {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray old_;
    bool had_;
};

// A value as "type content", with a date and time's offset from UTC.
QString describe(const QVariant& v) {
    if (!v.isValid())
        return "null";
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? "bool true" : "bool false";
    case QMetaType::Int:
        return "int " + QString::number(v.toInt());
    case QMetaType::LongLong:
        return "qlonglong " + QString::number(v.toLongLong());
    case QMetaType::Float:
        return "float " + QString::number(double(v.toFloat()), 'g', 9);
    case QMetaType::Double: // with the sign of a zero
        return QString("double ") + (std::signbit(v.toDouble()) && v.toDouble() == 0 ? "-" : "") +
               QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QString:
        return "QString " + v.toString();
    case QMetaType::QDate:
        return "QDate " + v.toDate().toString("yyyy-MM-dd");
    case QMetaType::QTime:
        return "QTime " + v.toTime().toString("HH:mm:ss.zzz");
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return "QDateTime " + dt.toString("yyyy-MM-dd HH:mm:ss.zzz ") +
               QString::number(dt.offsetFromUtc());
    }
    default:
        if (v.metaType() == QMetaType::fromType<qb::Currency>())
            return "Currency " + v.value<qb::Currency>().toText();
        return QString("other ") + v.typeName();
    }
}

struct Cell {
    const char* sql;   // an expression of the select list
    const char* value; // describe(value())
    const char* text;  // Field::text(); nullptr: NULL (error 94)
};

// The local zone is New York's; the server writes times with zone in
// Kathmandu's (+05:45). Daylight saving time began on 2026-03-08 at 2:00
// (07:00 UTC) and ended on 2026-11-01 at 2:00 (06:00 UTC).
const std::vector<Cell> kCells = {
    {"null::int", "null", nullptr},
    {"0::int", "int 0", "0"},
    {"(-2147483647 - 1)::int", "int -2147483648", "-2147483648"},
    {"2147483647::int", "int 2147483647", "2147483647"},
    {"(-32768)::int2", "int -32768", "-32768"},
    {"3000000000::int8", "qlonglong 3000000000", "3000000000"},
    {"(-9223372036854775807 - 1)::int8", "qlonglong -9223372036854775808", "-9223372036854775808"},
    {"null::int8", "null", nullptr},
    // A numeric of up to 4 decimals is an exact amount, every digit in its text.
    {"12::numeric", "Currency 12.0000", "12"},
    {"12.5::numeric(10, 1)", "Currency 12.5000", "12.5"},
    {"12.50::numeric(10, 2)", "Currency 12.5000", "12.5"},
    {"(-0.125)::numeric(10, 3)", "Currency -0.1250", "-0.125"},
    {"(-1234.5678)::numeric(12, 4)", "Currency -1234.5678", "-1234.5678"},
    {"3.0000::numeric(12, 4)", "Currency 3.0000", "3"},
    {"0.0000::numeric(12, 4)", "Currency 0.0000", "0"},
    {"0.0001::numeric(12, 4)", "Currency 0.0001", "0.0001"},
    {"1.005::numeric(19, 4)", "Currency 1.0050", "1.005"},
    {"(-922337203685477.5808)::numeric(19, 4)", "Currency -922337203685477.5808",
     "-922337203685477.5808"},
    {"123456789012.3456::numeric(19, 4)", "Currency 123456789012.3456", "123456789012.3456"},
    // Beyond 4 decimals, or beyond the range of an amount, its exact digits:
    // a column's declared scale decides, so one column gives one type.
    {"2.50000000::numeric", "QString 2.5", "2.5"},
    {"1.25::numeric(20, 10)", "QString 1.25", "1.25"},
    {"1.00005::numeric(20, 10)", "QString 1.00005", "1.00005"},
    {"3::numeric(20, 10)", "QString 3", "3"},
    {"922337203685477.5808::numeric", "QString 922337203685477.5808", "922337203685477.5808"},
    {"0.00001::numeric", "QString 0.00001", "0.00001"},
    {"(-0.00012)::numeric", "QString -0.00012", "-0.00012"},
    {"1000.0000::numeric(12, 4)", "Currency 1000.0000", "1000"},
    {"0.000123456789012345::numeric", "QString 0.000123456789012345", "0.000123456789012345"},
    {"(-0.00001234)::numeric", "QString -0.00001234", "-0.00001234"},
    {"100000000000000::numeric", "Currency 100000000000000.0000", "100000000000000"},
    {"123456789012345::numeric", "Currency 123456789012345.0000", "123456789012345"},
    {"1234567890123456::numeric", "QString 1234567890123456", "1234567890123456"},
    {"99999999999999.9999::numeric(18, 4)", "Currency 99999999999999.9999", "99999999999999.9999"},
    {"0.1234567890123456789::numeric", "QString 0.1234567890123456789", "0.1234567890123456789"},
    {"12345678901234567890123::numeric", "QString 12345678901234567890123",
     "12345678901234567890123"},
    {"'NaN'::numeric", "QString NaN", "NaN"},
    {"'Infinity'::numeric", "QString Infinity", "Infinity"},
    {"'-Infinity'::numeric", "QString -Infinity", "-Infinity"},
    {"null::numeric", "null", nullptr},
    {"2.5::float8", "double 2.5", "2.5"},
    {"(-0.1)::float8", "double -0.10000000000000001", "-0.1"},
    {"'-0'::float8", "double -0", "0"},
    {"1e20::float8", "double 1e+20", "1E+20"},
    {"1.5e-7::float8", "double 1.4999999999999999e-07", "1.5E-07"},
    {"(1 / 3.0)::float8", "double 0.33333333333333331", "0.333333333333333"},
    {"0.07000000000000001::float8", "double 0.070000000000000007", "0.07"},
    {"123456789012345.67::float8", "double 123456789012345.67", "123456789012346"},
    {"1e15::float8", "double 1000000000000000", "1E+15"},
    {"999999999999999.9::float8", "double 999999999999999.88", "1E+15"},
    {"0.0001::float8", "double 0.0001", "0.0001"},
    {"1.7976931348623157e308::float8", "double 1.7976931348623157e+308", "1.79769313486232E+308"},
    {"5e-324::float8", "double 4.9406564584124654e-324", "4.94065645841247E-324"},
    {"'NaN'::float8", "double nan", "nan"},
    {"'-Infinity'::float8", "double -inf", "-inf"},
    {"null::float8", "null", nullptr},
    {"1.25::float4", "float 1.25", "1.25"},
    {"'TRD1'::text", "QString TRD1", "TRD1"},
    {"''::text", "QString ", ""},
    {"'Zürich  '::varchar(20)", "QString Zürich  ", "Zürich  "},
    {"'ab'::char(4)", "QString ab  ", "ab  "},
    {"null::varchar", "null", nullptr},
    {"true", "bool true", "True"},
    {"false", "bool false", "False"},
    {"null::bool", "null", nullptr},
    {"date '2026-03-08'", "QDate 2026-03-08", "3/8/2026"},
    {"date '1969-12-31'", "QDate 1969-12-31", "12/31/1969"},
    {"date '1899-12-30'", "QDate 1899-12-30", "12:00:00 AM"},
    {"date '0099-01-01'", "QDate 0099-01-01", "1/1/0099"},
    {"date '0044-03-15 BC'", "QString 0044-03-15 BC", "0044-03-15 BC"},
    {"'infinity'::date", "QString infinity", "infinity"},
    {"'-infinity'::date", "QString -infinity", "-infinity"},
    {"null::date", "null", nullptr},
    {"time '09:30:15.25'", "QTime 09:30:15.250", "9:30:15 AM"},
    {"time '00:00'", "QTime 00:00:00.000", "12:00:00 AM"},
    {"timestamp '2026-03-01 21:05:09'", "QDateTime 2026-03-01 21:05:09.000 -18000",
     "3/1/2026 9:05:09 PM"},
    {"timestamp '2026-03-01 00:00:00'", "QDateTime 2026-03-01 00:00:00.000 -18000", "3/1/2026"},
    {"timestamp '2026-03-01 12:00:00.5'", "QDateTime 2026-03-01 12:00:00.500 -18000",
     "3/1/2026 12:00:00 PM"},
    {"timestamp '2026-03-01 00:00:00.999999'", "QDateTime 2026-03-01 00:00:00.999 -18000",
     "3/1/2026 12:00:00 AM"},
    {"timestamp '2026-03-08 01:59:59'", "QDateTime 2026-03-08 01:59:59.000 -18000",
     "3/8/2026 1:59:59 AM"},
    {"timestamp '2026-03-08 02:30:00'", "QString 2026-03-08 02:30:00", "2026-03-08 02:30:00"},
    {"timestamp '2026-03-08 03:00:00'", "QDateTime 2026-03-08 03:00:00.000 -14400",
     "3/8/2026 3:00:00 AM"},
    {"timestamp '2026-11-01 00:59:59'", "QDateTime 2026-11-01 00:59:59.000 -14400",
     "11/1/2026 12:59:59 AM"},
    {"timestamp '2026-11-01 01:30:00'", "QDateTime 2026-11-01 01:30:00.000 -14400",
     "11/1/2026 1:30:00 AM"},
    {"timestamp '2026-11-01 02:00:00'", "QDateTime 2026-11-01 02:00:00.000 -18000",
     "11/1/2026 2:00:00 AM"},
    {"timestamp '1899-12-30 00:00:00'", "QDateTime 1899-12-30 00:00:00.000 -18000", "12:00:00 AM"},
    {"timestamp '1899-12-30 09:00:00'", "QDateTime 1899-12-30 09:00:00.000 -18000", "9:00:00 AM"},
    {"timestamp '1960-02-29 23:59:59.999'", "QDateTime 1960-02-29 23:59:59.999 -18000",
     "2/29/1960 11:59:59 PM"},
    {"timestamp '1850-06-01 10:00:00'", "QDateTime 1850-06-01 10:00:00.000 -17762",
     "6/1/1850 10:00:00 AM"},
    {"timestamp '10000-01-01 00:00:00'", "QString 10000-01-01 00:00:00", "10000-01-01 00:00:00"},
    {"'infinity'::timestamp", "QString infinity", "infinity"},
    {"'-infinity'::timestamp", "QString -infinity", "-infinity"},
    {"timestamp '0044-03-15 12:00:00 BC'", "QString 0044-03-15 12:00:00 BC",
     "0044-03-15 12:00:00 BC"},
    {"null::timestamp", "null", nullptr},
    {"timestamptz '2026-03-08 06:59:59.5+00'", "QDateTime 2026-03-08 01:59:59.500 -18000",
     "3/8/2026 1:59:59 AM"},
    {"timestamptz '2026-03-08 07:00:00+00'", "QDateTime 2026-03-08 03:00:00.000 -14400",
     "3/8/2026 3:00:00 AM"},
    {"timestamptz '2026-11-01 05:30:00+00'", "QDateTime 2026-11-01 01:30:00.000 -14400",
     "11/1/2026 1:30:00 AM"},
    {"timestamptz '2026-11-01 06:30:00+00'", "QDateTime 2026-11-01 01:30:00.000 -18000",
     "11/1/2026 1:30:00 AM"},
    {"timestamptz '2026-03-01 05:00:00+00'", "QDateTime 2026-03-01 00:00:00.000 -18000",
     "3/1/2026"},
    {"timestamptz '1969-07-20 20:17:40+00'", "QDateTime 1969-07-20 16:17:40.000 -14400",
     "7/20/1969 4:17:40 PM"},
    {"timestamptz '1899-12-30 05:00:00+00'", "QDateTime 1899-12-30 00:00:00.000 -18000",
     "12:00:00 AM"},
    {"timestamptz '0044-03-15 12:00:00+00 BC'", "QString 0044-03-15 17:41:16+05:41:16 BC",
     "0044-03-15 17:41:16+05:41:16 BC"},
    {"'infinity'::timestamptz", "QString infinity", "infinity"},
    {"null::timestamptz", "null", nullptr},
    {"interval '1 day 02:00'", "QString 1 day 02:00:00", "1 day 02:00:00"},
};

class Values : public qbtest::DatabaseTest {};

} // namespace

TEST_F(Values, EachTypeReadsAsItsValueAndItsText) {
    LocalZone newYork("America/New_York");
    cn().execute("set timezone to 'Asia/Kathmandu'");
    QStringList select;
    for (const Cell& c : kCells)
        select << QString::fromUtf8(c.sql);
    Recordset rs = cn().execute("select " + select.join(", "));
    const Rows rows = rs.rows();
    ASSERT_EQ(rs.fieldCount(), int(kCells.size()));
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const Cell& c = kCells[i];
        SCOPED_TRACE(c.sql);
        const Field f = rs.field(i);
        EXPECT_EQ(describe(f.value()).toStdString(), c.value);
        EXPECT_EQ(describe(rows.value(0, i)).toStdString(), c.value);
        if (c.text) {
            EXPECT_EQ(f.text().toStdString(), c.text);
            EXPECT_EQ(rows.text(0, i).toStdString(), c.text);
        } else {
            EXPECT_EQ(failure([&] { f.text(); }).number(), err::InvalidUseOfNull);
            EXPECT_EQ(rows.text(0, i).toStdString(), "");
        }
        QDate date;
        QTime time;
        if (rows.localDateTime(0, i, &date, &time)) {
            EXPECT_EQ(f.value().toDateTime().date(), date);
            EXPECT_EQ(f.value().toDateTime().time(), time);
        }
    }
}

namespace {

// What the system makes of a local date and time, or of an instant, asked for
// each value: the date, time and offset a value must carry, and its text.
QString generalDate(const QDateTime& dt) {
    const QLocale c = QLocale::c();
    QString out;
    if (dt.date() != QDate(1899, 12, 30))
        out = c.toString(dt.date(), "M/d/yyyy");
    if (dt.time() != QTime(0, 0) || out.isEmpty())
        out += (out.isEmpty() ? "" : " ") + c.toString(dt.time(), "h:mm:ss AP");
    return out;
}

// "2018-03-11 02:30:00" as local time, or "2018-03-11 02:30:00-03:30[:52]"
// as an instant.
QString systemReading(const QString& serverText, bool withZone) {
    const QDate date = QDate::fromString(serverText.left(10), Qt::ISODate);
    const QTime time = QTime::fromString(serverText.mid(11, 8), "HH:mm:ss");
    QDateTime dt(date, time);
    if (withZone) {
        const QStringList parts = serverText.mid(20).split(':');
        int offset = 0, unit = 3600;
        for (const QString& part : parts) {
            offset += part.toInt() * unit;
            unit /= 60;
        }
        dt = QDateTime(date, time, QTimeZone(serverText.at(19) == '-' ? -offset : offset))
                 .toLocalTime();
    }
    if (!dt.isValid())
        return "QString " + serverText + " / " + serverText;
    return describe(dt) + " / " + generalDate(dt);
}

// A local time in an hour that the clocks repeat reads as either instant:
// the system's reading of the same clock, and the value an instant showing it.
bool isRepeatedClock(const QVariant& value, const QString& systemRead) {
    const QDateTime dt = value.toDateTime();
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(dt.toMSecsSinceEpoch()).toLocalTime();
    return value.metaType().id() == QMetaType::QDateTime && describe(instant) == describe(dt) &&
           systemRead.startsWith(dt.toString("'QDateTime 'yyyy-MM-dd HH:mm:ss.zzz "));
}

} // namespace

// Every 30 minutes of 2018 and of the days around the one Samoa skipped, and
// a stride of odd length over three centuries, in zones that move their
// clocks by an hour, by half an hour, at midnight, or back in winter; each
// zone's rows are read after the zone was set, as a new result notices it.
TEST_F(Values, TimesReadAsTheSystemReadsEachOneInAnyZone) {
    cn().execute("set timezone to 'America/St_Johns'"); // -03:30, and -02:30 in summer
    for (const char* zone : {"America/New_York", "Australia/Lord_Howe", "America/Sao_Paulo",
                             "Europe/Dublin", "Pacific/Apia", "Asia/Kolkata"}) {
        SCOPED_TRACE(zone);
        LocalZone local(zone);
        const Rows rows =
            cn().execute("select t, t::timestamp from (select generate_series(timestamptz "
                         "'2018-01-01 00:00+00', '2018-12-31', interval '30 min') as t union all "
                         "select generate_series(timestamptz '2011-12-28', '2012-01-01', "
                         "interval '30 min') union all select timestamptz '1850-01-01 00:00+00' "
                         "+ n * interval '9 days 4 hours 17 minutes 29 seconds' from "
                         "generate_series(0, 6000) n) s")
                .rows();
        QStringList wrong;
        for (long row = 0; row < rows.rowCount() && wrong.size() < 5; ++row)
            for (int column : {0, 1}) {
                const QString server = QString::fromUtf8(rows.bytes(row, column).toByteArray());
                const QVariant value = rows.value(row, column);
                const QString read = describe(value) + " / " + rows.text(row, column);
                const QString expected = systemReading(server, column == 0);
                if (read != expected && !(isRepeatedClock(value, expected) &&
                                          read.section(" / ", 1) == expected.section(" / ", 1)))
                    wrong << server + ": " + read + " against " + expected;
            }
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join("\n").toStdString();
    }
}

namespace {
// A numeric's digits as the server sent them, without the zeros that pad
// them to the scale.
QString withoutPaddingZeros(QByteArrayView server) {
    QString digits = QString::fromLatin1(server.toByteArray());
    if (digits.contains('.')) {
        while (digits.endsWith('0'))
            digits.chop(1);
        if (digits.endsWith('.'))
            digits.chop(1);
    }
    return digits;
}
} // namespace

// Doubles of every size, numerics of many digits, halves of the last digit
// shown and numbers beyond a double: each text is its value's general form,
// an amount's every digit, a wider numeric's own digits exactly.
TEST_F(Values, NumberTextsAreTheGeneralFormOfTheirValues) {
    cn().execute("select setseed(0.25)");
    const Rows rows = cn().execute("select (random() - 0.5) * 10 ^ (n % 44 - 22), "
                                   "n::numeric / 7 * 10::numeric ^ (n % 36 - 18), "
                                   "((random() - 0.5) * 10 ^ (n % 20 - 10))::float4, "
                                   "(1e14 + n)::float8 + 0.5, (1e15 + n * 10 + 5)::float8, "
                                   "10::numeric ^ (n % 40 + 290) from generate_series(1, 20000) n")
                          .rows();
    QStringList wrong;
    for (long row = 0; row < rows.rowCount() && wrong.size() < 5; ++row)
        for (int column = 0; column < rows.columnCount(); ++column) {
            const QVariant v = rows.value(row, column);
            const QString expected = v.metaType() == QMetaType::fromType<qb::Currency>()
                                         ? v.value<qb::Currency>().toShortText()
                                     : v.metaType().id() == QMetaType::QString
                                         ? withoutPaddingZeros(rows.bytes(row, column))
                                     : v.metaType().id() == QMetaType::Float
                                         ? QString::number(double(v.toFloat()), 'g', 7)
                                         : QString::number(v.toDouble(), 'g', 15)
                                               .replace("e+", "E+")
                                               .replace("e-", "E-");
            if (rows.text(row, column) != expected)
                wrong << QString::fromUtf8(rows.bytes(row, column).toByteArray()) + ": " +
                             rows.text(row, column) + " against " + expected;
        }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join("\n").toStdString();
}

// One column gives one type whatever its values: a 4-decimal money column
// always amounts, a numeric(20,10) always its exact digits (1.25 as 1.00005),
// read by value, by text and as an output of a procedure alike.
TEST_F(Values, ANumericColumnIsTypedByItsScaleNotByEachValue) {
    db().exec("create table scaled (money qb_money, rate numeric(20, 10)); "
              "insert into scaled values (1.25, 1.25), (1.00005, 1.00005), (3, 3); "
              "create function scaled_rate(out return_value integer, out rate numeric(20, 10), "
              "out money qb_money) language sql as "
              "'select 0, 1.00005::numeric(20, 10), 2.5::qb_money'");
    const Rows rows = cn().execute("select money, rate from scaled").rows();
    QStringList read;
    for (long row = 0; row < rows.rowCount(); ++row)
        read << describe(rows.value(row, 0)) + " " + describe(rows.value(row, 1)) + " " +
                    rows.text(row, 1);
    EXPECT_EQ(read, (QStringList{"Currency 1.2500 QString 1.25 1.25",
                                 "Currency 1.0001 QString 1.00005 1.00005",
                                 "Currency 3.0000 QString 3 3"}));

    ado::Command call(cn());
    call.setCommandText("scaled_rate");
    call.setCommandType(ado::adCmdStoredProc);
    call.addParameter("@RETURN_VALUE", ado::adInteger, ado::adParamReturnValue);
    call.addParameter("@rate", ado::adNumeric, ado::adParamOutput);
    call.addParameter("@money", ado::adCurrency, ado::adParamOutput);
    call.execute(nullptr, ado::adExecuteNoRecords);
    EXPECT_EQ(describe(call.parameter("@rate").value()), "QString 1.00005");
    EXPECT_EQ(describe(call.parameter("@money").value()), "Currency 2.5000");
}

namespace {
// The amount read, or the number of the error the reading throws.
QString AmountOrError(const std::function<qb::Currency()>& read) {
    try {
        return read().toText();
    } catch (const qb::RuntimeError& error) {
        return "error " + QString::number(error.number());
    }
}
} // namespace

// Money comes from a numeric without a binary fraction on the way; wider
// numerics round their own decimals, other numbers and texts read too.
TEST_F(Values, MoneyReadsExactlyAsAnAmount) {
    struct Case {
        const char* sql;
        const char* amount;
    };
    const Case cases[] = {
        {"1.005::numeric(19, 4)", "1.0050"},
        {"(-0.0001)::numeric(19, 4)", "-0.0001"},
        {"922337203685477.5807::numeric(19, 4)", "922337203685477.5807"},
        {"1.00005::numeric", "1.0001"},
        {"(-2.00005)::numeric", "-2.0001"},
        {"0.00004999::numeric", "0.0000"},
        {"922337203685477.58075::numeric", "error 6"},
        {"'NaN'::numeric", "error 6"},
        {"null::numeric(19, 4)", "error 94"},
        {"42::int", "42.0000"},
        {"(-3000000000)::int8", "-3000000000.0000"},
        {"0.1::float8", "0.1000"},
        {"2.00005::float8", "2.0001"},
        {"'Infinity'::float8", "error 6"},
        {"' 12.5'::text", "12.5000"},
        {"'1,000.25'::text", "1000.2500"},
        {"'abc'::text", "error 13"},
        {"true", "-1.0000"},
    };
    for (const Case& c : cases) {
        Recordset rs = cn().execute(QString("select ") + c.sql);
        EXPECT_EQ(AmountOrError([&] { return rs.field(0).toCurrency(); }), c.amount) << c.sql;
        const Rows rows = rs.rows();
        EXPECT_EQ(AmountOrError([&] { return rows.currency(0, 0); }), c.amount) << c.sql;
    }

    // Readers that want a number or a text still get them from an amount.
    Recordset rs = cn().execute("select 1234.5678::numeric(19, 4), 2.5::numeric(19, 4)");
    const QVariant amount = rs.field(0).value();
    EXPECT_EQ(amount.value<qb::Currency>(), qb::Currency::parse("1234.5678"));
    EXPECT_EQ(amount.toDouble(), 1234.5678);
    EXPECT_EQ(amount.toString(), "1234.5678");
    EXPECT_EQ(amount.toLongLong(), 1235);
    EXPECT_EQ(rs.field(1).value().toInt(), QVariant(2.5).toInt());
    EXPECT_TRUE(amount.toBool());
    EXPECT_EQ(rs.field(0).toDouble(), 1234.5678);
    EXPECT_EQ(rs.field(0).toInt(), 1235);
    EXPECT_EQ(rs.field(0).text(), "1234.5678");

    // An amount bound as a value goes to the server as its exact text.
    Recordset echoed = cn().execute("select ?::numeric(19, 4), ?::text",
                                    {QVariant::fromValue(qb::Currency::parse("-0.0001")),
                                     QVariant::fromValue(qb::Currency::parse("12.5"))});
    EXPECT_EQ(echoed.field(0).toCurrency(), qb::Currency::parse("-0.0001"));
    EXPECT_EQ(echoed.field(1).text(), "12.5");
}

// A million prices of 0.0001 from the database add up to exactly 100.
TEST_F(Values, AMillionSmallPricesAddUpExactly) {
    const Rows rows =
        cn().execute("select 0.0001::numeric(19, 4) from generate_series(1, 1000000)").rows();
    ASSERT_EQ(rows.rowCount(), 1000000);
    qb::Currency total;
    for (long row = 0; row < rows.rowCount(); ++row)
        total += rows.value(row, 0).value<qb::Currency>();
    EXPECT_EQ(total.toText(), "100.0000");
}
