/*
 * Checks how connection texts in the OLE DB style are read and which encryption settings follow
 * from them. Each text goes through ConnectionString::parse, whose result is either compared field
 * by field or handed to Encryption::of, which derives the sslmode and root certificate. No
 * database is opened, so these cases run without a server.
 */
#include "ado/Ado.h"
#include "ado/Encryption.h"

#include <gtest/gtest.h>

using ado::ConnectionString;

TEST(ConnectionString, ReadsTheConsolesForm) {
    const auto cs =
        ConnectionString::parse("Provider=SQLOLEDB;Network Library=DBMSSOCN;Data Source=db1,1433;"
                                "Initial Catalog=Marrowvale;User Id=admin;Password=s3cret;");
    EXPECT_EQ(cs.provider, "SQLOLEDB");
    EXPECT_EQ(cs.host, "db1");
    EXPECT_EQ(cs.port, 1433);
    EXPECT_EQ(cs.initialCatalog, "Marrowvale");
    EXPECT_EQ(cs.userId, "admin");
    EXPECT_EQ(cs.password, "s3cret");
    EXPECT_EQ(cs.items.value("network library"), "DBMSSOCN");
    // A timeout the text does not give is reported as -1, which keeps it apart from a given number
    // such as the 7 in the next test.
    EXPECT_EQ(cs.connectTimeout, -1);
}

TEST(ConnectionString, NamesIgnoreCaseAndSynonymsAndQuotesWork) {
    // Names match in any case and with spaces around them, and empty items (";;") are skipped.
    // Inside quotes a semicolon belongs to the value and a doubled quote stands for one, so
    // "a;b""c" reads as a;b"c.
    const auto cs = ConnectionString::parse(
        "  SERVER = (local) ; database=BackOffice;UID=u; PWD=\"a;b\"\"c\"; connect timeout=7;"
        "Persist Security Info=False;;");
    EXPECT_EQ(cs.host, "127.0.0.1");
    // With no port after the host, the port stays 0.
    EXPECT_EQ(cs.port, 0);
    EXPECT_EQ(cs.initialCatalog, "BackOffice");
    EXPECT_EQ(cs.userId, "u");
    EXPECT_EQ(cs.password, "a;b\"c");
    EXPECT_EQ(cs.connectTimeout, 7);

    // The instance name after the backslash is dropped from the host.
    EXPECT_EQ(ConnectionString::parse("Data Source=host\\SQLEXPRESS,1500").host, "host");
    // Only the first equals sign splits name from value.
    EXPECT_EQ(ConnectionString::parse("Password=a=b").password, "a=b");
    EXPECT_EQ(ConnectionString::parse("Password='it''s'").password, "it's");
}

TEST(ConnectionString, MalformedTextsAreRefused) {
    for (const char* text :
         {"Provider=SQLOLEDB;garbage;Data Source=x", "=value", "Data Source=host,notaport",
          "Data Source=host,70000", "Password=\"open", "Password=\"a\"b;", "Connect Timeout=soon",
          "Encrypt=perhaps", "Use Encryption for Data=1", "TrustServerCertificate=maybe",
          "sslmode=secure", "Encrypt=yes;sslmode=prefer",
          "Use Encryption for Data=True;sslmode=allow"}) {
        SCOPED_TRACE(text);
        try {
            // Both steps sit inside the try, so a text may be refused by either one, with the same
            // error number and opening words. The last two texts ask for encryption together with
            // an sslmode that lets libpq fall back to an unencrypted connection.
            ado::Encryption::of(ConnectionString::parse(text));
            ADD_FAILURE() << "accepted";
        } catch (const qb::RuntimeError& e) {
            EXPECT_EQ(e.number(), ado::err::BadInitString);
            EXPECT_TRUE(e.description().startsWith("Format of the initialization string"));
        }
    }
}

// The items that ask for encryption and for the server's certificate to be
// checked become libpq's mode; nothing asked leaves libpq's default.
TEST(ConnectionString, EncryptionItemsBecomeTheSslMode) {
    const struct {
        const char* items;
        const char* mode;
    } cases[] = {
        {"", ""},
        {"Encrypt=no", ""},
        {"Encrypt=Optional;TrustServerCertificate=yes", ""},
        {"Encrypt=yes", "verify-full"},
        {"ENCRYPT = True ", "verify-full"},
        {"Encrypt=Mandatory;TrustServerCertificate=no", "verify-full"},
        {"Encrypt=strict", "verify-full"},
        {"Encrypt=yes;TrustServerCertificate=yes", "require"},
        {"Encrypt=true;Trust Server Certificate=True", "require"},
        {"Use Encryption for Data=True", "verify-full"},
        {"Use Encryption for Data=False", ""},
        {"Encrypt=no;Use Encryption for Data=True", "verify-full"},
        {"Use Encryption for Data=True;TrustServerCertificate=yes", "require"},
        {"sslmode=disable", "disable"},
        {"SSL Mode=Verify-CA", "verify-ca"},
        {"Encrypt=yes;sslmode=verify-ca", "verify-ca"},
        {"Encrypt=yes;TrustServerCertificate=yes;sslmode=require", "require"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        // An explicit sslmode decides the result when it fits the other items: "Encrypt=yes" alone
        // gives verify-full, but with "sslmode=verify-ca" it gives verify-ca.
        const auto e = ado::Encryption::of(
            ConnectionString::parse(QStringLiteral("Data Source=db1;") + c.items));
        EXPECT_EQ(e.sslMode, c.mode);
        EXPECT_EQ(e.sslRootCert, "");
    }
    auto rootOf = [](const char* text) {
        return ado::Encryption::of(ConnectionString::parse(text)).sslRootCert;
    };
    // Spaces around an unquoted value are trimmed.
    EXPECT_EQ(rootOf("Encrypt=yes;sslrootcert= /etc/qb/root.crt "), "/etc/qb/root.crt");
    EXPECT_EQ(rootOf("SSL Root Certificate=\"/a b/r.crt\""), "/a b/r.crt");
}

TEST(ConnectionString, KnowsItsProviders) {
    // Case and a version suffix do not matter, and an empty provider name is accepted.
    for (const char* p : {"", "SQLOLEDB", "sqloledb.1", "SQLNCLI11", "MSOLEDBSQL"})
        EXPECT_TRUE(ConnectionString::isSupportedProvider(p)) << p;
    for (const char* p : {"Microsoft.Jet.OLEDB.4.0", "MSDASQL", "OraOLEDB.Oracle"})
        EXPECT_FALSE(ConnectionString::isSupportedProvider(p)) << p;
}
