/*
 * Lays out a card's 32 fields from their capacities, each field being one length byte and then its
 * character bytes, and checks at compile time that they add up to the record size. info() hands
 * out offsets that are computed once. text() and setText() move a field through Windows-1252 with
 * trimming. The want-list flag is read and written as the fixed "Sì" and "No" bytes through them.
 */
#include "storage/TSchedaFrancobollo.h"

#include "storage/Cp1252.h"
#include "storage/Text.h"
#include "storage/WantListFlag.h"

#include <cstring>

namespace {

// Character bytes per field, in enum order; each field takes one more byte for its length.
constexpr int kCapacity[TSchedaFrancobollo::FieldCount] = {
    120, 30,  50,  20, 50, 50, 50, 50, 50,  50, 120, 50,  50,  50,  50,  50,
    120, 120, 120, 50, 50, 50, 50, 50, 250, 2,  250, 250, 250, 250, 250, 250,
};

constexpr const char *kName[TSchedaFrancobollo::FieldCount] = {
    "Descrizione", "Valore",     "Nazione",  "Anno",          "Stamperia", "Periodo", "Tiratura",   "Tipologia",
    "Carta",       "Quotazione", "Vignetta", "Bozzettista",   "Catalogo",  "Luogo",   "Colori",     "Dentellatura",
    "Possessore",  "Serie",      "Timbro",   "Conservazione", "Rarita",    "Forma",   "Dimensioni", "Centratura",
    "Note",        "Mancolista", "File01",   "File02",        "File03",    "Desc01",  "Desc02",     "Desc03",
};

constexpr int totalSize()
{
    int size = 0;
    for (int c : kCapacity)
        size += c + 1;
    return size;
}
static_assert(totalSize() == TSchedaFrancobollo::Size, "a card is 3284 bytes");

// Offsets add up capacity + 1 each: Descrizione at 0, Valore at 121, Nazione at 152.
std::array<TSchedaFrancobollo::FieldInfo, TSchedaFrancobollo::FieldCount> makeTable()
{
    std::array<TSchedaFrancobollo::FieldInfo, TSchedaFrancobollo::FieldCount> table {};
    int offset = 0;
    for (int i = 0; i < TSchedaFrancobollo::FieldCount; ++i) {
        table[i] = { kName[i], offset, kCapacity[i] };
        offset += kCapacity[i] + 1;
    }
    return table;
}

} // namespace

const TSchedaFrancobollo::FieldInfo &TSchedaFrancobollo::info(Field field)
{
    // Built on the first call and shared by every later one.
    static const auto table = makeTable();
    return table[field];
}

TSchedaFrancobollo::TSchedaFrancobollo()
{
    m_bytes.fill(0);
}

QString TSchedaFrancobollo::text(Field field) const
{
    int length = 0;
    const char *bytes = fieldBytes(field, &length);
    return Text::trimmed(Cp1252::decode(bytes, length));
}

void TSchedaFrancobollo::setText(Field field, QStringView text)
{
    const FieldInfo &fi = info(field);
    QByteArray bytes = Cp1252::encode(Text::trimmed(text));
    // Truncation counts bytes, which in Windows-1252 are characters: a 130-character description
    // keeps its first 120.
    if (bytes.size() > fi.capacity)
        bytes.truncate(fi.capacity);
    char *dst = m_bytes.data() + fi.offset;
    // Capacities are at most 250, so the length fits in one byte and reads back through unsigned
    // char.
    dst[0] = static_cast<char>(bytes.size());
    std::memcpy(dst + 1, bytes.constData(), bytes.size());
    // Zeroing the unused tail makes two cards with the same text equal byte for byte under
    // operator==.
    std::memset(dst + 1 + bytes.size(), 0, fi.capacity - bytes.size());
}

std::optional<bool> TSchedaFrancobollo::mancolista() const
{
    const QString value = text(Mancolista);
    // The stored text is decoded and trimmed before it is compared; any other content, including
    // an empty field, gives nothing.
    if (value == Cp1252::decode(WantListFlag::Yes.data(), WantListFlag::Yes.size()))
        return true;
    if (value == Cp1252::decode(WantListFlag::No.data(), WantListFlag::No.size()))
        return false;
    return std::nullopt;
}

void TSchedaFrancobollo::setMancolista(bool wanted)
{
    const QByteArrayView flag = wanted ? WantListFlag::Yes : WantListFlag::No;
    setText(Mancolista, Cp1252::decode(flag.data(), flag.size()));
}
