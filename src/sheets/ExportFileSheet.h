#pragma once

#include "sheets/Sheet.h"

#include <QByteArray>

// The program's own export file read back: the HTML table in Windows-1252
// whose first row heads the columns. Each <td> is a cell; "&amp;", "&lt;",
// "&gt;", "&quot;" and numeric character references become their
// characters. The file's size, its rows, its columns and a cell's length
// are held to the sheets' limits.
class ExportFileSheetReader : public SheetReader
{
public:
    bool open(const QString &path) override;
    bool selectSheet(int index) override;
    bool readRow(QStringList &cells) override;

    void setBytes(const QByteArray &bytes);

    // True when the bytes begin like an HTML file (after blanks).
    static bool looksLikeHtml(const QByteArray &head);

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
    qint64 m_given = 0; // rows given since the sheet's start
};
