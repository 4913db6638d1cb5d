/*
 * Exercises reading and writing of registry values kept in a hive file inside a temporary folder.
 * The fixture stores raw bytes through the Win32-style calls, and two of the tests read them back
 * through cRegistry or ReadUserSetting, which shows how each stored type is converted. The last
 * test uses the queued and the direct settings writers instead, then flushes and looks into the
 * hive file itself.
 */
#include "qb/Registry.h"
#include "qb/cRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qb;

namespace {

class cRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // Set before the key is created, so that the hive is the file in this folder, which two
        // tests open by its path.
        qputenv("QUELLBORNE_REGISTRY", folder_.path().toUtf8());
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kUserAdminSection, 0, nullptr, 0,
                                 KEY_ALL_ACCESS, nullptr, &key_, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override {
        RegCloseKey(key_);
        RegDeleteTree(HKEY_CURRENT_USER, "Software\\Quellborne Trading");
    }
    // The bytes are stored with exactly the size given, so text must bring its own terminator:
    // "stored\0" counts 7, six letters and the NUL. A failed ASSERT here leaves only this helper,
    // not the test that called it.
    void set(const char* name, DWORD type, const QByteArray& data) {
        ASSERT_EQ(RegSetValueEx(key_, name, 0, type,
                                reinterpret_cast<const BYTE*>(data.constData()),
                                static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
    }
    // ValueType starts as REG_SZ so that a test can see whether reading changed it: it stays
    // REG_SZ when nothing is found and becomes REG_DWORD for a stored number.
    static cRegistry reader(const char* section, const char* name, QVariant fallback = {}) {
        cRegistry registry;
        registry.Default = fallback;
        registry.ClassKey = kHKEY_CURRENT_USER;
        registry.SectionKey = section;
        registry.ValueKey = name;
        registry.ValueType = REG_SZ;
        return registry;
    }

    // Each test gets a new fixture and so an empty folder; it is removed only after TearDown has
    // run.
    QTemporaryDir folder_;
    HKEY key_ = nullptr;
};

} // namespace

TEST_F(cRegistryTest, MissingSectionOrValueGivesTheDefaultAndKeepsTheType) {
    cRegistry missingValue = reader(kUserAdminSection, "Nothing", "fallback");
    EXPECT_EQ(missingValue.Value(), QVariant("fallback"));
    EXPECT_EQ(missingValue.ValueType, REG_SZ);

    cRegistry missingSection = reader("Software\\Nowhere", "ProductionDB", "x");
    EXPECT_EQ(missingSection.Value(), QVariant("x"));

    // Without a default the result is an invalid QVariant, not an empty string.
    cRegistry noDefault = reader(kUserAdminSection, "Nothing");
    EXPECT_FALSE(noDefault.Value().isValid());

    EXPECT_EQ(ReadUserSetting("Nothing", "dflt"), "dflt");

    // A section that cannot be read (here: a damaged hive) is no error either.
    set("ProductionDB", REG_SZ, QByteArray("stored\0", 7));
    // Truncating the hive also wipes the value just stored, so only the fallback can come back.
    // The file is closed before the read so that the new content has left QFile's buffer.
    QFile hive(folder_.filePath("HKEY_CURRENT_USER.reg"));
    ASSERT_TRUE(hive.open(QIODevice::WriteOnly | QIODevice::Truncate));
    hive.write("not a registry export\n");
    hive.close();
    cRegistry unreadable = reader(kUserAdminSection, "ProductionDB", "fallback");
    EXPECT_EQ(unreadable.Value(), QVariant("fallback"));
    EXPECT_EQ(unreadable.ValueType, REG_SZ);
}

TEST_F(cRegistryTest, ValuesComeBackByTheTypeFound) {
    set("Text", REG_SZ, QByteArray("Data Source=h1;\0", 16));
    set("Multi", REG_MULTI_SZ, QByteArray("a\0b\0\0", 5));
    set("Number", REG_DWORD, QByteArray("\x2a\x00\x00\x00", 4));
    set("Big", REG_DWORD_BIG_ENDIAN, QByteArray("\x00\x00\x01\x02", 4));
    set("Bytes", REG_BINARY, QByteArray("\x01\x02\x03", 3));
    set("Euro", REG_SZ, QString::fromUtf8("€ ✓").toUtf8().append('\0'));
    // Set before the value is stored and read, since the expected text has the variable replaced.
    qputenv("QB_TEST_ROOT", "/opt/qb");
    set("Expand", REG_EXPAND_SZ, QByteArray("%QB_TEST_ROOT%/bin\0", 19));

    EXPECT_EQ(reader(kUserAdminSection, "Text").Value(), QVariant("Data Source=h1;"));
    // Only the last of the three NULs is dropped, so 5 bytes give 4 characters. The explicit
    // length is needed because a plain literal would end at the first NUL.
    EXPECT_EQ(reader(kUserAdminSection, "Multi").Value().toString(),
              QString::fromLatin1("a\0b\0", 4));
    cRegistry number = reader(kUserAdminSection, "Number");
    EXPECT_EQ(number.Value(), QVariant(int32_t(42)));
    EXPECT_EQ(number.ValueType, REG_DWORD);
    EXPECT_EQ(ReadUserSetting("Number", ""), "42");
    // The same four-byte size is read highest byte first here: 1 * 256 + 2 = 258, while Number has
    // its lowest byte first, 0x2a = 42.
    EXPECT_EQ(reader(kUserAdminSection, "Big").Value(), QVariant(int32_t(258)));
    // Binary data comes back with one zero byte appended, so 3 bytes become 4.
    EXPECT_EQ(reader(kUserAdminSection, "Bytes").Value(),
              QVariant(QByteArray("\x01\x02\x03\x00", 4)));
    // The euro sign survives, but the check mark has no counterpart and becomes a question mark.
    EXPECT_EQ(reader(kUserAdminSection, "Euro").Value(), QVariant(QString::fromUtf8("€ ?")));
    EXPECT_EQ(reader(kUserAdminSection, "Expand").Value(), QVariant("/opt/qb/bin"));
}

// What waits for the writer thread is read at once, a value given again
// (later or now) is written as last given, and the flush leaves it all in the
// file another process reads.
TEST_F(cRegistryTest, SettingsWrittenLaterAreReadAtOnceAndFlushedAsLastGiven) {
    const QString section =
        AdministratorSection(QStringLiteral("ADMIN"), QStringLiteral("Windows"));
    for (int i = 0; i < 50; ++i)
        WriteUserSettingsLater(section, {{QStringLiteral("frmSample"), QString::number(i)},
                                         {QStringLiteral("frmOther"), QStringLiteral("kept")}});
    // The last round wrote 49, and the name is found although its letter case differs.
    EXPECT_EQ(ReadUserSetting(section, QStringLiteral("FRMSAMPLE"), QString()), "49");
    WriteUserSettingsLater(section, {{QStringLiteral("frmSample"), QStringLiteral("50")}});
    // The direct write must win over the "50" given just before, even if that is still queued.
    ASSERT_TRUE(WriteUserSettings(section, {{QStringLiteral("frmSample"), QStringLiteral("now")}}));
    EXPECT_EQ(ReadUserSetting(section, QStringLiteral("frmSample"), QString()), "now");
    WriteUserSettingsLater(section, {{QStringLiteral("frmSample"), QStringLiteral("49")}});
    // The flush has to come before the file is opened, as a queued value may not be there yet.
    ASSERT_TRUE(FlushUserSettings(10000));

    QFile hive(folder_.filePath("HKEY_CURRENT_USER.reg"));
    ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
    const QByteArray text = hive.readAll();
    EXPECT_TRUE(text.contains("\"frmSample\"=\"49\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"frmOther\"=\"kept\"")) << text.toStdString();
    EXPECT_EQ(ReadUserSetting(section, QStringLiteral("frmSample"), QString()), "49");
}
