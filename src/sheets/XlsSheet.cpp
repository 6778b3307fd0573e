/*
 * Reads .xls workbooks with FreeXL inside a child copy of the program and hands the parent only
 * plain text rows. FreeXlSheetReader wraps FreeXL and turns each cell into display text.
 * serveChild runs in the child, drives that reader and streams a tagged little-endian answer onto
 * standard output through Answer. In the parent, XlsSheetReader::open and selectSheet each start
 * one child through childAnswer, then parse its output with AnswerReader, readNames and readRows,
 * checking it against the sheet limits. The rows are kept in memory for readRow, and open must
 * come first because it fetches the names before the first sheet.
 */
#include "sheets/XlsSheet.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>

#include <freexl.h>

#include <QElapsedTimer>

#include <cmath>
#include <cstring>
#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// "2024-03-15" and "2024-03-15 10:30:00" as the program shows them.
QString italianDate(const QString &iso)
{
    // Anything not shaped like yyyy-mm-dd comes back unchanged. Otherwise "2024-03-15 10:30:00"
    // becomes "15/03/2024" followed by everything from position 10, here " 10:30:00".
    if (iso.size() < 10 || iso[4] != u'-' || iso[7] != u'-')
        return iso;
    return iso.mid(8, 2) + u'/' + iso.mid(5, 2) + u'/' + iso.left(4) + iso.mid(10);
}

// Infinite and NaN values give an empty cell. An integral value below 1e15 in size prints with no
// decimals (42.0 gives "42"). Any other value is printed with 15 significant digits and the point
// swapped for a comma, so 3.25 gives "3,25".
QString number(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 15);
    text.replace(u'.', u',');
    return text;
}

} // namespace

FreeXlSheetReader::~FreeXlSheetReader()
{
    close();
}

void FreeXlSheetReader::close()
{
    // Clearing the pointer lets close run again, from open and from the destructor, without
    // closing the workbook twice.
    if (m_book)
        freexl_close(m_book);
    m_book = nullptr;
}

bool FreeXlSheetReader::failFreeXl(int code)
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
        // An OK code here means freexl_open answered OK without a workbook, so no FreeXL error
        // number is shown.
        const QString message = QStringLiteral("Il file Excel è danneggiato o non è un file Excel 97-2003 leggibile");
        return fail(code == FREEXL_OK ? message + u'.' : message + QStringLiteral(" (errore %1 di FreeXL).").arg(code));
    }
    }
}

bool FreeXlSheetReader::open(const QString &path)
{
    // Reopening first drops the previous workbook, the sheet names and any temporary copy.
    close();
    m_names.clear();
    m_temp.reset();
    QByteArray name = QFile::encodeName(path);
    // A path that does not survive the round trip through the 8-bit local encoding cannot be
    // passed to freexl_open. Such a file is copied under a plain name into a temporary folder,
    // which stays until the next open or until the reader is destroyed.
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
    if (sheets > unsigned(SheetLimits::kMaxSheets)) {
        close();
        return failLimit(SheetLimits::tooManySheets());
    }
    // The bound keeps each index within the unsigned short FreeXL takes. A null name is stored as
    // an empty string, so names stay aligned with sheet indices.
    for (unsigned int i = 0; i < sheets && i <= 0xFFFF; ++i) {
        const char *sheetName = nullptr;
        const int named = freexl_get_worksheet_name(m_book, static_cast<unsigned short>(i), &sheetName);
        if (named != FREEXL_OK)
            return failFreeXl(named);
        m_names.append(sheetName ? QString::fromUtf8(sheetName) : QString());
    }
    return selectSheet(0);
}

