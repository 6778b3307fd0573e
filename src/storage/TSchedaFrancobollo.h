#pragma once

#include <QString>

#include <array>
#include <optional>

// One stamp card as it lies in a catalog file: 32 length-prefixed
// Windows-1252 strings back to back, 3284 bytes, no padding. Each field is a
// length byte L and N character bytes; only the first min(L, N) bytes mean
// anything.
class TSchedaFrancobollo
{
public:
    static constexpr int Size = 3284;

    enum Field {
        Descrizione,
        Valore,
        Nazione,
        Anno,
        Stamperia,
        Periodo,
        Tiratura,
        Tipologia,
        Carta,
        Quotazione,
        Vignetta,
        Bozzettista,
        Catalogo,
        Luogo,
        Colori,
        Dentellatura,
        Possessore,
        Serie,
        Timbro,
        Conservazione,
        Rarita,
        Forma,
        Dimensioni,
        Centratura,
        Note,
        Mancolista,
        File01,
        File02,
        File03,
        Desc01,
        Desc02,
        Desc03,
        FieldCount
    };
    // The 25 descriptive text fields come first, Descrizione to Note.
    static constexpr int TextFieldCount = 25;

    struct FieldInfo
    {
        const char *name;
        int offset; // of the length byte within the record
        int capacity; // character bytes after it
    };
    static const FieldInfo &info(Field field);

    TSchedaFrancobollo();

    // Decoded and trimmed text of a field.
    QString text(Field field) const;
    // Trims, encodes as Windows-1252 ("?" for what it cannot hold), keeps at
    // most the capacity and zeroes the bytes after the significant ones.
    void setText(Field field, QStringView text);

    // The significant bytes of a field (at most its capacity).
    const char *fieldBytes(Field field, int *length) const { return fieldBytes(m_bytes.data(), info(field), length); }
    // The same in a record's bytes elsewhere (a read buffer): never more than
    // the capacity, whatever the length byte says.
    static const char *fieldBytes(const char *record, const FieldInfo &fi, int *length)
    {
        const int stored = static_cast<unsigned char>(record[fi.offset]);
        *length = stored > fi.capacity ? fi.capacity : stored;
        return record + fi.offset + 1;
    }

    // "Sì" gives true, "No" false, anything else nothing.
    std::optional<bool> mancolista() const;
    void setMancolista(bool wanted);

    char *data() { return m_bytes.data(); }
    const char *data() const { return m_bytes.data(); }

    bool operator==(const TSchedaFrancobollo &other) const { return m_bytes == other.m_bytes; }

private:
    std::array<char, Size> m_bytes;
};
