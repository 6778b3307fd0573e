#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

// The want list as collectors take it to a stamp fair: of every wanted card
// (CardScan::isWanted), the catalogue number, the issuing state, the year,
// the value and the description, trimmed, in catalogue order. Read on the
// record bytes and kept as Windows-1252; texts are decoded when asked for.
class WantListRows
{
public:
    enum Column { Catalogo, Nazione, Anno, Quotazione, Descrizione, ColumnCount };
    // "Catalogo", "Stato emittente", "Anno", "Quotazione", "Descrizione".
    static QString header(int column);

    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // Reads every card of the catalog at `path` and keeps the wanted ones,
    // sorted: Catalogo in natural order ("SAS 2" before "SAS 13"), cards
    // without a catalogue number last, cards of equal numbers in the file's
    // order. False, with no rows, when the file cannot be read or `progress`
    // (cards read of the catalog's count) says stop.
    bool read(const QString &path, const Progress &progress = {});

    qsizetype size() const { return qsizetype(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    QString text(qsizetype row, int column) const;
    QStringList row(qsizetype row) const;

private:
    struct Row
    {
        QByteArray cells; // the trimmed fields back to back
        std::array<quint8, ColumnCount> lengths;
    };
    void append(const char *record);
    void sort();

    std::vector<Row> m_rows;
};
