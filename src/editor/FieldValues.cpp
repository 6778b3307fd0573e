#include "editor/FieldValues.h"

#include "search/RecordBytes.h"
#include "storage/CatalogFile.h"
#include "storage/Cp1252.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Field = TSchedaFrancobollo::Field;
constexpr qint64 ChunkCards = 1024;

using Counts = QHash<QByteArray, int>;

void count(Counts &counts, const char *bytes, int length)
{
    if (length == 0)
        return;
    // Looked up without a copy; only a value seen for the first time is kept.
    const auto found = counts.find(QByteArray::fromRawData(bytes, length));
    if (found != counts.end())
        ++found.value();
    else
        counts.insert(QByteArray(bytes, length), 1);
}

unsigned char folded(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : static_cast<unsigned char>(c);
}

bool foldedLess(const QByteArray &a, const QByteArray &b)
{
    const auto less = [](char x, char y) { return folded(x) < folded(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less))
        return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), less))
        return false;
    return a < b;
}

QStringList ordered(const Counts &counts)
{
    std::vector<std::pair<int, const QByteArray *>> entries;
    entries.reserve(size_t(counts.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        entries.emplace_back(it.value(), &it.key());
    const auto before = [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : foldedLess(*a.second, *b.second);
    };
    const size_t kept = std::min(entries.size(), size_t(FieldValues::MaxPerField));
    std::partial_sort(entries.begin(), entries.begin() + qsizetype(kept), entries.end(), before);
    QStringList values;
    values.reserve(qsizetype(kept));
    for (size_t i = 0; i < kept; ++i)
        values.append(Cp1252::decode(*entries[i].second));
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
        return Values{};
    CatalogFile file(catalogPath);
    if (!file.open(CatalogFile::Mode::Read))
        return std::nullopt;
    std::vector<Field> fields;
    for (int i = 0; i < TSchedaFrancobollo::TextFieldCount; ++i) {
        if (isGathered(Field(i)))
            fields.push_back(Field(i));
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
            for (Field field : fields) {
                int length = 0;
                const char *bytes = RecordBytes::trimmed(RecordBytes::field(record, field, &length), &length);
                count(counts[field], bytes, length);
            }
        }
    }
    file.close();
    Values values;
    for (Field field : fields)
        values[field] = ordered(counts[field]);
    return values;
}
