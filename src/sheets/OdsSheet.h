#pragma once

#include "sheets/ZipXmlSheet.h"

#include <QTemporaryFile>
#include <QXmlStreamWriter>

#include <memory>

struct zip;

// OpenDocument spreadsheets. The reader lists the tables of content.xml and
// streams the chosen one: repeated rows and cells are given as often as
// they repeat, empty rows at the end of a table and empty cells at the end
// of a row are left out, and so are the repeats of a filler row
// (SheetReader::setFillerRow); the rows in total, the columns and a
// cell's length are held to the sheets' limits; a cell's paragraphs are joined by line feeds, with
// <text:s>, <text:tab> and <text:line-break> as the blanks they stand for.
class OdsSheetReader : public ZipXmlSheetReader
{
public:
    bool open(const QString &path) override;
    bool selectSheet(int index) override;
    bool readRow(QStringList &cells) override;

private:
    bool scanTableNames();
    bool readTableNames();
    bool readTableRow(QStringList &cells, qint64 *repeat);
    QString readCellText();

    qint64 m_given = 0; // rows given so far
    qint64 m_emptyAhead = 0; // empty rows waiting for a row with cells
    qint64 m_sameAhead = 0; // further copies of m_ahead still to give
    QStringList m_ahead;
};

// One table in content.xml, streamed to a temporary file and then zipped
// with the mimetype entry first and stored, as the format asks; the archive
// takes the place of the file only when it is whole. The header row is
// bold, column widths follow the pixels given (96 a inch), plain numbers are
// float cells; runs of blanks, tabs and line breaks are written as their
// elements so a spreadsheet reads the very text back.
class OdsSheetWriter : public SheetWriter
{
public:
    ~OdsSheetWriter() override;

    bool open(const QString &path, const QList<Column> &columns) override;
    bool writeRow(const QStringList &cells) override;
    bool finish() override;

private:
    void writeCell(const QString &cell, bool header);
    void writeText(const QString &text);

    QString m_path;
    std::unique_ptr<QTemporaryFile> m_content;
    QXmlStreamWriter m_xml;
    zip *m_archive = nullptr;
};
