/*
 * Reads an Excel 97-2003 workbook through FreeXL and hands out its chosen sheet row by row as
 * display texts. open() resolves the file name, copying the file to a temporary folder when
 * needed, opens the book, refuses password-protected files, collects the sheet names and selects
 * the first sheet. selectSheet() records the sheet's size within the SheetCells limits. readRow()
 * walks the rows with m_row and turns each cell into text through readCell(), number() and
 * italianDate(). Every FreeXL error code is turned into a user message by failFreeXl().
 */
#include "output/sheets/XlsSheet.h"

#include <QDir>
#include <QFile>

#include <freexl.h>

#include <cmath>

namespace {

// "2024-03-15" and "2024-03-15 10:30:00" as the program shows them.
QString italianDate(const QString &iso)
{
    // Text that does not start in the shape yyyy-mm-dd is returned unchanged.
    if (iso.size() < 10 || iso[4] != u'-' || iso[7] != u'-')
        return iso;
    // Rearranges the date part as dd/mm/yyyy and keeps whatever follows the tenth character, so
    // "yyyy-mm-dd hh:mm:ss" becomes "dd/mm/yyyy hh:mm:ss".
    return iso.mid(8, 2) + u'/' + iso.mid(5, 2) + u'/' + iso.left(4) + iso.mid(10);
}

QString number(double value)
{
    // Infinities and NaN give an empty cell.
    if (!std::isfinite(value))
        return QString();
    // A whole value below 1e15 in size is printed through qint64, so 3.0 shows as "3" with no
    // decimals.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // Fifteen significant digits drop the binary noise of a double: 0.1 + 0.2 prints "0.3", which
    // the swap below turns into "0,3".
    QString text = QString::number(value, 'g', 15);
    text.replace(u'.', u',');
    return text;
}

} // namespace

XlsSheetReader::~XlsSheetReader()
{
    close();
}

void XlsSheetReader::close()
{
    if (m_book)
        freexl_close(m_book);
    // Cleared so that a second close(), such as the destructor's after a failed open, does
    // nothing.
    m_book = nullptr;
}

bool XlsSheetReader::failFreeXl(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return fail(QStringLiteral("Il file non si può aprire."));
    case FREEXL_INSUFFICIENT_MEMORY:
        return failLimit(QStringLiteral("Il foglio è troppo grande: le sue celle non stanno in memoria (al "
                                        "massimo 256 MB per foglio)."));
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return fail(QStringLiteral("Il file usa una codifica dei caratteri che il programma non sa leggere."));
    default: {
        const QString message = QStringLiteral("Il file Excel è danneggiato o non è un file Excel 97-2003 leggibile");
        // FREEXL_OK only gets here from open(), when FreeXL answers OK but gives no workbook, so
        // no error number is shown.
        return fail(code == FREEXL_OK ? message + u'.' : message + QStringLiteral(" (errore %1 di FreeXL).").arg(code));
    }
    }
}

