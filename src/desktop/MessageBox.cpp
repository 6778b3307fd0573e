/*
 * Each public call turns a kind and text into a Request through describe(), which fixes caption,
 * icon, buttons and the Enter and Escape answers, then show() passes it to the installed handler
 * or to exec(), which puts up a real QMessageBox. The handler is one function-local static, so
 * setHandler() affects every later box in the process; setting an empty Handler brings the real
 * box back.
 */
#include "desktop/MessageBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
// Made on first use and empty until setHandler() fills it.
MessageBox::Handler &messageBoxHandler()
{
    static MessageBox::Handler h;
    return h;
}

QString captionOf(MessageBox::Kind kind)
{
    switch (kind) {
    case MessageBox::Warning:
        return QStringLiteral(" Avviso");
    case MessageBox::Error:
    case MessageBox::ErrorReport:
        return QStringLiteral(" Errore");
    case MessageBox::Information:
        return QStringLiteral(" Informazione");
    case MessageBox::Confirmation:
    case MessageBox::Question:
        return QStringLiteral(" Conferma");
    // Plain has no caption of its own and falls to the program's name.
    case MessageBox::Plain:
        break;
    }
    return QStringLiteral(" Velbano");
}

MessageBox::Icon iconOf(MessageBox::Kind kind)
{
    switch (kind) {
    case MessageBox::Warning:
        return MessageBox::Icon::Warning;
    case MessageBox::Error:
    case MessageBox::ErrorReport:
        return MessageBox::Icon::Critical;
    case MessageBox::Information:
        return MessageBox::Icon::Information;
    case MessageBox::Confirmation:
    case MessageBox::Question:
        return MessageBox::Icon::Question;
    case MessageBox::Plain:
        break;
    }
    return MessageBox::Icon::None;
}

QMessageBox::Icon boxIcon(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Icon::Warning:
        return QMessageBox::Warning;
    case MessageBox::Icon::Critical:
        return QMessageBox::Critical;
    case MessageBox::Icon::Information:
        return QMessageBox::Information;
    case MessageBox::Icon::Question:
        return QMessageBox::Question;
    case MessageBox::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The role lets the platform place each button; the return after the switch is reached only by a
// value outside the enum.
QMessageBox::ButtonRole roleOf(MessageBox::Answer answer)
{
    switch (answer) {
    case MessageBox::Ok:
        return QMessageBox::AcceptRole;
    case MessageBox::Cancel:
        return QMessageBox::RejectRole;
    case MessageBox::Yes:
        return QMessageBox::YesRole;
    case MessageBox::No:
        return QMessageBox::NoRole;
    }
    return QMessageBox::InvalidRole;
}

// The one call that puts a box on screen and waits for the user.
MessageBox::Answer exec(QWidget *parent, const MessageBox::Request &request)
{
    // NoButton, so the box holds only the buttons the request lists.
    QMessageBox box(boxIcon(request.icon), request.caption, request.text, QMessageBox::NoButton, parent);
    // QMessageBox reports which button was clicked, not an answer, so each button is paired with
    // its answer here.
    QList<std::pair<QAbstractButton *, MessageBox::Answer>> answers;
    for (const MessageBox::Button &b : request.buttons) {
        QPushButton *button = box.addButton(b.text, roleOf(b.answer));
        answers.append({ button, b.answer });
        // If enter or escape names an answer with no button in the list, no default or escape
        // button is set for it.
        if (b.answer == request.enter)
            box.setDefaultButton(button);
        if (b.answer == request.escape)
            box.setEscapeButton(button);
    }
    // The return value of exec() is ignored; the clicked button is read instead.
    box.exec();
    for (const auto &[button, answer] : answers) {
        if (box.clickedButton() == button)
            return answer;
    }
    // Reached when no listed button was clicked, so the box counts as answered by Escape.
    return request.escape;
}
} // namespace

void MessageBox::setHandler(Handler h)
{
    messageBoxHandler() = std::move(h);
}

MessageBox::Request MessageBox::describe(Kind kind, const QString &text)
{
    // Defaults: no buttons, Enter and Escape both Ok; the branches below override them by kind.
    Request r { kind, captionOf(kind), iconOf(kind), text, {}, Ok, Ok };
    if (kind == Confirmation) {
        r.buttons = { { QStringLiteral("Sì"), Yes }, { QStringLiteral("No"), No } };
        // Enter presses No, so a hurried Enter never confirms.
        r.enter = No;
        r.escape = No;
    } else if (kind == Question) {
        r.buttons
            = { { QStringLiteral("Sì"), Yes }, { QStringLiteral("No"), No }, { QStringLiteral("Annulla"), Cancel } };
        r.enter = Yes;
        r.escape = Cancel;
    } else if (kind == Plain || kind == ErrorReport) {
        r.buttons = { { QStringLiteral("OK"), Ok } };
    } else {
        // Warning, Error and Information: OK and Annulla, Escape gives Cancel; their wrappers drop
        // the answer.
        r.buttons = { { QStringLiteral("OK"), Ok }, { QStringLiteral("Annulla"), Cancel } };
        r.escape = Cancel;
    }
    return r;
}

MessageBox::Answer MessageBox::show(QWidget *parent, Kind kind, const QString &text)
{
    const Request request = describe(kind, text);
    // With a handler installed no box is built and parent goes unused.
    if (messageBoxHandler())
        return messageBoxHandler()(request);
    return exec(parent, request);
}

void MessageBox::warning(QWidget *parent, const QString &text)
{
    show(parent, Warning, text);
}
void MessageBox::error(QWidget *parent, const QString &text)
{
    show(parent, Error, text);
}
void MessageBox::information(QWidget *parent, const QString &text)
{
    show(parent, Information, text);
}
void MessageBox::plain(QWidget *parent, const QString &text)
{
    show(parent, Plain, text);
}
void MessageBox::errorReport(QWidget *parent, const QString &text)
{
    show(parent, ErrorReport, text);
}
bool MessageBox::confirm(QWidget *parent, const QString &text)
{
    // Only Yes gives true; No, or any other answer a handler returns, gives false.
    return show(parent, Confirmation, text) == Yes;
}
MessageBox::Answer MessageBox::ask(QWidget *parent, const QString &text)
{
    return show(parent, Question, text);
}
