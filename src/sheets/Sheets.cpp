/*
 * Chooses a reader for an import file by its first bytes, builds the writer for an export format,
 * and holds the helpers the sheet readers and writers share. Those helpers are the test for a cell
 * that can be written as a number, spreadsheet column letters, and the Italian texts shown when a
 * save fails or a file passes a sheet limit. readerFor returns a reader that is not yet opened, so
 * the caller still opens it on the same path.
 */
#include "sheets/Sheets.h"

#include "desktop/MessageParagraphs.h"
#include "sheets/CsvSheet.h"
#include "sheets/ExportFileSheet.h"
#include "sheets/OdsSheet.h"
#include "sheets/XlsSheet.h"
#include "sheets/XlsxSheet.h"
#include "storage/Text.h"
#include "storage/ZipEntries.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace Sheets {

std::unique_ptr<SheetReader> readerFor(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty head, fails every test below and gets the CSV
    // reader.
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(512) : QByteArray();
    if (head.startsWith("PK\x03\x04")) {
        ZipEntries zip(SheetLimits::kZip);
        // If the zip cannot be listed or has no xl/workbook.xml, the file is handed to the ODS
        // reader instead.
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
    // Reached only for a value outside the enumerators, which gets a null writer; suffix likewise
    // gives an empty string.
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

QString saveFilter()
{
    return QStringLiteral("Cartella di lavoro Excel (*.xlsx);;Foglio di calcolo OpenDocument (*.ods);;"
                          "CSV con punto e virgola (*.csv)");
}

Format formatOf(const QString &path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    // Case is ignored, and anything that is not csv or ods, including no extension at all, is
    // XLSX: "Elenco.CSV" gives Csv, while "Elenco" and "Elenco.txt" give Xlsx.
    return extension == u"csv" ? Format::Csv : extension == u"ods" ? Format::Ods : Format::Xlsx;
}

QString saveFailure()
{
    return QStringLiteral("Attenzione: il sistema non permette di salvare il file." PARAGRAPH_LFCR
                          "Accertarsi che il file non sia già aperto in un altro programma.");
}

} // namespace Sheets

bool SheetReader::isFillerRow(const QStringList &cells) const
{
    // A predicate set on the reader replaces the default test. Otherwise a row is filler when
    // every cell is blank after trimming, which includes a row with no cells.
    if (m_isFiller)
        return m_isFiller(cells);
    return std::all_of(cells.begin(), cells.end(), [](const QString &cell) { return Text::trimmed(cell).isEmpty(); });
}

namespace SheetCells {

// True only for text that reads back unchanged as a number: an optional minus, 1 to 15 digits
// (every such integer is exact in a double), no leading zero and no "-0". "42" and "-7" pass;
// "007", "-0", "1.5" and "" do not, so codes such as "007" stay text.
bool isPlainNumber(QStringView text)
{
    QStringView digits = text.startsWith(u'-') ? text.mid(1) : text;
    if (digits.isEmpty() || digits.size() > 15)
        return false;
    if (digits.size() > 1 && digits[0] == u'0')
        return false;
    if (text.startsWith(u'-') && digits == u"0")
        return false;
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Bijective base 26 from a 0-based index: 0 gives "A" and 25 gives "Z". For 26, n is 27, so 26 %
// 26 prepends 'A', then n becomes 1 and prepends another 'A', giving "AA"; 701 gives "ZZ".
QString columnName(int index)
{
    QString name;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

} // namespace SheetCells

namespace SheetLimits {

namespace {

QString number(qint64 n)
{
    // Digits are grouped the Italian way, with a dot every three figures.
    return QLocale(QLocale::Italian, QLocale::Italy).toString(n);
}

} // namespace

QString tooManyRows()
{
    return QStringLiteral("Il foglio ha più di %1 righe, il massimo di un foglio di calcolo.")
        .arg(number(SheetCells::kMaxRows));
}

QString tooManyColumns(qint64 row)
{
    // The last column's letters come from its 0-based index, kMaxColumns - 1.
    return QStringLiteral("La riga %1 ha valori oltre la colonna %2: un foglio di calcolo ha al massimo %3 colonne.")
        .arg(number(row), SheetCells::columnName(int(SheetCells::kMaxColumns - 1)), number(SheetCells::kMaxColumns));
}

QString cellTooLong(qint64 row, int column)
{
    // A row of 0 marks text without a cell position, such as a shared string, so the message
    // speaks of the file instead of a cell.
    const QString what = row > 0 ? QStringLiteral("La cella %1%2").arg(SheetCells::columnName(column)).arg(row)
                                 : QStringLiteral("Un testo del file");
    return QStringLiteral("%1 contiene più di %2 caratteri, il massimo di una cella di un foglio di calcolo.")
        .arg(what, number(SheetCells::kMaxCellLength));
}

QString entryTooBig(qint64 limit)
{
    // Shifting by 20 turns bytes into whole MiB, rounding down.
    return QStringLiteral("Una parte del file, una volta decompressa, supera %1 MB: "
                          "il file è danneggiato o non è un foglio di calcolo.")
        .arg(number(limit >> 20));
}

QString markupTooLong(qint64 limit)
{
    return QStringLiteral("Il file contiene un elemento XML di oltre %1 MB, più lungo di qualunque elemento scritto da "
                          "un foglio di calcolo: il file è danneggiato o non è un foglio di calcolo.")
        .arg(number(limit >> 20));
}

QString textTooBig(qint64 limit)
{
    return QStringLiteral("Il file supera %1 MB, più di un foglio di calcolo di %2 righe.")
        .arg(number(limit >> 20), number(SheetCells::kMaxRows));
}

QString tooManySheets()
{
    return QStringLiteral("Il file ha più di %1 fogli, più di quanti il programma possa leggere.")
        .arg(number(kMaxSheets));
}

QString tooManyStrings()
{
    return QStringLiteral("Il file contiene più di %1 testi diversi, più di quanti il programma possa leggere.")
        .arg(number(kMaxSharedStrings));
}

QString stringsTooLong()
{
    return QStringLiteral("I testi del file superano in tutto %1 milioni di caratteri, più di quanti il programma "
                          "possa leggere.")
        .arg(number(kMaxSharedCharacters / 1000000));
}

} // namespace SheetLimits
