#pragma once

#include "exchange/ColumnMapping.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CardImport;
class ColumnListModel;
class HintLine;
class SheetReader;

namespace Ui {
class ImportWindow;
}

// Cards in from a spreadsheet file and out to one. The user picks a file
// (CSV, the program's export file, ODS or XLSX) and a sheet; the window maps
// the columns to the card's fields by their headers, lets the user change
// the mapping, and shows the first rows as they will become cards. Importing
// checks every row first and lists the problems by row and column, and apart
// from them the notes (what was read right but the collector should know);
// only a file without problems is appended to the catalog, all cards in one
// step, and more cards than kLargeImport only when the user says so.
// "Salva come…" writes every card of the catalog to a CSV, ODS or XLSX file.
// The file is opened once, when chosen: its reader serves the preview, the
// sheets and the import. Importing and saving run on a worker with the
// progress window; the window's thread only paints and answers.
class ImportWindow : public QDialog
{
    Q_OBJECT

public:
    // `catalogFile`: the open catalog, as the catalog window's lblFile holds it.
    ImportWindow(QWidget *opener, const QString &catalogFile);
    ~ImportWindow() override;

    // An import of more cards than this asks first. The program is built
    // and measured for catalogs of 100,000 cards (328 MB: the search, the
    // want list and the overview read them in about a second); a file that
    // adds more at once is more often the wrong file than a collection.
    static constexpr qint64 kLargeImport = 100000;

    // Cards appended to the catalog while the window was open.
    qint64 cardsAdded() const { return m_added; }

    // Reads `path` as the file to import (what choosing it does).
    bool openFile(const QString &path);

    // Tests: the readers the window opens come from `make` instead of
    // Sheets::readerFor(); empty goes back to it.
    using ReaderMaker = std::function<std::unique_ptr<SheetReader>(const QString &path)>;
    static void setReaderMakerForTesting(ReaderMaker make);
    // Tests: imports of more than `cards` ask first; 0 goes back to
    // kLargeImport.
    static void setLargeImportForTesting(qint64 cards);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void cmdApriClick();
    void cmdImportaClick();
    void cmdSalvaComeClick();
    void cmdEsciClick();
    void cboFoglioChange(int index);

    bool loadSheet(int index);
    bool catalogStillOpened();
    bool readFirstRows(int index);
    bool importCards(CardImport &import);
    void warnUnreadable(const SheetReader &reader);
    void showMapping();
    void showPreview();
    void showFindings(const CardImport *import);
    void updateHint(QWidget *under);

    std::unique_ptr<Ui::ImportWindow> ui;
    HintLine *m_hints = nullptr;
    QString m_catalogFile;
    std::unique_ptr<SheetReader> m_reader;
    bool m_working = false;
    QStringList m_header;
    QList<QStringList> m_previewRows;
    ColumnMapping m_mapping;
    ColumnListModel *m_columns = nullptr;
    qint64 m_added = 0;
};
