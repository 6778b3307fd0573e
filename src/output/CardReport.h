#pragma once

#include <QDateTime>
#include <QImage>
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
    QImage photo; // the picture of imgFoto
};

// The card page, "Scheda Francobollo": one A4 portrait page.
namespace CardReport {

QString templatePath();

// "Stampa eseguita in data 14/03/2025 alle ore 09:05:07".
QString printingLine(const QDateTime &at);

// Fills the template with the sheet's texts, trimmed, and `photo`, then
// prepares the page. Empty fields empty their objects, design texts included.
void fill(Report &report, const CardSheet &sheet, const QImage &photo, const QDateTime &at);

} // namespace CardReport
