#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// Every message the user sees goes through here, so tests can read the exact
// kind and text and answer without a modal box.
//
// Typed boxes: warning, error and information carry OK and Cancel (the answer
// is ignored); confirmation carries Yes and No. A plain box has no icon and
// OK only. An error report is the toolkit's own report of a failure: an error
// icon, the failure's text and OK only. A question carries Sì, No and Annulla:
// do it, go on without it, or stay where you are.
class MessageBox
{
public:
    enum Kind { Warning, Error, Information, Confirmation, Plain, ErrorReport, Question };
    enum Answer { Ok, Cancel, Yes, No };
    enum class Icon { None, Warning, Critical, Information, Question };

    struct Button
    {
        QString text;
        Answer answer;
        bool operator==(const Button &other) const { return text == other.text && answer == other.answer; }
    };

    // A box as it goes on screen: everything decided but the showing.
    struct Request
    {
        Kind kind;
        QString caption;
        Icon icon;
        QString text;
        QList<Button> buttons; // left to right
        Answer enter; // the button Enter presses
        Answer escape; // the answer of Escape and of the close box
    };

    static void warning(QWidget *parent, const QString &text);
    static void error(QWidget *parent, const QString &text);
    static void information(QWidget *parent, const QString &text);
    static void plain(QWidget *parent, const QString &text);
    static void errorReport(QWidget *parent, const QString &text);
    // True when the user answers Yes.
    static bool confirm(QWidget *parent, const QString &text);
    // Yes, No or Cancel.
    static Answer ask(QWidget *parent, const QString &text);

    static Request describe(Kind kind, const QString &text);

    // Tests install a handler that sees every finished box instead of the user.
    using Handler = std::function<Answer(const Request &)>;
    static void setHandler(Handler handler);

private:
    static Answer show(QWidget *parent, Kind kind, const QString &text);
};