bool FreeXlSheetReader::selectSheet(int index)
{
    // The counters go to zero first, so after any failure below readRow returns false at once.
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

bool FreeXlSheetReader::readCell(unsigned int row, unsigned short column, QString &text)
{
    FreeXL_CellValue value;
    const int read = freexl_get_cell_value(m_book, row, column, &value);
    if (read != FREEXL_OK)
        return failFreeXl(read);
    // Integers print as they are and doubles go through number(). Texts, shared texts and times
    // are taken as FreeXL's UTF-8, and dates are rearranged by italianDate. Any other type, such
    // as an empty cell, gives an empty string.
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
    // FreeXL counts rows from 0, so the message adds 1 to match the row numbers the user sees.
    if (text.size() > SheetCells::kMaxCellLength)
        return failLimit(QStringLiteral("La cella %1%2 ha più di %L3 caratteri.")
                             .arg(SheetCells::columnName(column))
                             .arg(row + 1)
                             .arg(SheetCells::kMaxCellLength));
    return true;
}

bool FreeXlSheetReader::readRow(QStringList &cells)
{
    cells.clear();
    if (!m_book || m_row >= m_rows)
        return false;
    QString text;
    // filled is one past the last non-empty cell, so trailing blanks are dropped: "a", "", "b",
    // "", "" keeps only the first three. A row with no text at all comes back empty but still
    // counts as a row.
    int filled = 0;
    for (unsigned int column = 0; column < m_columns; ++column) {
        if (!readCell(m_row, static_cast<unsigned short>(column), text)) {
            // Zeroing m_rows ends the sheet, so after a failed cell every later call also returns
            // false.
            m_rows = 0;
            return false;
        }
        cells.append(text);
        if (!text.isEmpty())
            filled = int(cells.size());
    }
    cells.erase(cells.begin() + filled, cells.end());
    ++m_row;
    return true;
}

namespace {

// The reader's answer: this tag, then Names and the names, or Rows and each
// row (Row, its cells) ending in End, or at any point Failed, whether a
// limit (Limit) or not (Other), and the sentence. Counts and lengths are
// 32-bit little-endian, texts UTF-8.
constexpr QByteArrayView kTag = "VELBANO-XLS-1\n";
enum class Tag : char {
    Names = 'N',
    Rows = 'R',
    Row = 'C',
    End = 'Z',
    Failed = 'E',
    Limit = 'L',
    Other = 'F',
};
// The first argument that makes serveChild take over main; after it come the hex path and the
// sheet index.
constexpr char kChildArgument[] = "--velbano-xls-reader";
// A real workbook of 65,536 rows is read in seconds.
constexpr int kChildMs = 5 * 60 * 1000;
// What the reader may send: a full sheet of long texts fits well below.
constexpr qint64 kMaxAnswerBytes = qint64(1) << 30;

// Writes the answer onto a C stream. Tags take one byte, numbers four bytes lowest first (258
// becomes 02 01 00 00), and texts their UTF-8 byte count followed by the bytes.
class Answer
{
public:
    explicit Answer(std::FILE *out)
        : m_out(out)
    {
    }
    void tag(Tag t) { std::fputc(char(t), m_out); }
    void number(quint32 n)
    {
        const unsigned char bytes[4] = { uchar(n), uchar(n >> 8), uchar(n >> 16), uchar(n >> 24) };
        std::fwrite(bytes, 1, 4, m_out);
    }
    void text(const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        number(quint32(utf8.size()));
        std::fwrite(utf8.constData(), 1, size_t(utf8.size()), m_out);
    }
    void failure(const SheetReader &reader)
    {
        tag(Tag::Failed);
        // A reader that set a limit message is reported as Limit, so the parent can tell an
        // over-limit sheet from a broken file.
        tag(reader.limitMessage().isEmpty() ? Tag::Other : Tag::Limit);
        text(reader.errorString());
    }

private:
    std::FILE *m_out;
};

// Reads the reader's answer, checking every count and length against what
// it may hold.
class AnswerReader
{
public:
    // Keeps a reference, not a copy, so the byte array must outlive this reader.
    explicit AnswerReader(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }
    bool tag(Tag *t)
    {
        if (m_at >= m_bytes.size())
            return false;
        *t = Tag(m_bytes[m_at++]);
        return true;
    }
    bool number(quint32 *n, quint32 most)
    {
        if (m_bytes.size() - m_at < 4)
            return false;
        const auto *b = reinterpret_cast<const uchar *>(m_bytes.constData() + m_at);
        *n = quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
        m_at += 4;
        // The four bytes are consumed even when the value is over `most`; the false result ends
        // the parse anyway.
        return *n <= most;
    }
    bool text(QString *text, quint32 mostCharacters)
    {
        quint32 n = 0;
        // The byte length is capped at four times the character limit, which no valid UTF-8 of
        // that many characters exceeds. The decoded text is then checked against the character
        // limit itself.
        if (!number(&n, 4 * mostCharacters) || m_bytes.size() - m_at < qsizetype(n))
            return false;
        *text = QString::fromUtf8(m_bytes.constData() + m_at, n);
        m_at += n;
        return text->size() <= qsizetype(mostCharacters);
    }
    // Any bytes left after the last expected item make the answer invalid.
    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

const QString kBroken = QStringLiteral("Il file Excel non si è potuto leggere: è danneggiato o non è un file "
                                       "Excel 97-2003 leggibile.");

// The sheet names that follow Names.
bool readNames(AnswerReader &answer, QStringList &names)
{
    quint32 count = 0;
    // At most 0x10000 names, as many as the child's unsigned short indices can reach, each up to
    // 1000 characters.
    if (!answer.number(&count, 0x10000))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        QString name;
        if (!answer.text(&name, 1000))
            return false;
        names.append(name);
    }
    return true;
}

// The rows that follow Rows, up to the tag after the last (`after`).
bool readRows(AnswerReader &answer, QList<QStringList> &rows, Tag *after)
{
    // Each Row tag brings a cell count and that many texts. The loop ends on the first other tag,
    // which is left in *after. If the bytes run out, *after keeps the Rows it came in with, and
    // runChild rejects that as not End.
    while (answer.tag(after) && *after == Tag::Row) {
        quint32 count = 0;
        // A row beyond kMaxRows is refused before any of it is read.
        if (rows.size() == SheetCells::kMaxRows || !answer.number(&count, quint32(SheetCells::kMaxColumns)))
            return false;
        QStringList cells;
        cells.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            QString cell;
            if (!answer.text(&cell, quint32(SheetCells::kMaxCellLength)))
                return false;
            cells.append(cell);
        }
        rows.append(cells);
    }
    return true;
}

// Runs the reader and takes its answer, without the tag it starts with;
// false when it did not finish in time, failed or sent anything else.
bool childAnswer(const QStringList &arguments, QByteArray &bytes)
{
    QProcess child;
    // Only standard output is read. Standard error is discarded, so it can neither block the child
    // on a full pipe nor mix with the answer.
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QElapsedTimer clock;
    clock.start();
    // Output is drained until the child has exited and nothing is left. The deadline is checked
    // only after a full second with no output while the child still runs. Going past
    // kMaxAnswerBytes also stops the loop.
    while (child.state() != QProcess::NotRunning || child.bytesAvailable() > 0) {
        if (child.bytesAvailable() == 0 && !child.waitForReadyRead(1000) && child.state() != QProcess::NotRunning
            && clock.elapsed() > kChildMs)
            break;
        bytes += child.readAllStandardOutput();
        if (bytes.size() > kMaxAnswerBytes)
            break;
        if (child.state() == QProcess::NotRunning && child.bytesAvailable() == 0)
            break;
    }
    // A child still running here has timed out or sent too much, so it is killed and its answer
    // discarded.
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished();
        return false;
    }
    // A crash, a nonzero exit code or output without the opening tag all count as a broken file.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || !bytes.startsWith(kTag))
        return false;
    bytes.remove(0, kTag.size());
    return true;
}

} // namespace

