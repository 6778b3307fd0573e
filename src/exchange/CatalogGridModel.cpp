/*
 * Backs the catalog grid with one compact copy of every card. fill() reads the catalog in chunks,
 * trims each field's bytes and stores them back to back with each row's start offset and each
 * field's length, then swaps the result in under a model reset. Reads decode the stored bytes on
 * demand through cardBytes(). Cells typed into editable columns live in m_edits and take
 * precedence over the stored bytes. cellBytes() serves the same cells as bytes, without decoding,
 * for the export file.
 */
#include "exchange/CatalogGridModel.h"

#include "storage/CatalogFile.h"
#include "storage/Cp1252.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/Text.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

using F = TSchedaFrancobollo;

// Cards are read straight into an array of records.
static_assert(sizeof(F) == F::Size, "a record is its bytes and nothing else");

// Cards read from the file at a time: about 100 KB.
constexpr qint64 kChunkCards = 32;
// These are the columns after the position column, one per card field: 26.
constexpr int kCardColumns = CatalogGridModel::ColumnCount - 1;

// There is one entry per grid column in view order. Index 0 is the position, so field f sits at
// index f + 1, which ColumnMapping also uses to read the grid's headers.
const std::array<CatalogGridModel::Column, CatalogGridModel::ColumnCount> kColumns = { {
    { "colNum", "N.", 60, false },
    { "colDescrizione", "Descrizione francobollo", 250, false },
    { "colValore", "Valore facciale", 150, false },
    { "colNazione", "Stato emittente", 200, false },
    { "colAnno", "Anno emissione", 130, false },
    { "colStamperia", "Stamperia", 200, false },
    { "colPeriodo", "Periodo di circolazione", 200, false },
    { "colTiratura", "Tiratura", 180, true },
    { "colTipologia", "Tipologia", 200, false },
    { "colCarta", "Carta", 200, false },
    { "colQuotazione", "Quotazione", 180, false },
    { "colVignetta", "Vignetta", 250, true },
    { "colBozzettista", "Bozzettista", 200, true },
    { "colCatalogo", "Catalogo", 200, true },
    { "colLuogo", "Luogo di conservazione", 200, true },
    { "colColori", "Colori", 200, false },
    { "colDentellatura", "Dentellatura", 200, true },
    { "colPossessore", "Possessore", 200, true },
    { "colSerie", "Serie", 200, true },
    { "colTimbro", "Timbro", 200, true },
    { "colConservazione", "Stato di conservazione", 200, true },
    { "colRarita", "Rarità", 200, true },
    { "colForma", "Forma", 180, true },
    { "colDimensioni", "Dimensioni", 180, true },
    { "colCentratura", "Centratura", 180, true },
    { "colNote", "Note", 300, true },
    { "colMancolista", "Mancolista", 120, false },
} };

// Each cell gets its own key while column stays below ColumnCount: row 2, column 5 gives 2 * 27 +
// 5 = 59.
qint64 editKey(int row, int column)
{
    return qint64(row) * CatalogGridModel::ColumnCount + column;
}

// The card's fields trimmed, after the cards before them.
void appendCard(const F &card, std::vector<char> &text, std::vector<unsigned char> &lengths,
                std::vector<qint64> &rowStart)
{
    for (int field = 0; field < kCardColumns; ++field) {
        int length = 0;
        const char *bytes = card.fieldBytes(F::Field(field), &length);
        // Bytes up to 0x20, blanks and control bytes alike, are dropped at both ends, so a padded
        // field stores only its text.
        while (length > 0 && static_cast<unsigned char>(*bytes) <= 0x20) {
            ++bytes;
            --length;
        }
        while (length > 0 && static_cast<unsigned char>(bytes[length - 1]) <= 0x20)
            --length;
        text.insert(text.end(), bytes, bytes + length);
        lengths.push_back(static_cast<unsigned char>(length));
    }
    // Each card pushes the offset where the next card begins, so rowStart always holds one entry
    // more than the cards appended.
    rowStart.push_back(qint64(text.size()));
}

} // namespace

const CatalogGridModel::Column &CatalogGridModel::column(int index)
{
    return kColumns.at(size_t(index));
}

CatalogGridModel::CatalogGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

