#pragma once

#include "desktop/MessageBox.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QWidget;

// Records every message box shown while it lives and answers it: Yes to
// confirmations unless told otherwise, OK to the rest.
class MessageRecorder
{
public:
    struct Shown
    {
        MessageBox::Kind kind;
        QString text;
    };

    MessageRecorder();
    ~MessageRecorder();

    void setNextAnswer(MessageBox::Answer answer) { m_answers.append(answer); }
    const QList<Shown> &shown() const { return m_shown; }
    // The texts alone, for compact assertions.
    QStringList texts() const;
    void clear() { m_shown.clear(); }

private:
    QList<Shown> m_shown;
    QList<MessageBox::Answer> m_answers;
};

// A temporary program folder for the life of the test; the program folder
// points at it.
class TempProgramFolder
{
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const; // ends with "/"
    QString file(const QString &name) const { return path() + name; }

private:
    QTemporaryDir m_dir;
};

// Types text into the focused widget one character at a time, non-ASCII
// characters included (QTest::keyClicks refuses them).
void typeText(QWidget *widget, const QString &text);
