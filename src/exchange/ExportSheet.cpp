/*
 * Writes the catalog grid as an HTML table that spreadsheet programs open as a worksheet, all in
 * Windows-1252. The file has a fixed head, a bold header row from kHeaderCells, then one row per
 * grid row with the 26 field cells escaped. Output gathers the pieces in 64 KB blocks and
 * remembers the first refused write, after which every later write is skipped. write() checks for
 * that failure between rows and reports it through the final flush(). The same header table also
 * gives other exports their column texts and widths.
 */
#include "exchange/ExportSheet.h"

#include "exchange/CatalogGridModel.h"
#include "storage/Cp1252.h"
#include "storage/ProgramFolder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The head of the file, the 30 pieces one after the other.
constexpr char kHead[] = "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                         "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
                         "xmlns=\"http://www.w3.org/TR/REC-html40\">"
                         "<head>"
                         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
                         "<!--[if gte mso 9]><xml>"
                         "<x:ExcelWorkbook>"
                         "<x:ExcelWorksheets>"
                         "<x:ExcelWorksheet>"
                         "<x:Name>Catalogo Francobolli</x:Name>"
                         "<x:WorksheetOptions>"
                         "<x:Selected/>"
                         "<x:Panes>"
                         "<x:Pane>"
                         "<x:Number>1</x:Number>"
                         "<x:ActiveRow>3</x:ActiveRow>"
                         "</x:Pane>"
                         "</x:Panes>"
                         "<x:ProtectContents>False</x:ProtectContents>"
                         "<x:ProtectObjects>False</x:ProtectObjects>"
                         "<x:ProtectScenarios>False</x:ProtectScenarios>"
                         "</x:WorksheetOptions>"
                         "</x:ExcelWorksheet>"
                         "</x:ExcelWorksheets>"
                         "</x:ExcelWorkbook>"
                         "</xml><![endif]-->"
                         "</head>"
                         "<body>"
                         "<table x:str>"
                         "<tr>";

// The file's own column heads and widths: not the grid's (no "N.", and
// "Stato conservazione").
struct HeaderCell
{
    // The bytes go into the file unchanged; columnHeader() decodes them for the rest of the
    // program.
    const char *text; // Windows-1252
    // The width is kept as text so it goes straight into the width attribute; columnWidth() parses
    // it.
    const char *width;
};
const std::array<HeaderCell, 26> kHeaderCells = { {
    { "Descrizione francobollo", "350" },
    { "Valore facciale", "200" },
    { "Stato emittente", "250" },
    { "Anno emissione", "200" },
    { "Stamperia", "250" },
    { "Periodo di circolazione", "250" },
    { "Tiratura", "200" },
    { "Tipologia", "250" },
    { "Carta", "250" },
    { "Quotazione", "200" },
    { "Vignetta", "350" },
    { "Bozzettista", "250" },
    { "Catalogo", "250" },
    { "Luogo di conservazione", "250" },
    { "Colori", "250" },
    { "Dentellatura", "250" },
    { "Possessore", "250" },
    { "Serie", "250" },
    { "Timbro", "250" },
    { "Stato conservazione", "250" },
    { "Rarit\xE0", "250" },
    { "Forma", "250" },
    { "Dimensioni", "250" },
    { "Centratura", "250" },
    { "Note", "350" },
    { "Mancolista", "120" },
} };

constexpr QByteArrayView kCellOpen = "<td style=\"text-align: left;\">";
constexpr QByteArrayView kCellClose = "</td>";
constexpr QByteArrayView kEnd = "</table></body></html>";

// Collects the pieces and hands them to the device in large blocks: a failing
// device still keeps every block it took, as it would keep every piece.
class Output
{
public:
    explicit Output(QIODevice &device)
        : m_device(device)
        , m_buffer(new char[kBlock])
    {
    }

    void append(QByteArrayView bytes) { append(bytes.data(), size_t(bytes.size())); }

    // The cell text with "&", "<" and ">" as entities and every control
    // character as a blank: the file is one line whatever the cards hold.
    void appendEscaped(QByteArrayView text)
    {
        const char *run = text.data();
        const char *end = run + text.size();
        // A control character at either end would become a leading or
        // trailing blank: trimmed away like one.
        while (run < end && (uchar(*run) <= 0x20 || isControl(*run)))
            ++run;
        while (end > run && (uchar(end[-1]) <= 0x20 || isControl(end[-1])))
            --end;
        // Runs of ordinary bytes are appended whole, and only a byte with a replacement splits the
        // run: "a<b" goes out as "a", "&lt;", "b".
        for (const char *p = run; p < end; ++p) {
            if (const char *entity = replacementOf(*p)) {
                append(run, size_t(p - run));
                append(QByteArrayView(entity));
                run = p + 1;
            }
        }
        append(run, size_t(end - run));
    }

