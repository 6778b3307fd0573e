/*
 * Lets the user replace the installation's password through three fields, with "OK" enabled only
 * while all three hold something besides blanks. cmdOKClick checks four things in order: that the
 * stored password can be read, that the old one matches it after normalising, that the new one and
 * its confirmation agree ignoring surrounding blanks, and that PasswordStore can store the new
 * one. It stops at the first failure with a message. Every close, whether from "OK" or "Esci",
 * goes through closeEvent and emits closed.
 */
#include "app/TfrmCambiaPassword.h"

#include "ui_TfrmCambiaPassword.h"

#include "app/PasswordStore.h"
#include "desktop/MessageBox.h"
#include "desktop/WindowFrame.h"
#include "storage/Text.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace {
const QString kOldWrong = QStringLiteral("Attenzione: vecchia password errata.");
const QString kNotConfirmed = QStringLiteral("Attenzione: la nuova password non è stata confermata correttamente. "
                                             "E' necessario reinserire entrambi i valori.");
const QString kCannotStore
    = QStringLiteral("Attenzione: la nuova password non può essere memorizzata. Può contenere al massimo "
                     "255 caratteri, scelti tra lettere, cifre e simboli dell'alfabeto latino (non sono "
                     "ammessi, ad esempio, il simbolo dell'euro e le lettere di altri alfabeti). "
                     "E' necessario reinserire entrambi i valori.");
const QString kChangeError
    = QStringLiteral("Attenzione: si è verificato un errore durante la procedura di modifica della password. "
                     "Si consiglia di reinstallare il software.");
const QString kChanged = QStringLiteral("Modifica della password completata con successo.");
} // namespace

TfrmCambiaPassword::TfrmCambiaPassword(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TfrmCambiaPassword>())
{
    ui->setupUi(this);
    WindowFrame::makeFixed(this, QSize(411, 418));
    FocusHighlight::attach(ui->txtPasswordOld, ui->effPasswordOld);
    FocusHighlight::attach(ui->txtPasswordNew, ui->effPasswordNew);
    FocusHighlight::attach(ui->txtConferma, ui->effConferma);
    for (QLineEdit *field : { ui->txtPasswordOld, ui->txtPasswordNew, ui->txtConferma }) {
        // The filter handles Enter and key releases for all three fields; textChanged also catches
        // pasted or cleared text.
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, &TfrmCambiaPassword::txtChange);
    }
    connect(ui->cmdOK, &QAbstractButton::clicked, this, &TfrmCambiaPassword::cmdOKClick);
    connect(ui->cmdEsci, &QAbstractButton::clicked, this, &TfrmCambiaPassword::cmdEsciClick);
}

TfrmCambiaPassword::~TfrmCambiaPassword() = default;

void TfrmCambiaPassword::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a show the program asks for clears the fields; a spontaneous one, sent by the window
    // system, leaves them as they are.
    if (!event->spontaneous())
        FormShow();
}

void TfrmCambiaPassword::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // FormClose runs on every close event, so closed is emitted whichever button closed the
    // window.
    FormClose();
}

bool TfrmCambiaPassword::eventFilter(QObject *watched, QEvent *event)
{
    if (QLineEdit *next = nextOnEnter(watched)) {
        if (WindowFrame::isEnterKey(event)) {
            next->setFocus();
            // The Enter key is consumed here, so it moves the focus instead of reaching the field.
            return true;
        }
        if (event->type() == QEvent::KeyRelease) {
            // Re-checks the OK button on each key release, in addition to the textChanged
            // connection.
            txtChange();
        }
    }
    return QWidget::eventFilter(watched, event);
}

QLineEdit *TfrmCambiaPassword::nextOnEnter(QObject *field) const
{
    if (field == ui->txtPasswordOld)
        return ui->txtPasswordNew;
    if (field == ui->txtPasswordNew)
        return ui->txtConferma;
    if (field == ui->txtConferma)
        return ui->txtPasswordOld;
    // Returns null for any other watched object, so the filter passes its events on untouched.
    return nullptr;
}

void TfrmCambiaPassword::FormShow()
{
    ui->txtPasswordOld->clear();
    ui->txtPasswordNew->clear();
    ui->txtConferma->clear();
    ui->txtPasswordOld->setFocus();
}

void TfrmCambiaPassword::FormClose()
{
    emit closed();
}

void TfrmCambiaPassword::txtChange()
{
    // A field holding only blanks counts as empty.
    const bool filled = !Text::trimmed(ui->txtPasswordOld->text()).isEmpty()
        && !Text::trimmed(ui->txtPasswordNew->text()).isEmpty() && !Text::trimmed(ui->txtConferma->text()).isEmpty();
    ui->cmdOK->setEnabled(filled);
}

void TfrmCambiaPassword::retypeNewPassword()
{
    ui->txtPasswordNew->clear();
    ui->txtConferma->clear();
    // The old password stays, since it was already accepted; only the new pair must be typed
    // again.
    ui->txtPasswordNew->setFocus();
}

void TfrmCambiaPassword::cmdOKClick()
{
    const auto stored = PasswordStore::readStored();
    if (!stored) {
        MessageBox::plain(this, kChangeError);
        return;
    }
    // The typed old password is compared in the form PasswordStore::normalise gives it.
    if (PasswordStore::normalise(ui->txtPasswordOld->text()) != *stored) {
        MessageBox::plain(this, kOldWrong);
        ui->txtPasswordOld->clear();
        ui->txtPasswordOld->setFocus();
        return;
    }
    const QString newPassword = ui->txtPasswordNew->text();
    // The new password and its confirmation are compared after trimming, so "abc " and "abc"
    // agree.
    if (Text::trimmed(newPassword) != Text::trimmed(ui->txtConferma->text())) {
        MessageBox::plain(this, kNotConfirmed);
        retypeNewPassword();
        return;
    }
    // Stored as the cipher allows, such a password would never match again.
    if (!PasswordStore::canStore(newPassword)) {
        MessageBox::plain(this, kCannotStore);
        retypeNewPassword();
        return;
    }
    // If the write fails, the window stays open with the fields as typed.
    if (!PasswordStore::writeNew(newPassword)) {
        MessageBox::plain(this, kChangeError);
        return;
    }
    MessageBox::plain(this, kChanged);
    close();
}

void TfrmCambiaPassword::cmdEsciClick()
{
    close();
}
