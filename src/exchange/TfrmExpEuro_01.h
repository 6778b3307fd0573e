#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class CatalogGridModel;

namespace Ui {
class TfrmExpEuro_01;
}

// The export window: every card of the open catalog as a row of a grid,
// some of whose columns take typing, and the button that writes the grid to
// the export file in the program folder and offers to open it.
class TfrmExpEuro_01 : public QDialog
{
    Q_OBJECT

public:
    // `catalogFile`: the open catalog, as the catalog window's lblFile holds it.
    TfrmExpEuro_01(QWidget *catalogWindow, const QString &catalogFile);
    ~TfrmExpEuro_01() override;

signals:
    // cmdGuida was clicked: the opener shows the export help topic over this
    // window.
    void helpRequested();
    // cmdPanoramica was clicked: the opener shows the collection's overview
    // over this window.
    void overviewRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void cmdEsportaClick();
    void cmdImportaClick();
    void cmdEsciClick();

    void setUpGrid();
    // Reads the catalog into the grid, with progress; closes the window
    // when the user stops it.
    void fillGrid();
    // What the hint line says for the control under the mouse.
    void updateHint(QWidget *under);
    bool commitTyping();
    // False on a failure or when the user cancelled (`cancelled` tells which).
    bool writeExportFile(bool *cancelled);

    std::unique_ptr<Ui::TfrmExpEuro_01> ui;
    CatalogGridModel *m_grid;
    QString m_catalogFile;
};
