#pragma once

#include "output/sheets/Sheet.h"

#include <QByteArray>
#include <QSaveFile>

#include <memory>

// Comma-, semicolon- or tab-separated text. The reader finds the separator
// in the first row (the one it finds most often outside quotes) and the
// encoding from the bytes: a UTF-8 byte-order mark or valid UTF-8 is read as
// UTF-8, anything else as Windows-1252. Quoted cells may hold separators,
// doubled quotes and line breaks; rows end with CR LF, LF or CR.
class CsvSheetReader : public SheetReader
{
public:
    bool open(const QString &path) override;
    bool selectSheet(int index) override;
    bool readRow(QStringList &cells) override;

    // For the table tests: the same reading from bytes in memory.
    void setBytes(const QByteArray &bytes);
    char separator() const { return m_separator; }
    bool isUtf8() const { return m_utf8; }

private:
    QString decode(const char *bytes, qsizetype length) const;

    QByteArray m_bytes;
    qsizetype m_start = 0; // after the byte-order mark
    qsizetype m_pos = 0;
    char m_separator = ';';
    bool m_utf8 = true;
};

// What an Italian spreadsheet expects: UTF-8 with a byte-order mark,
// semicolons, CR LF after every row; a cell holding a semicolon, a quote or
// a line break is quoted, its quotes doubled, and in the header row one
// holding a comma or a tab as well.
class CsvSheetWriter : public SheetWriter
{
public:
    bool open(const QString &path, const QList<Column> &columns) override;
    bool writeRow(const QStringList &cells) override;
    bool finish() override;

private:
    bool writePending();

    std::unique_ptr<QSaveFile> m_file;
    QByteArray m_pending;
    bool m_firstRow = true;
};
