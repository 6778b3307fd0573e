#pragma once

#include "sheets/Sheet.h"
#include "storage/TSchedaFrancobollo.h"

#include <QList>
#include <QString>
#include <QStringList>

using Rows = QList<QStringList>;

// Every row the reader gives, to its end.
inline Rows readAll(SheetReader &reader)
{
    Rows rows;
    QStringList cells;
    while (reader.readRow(cells))
        rows.append(cells);
    return rows;
}

// Cards with texts a spreadsheet finds hard: accents, markup characters,
// quotes, separators, double blanks, tabs, a full 250-character note, a year
// and a number with a leading zero.
inline QList<TSchedaFrancobollo> trickyCards()
{
    using F = TSchedaFrancobollo;
    QList<F> cards;
    F a;
    a.setText(F::Descrizione, u"Cartolina <rara> & bella");
    a.setText(F::Valore, u"L. 25; \"rosso\"");
    a.setText(F::Nazione, u"Città del Vaticano");
    a.setText(F::Anno, u"1950");
    a.setText(F::Note, QString(249, u'è') + u'!');
    a.setText(F::Rarita, u"€ 1,50 – “rara”");
    a.setMancolista(true);
    cards.append(a);
    F b;
    b.setText(F::Descrizione, u"Gronchi rosa");
    b.setText(F::Valore, u"205");
    b.setText(F::Nazione, u"Italia");
    b.setText(F::Anno, u"007");
    b.setText(F::Catalogo, u"Sassone 1,2,3");
    b.setText(F::Timbro, u"a\tb  c");
    b.setMancolista(false);
    cards.append(b);
    return cards;
}
