/*
 * Reads the program's own HTML export back as a single sheet of rows. open reads the whole file,
 * within the text size limit, into m_bytes. readRow then scans from m_pos for the next <tr>, takes
 * each <td> before its </tr>, and decodes each cell as Windows-1252 before turning character
 * references into characters. selectSheet rewinds to the start and accepts only index 0. Any limit
 * ends the reading, because m_pos is set to the end before the checks.
 */
#include "sheets/ExportFileSheet.h"

#include "storage/Cp1252.h"

#include <QByteArrayView>
#include <QFile>

namespace {

// Position of `tag` ("<tr", "<td") as a whole tag name at or after `from`,
// case ignored; -1 when there is none before `limit`.
qsizetype findTag(const QByteArray &bytes, QByteArrayView tag, qsizetype from, qsizetype limit)
{
    // The loop stops while the byte after the tag name is still below limit, so that byte can
    // always be read.
    for (qsizetype i = from; i + tag.size() < limit; ++i) {
        if (bytes[i] != '<')
            continue;
        if (QByteArrayView(bytes.constData() + i, tag.size()).compare(tag, Qt::CaseInsensitive) != 0)
            continue;
        const char next = bytes[i + tag.size()];
        // The byte after the name must end it, so "<tr" does not match "<track" and "<td" does not
        // match a longer name.
        if (next == '>' || next == ' ' || next == '\t' || next == '\r' || next == '\n' || next == '/')
            return i;
    }
    return -1;
}

QString unescape(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const qsizetype semicolon = c == u'&' ? text.indexOf(u';', i + 1) : -1;
        // An ampersand with no semicolon after it, or with its semicolon more than ten characters
        // on, is kept as written.
        if (semicolon < 0 || semicolon - i > 10) {
            out.append(c);
            continue;
        }
        const QStringView name = QStringView(text).mid(i + 1, semicolon - i - 1);
        char32_t cp = 0;
        bool ok = true;
        if (name == u"amp")
            cp = '&';
        else if (name == u"lt")
            cp = '<';
        else if (name == u"gt")
            cp = '>';
        else if (name == u"quot")
            cp = '"';
        else if (name == u"apos")
            cp = '\'';
        else if (name == u"nbsp")
            cp = 0xA0;
        else if (name.startsWith(u"#x") || name.startsWith(u"#X"))
            cp = name.mid(2).toUInt(&ok, 16);
        else if (name.startsWith(u'#'))
            cp = name.mid(1).toUInt(&ok, 10);
        else
            ok = false;
        // Unknown names, unreadable numbers, "&#0;" and numbers past U+10FFFF keep the ampersand
        // as text, and scanning goes on from the next character.
        if (!ok || cp == 0 || cp > 0x10FFFF) {
            out.append(c);
            continue;
        }
        out.append(QString::fromUcs4(&cp, 1));
        // This jumps to the semicolon, and the loop's ++i steps past it; for example "a&amp;b"
        // becomes "a&b".
        i = semicolon;
    }
    return out;
}

} // namespace

bool ExportFileSheetReader::looksLikeHtml(const QByteArray &head)
{
    qsizetype i = 0;
    // Every byte at or below 0x20, whether blank or control, is skipped before the start is
    // compared.
    while (i < head.size() && static_cast<unsigned char>(head[i]) <= 0x20)
        ++i;
    const QByteArrayView rest(head.constData() + i, head.size() - i);
    return rest.startsWith("<html") || rest.startsWith("<HTML") || rest.startsWith("<!DOCTYPE html")
        || rest.startsWith("<!doctype html");
}

bool ExportFileSheetReader::open(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    if (file.size() > SheetLimits::kMaxTextBytes)
        return failLimit(SheetLimits::textTooBig(SheetLimits::kMaxTextBytes));
    // setBytes also rewinds through selectSheet, so a reader that is opened again starts at the
    // first row.
    setBytes(file.readAll());
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    return true;
}

void ExportFileSheetReader::setBytes(const QByteArray &bytes)
{
    m_bytes = bytes;
    selectSheet(0);
}

bool ExportFileSheetReader::selectSheet(int index)
{
    m_pos = 0;
    m_given = 0;
    m_error.clear();
    m_limit.clear();
    return index == 0;
}

bool ExportFileSheetReader::readRow(QStringList &cells)
{
    cells.clear();
    const qsizetype size = m_bytes.size();
    const qsizetype row = findTag(m_bytes, "<tr", m_pos, size);
    if (row < 0) {
        m_pos = size;
        return false;
    }
    qsizetype rowEnd = findTag(m_bytes, "</tr", row, size);
    if (rowEnd < 0)
        rowEnd = size;
    // This is set to the end first, so each early return below leaves no rows to read; only a
    // complete row moves m_pos past its </tr.
    m_pos = size; // a limit ends the reading
    if (++m_given > SheetCells::kMaxRows)
        return failLimit(SheetLimits::tooManyRows());
    // The three bytes of "<tr" are skipped. Cells are looked for only before rowEnd, so a <td of
    // the following row is never taken.
    qsizetype at = row + 3;
    for (;;) {
        const qsizetype cell = findTag(m_bytes, "<td", at, rowEnd);
        if (cell < 0)
            break;
        // A cell's text begins after the first '>' of its tag. A tag that does not close before
        // the row's end ends this row's cells.
        const qsizetype open = m_bytes.indexOf('>', cell);
        if (open < 0 || open >= rowEnd)
            break;
        // A cell with no </td runs to the end of its row.
        qsizetype close = findTag(m_bytes, "</td", open, rowEnd);
        if (close < 0)
            close = rowEnd;
        const int column = int(cells.size());
        if (column == SheetCells::kMaxColumns)
            return failLimit(SheetLimits::tooManyColumns(m_given));
        // An entity is at most ten bytes for one character.
        if (close - open - 1 > 10 * SheetCells::kMaxCellLength)
            return failLimit(SheetLimits::cellTooLong(m_given, column));
        // Decoding happens before unescaping, so a numeric reference can give any Unicode
        // character, not only those Windows-1252 has.
        QString text = unescape(Cp1252::decode(m_bytes.constData() + open + 1, close - open - 1));
        if (text.size() > SheetCells::kMaxCellLength)
            return failLimit(SheetLimits::cellTooLong(m_given, column));
        cells.append(std::move(text));
        at = close;
    }
    // 4 is the length of "</tr". The '>' after it stays in place and is passed over, because
    // findTag looks only at '<'.
    m_pos = rowEnd < size ? rowEnd + 4 : size;
    return true;
}
