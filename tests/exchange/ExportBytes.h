/*
 * Builds the expected bytes of the catalog export file, an HTML table with a worksheet description
 * in its head, so that a test can compare head(), the rows and end() with an export exactly. head
 * gives the fixed preamble and the bold header row of 26 captions with their widths. row wraps
 * cell bytes that are already encoded. cellsOf turns a card's fields into Windows-1252 cells, and
 * emptyRow is a row of 26 empty cells.
 */
#pragma once

#include "storage/Cp1252.h"
#include "storage/TSchedaFrancobollo.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QStringList>

// The export file as a reader of the file format expects it, piece by piece,
// for byte-for-byte comparisons.
namespace ExportBytes {

inline QByteArray head()
{
    const QByteArrayList pieces = {
        "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
        "xmlns=\"http://www.w3.org/TR/REC-html40\">",
        "<head>",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">",
        "<!--[if gte mso 9]><xml>",
        "<x:ExcelWorkbook>",
        "<x:ExcelWorksheets>",
        "<x:ExcelWorksheet>",
        "<x:Name>Catalogo Francobolli</x:Name>",
        "<x:WorksheetOptions>",
        "<x:Selected/>",
        "<x:Panes>",
        "<x:Pane>",
        "<x:Number>1</x:Number>",
        "<x:ActiveRow>3</x:ActiveRow>",
        "</x:Pane>",
        "</x:Panes>",
        "<x:ProtectContents>False</x:ProtectContents>",
        "<x:ProtectObjects>False</x:ProtectObjects>",
        "<x:ProtectScenarios>False</x:ProtectScenarios>",
        "</x:WorksheetOptions>",
        "</x:ExcelWorksheet>",
        "</x:ExcelWorksheets>",
        "</x:ExcelWorkbook>",
        "</xml><![endif]-->",
        "</head>",
        "<body>",
        "<table x:str>",
        "<tr>",
    };
    const QList<QPair<QString, int>> cells = {
        { "Descrizione francobollo", 350 },
        { "Valore facciale", 200 },
        { "Stato emittente", 250 },
        { "Anno emissione", 200 },
        { "Stamperia", 250 },
        { "Periodo di circolazione", 250 },
        { "Tiratura", 200 },
        { "Tipologia", 250 },
        { "Carta", 250 },
        { "Quotazione", 200 },
        { "Vignetta", 350 },
        { "Bozzettista", 250 },
        { "Catalogo", 250 },
        { "Luogo di conservazione", 250 },
        { "Colori", 250 },
        { "Dentellatura", 250 },
        { "Possessore", 250 },
        { "Serie", 250 },
        { "Timbro", 250 },
        { "Stato conservazione", 250 },
        { QStringLiteral("Rarità"), 250 },
        { "Forma", 250 },
        { "Dimensioni", 250 },
        { "Centratura", 250 },
        { "Note", 350 },
        { "Mancolista", 120 },
    };
    // join with no separator puts the pieces back to back without line breaks. The header row's
    // opening tr is the last piece, so the header cells follow it directly.
    QByteArray out = pieces.join();
    for (const auto &[text, width] : cells)
        out += "<td style=\"text-align: left; font-weight: bold;\" width=" + QByteArray::number(width) + ">"
            + Cp1252::encode(text) + "</td>";
    return out + "</tr>";
}

inline QByteArray end()
{
    return "</table></body></html>";
}

// One body row of 26 cells holding these texts (already as they must appear).
inline QByteArray row(const QByteArrayList &cells)
{
    QByteArray out = "<tr>";
    for (const QByteArray &cell : cells)
        out += "<td style=\"text-align: left;\">" + cell + "</td>";
    return out + "</tr>";
}

inline QByteArray emptyRow()
{
    // QByteArrayList(26) holds 26 empty arrays, which gives 26 empty td cells.
    return row(QByteArrayList(26));
}

// A card's 26 cells as the file holds them: its fields trimmed, in
// Windows-1252, with no entity needed.
inline QByteArrayList cellsOf(const TSchedaFrancobollo &card)
{
    QByteArrayList cells;
    // Walks field numbers from 0 up to and including Mancolista and encodes each field's text.
    // Nothing is escaped here.
    for (int f = 0; f <= TSchedaFrancobollo::Mancolista; ++f)
        cells << Cp1252::encode(card.text(TSchedaFrancobollo::Field(f)));
    return cells;
}

} // namespace ExportBytes
