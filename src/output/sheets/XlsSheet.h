#pragma once

#include "output/sheets/Sheet.h"

#include <QTemporaryDir>

#include <memory>

// Excel 97-2003 workbooks (BIFF8 in an OLE2 compound file), read with
// FreeXL, which loads the chosen sheet's cells whole; a sheet whose cell
// table would pass 256 MB it refuses itself. FreeXL gives each cell's type
// and value but not its number format, so the cells come out as the program
// can show them: whole numbers without decimals, other numbers with the
// Italian comma and up to 15 significant digits (a percentage or a currency
// as its plain value), dates as dd/mm/yyyy (FreeXL knows a date by its
// format), times as hh:mm:ss, texts as they are.
class XlsSheetReader : public SheetReader
{
public:
    ~XlsSheetReader() override;

    bool open(const QString &path) override;
    QStringList sheetNames() const override { return m_names; }
    bool selectSheet(int index) override;
    bool readRow(QStringList &cells) override;

    static constexpr int kMaxCellLength = 32767; // characters, as Excel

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
