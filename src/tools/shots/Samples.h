#pragma once

// What the windows show of the sample catalog: a card with every field
// filled, and the photos of the cards, drawn here so that the sample folder
// needs no picture file.
#include "Shots.h"

#include "storage/TSchedaFrancobollo.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace Samples {

// Card 2 of the sample catalog, as a collector would enter it.
inline TSchedaFrancobollo fullCard()
{
    using F = TSchedaFrancobollo;
    const std::pair<F::Field, const char *> texts[] = {
        { F::Descrizione, "Michelangiolesca" },
        { F::Valore, "100 lire" },
        { F::Nazione, "Italia" },
        { F::Anno, "1961" },
        { F::Stamperia, "Officina Carte Valori" },
        { F::Periodo, "1961-1967" },
        { F::Tiratura, "250.000.000" },
        { F::Tipologia, "Francobollo ordinario" },
        { F::Carta, "Fluorescente" },
        { F::Quotazione, "0,50" },
        { F::Vignetta, "Il profeta Isaia" },
        { F::Bozzettista, "Corrado Mancioli" },
        { F::Catalogo, "SAS (Sassone)" },
        { F::Luogo, "Album 2, pagina 14" },
        { F::Colori, "Bruno rosso" },
        { F::Dentellatura, "A pettine" },
        { F::Possessore, "Mario Rossi" },
        { F::Serie, "Michelangiolesca" },
        { F::Timbro, "Roma centro" },
        { F::Conservazione, "Nuovo con gomma originale integra" },
        { F::Rarita, "Comune" },
        { F::Forma, "Rettangolare" },
        { F::Dimensioni, "20 x 24 mm" },
        { F::Centratura, "Buona" },
        { F::Note, "Acquistato al convegno di Verona, 2019." },
    };
    TSchedaFrancobollo card;
    for (const auto &[field, text] : texts)
        card.setText(field, QString::fromUtf8(text));
    card.setMancolista(true);
    return card;
}

// The photo of the sample card at `position` (1 to 4).
inline QImage picture(int position)
{
    static const QColor inks[]
        = { QColor(0x8E, 0x3B, 0x2E), QColor(0x2E, 0x5E, 0x8E), QColor(0x3E, 0x7A, 0x3A), QColor(0x7A, 0x4E, 0x8E) };
    static const char *values[] = { "L. 25", "L. 100", "L. 750", "€ 2,50" };
    const int index = (position - 1) % 4;
    QImage image(600, 720, QImage::Format_RGB32);
    image.fill(QColor(0x2B, 0x2B, 0x2B));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The paper with its perforation: holes punched along every edge.
    const QRectF paper(40, 40, 520, 640);
    QPainterPath edge;
    edge.addRect(paper);
    for (qreal x = paper.left(); x <= paper.right(); x += 26) {
        edge.addEllipse(QPointF(x, paper.top()), 9, 9);
        edge.addEllipse(QPointF(x, paper.bottom()), 9, 9);
    }
    for (qreal y = paper.top(); y <= paper.bottom(); y += 26) {
        edge.addEllipse(QPointF(paper.left(), y), 9, 9);
        edge.addEllipse(QPointF(paper.right(), y), 9, 9);
    }
    edge.setFillRule(Qt::OddEvenFill);
    painter.fillPath(edge, QColor(0xF4, 0xEF, 0xE2));
    // The vignette: a framed field with a profile and the face value.
    const QColor ink = inks[index];
    const QRectF field = paper.adjusted(44, 44, -44, -44);
    QLinearGradient shade(field.topLeft(), field.bottomLeft());
    shade.setColorAt(0, ink.lighter(170));
    shade.setColorAt(1, ink.lighter(120));
    painter.fillRect(field, shade);
    painter.setPen(QPen(ink, 6));
    painter.drawRect(field);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawEllipse(QPointF(field.center().x(), field.top() + 210), 110, 130);
    painter.drawRoundedRect(QRectF(field.center().x() - 150, field.top() + 330, 300, 120), 60, 60);
    painter.setPen(ink.darker(150));
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(64);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(field.adjusted(0, 0, 0, -24), Qt::AlignHCenter | Qt::AlignBottom,
                     QString::fromUtf8(values[index]));
    font.setPixelSize(30);
    painter.setFont(font);
    painter.drawText(field.adjusted(0, 20, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                     index == 3 ? QStringLiteral("CITTÀ DEL VATICANO") : QStringLiteral("POSTE ITALIANE"));
    return image;
}

} // namespace Samples
