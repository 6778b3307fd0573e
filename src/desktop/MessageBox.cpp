#include "desktop/MessageBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
MessageBox::Handler &handler()
{
    static MessageBox::Handler h;
    return h;
}

QString captionOf(MessageBox::Kind kind)
{
    switch (kind) {
    case MessageBox::Warning: return QStringLiteral(" Avviso");
    case MessageBox::Error:
    case MessageBox::ErrorReport:
        return QStringLiteral(" Errore");
    case MessageBox::Information: return QStringLiteral(" Informazione");
    case MessageBox::Confirmation:
    case MessageBox::Question:
        return QStringLiteral(" Conferma");
    case MessageBox::Plain: break;
    }
    return QStringLiteral(" Velbano");
}

QMessageBox::Icon iconOf(MessageBox::Kind kind)
{
    switch (kind) {
    case MessageBox::Warning: return QMessageBox::Warning;
    case MessageBox::Error:
    case MessageBox::ErrorReport:
        return QMessageBox::Critical;
    case MessageBox::Information: return QMessageBox::Information;
    case MessageBox::Confirmation:
    case MessageBox::Question:
        return QMessageBox::Question;
    case MessageBox::Plain: break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void MessageBox::setHandler(Handler h)
{
    handler() = std::move(h);
}

MessageBox::Answer MessageBox::show(QWidget *parent, Kind kind, const QString &text)
{
    if (handler())
        return handler()(kind, text);

    QMessageBox box(iconOf(kind), captionOf(kind), text, QMessageBox::NoButton, parent);
    QPushButton *ok = nullptr;
    QPushButton *yes = nullptr;
    QPushButton *no = nullptr;
    if (kind == Confirmation) {
        yes = box.addButton(QStringLiteral("Sì"), QMessageBox::YesRole);
        box.setDefaultButton(box.addButton(QStringLiteral("No"), QMessageBox::NoRole));
    } else if (kind == Question) {
        yes = box.addButton(QStringLiteral("Sì"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
        box.setEscapeButton(box.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole));
        box.setDefaultButton(yes);
    } else {
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        if (kind != Plain && kind != ErrorReport)
            box.setEscapeButton(box.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole));
        else
            box.setEscapeButton(ok);
        box.setDefaultButton(ok);
    }
    box.exec();
    if (kind == Confirmation)
        return box.clickedButton() == yes ? Yes : No;
    if (kind == Question)
        return box.clickedButton() == yes ? Yes : box.clickedButton() == no ? No : Cancel;
    return box.clickedButton() == ok ? Ok : Cancel;
}

void MessageBox::warning(QWidget *parent, const QString &text) { show(parent, Warning, text); }
void MessageBox::error(QWidget *parent, const QString &text) { show(parent, Error, text); }
void MessageBox::information(QWidget *parent, const QString &text) { show(parent, Information, text); }
void MessageBox::plain(QWidget *parent, const QString &text) { show(parent, Plain, text); }
void MessageBox::errorReport(QWidget *parent, const QString &text)
{
    show(parent, ErrorReport, text);
}
bool MessageBox::confirm(QWidget *parent, const QString &text) { return show(parent, Confirmation, text) == Yes; }
MessageBox::Answer MessageBox::ask(QWidget *parent, const QString &text) { return show(parent, Question, text); }
