#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmPassword;
}

// The login window, the application's main window: asks for the
// installation's password and opens the launcher when it matches.
class TfrmPassword : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmPassword(QWidget *parent = nullptr);
    ~TfrmPassword() override;

    // Called when the change-password window closes: an empty field with the
    // focus in it.
    void clearPassword();

signals:
    void passwordAccepted();
    void changePasswordRequested();
    void exitRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void txtPasswordChange();
    bool txtPasswordKeyDown(const QEvent *event);
    void cmdOKClick();
    void cmdEsciClick();
    void btnCambiaPasswordClick();

    std::unique_ptr<Ui::TfrmPassword> ui;
};
