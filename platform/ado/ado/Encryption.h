#pragma once
#include "ado/ConnectionString.h"

namespace ado {

// What a connection string's items ask of the link's encryption, as libpq's
// sslmode and root certificate file.
//
// Encrypt (yes/true/mandatory/strict or no/false/optional) or Use Encryption
// for Data (true/false) asks for an encrypted link, whose server certificate
// is then verified (its chain and the host name) unless TrustServerCertificate
// (or Trust Server Certificate) is yes/true. SSL Mode (sslmode) sets libpq's
// mode itself, and SSL Root Certificate (sslrootcert) the file of the
// certificates that sign the server's: once named, it is checked even for a
// trusted server (libpq's require). Without any of them both stay empty
// and libpq's default holds (encrypted when the server offers it, nothing
// verified).
struct Encryption {
    QString sslMode;
    QString sslRootCert;

    // Throws qb::RuntimeError(err::BadInitString) for a value of neither kind
    // and for an SSL Mode weaker than what Encrypt asks for.
    static Encryption of(const ConnectionString& cs);
};

} // namespace ado
