/*
 * Builds one test card from a single pipe-separated line, so overview tests can state their cards
 * compactly.
 */
#pragma once

#include "storage/TSchedaFrancobollo.h"

#include <QString>
#include <QStringList>

// "Nazione|Anno|Catalogo|Quotazione|Mancolista|Descrizione" as a card; "S"
// puts it in the want list.
inline TSchedaFrancobollo overviewCard(const QString &fields)
{
    using F = TSchedaFrancobollo;
    // A short line is accepted: QStringList::value returns an empty string past the end, so
    // "Italia|1950" sets only the country and the year and leaves the other fields empty. The
    // fifth field must be exactly "S" (not "s" or "Si") to put the card in the want list.
    const QStringList parts = fields.split(u'|');
    F c;
    c.setText(F::Nazione, parts.value(0));
    c.setText(F::Anno, parts.value(1));
    c.setText(F::Catalogo, parts.value(2));
    c.setText(F::Quotazione, parts.value(3));
    c.setMancolista(parts.value(4) == u"S");
    c.setText(F::Descrizione, parts.value(5));
    return c;
}