int XlsSheetReader::serveChild(int argc, char **argv)
{
    // Any other command line is the program's normal start, signalled by -1.
    if (argc != 4 || std::strcmp(argv[1], kChildArgument) != 0)
        return -1;
    std::FILE *out = stdout;
#ifdef Q_OS_WIN
    // Binary mode stops the C runtime from turning each \n byte into \r\n, which would shift every
    // length and number that follows.
    _setmode(_fileno(out), _O_BINARY);
#endif
    // The path comes as its UTF-8 bytes in hexadecimal: Windows hands a
    // program its arguments in the system's 8-bit code page.
    const QString path = QString::fromUtf8(QByteArray::fromHex(argv[2]));
    bool ok = false;
    const int index = QByteArray(argv[3]).toInt(&ok);
    // The tag goes out first, so the parent can tell this answer from anything else the executable
    // might print.
    std::fwrite(kTag.data(), 1, size_t(kTag.size()), out);
    Answer answer(out);
    FreeXlSheetReader reader;
    if (!ok || !reader.open(path)) {
        answer.failure(reader);
    } else if (index < 0) {
        answer.tag(Tag::Names);
        answer.number(quint32(reader.sheetNames().size()));
        for (const QString &name : reader.sheetNames())
            answer.text(name);
    } else if (!reader.selectSheet(index)) {
        answer.failure(reader);
    } else {
        answer.tag(Tag::Rows);
        QStringList cells;
        while (reader.readRow(cells)) {
            answer.tag(Tag::Row);
            answer.number(quint32(cells.size()));
            for (const QString &cell : cells)
                answer.text(cell);
        }
        // readRow returning false with no error is the end of the sheet, marked End. With an
        // error, the rows already sent are followed by Failed.
        if (reader.errorString().isEmpty())
            answer.tag(Tag::End);
        else
            answer.failure(reader);
    }
    // The exit code reports whether the buffered answer reached the pipe, and the parent refuses a
    // nonzero code.
    return std::fflush(out) == 0 ? 0 : 1;
}

