#pragma once

#include "sheets/Sheet.h"

#include <QTemporaryDir>

#include <memory>

// Excel 97-2003 workbooks (BIFF8 in an OLE2 compound file), read with
// FreeXL in a process of its own (XlsSheetReader below), which loads the chosen sheet's cells whole; a sheet whose cell
// table would pass 256 MB it refuses itself. FreeXL gives each cell's type
// and value but not its number format, so the cells come out as the program
// can show them: whole numbers without decimals, other numbers with the
// Italian comma and up to 15 significant digits (a percentage or a currency
// as its plain value), dates as dd/mm/yyyy (FreeXL knows a date by its
// format), times as hh:mm:ss, texts as they are.
class FreeXlSheetReader : public SheetReader
{
public:
    ~FreeXlSheetReader() override;

    bool open(const QString &path) override;
    QStringList sheetNames() const override { return m_names; }
    bool selectSheet(int index) override;
    bool readRow(QStringList &cells) override;

private:
    void close();
    bool failFreeXl(int code);
    bool readCell(unsigned int row, unsigned short column, QString &text);

    const void *m_book = nullptr;
    // FreeXL opens files by 8-bit names: a name the system's code page
    // cannot spell is read from a copy here.
    std::unique_ptr<QTemporaryDir> m_temp;
    QStringList m_names;
    unsigned int m_rows = 0;
    unsigned int m_columns = 0;
    unsigned int m_row = 0; // next row to give
};

// What the import reads an .xls file with. FreeXL reads a file nobody here
// wrote out of its buffers (a fuzzed file made it read past one on the
// stack), so it never runs in the program's own process: every open() and
// selectSheet() starts the program's executable again as a reader of that
// one file (serveChild()), which sends back the sheet names or the chosen
// sheet's rows through its output. A reader that crashes, hangs past a few
// minutes or sends anything but that leaves the program as it was, and the
// file is refused. What it sends is held to the sheets' limits again here.
class XlsSheetReader : public SheetReader
{
public:
    bool open(const QString &path) override;
    QStringList sheetNames() const override { return m_names; }
    bool selectSheet(int index) override;
    bool readRow(QStringList &cells) override;

    // Every program that can read an .xls file (the program itself, the
    // tests, the benchmarks, the fuzz targets) calls this first in main():
    // when the arguments ask for the reader of a file, it serves them and
    // gives the exit code; otherwise -1.
    static int serveChild(int argc, char **argv);

private:
    // Runs the reader of m_path for the sheet `index` (-1: the names) and
    // takes what it sends; false, with errorString(), when it fails.
    bool runChild(int index);

    QString m_path;
    QStringList m_names;
    QList<QStringList> m_rows;
    qsizetype m_next = 0;
};
