#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmSplash;
}

// The maker's credits, with the link to the maker's web site.
class TfrmSplash : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSplash(QWidget *opener);
    ~TfrmSplash() override;

private:
    void lnkWebClick();
    void btnChiudiClick();

    std::unique_ptr<Ui::TfrmSplash> ui;
};
