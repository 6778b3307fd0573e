#pragma once

#include <QWidget>

#include <memory>

class QLineEdit;

namespace Ui {
class TfrmCambiaPassword;
}

// Replaces the installation's password: asks for the old one, the new one
// and a confirmation. Closing it always brings back the login window.
class TfrmCambiaPassword : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmCambiaPassword(QWidget *parent = nullptr);
    ~TfrmCambiaPassword() override;

signals:
    // However it closes: the login window comes back.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void FormClose();
    void txtChange();
    // Enter walks Old -> New -> Conferma -> Old.
    QLineEdit *nextOnEnter(QObject *field) const;
    void retypeNewPassword();
    void cmdOKClick();
    void cmdEsciClick();

    std::unique_ptr<Ui::TfrmCambiaPassword> ui;
};
