#include "search/ResultLineStore.h"

#include "storage/Cp1252.h"
#include "storage/RecordBytes.h"
#include "storage/Text.h"

#include <algorithm>
#include <array>
#include <cstring>

struct ResultLineStore::Entry
{
    qint64 position;
    quint8 length;
    char text[ResultLine::MaxLength];
};

namespace {

constexpr qsizetype kBlockShift = 12; // 4096 lines, about 700 KB a block
constexpr qsizetype kBlockSize = qsizetype(1) << kBlockShift;

// Sorting order of each byte: its character's code, A-Z taken as a-z. The
// ranks run from 1, so 0 can pad a short key.
const std::array<quint8, 256> &ranks()
{
    static const std::array<quint8, 256> table = [] {
        std::array<char16_t, 256> keys {};
        for (int b = 0; b < 256; ++b)
            keys[b] = Text::lowerAZ(Cp1252::toUnicode(static_cast<unsigned char>(b)));
        std::vector<char16_t> order(keys.begin(), keys.end());
        std::sort(order.begin(), order.end());
        order.erase(std::unique(order.begin(), order.end()), order.end());
        std::array<quint8, 256> out {};
        for (int b = 0; b < 256; ++b)
            out[b] = quint8(1 + (std::lower_bound(order.begin(), order.end(), keys[b]) - order.begin()));
        return out;
    }();
    return table;
}

// Lines equal but for the case of A-Z: by character code.
int compareCodes(const char *a, int la, const char *b, int lb)
{
    const int n = std::min(la, lb);
    for (int i = 0; i < n; ++i) {
        const char16_t ca = Cp1252::toUnicode(static_cast<unsigned char>(a[i]));
        const char16_t cb = Cp1252::toUnicode(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

// Lines are sorted sixteen bytes at a time: keys made of the ranks of the
// first sixteen bytes for the whole list, then, within each run of equal keys,
// keys of the next sixteen bytes, and so on. Each line is read once a level
// to make its key, and the sort itself compares keys only: comparing lines
// pairwise would fetch two scattered lines from memory at every step.
constexpr int kKeyBytes = 16;

} // namespace

struct ResultLineStore::SortKey
{
    quint64 high;
    quint64 low;
    quint32 index;

    bool operator<(const SortKey &other) const { return high != other.high ? high < other.high : low < other.low; }
    bool sameKey(const SortKey &other) const { return high == other.high && low == other.low; }
    // A line shorter than the bytes this key covers is padded with 0.
    bool endsInKey() const { return (low & 0xFF) == 0; }
};

ResultLineStore::ResultLineStore() = default;
ResultLineStore::~ResultLineStore() = default;
ResultLineStore::ResultLineStore(ResultLineStore &&) noexcept = default;
ResultLineStore &ResultLineStore::operator=(ResultLineStore &&) noexcept = default;

ResultLineStore::Entry &ResultLineStore::slot(qsizetype index)
{
    return m_blocks[size_t(index >> kBlockShift)][size_t(index & (kBlockSize - 1))];
}

const ResultLineStore::Entry &ResultLineStore::slot(qsizetype index) const
{
    return m_blocks[size_t(index >> kBlockShift)][size_t(index & (kBlockSize - 1))];
}

qsizetype ResultLineStore::slotIndex(qsizetype line) const
{
    qsizetype index = line;
    for (const Segment &s : m_segments) {
        if (line < s.line)
            break;
        index = s.slot + (line - s.line);
    }
    return index;
}

const ResultLineStore::Entry &ResultLineStore::entry(qsizetype row) const
{
    return slot(m_order.empty() ? slotIndex(row) : qsizetype(m_order[size_t(row)]));
}

void ResultLineStore::append(const char *record, qint64 position)
{
    if ((m_nextSlot & (kBlockSize - 1)) == 0)
        m_blocks.push_back(std::unique_ptr<Entry[]>(new Entry[size_t(kBlockSize)]));
    Entry &e = slot(m_nextSlot);
    e.position = position;
    e.length = quint8(ResultLine::build(record, e.text));
    ++m_nextSlot;
    ++m_count;
    m_order.clear();
}

void ResultLineStore::appendAll(ResultLineStore &&other)
{
    if (other.m_count == 0)
        return;
    if (m_count == 0) {
        *this = std::move(other);
        other.clear();
        return;
    }
    const qsizetype base = qsizetype(m_blocks.size()) << kBlockShift;
    m_segments.push_back({ m_count, base });
    for (const Segment &s : other.m_segments)
        m_segments.push_back({ m_count + s.line, base + s.slot });
    for (auto &block : other.m_blocks)
        m_blocks.push_back(std::move(block));
    m_nextSlot = base + other.m_nextSlot;
    m_count += other.m_count;
    m_order.clear();
    other.clear();
}

void ResultLineStore::clear()
{
    m_blocks.clear();
    m_segments.clear();
    m_order.clear();
    m_count = 0;
    m_nextSlot = 0;
}

void ResultLineStore::sort()
{
    // Keys name slots, which grow with the adding order: the last tie-break
    // keeps the adding order.
    std::vector<SortKey> keys(static_cast<size_t>(m_count));
    for (qsizetype i = 0; i < m_count; ++i)
        keys[size_t(i)].index = quint32(slotIndex(i));
    sortRange(keys.data(), keys.data() + keys.size(), 0);
    m_order.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        m_order[i] = keys[i].index;
}

void ResultLineStore::sortRange(SortKey *begin, SortKey *end, int from)
{
    const auto &rank = ranks();
    for (SortKey *k = begin; k != end; ++k) {
        const Entry &e = slot(k->index);
        quint64 part[2] = { 0, 0 };
        for (int i = 0; i < kKeyBytes; ++i) {
            const int at = from + i;
            part[i / 8] = (part[i / 8] << 8) | (at < e.length ? rank[static_cast<unsigned char>(e.text[at])] : 0);
        }
        k->high = part[0];
        k->low = part[1];
    }
    std::sort(begin, end);
    for (SortKey *run = begin; run != end;) {
        SortKey *runEnd = run + 1;
        while (runEnd != end && run->sameKey(*runEnd))
            ++runEnd;
        if (runEnd - run > 1) {
            if (!run->endsInKey()) {
                sortRange(run, runEnd, from + kKeyBytes);
            } else {
                // The lines end inside this key: equal but for the case of A-Z.
                std::sort(run, runEnd, [this](const SortKey &x, const SortKey &y) {
                    const Entry &a = slot(x.index);
                    const Entry &b = slot(y.index);
                    if (const int c = compareCodes(a.text, a.length, b.text, b.length))
                        return c < 0;
                    return x.index < y.index;
                });
            }
        }
        run = runEnd;
    }
}

QString ResultLineStore::text(qsizetype row) const
{
    const Entry &e = entry(row);
    return Cp1252::decode(e.text, e.length);
}

qint64 ResultLineStore::position(qsizetype row) const
{
    return entry(row).position;
}

bool ResultLineStore::contains(qsizetype row, const QByteArray &needle) const
{
    const Entry &e = entry(row);
    return RecordBytes::foldedContains(e.text, e.length, needle);
}

qsizetype findInList(const ResultLineStore &lines, QStringView typed, qsizetype start, bool testStart)
{
    const qsizetype n = lines.size();
    const QByteArray needle = RecordBytes::foldedNeedle(typed);
    if (n == 0 || needle.isEmpty())
        return -1;
    if (start < 0 || start >= n)
        start = 0;
    if (testStart && lines.contains(start, needle))
        return start;
    qsizetype row = start;
    do {
        row = (row + 1) % n;
        if (lines.contains(row, needle))
            return row;
    } while (row != start);
    return -1;
}
