#pragma once
#include <QMap>
#include <QString>

namespace ado {

// A connection string of the form
//   Provider=SQLOLEDB;Data Source=host[,port];Initial Catalog=db;User Id=u;Password=p;
// Item names ignore letter case and surrounding blanks; a value may be quoted
// with " or ' (a doubled quote inside stands for one). Unknown items (Network
// Library, Persist Security Info, ...) are kept in items() and otherwise ignored.
// Synonyms: Server/Address/Addr for Data Source, Database for Initial Catalog,
// UID/User for User Id, PWD for Password, Connection Timeout for Connect Timeout.
struct ConnectionString {
    QString provider;       // as given; empty when absent
    QString dataSource;     // as given
    QString host;           // dataSource without ",port" ("(local)" and "." mean 127.0.0.1)
    int port = 0;           // 0: the client library's default
    QString initialCatalog; // the database
    QString userId;
    QString password;
    int connectTimeout = -1;      // seconds; -1 when absent
    QMap<QString, QString> items; // every item, names lower-cased

    // Throws qb::RuntimeError(err::BadInitString) for a malformed text: an item
    // without "=", an empty name, an unterminated quote, a bad port.
    static ConnectionString parse(const QString& text);
    // True for the providers this layer serves (SQLOLEDB and its successors) and
    // for an absent provider.
    static bool isSupportedProvider(const QString& provider);
};

} // namespace ado
