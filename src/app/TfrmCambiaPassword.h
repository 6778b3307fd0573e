#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmCambiaPassword;
}

class TfrmCambiaPassword : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmCambiaPassword(QWidget *parent = nullptr);
    ~TfrmCambiaPassword() override;

private:
    std::unique_ptr<Ui::TfrmCambiaPassword> ui;
};
