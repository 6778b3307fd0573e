#pragma once

#include "sheets/NumberFormat.h"
#include "sheets/ZipXmlSheet.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// Office Open XML workbooks. The reader takes the sheets from the workbook
// and its relationships, the shared strings whole, and streams the chosen
// sheet row by row: gaps in the row numbers come out as empty rows, so row
// numbers stay those the spreadsheet shows. Strings with "_xHHHH_" escapes
// come back as their characters. Numbers come as the spreadsheet shows them,
// through their cell's number format in the styles; true and false as VERO
// and FALSO, as Italian LibreOffice writes them into an ODS file. The shared
// strings, the styles, the rows, the columns and each cell's length are held
// to SheetLimits and the sheets' own limits.
class XlsxSheetReader : public ZipXmlSheetReader
{
public:
    bool open(const QString &path) override;
    bool selectSheet(int index) override;
    bool readRow(QStringList &cells) override;

private:
    bool readWorkbook(QByteArrayView bytes, QList<QString> &ids);
    bool readSharedStrings(const QString &entry);
    bool readStyles(const QString &entry);
    bool readRowCells();
    QString readText(QByteArrayView until);
    QString readCellValue(QByteArrayView type, int style);
    QString sharedString(qsizetype index) const;
    bool gatherText();

    QStringList m_entries;
    // The shared strings one after the other, and where each ends: a
    // million empty strings take four bytes each.
    QString m_sharedText;
    std::vector<quint32> m_sharedEnds;
    QList<NumberFormat> m_formats; // by the cell's style index
    bool m_date1904 = false;
    qint64 m_row = 0; // rows given so far
    qint64 m_nextRow = 0; // number of the row read ahead, 0 for none
    QStringList m_ahead;
};

// Writes with libxlsxwriter in its constant-memory mode: one sheet, the
// header in bold, column widths from the pixels given, plain numbers as
// numbers. libxlsxwriter opens files by 8-bit names, so the workbook is
// made in a temporary folder and then copied whole to its place.
class XlsxSheetWriter : public SheetWriter
{
public:
    ~XlsxSheetWriter() override;

    bool open(const QString &path, const QList<Column> &columns) override;
    bool writeRow(const QStringList &cells) override;
    bool finish() override;

private:
    bool write(const QStringList &cells, lxw_format *format);

    QString m_path;
    std::unique_ptr<QTemporaryDir> m_temp;
    QByteArray m_tempDir;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_bold = nullptr;
    quint32 m_row = 0;
};