bool XlsSheetReader::runChild(int index)
{
    QByteArray bytes;
    // The path goes as the hex of its UTF-8 bytes, so every character survives the command line.
    if (!childAnswer({ QString::fromLatin1(kChildArgument), QString::fromLatin1(m_path.toUtf8().toHex()),
                       QString::number(index) },
                     bytes))
        return fail(kBroken);
    AnswerReader answer(bytes);
    Tag tag {};
    // Failed is followed by the kind tag, a message of at most 1000 characters, and nothing more.
    // A Limit kind goes to failLimit; anything else goes to fail.
    auto failure = [&] {
        Tag kind {};
        QString message;
        if (!answer.tag(&kind) || !answer.text(&message, 1000) || !answer.atEnd())
            return fail(kBroken);
        return kind == Tag::Limit ? failLimit(message) : fail(message);
    };
    if (!answer.tag(&tag))
        return fail(kBroken);
    if (tag == Tag::Failed)
        return failure();
    if (index < 0) {
        if (tag != Tag::Names || !readNames(answer, m_names))
            return fail(kBroken);
        // The names answer must end right after the list and must name at least one sheet.
        return answer.atEnd() && !m_names.isEmpty() ? true : fail(kBroken);
    }
    if (tag != Tag::Rows || !readRows(answer, m_rows, &tag))
        return fail(kBroken);
    if (tag == Tag::Failed)
        return failure();
    // The rows must be followed by End with no trailing bytes. A Failed tag after some rows
    // reports the child's own message.
    return tag == Tag::End && answer.atEnd() ? true : fail(kBroken);
}

bool XlsSheetReader::open(const QString &path)
{
    m_path = path;
    m_names.clear();
    m_rows.clear();
    m_next = 0;
    // Each open starts two children: one for the names, then one through selectSheet(0) for the
    // first sheet's rows.
    if (!runChild(-1))
        return false;
    return selectSheet(0);
}

bool XlsSheetReader::selectSheet(int index)
{
    // Errors from an earlier sheet are cleared, so a later success does not carry them.
    m_rows.clear();
    m_next = 0;
    m_error.clear();
    m_limit.clear();
    if (index < 0 || index >= m_names.size())
        return false;
    if (runChild(index))
        return true;
    // Rows parsed before a failure are dropped, so readRow gives nothing from a sheet that failed.
    m_rows.clear();
    return false;
}

bool XlsSheetReader::readRow(QStringList &cells)
{
    if (m_next >= m_rows.size()) {
        cells.clear();
        return false;
    }
    // Rows are served from memory and copied one at a time, with m_next counting up to the sheet's
    // end.
    cells = m_rows[m_next++];
    return true;
}
