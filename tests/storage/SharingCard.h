#pragma once

#include "storage/TSchedaFrancobollo.h"

#include <QString>

// The cards two programs append into one shared catalog: the same tag in the
// first and in the last fields, so a record torn by a concurrent write cannot
// pass for whole.
namespace SharingCard {

inline TSchedaFrancobollo make(const QString &tag)
{
    TSchedaFrancobollo card;
    card.setText(TSchedaFrancobollo::Descrizione, tag);
    card.setText(TSchedaFrancobollo::Note, tag + QStringLiteral(" / ") + tag);
    card.setText(TSchedaFrancobollo::Desc03, tag);
    card.setMancolista(false);
    return card;
}

inline bool isWhole(const TSchedaFrancobollo &card)
{
    const QString tag = card.text(TSchedaFrancobollo::Descrizione);
    return !tag.isEmpty() && card == make(tag);
}

} // namespace SharingCard
