#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmInfo;
}

// The information window, with the link that starts an e-mail to the maker.
class TfrmInfo : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmInfo(QWidget *opener);
    ~TfrmInfo() override;

    // What the e-mail link hands to the desktop.
    static QString mailCommand();

private:
    void lnkWebClick();
    void btnChiudiClick();

    std::unique_ptr<Ui::TfrmInfo> ui;
};
