#pragma once

#include "storage/ZipEntries.h"

#include <QList>
#include <QString>
#include <QStringList>

// What went wrong last, for the readers and writers below.
class SheetStatus
{
public:
    const QString &errorString() const { return m_error; }
    // Set when the file went past one of the limits the readers hold
    // whatever a file claims: the Italian sentence the user reads, naming
    // the limit. Empty for any other failure.
    const QString &limitMessage() const { return m_limit; }

protected:
    bool fail(const QString &error)
    {
        m_error = error;
        return false;
    }
    bool failLimit(const QString &message)
    {
        m_limit = message;
        return fail(message);
    }

    QString m_error;
    QString m_limit;
};

// A spreadsheet file seen as rows of texts. One class per file format; the
// import reads any of them and the export writes any of them without knowing
// which.
class SheetReader : public SheetStatus
{
public:
    virtual ~SheetReader() = default;

    // Reads what the format needs to list the sheets; false, with
    // errorString(), when the file cannot be read as this format.
    virtual bool open(const QString &path) = 0;
    // The sheets in the file's order; a format with a single sheet gives one
    // empty name.
    virtual QStringList sheetNames() const { return { QString() }; }
    // Starts reading the sheet at `index` from its first row (the first sheet
    // is selected by open()).
    virtual bool selectSheet(int index) { return index == 0; }
    // The next row, its cells from the first column on, untrimmed; empty
    // cells at the end of a row may be left out. False at the end of the
    // sheet or on a failure, which sets errorString().
    virtual bool readRow(QStringList &cells) = 0;
    // The columns of the row just read whose cells held bytes that are not
    // of the file's encoding and were read another way (a UTF-8 text file
    // with a few Windows-1252 bytes); none by default.
    virtual QList<int> cellsWithStrayBytes() const { return {}; }

    // Spreadsheets write the formatted but unused rows at a table's end as
    // one row repeated to the sheet's last. A format that repeats rows gives
    // the repeats of a filler row as empty rows, and leaves them out at the
    // table's end. A row of blanks is filler; `isFiller`, when given, tells
    // what else is (the reader's user knows what its rows hold).
    using FillerRow = bool (*)(const QStringList &cells);
    void setFillerRow(FillerRow isFiller) { m_isFiller = isFiller; }

protected:
    bool isFillerRow(const QStringList &cells) const;

private:
    FillerRow m_isFiller = nullptr;
};

// Writes one sheet: a header row, then the data rows. The file appears at
// its path whole when finish() succeeds; on any failure before that a file
// already there stays as it was.
class SheetWriter : public SheetStatus
{
public:
    struct Column
    {
        QString header;
        int width; // in pixels
    };

    virtual ~SheetWriter() = default;

    virtual bool open(const QString &path, const QList<Column> &columns) = 0;
    // A text that is a plain whole number (SheetCells::isPlainNumber) goes in
    // as a number where the format knows numbers; the rest as text.
    virtual bool writeRow(const QStringList &cells) = 0;
    virtual bool finish() = 0;
};

namespace SheetCells {

// The largest sheet the spreadsheet programs open (both formats), and the
// longest text they keep in a cell.
constexpr qint64 kMaxRows = 1048576;
constexpr qint64 kMaxColumns = 16384;
constexpr qint64 kMaxCellLength = 32767;

// "1950", "0", "-12": digits a spreadsheet reads back as the very same text
// (no leading zero, no sign but a minus, at most 15 digits so a double holds
// it exactly).
bool isPlainNumber(QStringView text);

// Column letters as a spreadsheet shows them: 0 is "A", 26 is "AA".
QString columnName(int index);

} // namespace SheetCells

// What a reader holds to whatever a file claims, and the sentences that name
// each limit when a file goes past it. A file nobody here wrote can be
// small and still claim gigabytes, millions of strings or rows: the readers
// count while reading and stop at the limit.
namespace SheetLimits {

// Bytes inflated from one zip entry read as a stream (a sheet, the shared
// strings): well above the largest real sheet's XML.
constexpr qint64 kMaxEntryBytes = qint64(4) << 30;
// Bytes of an entry read whole (the workbook, its relationships, styles).
constexpr qint64 kMaxWholeEntryBytes = qint64(64) << 20;
// A text file (CSV), read whole.
constexpr qint64 kMaxTextBytes = qint64(2) << 30;
// Different texts of an XLSX workbook, held while its sheet is read.
constexpr qint64 kMaxSharedStrings = qint64(1) << 24;
// Their characters altogether.
constexpr qint64 kMaxSharedCharacters = qint64(1) << 27;
// Sheets of one workbook: a collector's file has a handful, and a workbook
// of a hundred thousand empty sheets is a few megabytes of names to list.
constexpr int kMaxSheets = 10000;

QString tooManyRows();
QString tooManyColumns(qint64 row);
// `row` 0: a text not yet in a cell (an XLSX shared string).
QString cellTooLong(qint64 row, int column);
QString entryTooBig(qint64 limit);
// One tag, comment or instruction of an XML entry.
QString markupTooLong(qint64 limit);
QString textTooBig(qint64 limit);
QString tooManySheets();
QString tooManyStrings();
QString stringsTooLong();

// The zip entries of XLSX and ODS files.
inline constexpr ZipLimits kZip { kMaxEntryBytes, kMaxWholeEntryBytes, &entryTooBig };

} // namespace SheetLimits
