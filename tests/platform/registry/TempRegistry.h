/*
 * Fixture that sets QUELLBORNE_REGISTRY around each test body, so the test and the programs it
 * starts share the same registry files.
 */
#pragma once
// Points the registry stand-in at a fresh temporary folder for one test.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

class TempRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // A subfolder that is not created here, so a test begins without any registry files.
        folder_ = dir_.path().toStdString() + "/registry";
        setenv("QUELLBORNE_REGISTRY", folder_.c_str(), 1);
    }
    void TearDown() override { unsetenv("QUELLBORNE_REGISTRY"); }

    const std::string& folder() const { return folder_; }
    std::string userFile() const { return folder_ + "/HKEY_CURRENT_USER.reg"; }
    std::string machineFile() const { return folder_ + "/HKEY_LOCAL_MACHINE.reg"; }

private:
    QTemporaryDir dir_;
    std::string folder_;
};
