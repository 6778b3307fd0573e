// Any 3284 bytes are a card: every field decodes, and storing a decoded text
// gives back the same text.
#include "FuzzSupport.h"

#include "storage/TSchedaFrancobollo.h"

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
    return 0;
}
