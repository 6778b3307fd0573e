#pragma once

#include "sheets/XlsSheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <mutex>

// Every test program's main(): as QTEST_MAIN (and, started again as the
// reader of an .xls file, that reader), and besides, a warning or
// critical message that the running test did not declare with
// QTest::ignoreMessage fails that test, so a fault that Qt only reports
// (a connection to a missing signal, a painter that did not begin, a layout
// set twice) never passes unseen. A critical message fails always: none is
// expected anywhere.
//
// Only what the offscreen platform says about itself, whatever the test does,
// is let through. Header only, so the core tests use it without the GUI
// tests' support library.
namespace TestMain {

inline bool platformNoise(const QString &message)
{
    static const QStringList noise {
        // Window-manager requests the offscreen platform has no window manager for.
        QStringLiteral("This plugin does not support propagateSizeHints()"),
        QStringLiteral("This plugin does not support raise()"),
        QStringLiteral("This plugin does not support grabbing the keyboard"),
    };
    return noise.contains(message);
}

inline QtMessageHandler &passOn()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void failOnUnexpected(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Worker threads report too; one message at a time reaches the test's log.
    static std::recursive_mutex lock;
    const std::lock_guard<std::recursive_mutex> guard(lock);
    const bool inTest = QTest::currentTestFunction() != nullptr;
    if (inTest && type == QtWarningMsg && !platformNoise(message)) {
        // The test's log swallows a warning the test declared; any other
        // fails the test.
        QTest::failOnWarning(message.toUtf8().constData());
    }
    passOn()(type, context, message);
    if (inTest && type == QtCriticalMsg)
        QTest::qFail(qPrintable(QStringLiteral("Received a critical message: ") + message), context.file, context.line);
}

// Every test's temporary files go into a folder whose name holds an accent
// and a blank, as a Windows user's own may ("C:\Users\Nicolò\AppData\Local\Temp"):
// whatever the program and the tests write there goes through names the
// system must spell, on every system the tests run on.
inline void accentedTemp()
{
    // Made by the first test to run; a test run as another user (the runs
    // as nobody) keeps the system's own.
    const QString folder = QDir::tempPath() + QStringLiteral("/temporanei di Nicolò");
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
        return;
    for (const char *name : { "TMP", "TEMP", "TMPDIR" })
        qputenv(name, QFile::encodeName(QDir::toNativeSeparators(folder)));
}

template <class T> int exec(T *test, int argc, char **argv)
{
    QTest::qInit(test, argc, argv);
    // After the test's own log is set up, so this handler comes first.
    passOn() = qInstallMessageHandler(failOnUnexpected);
    const int failures = QTest::qRun();
    QTest::qCleanup();
    return failures;
}

} // namespace TestMain

#define VELBANO_TEST_MAIN_WRAPPER(TestObject, ...)                                                                     \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        if (const int served = XlsSheetReader::serveChild(argc, argv); served >= 0)                                    \
            return served;                                                                                             \
        TestMain::accentedTemp();                                                                                      \
        __VA_ARGS__                                                                                                    \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return TestMain::exec(&tc, argc, argv);                                                                        \
    }

#define VELBANO_TEST_MAIN(TestObject) VELBANO_TEST_MAIN_WRAPPER(TestObject, QTEST_MAIN_SETUP())
#define VELBANO_TEST_GUILESS_MAIN(TestObject) VELBANO_TEST_MAIN_WRAPPER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
