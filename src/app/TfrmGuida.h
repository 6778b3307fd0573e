#pragma once

#include "app/HelpTopics.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmGuida;
}

// The help window: one topic, chosen by the window that opens it, and the
// link to the manual "Guida.pdf" of the program folder.
class TfrmGuida : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmGuida(QWidget *opener);
    ~TfrmGuida() override;

    void setTopic(const QString &title, const QString &body);

    // A fresh help window over `opener` with `topic`, shown modally and
    // destroyed once closed.
    static void open(QWidget *opener, HelpTopics::Topic topic);

private:
    void lnkWebClick();
    void btnChiudiClick();

    std::unique_ptr<Ui::TfrmGuida> ui;
};