bool CatalogGridModel::fill(const QString &catalogPath, const Progress &progress)
{
    // The cards are gathered apart, so that a stopped filling leaves the
    // grid as it was and a view painting meanwhile sees a whole grid.
    int rows = DesignRows;
    std::vector<char> text;
    std::vector<qint64> rowStart { 0 };
    std::vector<unsigned char> lengths;

    CatalogFile file(catalogPath);
    const qint64 total = file.open(CatalogFile::Mode::Read) ? file.count() : 0;
    if (total > 0) {
        // Rows stop at the largest int because the view counts rows in int; the loop reads only
        // that many cards.
        rows = int(std::min<qint64>(total, std::numeric_limits<int>::max()));
        rowStart.reserve(size_t(rows) + 1);
        lengths.reserve(size_t(rows) * kCardColumns);
        std::vector<F> chunk(kChunkCards);
        for (qint64 first = 1; first <= rows; first += kChunkCards) {
            // Stopping returns before the model is touched, so the grid keeps its old cards and
            // its edits.
            if (progress && !progress(first - 1, rows))
                return false;
            const qint64 cards = std::min(kChunkCards, rows - first + 1);
            // A failed read keeps the cards appended so far; m_filled counts them, and the rows
            // after them show empty.
            if (!file.readCards(first, cards, chunk.front().data()))
                break;
            for (qint64 i = 0; i < cards; ++i)
                appendCard(chunk[size_t(i)], text, lengths, rowStart);
            // Room for the rest at the first chunk's rate, so that the texts
            // of half a million cards are not copied over and over as the
            // store grows.
            if (first == 1)
                text.reserve(text.size() * size_t(rows) / size_t(cards) * 5 / 4);
        }
    }
    file.close();

    beginResetModel();
    m_rows = rows;
    // m_filled is the number of cards actually stored, which falls short of m_rows after a failed
    // read. For an empty or unopened catalog it is 0, and m_rows stays DesignRows.
    m_filled = int(rowStart.size() - 1);
    m_text = std::move(text);
    m_rowStart = std::move(rowStart);
    m_lengths = std::move(lengths);
    // Edits belong to the old rows and are dropped with them.
    m_edits.clear();
    endResetModel();
    return true;
}

int CatalogGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int CatalogGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QByteArrayView CatalogGridModel::cardBytes(int row, int column) const
{
    if (row < 0 || row >= m_filled || column < 1 || column >= ColumnCount)
        return {};
    // The field's offset is the row start plus the lengths of the fields before it: column 3 adds
    // the lengths of fields 0 and 1.
    const unsigned char *lengths = m_lengths.data() + size_t(row) * kCardColumns;
    qint64 start = m_rowStart[size_t(row)];
    for (int i = 0; i < column - 1; ++i)
        start += lengths[i];
    return QByteArrayView(m_text.data() + start, lengths[column - 1]);
}

QString CatalogGridModel::text(int row, int column) const
{
    const auto edit = m_edits.constFind(editKey(row, column));
    if (edit != m_edits.constEnd())
        return *edit;
    // The position column counts from 1 and is blank past the filled rows.
    if (column == 0)
        return row < m_filled ? QString::number(row + 1) : QString();
    const QByteArrayView bytes = cardBytes(row, column);
    return Cp1252::decode(bytes.data(), bytes.size());
}

QByteArrayView CatalogGridModel::cellBytes(int row, int column, QByteArray &scratch) const
{
    // The hash lookup is skipped when nothing was typed, which spares a lookup per cell when no
    // edits exist.
    if (!m_edits.isEmpty()) {
        const auto edit = m_edits.constFind(editKey(row, column));
        if (edit != m_edits.constEnd()) {
            // An edit is kept as typed, so it is trimmed and encoded here. The bytes live in
            // scratch, and the next call with the same scratch overwrites them.
            scratch = Cp1252::encode(Text::trimmed(*edit));
            return scratch;
        }
    }
    if (column == 0) {
        scratch = row < m_filled ? QByteArray::number(row + 1) : QByteArray();
        return scratch;
    }
    return cardBytes(row, column);
}

QVariant CatalogGridModel::data(const QModelIndex &index, int role) const
{
    // Rows past m_rows give no data; rows between m_filled and m_rows give empty text.
    if (!index.isValid() || index.row() >= m_rows || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return text(index.row(), index.column());
}

QVariant CatalogGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return QString::fromUtf8(column(section).header);
}

Qt::ItemFlags CatalogGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return column(index.column()).editable ? flags | Qt::ItemIsEditable : flags;
}

bool CatalogGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only editable columns take text, and an edit hides the card's bytes until the next fill().
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // A cell is one line: pasted line breaks become blanks.
    m_edits.insert(editKey(index.row(), index.column()), Text::blankControls(value.toString()));
    emit dataChanged(index, index, { Qt::DisplayRole, Qt::EditRole });
    return true;
}
