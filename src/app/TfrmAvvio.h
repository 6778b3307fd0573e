#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmAvvio;
}

// The launcher: creating a catalog on the left, opening one on the right.
// Closing it ends the program.
class TfrmAvvio : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmAvvio(QWidget *parent = nullptr);
    ~TfrmAvvio() override;

signals:
    void createCatalogRequested();
    void openCatalogRequested();
    // The exit icon, or the window closed.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void imgAnagraficaClick();
    void imgPraticheClick();
    void imgSitoClick();
    void imgInfoClick();
    void imgGuidaClick();
    void imgCopyrightClick();
    void imgEsciClick();

    std::unique_ptr<Ui::TfrmAvvio> ui;
};