    // False once the device has refused a write.
    bool flush()
    {
        // Whatever is buffered is handed on even after a failure; writeAll() does nothing once
        // m_ok is false.
        writeAll(m_buffer.get(), m_used);
        m_used = 0;
        return m_ok;
    }

    bool ok() const { return m_ok; }

private:
    static constexpr size_t kBlock = 64 * 1024;

    // C0 controls, DEL, and the five bytes Windows-1252 leaves undefined,
    // which stand for C1 controls.
    static bool isControl(char c)
    {
        switch (uchar(c)) {
        case 0x7F:
        case 0x81:
        case 0x8D:
        case 0x8F:
        case 0x90:
        case 0x9D:
            return true;
        default:
            return uchar(c) < 0x20;
        }
    }

    static const char *replacementOf(char c)
    {
        if (isControl(c))
            return " ";
        switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        default:
            return nullptr;
        }
    }

    void append(const char *bytes, size_t size)
    {
        // An empty cell has no bytes at all, not even an address.
        if (size == 0)
            return;
        // A piece that does not fit in the rest of the block flushes the block first. A piece
        // larger than a whole block then goes straight to the device, after the flushed bytes, so
        // the order holds.
        if (size > kBlock - m_used) {
            flush();
            if (size > kBlock) {
                writeAll(bytes, size);
                return;
            }
        }
        std::memcpy(m_buffer.get() + m_used, bytes, size);
        m_used += size;
    }

    void writeAll(const char *bytes, size_t size)
    {
        size_t done = 0;
        // The loop is needed because a device may take only part of the bytes. A write of zero or
        // less marks failure and ends this and every later write.
        while (m_ok && done < size) {
            const qint64 written = m_device.write(bytes + done, qint64(size - done));
            if (written <= 0)
                m_ok = false;
            else
                done += size_t(written);
        }
    }

    QIODevice &m_device;
    std::unique_ptr<char[]> m_buffer;
    size_t m_used = 0;
    bool m_ok = true;
};

void writeHead(Output &out)
{
    out.append(kHead);
    for (const HeaderCell &cell : kHeaderCells) {
        out.append("<td style=\"text-align: left; font-weight: bold;\" width=");
        out.append(cell.width);
        out.append(">");
        out.append(cell.text);
        out.append(kCellClose);
    }
    out.append("</tr>");
}

void writeRow(Output &out, const CatalogGridModel &grid, int row, QByteArray &scratch)
{
    out.append("<tr>");
    // Column 0, the position, is left out, so the file starts with Descrizione.
    for (int column = 1; column < CatalogGridModel::ColumnCount; ++column) {
        out.append(kCellOpen);
        // One scratch array serves every cell: cellBytes() may point into it for an edited cell,
        // and append() copies those bytes before the next call overwrites it.
        out.appendEscaped(grid.cellBytes(row, column, scratch));
        out.append(kCellClose);
    }
    out.append("</tr>");
}

} // namespace

namespace ExportSheet {

QString fileName()
{
    return QStringLiteral("Archivio_Francobolli.xls");
}

QString filePath()
{
    return ProgramFolder::path() + fileName();
}

bool write(QIODevice &device, const CatalogGridModel &grid, const Progress &progress)
{
    Output out(device);
    writeHead(out);
    QByteArray scratch;
    // Every grid row is written, including the empty rows past the filled cards, so an empty
    // catalog gives ten blank rows.
    const int rows = grid.rowCount();
    // The loop ends early once the device fails; the closing tags are still appended, and flush()
    // returns false.
    for (int row = 0; row < rows && out.ok(); ++row) {
        // A stop returns at once: the bytes still in the buffer are never written, and the device
        // keeps only the blocks handed over so far.
        if (progress && !progress(row, rows))
            return false;
        writeRow(out, grid, row, scratch);
    }
    out.append(kEnd);
    return out.flush();
}

QString columnHeader(int index)
{
    const char *text = kHeaderCells.at(size_t(index)).text;
    // The text is decoded from Windows-1252, so the byte 0xE0 in "Rarit\xE0" comes out as an
    // accented letter.
    return Cp1252::decode(text, qsizetype(std::strlen(text)));
}

int columnWidth(int index)
{
    // atoi turns the attribute text into pixels: "350" gives 350.
    return std::atoi(kHeaderCells.at(size_t(index)).width);
}

} // namespace ExportSheet