bool XlsSheetReader::open(const QString &path)
{
    // Reopening starts clean: the previous book, its sheet names and any temporary copy are
    // dropped first.
    close();
    m_names.clear();
    m_temp.reset();
    QByteArray name = QFile::encodeName(path);
    // A path that does not survive the round trip through the local 8-bit encoding cannot be given
    // to FreeXL as it is, so the file is copied under a plain name and the copy is opened.
    if (QFile::decodeName(name) != path) {
        m_temp = std::make_unique<QTemporaryDir>();
        const QString copy = m_temp->filePath(QStringLiteral("libro.xls"));
        if (!m_temp->isValid() || !QFile::copy(path, copy))
            return fail(QStringLiteral("Il file non si può copiare nella cartella temporanea."));
        name = QFile::encodeName(QDir::toNativeSeparators(copy));
    }
    const int opened = freexl_open(name.constData(), &m_book);
    // FreeXL may give up on a record it cannot follow (a text longer than
    // Excel's 32,767 characters, for one) and answer OK without a workbook.
    if (opened != FREEXL_OK || !m_book) {
        close();
        return failFreeXl(opened);
    }
    unsigned int info = 0;
    if (freexl_get_info(m_book, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        close();
        return fail(QStringLiteral("Il file Excel è protetto da una password."));
    }
    unsigned int sheets = 0;
    const int counted = freexl_get_info(m_book, FREEXL_BIFF_SHEET_COUNT, &sheets);
    if (counted != FREEXL_OK)
        return failFreeXl(counted);
    if (sheets == 0)
        return fail(QStringLiteral("Il file Excel non contiene fogli."));
    // Sheet indexes are passed to FreeXL as unsigned short, so at most 65,536 names are asked for.
    for (unsigned int i = 0; i < sheets && i <= 0xFFFF; ++i) {
        const char *sheetName = nullptr;
        const int named = freexl_get_worksheet_name(m_book, static_cast<unsigned short>(i), &sheetName);
        if (named != FREEXL_OK)
            return failFreeXl(named);
        // A null name becomes an empty string, so the names stay aligned with the sheet indexes.
        m_names.append(sheetName ? QString::fromUtf8(sheetName) : QString());
    }
    return selectSheet(0);
}

bool XlsSheetReader::selectSheet(int index)
{
    // Zeroed first so that after any failure readRow() has no rows to give.
    m_rows = m_columns = m_row = 0;
    if (!m_book || index < 0 || index >= m_names.size())
        return false;
    const int selected = freexl_select_active_worksheet(m_book, static_cast<unsigned short>(index));
    if (selected != FREEXL_OK)
        return failFreeXl(selected);
    unsigned int rows = 0;
    unsigned short columns = 0;
    const int measured = freexl_worksheet_dimensions(m_book, &rows, &columns);
    if (measured != FREEXL_OK)
        return failFreeXl(measured);
    // The format holds 65,536 rows and 256 columns; a file claiming more is
    // held to what the spreadsheet programs open.
    if (rows > SheetCells::kMaxRows)
        return failLimit(QStringLiteral("Il foglio ha più di %L1 righe.").arg(SheetCells::kMaxRows));
    if (columns > SheetCells::kMaxColumns)
        return failLimit(QStringLiteral("Il foglio ha più di %L1 colonne.").arg(SheetCells::kMaxColumns));
    m_rows = rows;
    m_columns = columns;
    return true;
}

bool XlsSheetReader::readCell(unsigned int row, unsigned short column, QString &text)
{
    FreeXL_CellValue value;
    const int read = freexl_get_cell_value(m_book, row, column, &value);
    if (read != FREEXL_OK)
        return failFreeXl(read);
    switch (value.type) {
    case FREEXL_CELL_INT:
        text = QString::number(value.value.int_value);
        break;
    case FREEXL_CELL_DOUBLE:
        text = number(value.value.double_value);
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        text = value.value.text_value ? QString::fromUtf8(value.value.text_value) : QString();
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        text = value.value.text_value ? italianDate(QString::fromUtf8(value.value.text_value)) : QString();
        break;
    default:
        text.clear();
        break;
    }
    // The length is checked after conversion, so dates and numbers are held to the same limit; the
    // message names the cell the way Excel does, column letters then the 1-based row.
    if (text.size() > kMaxCellLength)
        return failLimit(QStringLiteral("La cella %1%2 ha più di %L3 caratteri.")
                             .arg(SheetCells::columnName(column))
                             .arg(row + 1)
                             .arg(kMaxCellLength));
    return true;
}

bool XlsSheetReader::readRow(QStringList &cells)
{
    cells.clear();
    if (!m_book || m_row >= m_rows)
        return false;
    QString text;
    int filled = 0;
    for (unsigned int column = 0; column < m_columns; ++column) {
        if (!readCell(m_row, static_cast<unsigned short>(column), text)) {
            // Zeroing the row count makes every later readRow() return false once a cell has
            // failed.
            m_rows = 0;
            return false;
        }
        cells.append(text);
        if (!text.isEmpty())
            filled = int(cells.size());
    }
    // Trailing empty cells are dropped: cells "a", "", "b", "", "" leave filled at 3 and become
    // "a", "", "b". A row with no filled cell becomes an empty list but still counts as read.
    cells.erase(cells.begin() + filled, cells.end());
    ++m_row;
    return true;
}
