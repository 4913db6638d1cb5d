// The settings tool against settings files it cannot use: it ends with a
// message naming the file (and the line), leaves the file alone, and neither
// crashes nor hangs.
#include "qbtest/ProgramFolder.h"
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The exit code means something only when the tool finished and its status is NormalExit, so the
// tests assert finished first.
struct Outcome {
    bool finished;
    QProcess::ExitStatus status;
    int exitCode;
    QString err;
};

// The registry folder is set in the child's environment only; the test process keeps its own.
Outcome runTool(const QString& registry, const QStringList& args) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUELLBORNE_REGISTRY", registry);
    tool.setProcessEnvironment(env);
    tool.start(qbtest::NextToProgram(QB_SETTINGS_TOOL), args);
    // With its input closed, a tool that tried to read from it would see the end at once instead
    // of waiting.
    tool.closeWriteChannel();
    const bool finished = tool.waitForFinished(60000); // a guard, not a measure
    if (!finished)
        tool.kill();
    return {finished, tool.exitStatus(), tool.exitCode(),
            QString::fromUtf8(tool.readAllStandardError())};
}

} // namespace

TEST(SettingsTool, RefusesAKeyNestedTooDeep) {
    QTemporaryDir registry;
    ASSERT_TRUE(registry.isValid());
    const QString hive = registry.filePath("HKEY_CURRENT_USER.reg");
    QByteArray text = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER";
    for (int i = 0; i < 100000; ++i)
        text += "\\k";
    text += "]\r\n\"v\"=\"x\"\r\n";
    QFile file(hive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();

    const Outcome out = runTool(registry.path(), {"BroadcastAddress", "127.0.0.1"});
    ASSERT_TRUE(out.finished);
    EXPECT_EQ(out.status, QProcess::NormalExit);
    EXPECT_EQ(out.exitCode, 2);
    EXPECT_TRUE(out.err.contains("damaged registry file " + hive +
                                 ", line 3: key nested deeper than 512 levels"))
        << out.err.toStdString();
    // Comparing every byte shows that the refused file was not rewritten.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), text);
}

TEST(SettingsTool, RefusesASettingsPathThatIsNoFile) {
    QTemporaryDir registry;
    ASSERT_TRUE(registry.isValid());
    const QString hive = registry.filePath("HKEY_CURRENT_USER.reg");
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so a
    // tool that simply opened the path would run into the time limit.
    ASSERT_EQ(::mkfifo(QFile::encodeName(hive).constData(), 0600), 0);

    const Outcome out = runTool(registry.path(), {"BroadcastAddress", "127.0.0.1"});
    ASSERT_TRUE(out.finished) << "the tool hung on a pipe";
    EXPECT_EQ(out.status, QProcess::NormalExit);
    EXPECT_EQ(out.exitCode, 2);
    EXPECT_TRUE(out.err.contains("registry file " + hive + " is not a regular file"))
        << out.err.toStdString();
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(hive).constData(), &st), 0);
    // A save that put a regular file in the pipe's place would show here.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
