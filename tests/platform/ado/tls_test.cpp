#include "ado/Ado.h"
#include "qbtest/ProgramFolder.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The encryption items of a connection string against a cluster of the
// test's own that offers TLS with a certificate made for it
// (scripts/pg.sh --tls): verified when the string asks, refused when the
// certificate does not verify, plain when encryption is turned off.
class Tls : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(folder_->isValid());
        const QString port = run({"free-port"}).trimmed();
        ASSERT_FALSE(port.isEmpty());
        port_ = port.toInt();
        started_ = true;
        run({"start", cluster(), port, "--throwaway", "--tls"});
        // A certificate authority that did not sign the server's certificate.
        QProcess other;
        other.setWorkingDirectory(folder_->path());
        other.start("openssl",
                    {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                     "-nodes", "-days", "1", "-subj", "/CN=another authority", "-keyout",
                     "other.key", "-out", "other.crt"});
        ASSERT_TRUE(other.waitForFinished(60000) && other.exitCode() == 0)
            << other.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite() {
        if (started_)
            run({"remove", cluster()});
        folder_.reset();
    }

    static QString run(const QStringList& arguments) {
        QProcess pg;
        pg.start("bash",
                 QStringList{qbtest::NextToProgram(QB_SOURCE_DIR "/scripts/pg.sh")} + arguments);
        const bool done = pg.waitForFinished(120000);
        EXPECT_TRUE(done && pg.exitCode() == 0) << "pg.sh " << arguments.join(' ').toStdString()
                                                << ": " << pg.readAllStandardError().toStdString();
        return QString::fromUtf8(pg.readAllStandardOutput());
    }
    static QString cluster() { return folder_->filePath("pg"); }
    static QString root() { return cluster() + "/tls/root.crt"; }
    static QString other() { return folder_->filePath("other.crt"); }

    static ado::Connection open(const QString& items, const QString& host = "127.0.0.1") {
        ado::Connection cn;
        cn.open(QStringLiteral("Provider=SQLOLEDB;Data Source=%1,%2;Initial Catalog=postgres;"
                               "User Id=postgres;")
                    .arg(host)
                    .arg(port_) +
                items);
        return cn;
    }
    static bool encrypted(ado::Connection& cn) {
        return cn.execute("select ssl from pg_stat_ssl where pid = pg_backend_pid()")
            .field(0)
            .toBool();
    }

    static inline std::unique_ptr<QTemporaryDir> folder_;
    static inline int port_ = 0;
    static inline bool started_ = false;
};

TEST_F(Tls, EncryptedAndVerifiedWhenAsked) {
    const struct {
        QString items;
        bool encrypted;
    } cases[] = {
        {"Encrypt=yes;sslrootcert=" + root(), true},
        {"Use Encryption for Data=True;SSL Root Certificate=\"" + root() + "\"", true},
        {"Encrypt=Mandatory;TrustServerCertificate=no;sslrootcert=" + root(), true},
        // Trusted without a check, but still encrypted.
        {"Encrypt=yes;TrustServerCertificate=yes", true},
        {"sslmode=verify-ca;sslrootcert=" + root(), true},
        {"Encrypt=no;sslmode=disable", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items.toStdString());
        ado::Connection cn = open(c.items);
        EXPECT_EQ(encrypted(cn), c.encrypted);
    }
    ado::Connection byName = open("Encrypt=yes;sslrootcert=" + root(), "localhost");
    EXPECT_TRUE(encrypted(byName));
}

// The TLS library must not be torn down under a worker that used it and is
// still ending when the program exits.
TEST_F(Tls, AWorkerStillEndingAtExitLeavesNothingBehind) {
    QProcess program;
    program.start(qbtest::NextToProgram(QB_TLS_LATE_WORKER),
                  {QStringLiteral("Provider=SQLOLEDB;Data Source=127.0.0.1,%1;Initial "
                                  "Catalog=postgres;User Id=postgres;Encrypt=yes;sslrootcert=%2")
                       .arg(port_)
                       .arg(root())});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

TEST_F(Tls, RefusedWhenTheServerIsNotVerified) {
    for (const QString& items :
         {"Encrypt=yes;sslrootcert=" + other(),
          "Use Encryption for Data=True;sslrootcert=" + other(),
          "Encrypt=yes;TrustServerCertificate=no;sslrootcert=" + other(),
          // A root certificate named is used, trusted or not (libpq's require).
          "Encrypt=yes;TrustServerCertificate=yes;sslrootcert=" + other(),
          "Encrypt=yes;sslrootcert=" + folder_->filePath("missing.crt")}) {
        SCOPED_TRACE(items.toStdString());
        try {
            open(items);
            ADD_FAILURE() << "connected";
        } catch (const qb::RuntimeError& e) {
            EXPECT_TRUE(e.description().contains("certificate")) << e.description().toStdString();
        }
    }
}
