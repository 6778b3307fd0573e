/*
 * Builds the fixed-width result line of a card record straight into a byte buffer: each field is
 * trimmed, then cut or space-padded to its column width, with the labels between, and the year is
 * copied last at its own length. text() builds it in a stack buffer and decodes it from
 * Windows-1252.
 */
#include "search/ResultLine.h"

#include "storage/Cp1252.h"
#include "storage/RecordBytes.h"
#include "storage/TSchedaFrancobollo.h"

#include <cstring>

namespace ResultLine {
namespace {

using F = TSchedaFrancobollo;

const char *trimmedField(const char *record, F::Field field, int *length)
{
    return RecordBytes::trimmed(RecordBytes::field(record, field, length), length);
}

char *putField(char *out, const char *record, F::Field field, int width)
{
    int n = 0;
    const char *p = trimmedField(record, field, &n);
    if (n > width)
        n = width;
    std::memcpy(out, p, size_t(n));
    std::memset(out + n, ' ', size_t(width - n));
    return out + width;
}

template <size_t N> char *put(char *out, const char (&label)[N])
{
    std::memcpy(out, label, N - 1);
    return out + N - 1;
}

} // namespace

int build(const char *record, char *out)
{
    char *p = out;
    p = putField(p, record, F::Descrizione, 50);
    p = put(p, "  Valore: ");
    p = putField(p, record, F::Valore, 18);
    p = put(p, "  Stato: ");
    p = putField(p, record, F::Nazione, 22);
    p = put(p, "  Quotazione: ");
    p = putField(p, record, F::Quotazione, 15);
    p = put(p, "  Anno: ");
    int n = 0;
    const char *anno = trimmedField(record, F::Anno, &n);
    std::memcpy(p, anno, size_t(n));
    // The fixed part is 146 bytes, so a year "1961" gives a line of 150.
    return int(p - out) + n;
}

QString text(const TSchedaFrancobollo &card)
{
    char line[MaxLength];
    return Cp1252::decode(line, build(card.data(), line));
}

} // namespace ResultLine
