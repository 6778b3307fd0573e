#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

class TSchedaFrancobollo;

// Every card of a catalog as one row of 27 columns: the position, then the
// 26 fields Descrizione to Mancolista. The catalog is read once and kept as
// the trimmed Windows-1252 bytes of those fields back to back, so 100,000
// cards cost a few bytes more than their texts; a view asks only for the
// cells it shows. Cells the user types into are kept apart, as typed.
//
// Before filling, and for an empty catalog, the grid has 10 empty rows.
class CatalogGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int ColumnCount = 27;
    static constexpr int DesignRows = 10;

    struct Column
    {
        const char *name; // the column's own name, colNum to colMancolista
        const char *header;
        int width; // in pixels
        bool editable;
    };
    static const Column &column(int index);

    explicit CatalogGridModel(QObject *parent = nullptr);

    // Cards read so far and cards in all; false stops the filling.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // Reads the catalog file (a missing one is created empty). A file that
    // cannot be opened leaves the empty rows; a failure while reading ends
    // the filling quietly, the rows read so far filled and the rest empty.
    // When `progress` stops it, the grid stays as it was and fill() returns
    // false.
    bool fill(const QString &catalogPath, const Progress &progress = {});

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The cell's text trimmed, as Windows-1252 bytes (a character the code
    // page cannot hold becomes "?"). Points into the model or into `scratch`.
    QByteArrayView cellBytes(int row, int column, QByteArray &scratch) const;

private:
    QString text(int row, int column) const;
    QByteArrayView cardBytes(int row, int column) const;

    int m_rows = DesignRows;
    int m_filled = 0;
    // Row r's fields start at m_rowStart[r] in m_text; their lengths are
    // m_lengths[26 * r] onwards (a field holds at most 255 bytes).
    std::vector<char> m_text;
    std::vector<qint64> m_rowStart { 0 };
    std::vector<unsigned char> m_lengths;
    QHash<qint64, QString> m_edits; // by row * ColumnCount + column
};
