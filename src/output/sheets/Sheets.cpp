/*
 * Picks a sheet reader from a file's first bytes and a writer from a format, and formats column
 * letters and plain numbers for cells.
 */
#include "output/sheets/Sheets.h"

#include "output/sheets/CsvSheet.h"
#include "output/sheets/ExportFileSheet.h"
#include "output/sheets/OdsSheet.h"
#include "output/sheets/XlsSheet.h"
#include "output/sheets/XlsxSheet.h"
#include "output/sheets/ZipEntries.h"

#include <QFile>

#include <algorithm>

namespace Sheets {

std::unique_ptr<SheetReader> readerFor(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty head; it falls through to the CSV reader, whose
    // own open then fails.
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(512) : QByteArray();
    // A file with this signature is opened as a zip archive: one holding xl/workbook.xml is read
    // as XLSX, and any other as ODS.
    if (head.startsWith("PK\x03\x04")) {
        ZipEntries zip;
        if (zip.open(path) && zip.contains(QStringLiteral("xl/workbook.xml")))
            return std::make_unique<XlsxSheetReader>();
        return std::make_unique<OdsSheetReader>();
    }
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return std::make_unique<XlsSheetReader>();
    if (ExportFileSheetReader::looksLikeHtml(head))
        return std::make_unique<ExportFileSheetReader>();
    return std::make_unique<CsvSheetReader>();
}

std::unique_ptr<SheetWriter> writer(Format format)
{
    switch (format) {
    case Format::Csv:
        return std::make_unique<CsvSheetWriter>();
    case Format::Ods:
        return std::make_unique<OdsSheetWriter>();
    case Format::Xlsx:
        return std::make_unique<XlsxSheetWriter>();
    }
    // Reached only for a value outside the three formats; callers then get null.
    return nullptr;
}

QString suffix(Format format)
{
    switch (format) {
    case Format::Csv:
        return QStringLiteral("csv");
    case Format::Ods:
        return QStringLiteral("ods");
    case Format::Xlsx:
        return QStringLiteral("xlsx");
    }
    return {};
}

} // namespace Sheets

namespace SheetCells {

bool isPlainNumber(QStringView text)
{
    // Accepts up to 15 digits with an optional minus and no leading zero: "42" and "-7" pass,
    // while "007", "-0", "" and "12a" do not.
    QStringView digits = text.startsWith(u'-') ? text.mid(1) : text;
    if (digits.isEmpty() || digits.size() > 15)
        return false;
    if (digits.size() > 1 && digits[0] == u'0')
        return false;
    if (text.startsWith(u'-') && digits == u"0")
        return false;
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString columnName(int index)
{
    QString name;
    // Letters count in base 26 with no zero digit: index 0 gives A and 25 gives Z. Index 26 gives
    // AA: n=27 yields A from (27-1)%26=0, then n=1 yields another A. Index 27 gives AB.
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

} // namespace SheetCells
