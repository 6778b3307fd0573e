#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmAvvio;
}

// The launcher: creating a catalog on the left, opening one on the right;
// at the foot, the backup of the whole collection, its restore, and when the
// last backup was made. Closing it ends the program.
class TfrmAvvio : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmAvvio(QWidget *parent = nullptr);
    ~TfrmAvvio() override;

    // Reads again when the last backup was made, for the line at the foot.
    void refreshLastBackup();

signals:
    void createCatalogRequested();
    void openCatalogRequested();
    void backupRequested();
    void restoreRequested();
    // The exit icon, or the window closed.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void imgAnagraficaClick();
    void imgPraticheClick();
    void imgSitoClick();
    void imgInfoClick();
    void imgGuidaClick();
    void imgCopyrightClick();
    void imgEsciClick();
    void cmdCopiaClick();
    void cmdRipristinaClick();

    std::unique_ptr<Ui::TfrmAvvio> ui;
};
