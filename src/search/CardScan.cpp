#include "search/CardScan.h"

#include "search/RecordBytes.h"
#include "search/ResultLines.h"
#include "storage/CatalogFile.h"
#include "storage/Text.h"

#include <memory>

namespace CardScan {

void Criteria::add(TSchedaFrancobollo::Field field, const QString &typed)
{
    if (!Text::trimmed(typed).isEmpty())
        ++m_threshold;
    m_needles.push_back({TSchedaFrancobollo::info(field), RecordBytes::foldedNeedle(typed)});
}

int Criteria::matches(const char *record) const
{
    int count = 0;
    for (const Needle &needle : m_needles) {
        int length = 0;
        const char *bytes = RecordBytes::field(record, needle.field, &length);
        if (RecordBytes::foldedContains(bytes, length, needle.bytes))
            ++count;
    }
    return count;
}

bool isWantedValue(const char *bytes, int length)
{
    bytes = RecordBytes::trimmed(bytes, &length);
    return length == 2 && bytes[0] == 'S' && static_cast<unsigned char>(bytes[1]) == 0xEC;
}

bool isWanted(const char *record)
{
    int length = 0;
    const char *bytes = RecordBytes::field(record, TSchedaFrancobollo::Mancolista, &length);
    return isWantedValue(bytes, length);
}

bool scan(const QString &path, const Accept &accept, ResultLines &lines)
{
    CatalogFile file(path);
    if (!file.open(CatalogFile::Mode::Read))
        return false;
    constexpr qint64 kChunk = ChunkCards;
    const auto buffer = std::make_unique<char[]>(size_t(kChunk) * TSchedaFrancobollo::Size);
    const qint64 total = file.count();
    for (qint64 first = 1; first <= total; first += kChunk) {
        const qint64 cards = qMin(kChunk, total - first + 1);
        if (!file.readCards(first, cards, buffer.get()))
            return false;
        for (qint64 i = 0; i < cards; ++i) {
            const char *record = buffer.get() + i * TSchedaFrancobollo::Size;
            if (accept(record))
                lines.append(record, first + i);
        }
    }
    return true;
}

bool search(const QString &path, const Criteria &criteria, int threshold, ResultLines &lines)
{
    const bool ok = scan(path, [&](const char *record) { return criteria.matches(record) >= threshold; }, lines);
    lines.sort();
    return ok;
}

bool wantList(const QString &path, ResultLines &lines)
{
    const bool ok = scan(path, isWanted, lines);
    lines.sort();
    return ok;
}

} // namespace CardScan
