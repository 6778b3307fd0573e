// The output windows: card print and preview (and the preview of the page),
// export, slide show; each over a catalog window of its own.
#include "Samples.h"
#include "Shots.h"

#include "editor/TfrmSlideshow_Euro_01.h"
#include "exchange/CardRows.h"
#include "exchange/ImportWindow.h"
#include "exchange/TfrmExpEuro_01.h"
#include "print/CardReport.h"
#include "print/TfrmAnteprimaEuro_01.h"
#include "print/TfrmStampaEuro_01.h"
#include "sheets/Sheets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

namespace {

QWidget *opener()
{
    return new QWidget;
}

// Card 2 of the sample catalog as the catalog window shows it: each field
// control is named "txt" and the field's name.
CardSheet sampleSheet()
{
    const TSchedaFrancobollo card = Samples::fullCard();
    CardSheet sheet;
    sheet.catalogName = Shots::catalogName();
    for (int i = 0; i < TSchedaFrancobollo::TextFieldCount; ++i) {
        const auto field = TSchedaFrancobollo::Field(i);
        sheet.fields.append(
            { QStringLiteral("txt") + QString::fromUtf8(TSchedaFrancobollo::info(field).name), card.text(field) });
    }
    sheet.photo = CardPhoto(Samples::picture(2));
    return sheet;
}

const bool print = Shots::add("stampa", [] { return new TfrmStampaEuro_01(opener(), sampleSheet()); });

const bool preview = Shots::add("anteprima", [] { return new TfrmAnteprimaEuro_01(opener(), sampleSheet()); });

// "Mostra anteprima" pressed: the page of the card in the preview.
const bool previewPage = Shots::add("anteprima_pagina", [] {
    auto *window = new TfrmAnteprimaEuro_01(opener(), sampleSheet());
    QTimer::singleShot(0, window,
                       [window] { window->findChild<QAbstractButton *>(QStringLiteral("btnStampa"))->click(); });
    return window;
});

// "Stampa" pressed: the desktop's print dialog, and the same with the
// button whose text holds `press` pressed in it (its options).
QWidget *printDialog(const QString &press = QString())
{
    auto *window = new TfrmStampaEuro_01(opener(), sampleSheet());
    QTimer::singleShot(0, window,
                       [window] { window->findChild<QAbstractButton *>(QStringLiteral("btnStampa"))->click(); });
    if (!press.isEmpty()) {
        QTimer::singleShot(300, window, [press] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                    if (button->text().contains(press))
                        button->click();
                }
            }
        });
    }
    return window;
}

const bool printDialogShot = Shots::add("dialogo_stampa", [] { return printDialog(); });
const bool printOptionsShot = Shots::add("dialogo_stampa_opzioni", [] { return printDialog(QStringLiteral(">>")); });

const bool exportGrid = Shots::add("esporta", [] { return new TfrmExpEuro_01(opener(), Shots::catalogPath()); });

// The import window reading the sample catalog as "Salva come…" writes it
// to CSV.
const bool importSheet = Shots::add("importa", [] {
    const QString sheet = QFileInfo(Shots::catalogPath()).dir().filePath(QStringLiteral("schede.csv"));
    QString error;
    CardRows::write(Shots::catalogPath(), *Sheets::writer(Sheets::Format::Csv), sheet, &error);
    auto *window = new ImportWindow(opener(), Shots::catalogPath());
    window->openFile(sheet);
    return window;
});

// The show after `ticks` ticks: card 1 shows its photo, card 3 has none
// and shows the blank picture.
TfrmSlideshow_Euro_01 *slideShowAt(int ticks)
{
    auto *window = new TfrmSlideshow_Euro_01(opener(), Shots::catalogPath(), Shots::catalogName());
    QTimer::singleShot(0, window, [window, ticks] {
        for (int i = 0; i < ticks; ++i)
            window->findChild<QAbstractButton *>(QStringLiteral("cmdAvanti"))->click();
    });
    return window;
}

const bool slideShow = Shots::add("slideshow", [] { return slideShowAt(1); });
const bool slideShowBlank = Shots::add("slideshow_senza_foto", [] { return slideShowAt(3); });

} // namespace
