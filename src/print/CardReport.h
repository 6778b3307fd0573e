#pragma once

#include "storage/CardPhoto.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

class Report;

// What the printed card shows: the catalog window's card as it stands,
// saved or not. The catalog window hands it over when it opens a print
// window.
struct CardSheet
{
    QString catalogName; // lblNome
    QList<QPair<QString, QString>> fields; // each field control's name and text
    CardPhoto photo; // the picture of imgFoto
};

// The card page, "Scheda Francobollo": one A4 portrait page.
namespace CardReport {

QString templatePath();

// "Stampa eseguita in data 14/03/2025 alle ore 09:05:07".
QString printingLine(const QDateTime &at);

// Photos print at 300 dots an inch: as sharp as paper shows, and a
// 50-megapixel photo is decoded at about 2 megapixels instead of whole.
constexpr qreal kPhotoDpi = 300;

// Fills the template with the sheet's texts, trimmed, and `photo` decoded at
// kPhotoDpi for its place on the page, then prepares the page. Empty fields
// empty their objects, design texts included.
void fill(Report &report, const CardSheet &sheet, const CardPhoto &photo, const QDateTime &at);

} // namespace CardReport
