/*
 * Fills a card report: the sheet's texts and the photo go into the template's named objects, a
 * footer records when it was printed, and the page is then prepared.
 */
#include "print/CardReport.h"

#include "desktop/Formats.h"
#include "print/Report.h"
#include "storage/Text.h"

namespace CardReport {

QString templatePath()
{
    return QStringLiteral(":/printing/scheda_francobollo.json");
}

QString printingLine(const QDateTime &at)
{
    return QStringLiteral("Stampa eseguita in data ") + Formats::shortDate(at.date()) + QStringLiteral(" alle ore ")
        + Formats::longTime(at.time());
}

void fill(Report &report, const CardSheet &sheet, const CardPhoto &photo, const QDateTime &at)
{
    const QString picture = QStringLiteral("imgLogo");
    if (const ReportObject *object = report.design().object(picture))
        report.setPicture(picture, photo.scaledToFit((object->rect.size() * kPhotoDpi / 25.4).toSize()));
    report.setText(QStringLiteral("txtNomeCatalogo"), Text::trimmed(sheet.catalogName));
    for (const auto &[name, text] : sheet.fields)
        report.setText(name, Text::trimmed(text));
    report.setText(QStringLiteral("txtCalce"), printingLine(at));
    report.prepare(at);
}

} // namespace CardReport
