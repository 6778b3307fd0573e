/*
 * Implements the test fixtures declared in TestSupport.h. MessageRecorder, FileDialogAnswers and
 * OpenRecorder each install a lambda on their seam through a ScopedHandler member; the lambda
 * captures `this` and records into the object's lists. CameraOverride swaps the FrameSource
 * factory for the life of the object. TempProgramFolder points ProgramFolder and LastBackup into a
 * QTemporaryDir and fails the test if files inside it are still open. The key helpers send events
 * as a user's keyboard would.
 */
#include "support/TestSupport.h"

#include "app/LastBackup.h"
#include "storage/ProgramFolder.h"
#include "support/FileAccess.h"

#include <QDialog>
#include <QDir>
#include <QTest>
#include <QWidget>

MessageRecorder::MessageRecorder()
    : m_handler([this](const MessageBox::Request &request) {
        m_shown.append({ request.kind, request.text });
        // Answers queued with setNextAnswer are used first, oldest first; only when none is left
        // does the kind choose the default.
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        if (request.kind == MessageBox::Question)
            return MessageBox::Cancel;
        return request.kind == MessageBox::Confirmation ? MessageBox::Yes : MessageBox::Ok;
    })
{
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out.append(s.text);
    return out;
}

FileDialogAnswers::FileDialogAnswers()
    : m_handler([this](FileDialog::Kind kind, const QString &caption, const QString &filter) {
        m_asked.append({ kind, caption, filter });
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    })
{
}

OpenRecorder::OpenRecorder()
    : m_handler([this](const QUrl &address) { opened.append(address); })
{
}

CameraOverride::CameraOverride()
{
    FrameSource::setFactory([this] {
        auto made = std::make_unique<PushedFrames>();
        // The camera writes its counts into lastCounts when it is destroyed, and the QPointer
        // `camera` then becomes null.
        made->counted = &lastCounts;
        camera = made.get();
        return made;
    });
}

CameraOverride::~CameraOverride()
{
    // Without this reset, windows opened after the test would still get PushedFrames.
    FrameSource::setFactory(nullptr);
}

// The program folder's path holds accents and blanks, as a collector's may
// ("C:\Users\Nicolò\Francobolli di papà\Velbano").
TempProgramFolder::TempProgramFolder()
{
    const QString folder = m_dir.filePath(QStringLiteral("Francobolli di papà/Velbano"));
    QDir().mkpath(folder);
    ProgramFolder::setForTesting(folder);
    // The user's settings stay out of the program folder and out of the
    // real user's settings.
    LastBackup::setFileForTesting(m_dir.filePath(QStringLiteral("Impostazioni/Velbano.ini")));
}

QString TempProgramFolder::outside(const QString &folder) const
{
    const QString path = m_dir.filePath(folder);
    QDir().mkpath(path);
    return path;
}

TempProgramFolder::~TempProgramFolder()
{
    // Windows refuses to remove a file still open, and so the folder: a file
    // left open by the program fails the test here on every system.
    for (const QString &file : heldOpenInside(m_dir.path()))
        QTest::qFail(qPrintable(QStringLiteral("still open at the end: ") + file), __FILE__, __LINE__);
    // The seams are reset here, while m_dir still exists; the member is destroyed only after this
    // body.
    ProgramFolder::setForTesting(QString());
    LastBackup::setFileForTesting(QString());
}

QString TempProgramFolder::path() const
{
    return ProgramFolder::path();
}

void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        // Printable ASCII goes through keyClick. Any other character is sent as a press and
        // release of Qt::Key_unknown that carries only its text.
        if (c.unicode() < 0x80 && c.isPrint()) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::KeyAction::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::KeyAction::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void pressKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = QApplication::focusWidget();
    // With no focus, or the focus in another window, the key goes to `window` itself.
    if (!target || target->window() != window)
        target = window;
    QTest::keyClick(target, key, modifiers);
}

EscapedWindow escapeNextModal(const std::function<void()> &open)
{
    auto result = std::make_shared<EscapedWindow>();
    // The check runs from the event loop that open() starts. If no dialog appears within 500 ticks
    // of 10 ms, `result` keeps its defaults.
    whenModal<QDialog>([result](QDialog *dialog) {
        result->className = QString::fromLatin1(dialog->metaObject()->className());
        pressKey(dialog, Qt::Key_Escape);
        result->closedByEscape = !dialog->isVisible();
        // Esc did not close the dialog, so it is rejected here so that open() returns and the test
        // goes on.
        if (dialog->isVisible())
            dialog->reject();
    });
    open();
    return *result;
}
