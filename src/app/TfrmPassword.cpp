/*
 * The login window. "OK", or Enter in the field when it holds something besides blanks, compares
 * the normalised entry with the stored password and emits passwordAccepted on a match. A mismatch
 * empties the field, and a failed read of the stored password only shows a message. The window
 * system cannot close it; "Esci" closes it and emits exitRequested. The change-password button
 * only emits its signal.
 */
#include "app/TfrmPassword.h"

#include "ui_TfrmPassword.h"

#include "app/PasswordStore.h"
#include "desktop/MessageBox.h"
#include "desktop/Prerendered.h"
#include "desktop/WindowFrame.h"
#include "storage/Text.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace {
const QString kWrongPassword = QStringLiteral("Attenzione: password errata.");
const QString kReadError
    = QStringLiteral("Attenzione: si è verificato un errore durante la procedura di lettura della password. "
                     "Si consiglia di reinstallare il software.");
} // namespace

TfrmPassword::TfrmPassword(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TfrmPassword>())
{
    ui->setupUi(this);
    // resources/shell/logo.svg, rendered while building (src/app/CMakeLists.txt).
    ui->imgLogo->setPixmap(Prerendered::pixmap(QStringLiteral("login_logo"), devicePixelRatioF()));
    WindowFrame::makeFixed(this, QSize(388, 405));
    FocusHighlight::attach(ui->txtPassword, ui->effPassword);
    // The filter turns Enter into an OK press and re-checks the button on key releases.
    ui->txtPassword->installEventFilter(this);
    connect(ui->txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::txtPasswordChange);
    connect(ui->cmdOK, &QAbstractButton::clicked, this, &TfrmPassword::cmdOKClick);
    connect(ui->cmdEsci, &QAbstractButton::clicked, this, &TfrmPassword::cmdEsciClick);
    connect(ui->btnCambiaPassword, &QAbstractButton::clicked, this, &TfrmPassword::btnCambiaPasswordClick);
}

TfrmPassword::~TfrmPassword() = default;

void TfrmPassword::clearPassword()
{
    ui->txtPassword->clear();
    show();
    ui->txtPassword->setFocus();
}

void TfrmPassword::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmPassword::closeEvent(QCloseEvent *event)
{
    // No close box: the window system cannot close it, only "Esci" can.
    if (event->spontaneous())
        event->ignore();
}

bool TfrmPassword::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->txtPassword) {
        if (event->type() == QEvent::KeyPress) {
            // A consumed Enter never reaches the field; any other key press passes on.
            if (txtPasswordKeyDown(event))
                return true;
        } else if (event->type() == QEvent::KeyRelease) {
            txtPasswordChange();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmPassword::FormShow()
{
    ui->txtPassword->setFocus();
}

void TfrmPassword::txtPasswordChange()
{
    ui->cmdOK->setEnabled(!Text::trimmed(ui->txtPassword->text()).isEmpty());
}

bool TfrmPassword::txtPasswordKeyDown(const QEvent *event)
{
    // Enter on a blank field is left to the field, matching the disabled OK button.
    if (!WindowFrame::isEnterKey(event) || Text::trimmed(ui->txtPassword->text()).isEmpty())
        return false;
    cmdOKClick();
    return true;
}

void TfrmPassword::cmdOKClick()
{
    const auto stored = PasswordStore::readStored();
    if (!stored) {
        MessageBox::plain(this, kReadError);
        return;
    }
    if (PasswordStore::normalise(ui->txtPassword->text()) == *stored) {
        // On a match the field is left filled, and the owner decides what happens to this window.
        emit passwordAccepted();
        return;
    }
    MessageBox::plain(this, kWrongPassword);
    ui->txtPassword->clear();
    ui->txtPassword->setFocus();
}

void TfrmPassword::cmdEsciClick()
{
    // This close() is not spontaneous, so closeEvent lets it through; exitRequested is emitted
    // only after it.
    close();
    emit exitRequested();
}

void TfrmPassword::btnCambiaPasswordClick()
{
    emit changePasswordRequested();
}
