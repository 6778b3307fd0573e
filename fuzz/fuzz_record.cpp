// Any 3284 bytes are a card: every field decodes, and storing a decoded text
// gives back the same text. Any text, however long and whatever characters
// it holds, stores within its field's capacity and leaves every other byte
// of the card as it was.
#include "FuzzSupport.h"

#include "storage/Cp1252.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/Text.h"

#include <QString>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TSchedaFrancobollo card;
    std::memcpy(card.data(), data, size < size_t(TSchedaFrancobollo::Size) ? size : size_t(TSchedaFrancobollo::Size));
    TSchedaFrancobollo copy;
    for (int f = 0; f < TSchedaFrancobollo::FieldCount; ++f) {
        const auto field = TSchedaFrancobollo::Field(f);
        int length = -1;
        card.fieldBytes(field, &length);
        FUZZ_CHECK(length >= 0 && length <= TSchedaFrancobollo::info(field).capacity);
        const QString text = card.text(field);
        copy.setText(field, text);
        FUZZ_CHECK(copy.text(field) == text);
    }
    card.mancolista();

    // The input as UTF-8 text, into a field chosen by its first byte: up to
    // thousands of characters, Windows-1252's or not.
    if (size > 0) {
        const auto field = TSchedaFrancobollo::Field(data[0] % TSchedaFrancobollo::FieldCount);
        const TSchedaFrancobollo::FieldInfo &info = TSchedaFrancobollo::info(field);
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
        TSchedaFrancobollo written = card;
        written.setText(field, text);
        int length = -1;
        written.fieldBytes(field, &length);
        FUZZ_CHECK(length >= 0 && length <= info.capacity);
        FUZZ_CHECK(uchar(written.data()[info.offset]) == length);
        FUZZ_CHECK(std::memcmp(written.data(), card.data(), size_t(info.offset)) == 0);
        const int after = info.offset + 1 + info.capacity;
        FUZZ_CHECK(std::memcmp(written.data() + after, card.data() + after, size_t(TSchedaFrancobollo::Size - after))
                   == 0);
        // The text's beginning is kept as far as it fits, a character
        // Windows-1252 has not as "?" (one UTF-16 unit, one byte).
        bool bmp = true;
        QString wanted = Text::trimmed(text);
        for (QChar &c : wanted) {
            bmp = bmp && !c.isSurrogate();
            if (!Cp1252::canEncode(QStringView(&c, 1)))
                c = u'?';
        }
        if (bmp)
            FUZZ_CHECK(written.text(field) == Text::trimmed(QStringView(wanted).left(info.capacity)));
    }
    return 0;
}
