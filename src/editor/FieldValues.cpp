#include "editor/FieldValues.h"

#include "storage/CatalogFile.h"
#include "storage/Cp1252.h"
#include "storage/RecordBytes.h"

#include <QByteArrayView>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Field = TSchedaFrancobollo::Field;
constexpr qint64 ChunkCards = 1024;

// A quick hash of a short text, eight bytes at a time: the values are the
// collector's own, so nothing needs a hash that resists chosen inputs.
size_t hashOf(const char *bytes, int length)
{
    quint64 h = quint64(length) * 0x9E3779B97F4A7C15ull;
    int i = 0;
    for (; i + 8 <= length; i += 8) {
        quint64 word;
        std::memcpy(&word, bytes + i, sizeof word);
        h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    quint64 tail = 0;
    std::memcpy(&tail, bytes + i, size_t(length - i));
    h = (h ^ tail) * 0x94D049BB133111EBull;
    return size_t(h ^ (h >> 29));
}

// The distinct values of one field and how often each occurs, counted as
// stored. The values are kept back to back in one block and an open table
// of slots says where each starts, so counting a card's value allocates
// nothing but, now and then, a larger block or table.
class Counts
{
public:
    void add(const char *bytes, int length)
    {
        if (length == 0)
            return;
        if (2 * (m_used + 1) > m_slots.size())
            grow();
        const size_t hash = hashOf(bytes, length);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (slot.count == 0) {
                slot = { hash, m_text.size(), length, 1 };
                m_text.insert(m_text.end(), bytes, bytes + length);
                ++m_used;
                return;
            }
            if (slot.hash == hash && slot.length == length
                && std::memcmp(m_text.data() + slot.start, bytes, size_t(length)) == 0) {
                ++slot.count;
                return;
            }
        }
    }

    // Each value with its count, in no particular order.
    template <class F> void forEach(F &&f) const
    {
        for (const Slot &slot : m_slots) {
            if (slot.count > 0)
                f(QByteArrayView(m_text.data() + slot.start, slot.length), slot.count);
        }
    }
    size_t size() const { return m_used; }

private:
    struct Slot
    {
        size_t hash;
        size_t start; // in m_text
        int length;
        int count; // 0: a free slot
    };

    void grow()
    {
        std::vector<Slot> old(std::max<size_t>(1024, 2 * m_slots.size()));
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        for (const Slot &slot : old) {
            if (slot.count == 0)
                continue;
            size_t i = slot.hash & mask;
            while (m_slots[i].count != 0)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;
    std::vector<char> m_text;
    size_t m_used = 0;
};

unsigned char folded(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : static_cast<unsigned char>(c);
}

// Negative, zero or positive as `a` sorts before, with or after `b`: A-Z
// folded, a value before those it begins; values the same but for their
// letter case in the order of their bytes. One pass over the bytes.
int foldedCompare(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    int bytes = 0;
    for (qsizetype i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x == y)
            continue;
        const unsigned char fx = folded(char(x));
        const unsigned char fy = folded(char(y));
        if (fx != fy)
            return fx < fy ? -1 : 1;
        if (bytes == 0)
            bytes = x < y ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return bytes;
}

QStringList ordered(const Counts &counts)
{
    using Entry = std::pair<int, QByteArrayView>;
    std::vector<Entry> entries;
    entries.reserve(counts.size());
    counts.forEach([&entries](QByteArrayView value, int count) { entries.emplace_back(count, value); });
    const auto before = [](const Entry &a, const Entry &b) {
        return a.first != b.first ? a.first > b.first : foldedCompare(a.second, b.second) < 0;
    };
    // The values kept are picked first and only they are sorted.
    const size_t kept = std::min(entries.size(), size_t(FieldValues::MaxPerField));
    if (kept < entries.size())
        std::nth_element(entries.begin(), entries.begin() + qsizetype(kept), entries.end(), before);
    std::sort(entries.begin(), entries.begin() + qsizetype(kept), before);
    QStringList values;
    values.reserve(qsizetype(kept));
    for (size_t i = 0; i < kept; ++i)
        values.append(Cp1252::decode(entries[i].second.data(), entries[i].second.size()));
    return values;
}

} // namespace

bool FieldValues::isGathered(Field field)
{
    return field != TSchedaFrancobollo::Descrizione && field != TSchedaFrancobollo::Vignetta
        && field != TSchedaFrancobollo::Note;
}

std::optional<FieldValues::Values> FieldValues::gather(const QString &catalogPath, const std::atomic_bool *stop)
{
    // Opening would create a missing catalog; only saving may do that.
    if (!QFileInfo(catalogPath).isFile())
        return Values {};
    CatalogFile file(catalogPath);
    if (!file.open(CatalogFile::Mode::Read))
        return std::nullopt;
    std::vector<Field> fields;
    std::vector<TSchedaFrancobollo::FieldInfo> places;
    for (int i = 0; i < TSchedaFrancobollo::TextFieldCount; ++i) {
        if (isGathered(Field(i))) {
            fields.push_back(Field(i));
            places.push_back(TSchedaFrancobollo::info(Field(i)));
        }
    }
    std::array<Counts, TSchedaFrancobollo::TextFieldCount> counts;
    const qint64 total = file.count();
    const auto buffer = std::make_unique<char[]>(size_t(ChunkCards) * TSchedaFrancobollo::Size);
    for (qint64 done = 0; done < total; done += ChunkCards) {
        if (stop && stop->load())
            return std::nullopt;
        const qint64 cards = qMin(ChunkCards, total - done);
        if (!file.readCards(done + 1, cards, buffer.get()))
            return std::nullopt;
        for (qint64 i = 0; i < cards; ++i) {
            const char *record = buffer.get() + i * TSchedaFrancobollo::Size;
            for (size_t f = 0; f < fields.size(); ++f) {
                int length = 0;
                const char *bytes = RecordBytes::trimmed(RecordBytes::field(record, places[f], &length), &length);
                counts[fields[f]].add(bytes, length);
            }
        }
    }
    file.close();
    Values values;
    for (Field field : fields)
        values[field] = ordered(counts[field]);
    return values;
}
