// The desktop's own windows as the program opens them: the file dialogs,
// each kind of message box, the question on an unsaved card
// and the progress window. Each opens modally once its opener is on screen.
#include "Samples.h"
#include "Shots.h"

#include "desktop/FileDialog.h"
#include "desktop/MessageBox.h"
#include "desktop/MessageParagraphs.h"
#include "desktop/ProgressWindow.h"
#include "editor/TfrmArchivio_Euro_01.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTimer>

namespace {

// The catalog window with card 2 loaded, and `open` run over it once it is
// on screen.
QWidget *overCatalogWindow(const std::function<void(QWidget *)> &open)
{
    TfrmArchivio_Euro_01 *window = Shots::catalogWindow();
    QTimer::singleShot(0, window, [window, open] {
        window->loadRecord(Samples::fullCard(), 2);
        open(window);
    });
    return window;
}

const bool openDialog = Shots::add("dialogo_apri", [] {
    return overCatalogWindow([](QWidget *opener) {
        FileDialog::getOpenFileName(opener, QStringLiteral("Selezionare il file da allegare:"), Shots::folder(),
                                    QStringLiteral("Tutti i file (*)"));
    });
});

const bool saveDialog = Shots::add("dialogo_salva", [] {
    return overCatalogWindow([](QWidget *opener) {
        FileDialog::getSaveFileName(opener, QStringLiteral("Salva le schede come"),
                                    QStringLiteral("Cartella di lavoro Excel (*.xlsx);;Foglio di calcolo "
                                                   "OpenDocument (*.ods);;CSV con punto e virgola (*.csv)"),
                                    Shots::catalogName() + QStringLiteral(".xlsx"), QStringLiteral("xlsx"));
    });
});

// Each kind of message box, with a text of the program's.
void addMessage(const char *name, MessageBox::Kind kind, const char *text)
{
    Shots::add(name, [kind, text] {
        return overCatalogWindow([kind, text](QWidget *opener) {
            const QString message = QString::fromUtf8(text);
            switch (kind) {
            case MessageBox::Warning:
                MessageBox::warning(opener, message);
                break;
            case MessageBox::Error:
                MessageBox::error(opener, message);
                break;
            case MessageBox::Information:
                MessageBox::information(opener, message);
                break;
            case MessageBox::Confirmation:
                MessageBox::confirm(opener, message);
                break;
            case MessageBox::Plain:
                MessageBox::plain(opener, message);
                break;
            case MessageBox::ErrorReport:
                MessageBox::errorReport(opener, message);
                break;
            case MessageBox::Question:
                MessageBox::ask(opener, message);
                break;
            }
        });
    });
}

const bool messages = [] {
    addMessage("messaggio_avviso", MessageBox::Warning,
               "Attenzione: per salvare la scheda è necessario indicare la descrizione del francobollo.");
    addMessage("messaggio_errore", MessageBox::Error,
               "Attenzione: il sistema non permette di accedere all'archivio." PARAGRAPH_LFCR
               "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
    addMessage("messaggio_informazione", MessageBox::Information, "La scheda corrente è stata inserita in archivio.");
    addMessage("messaggio_conferma", MessageBox::Confirmation,
               "Le schede in archivio sono state esportate con successo." PARAGRAPH_CRLF
               "Si vuole aprire il file di Excel?");
    addMessage("messaggio_semplice", MessageBox::Plain,
               "Attenzione: il sistema non permette di esportare i dati." PARAGRAPH_LFCR
               "Accertarsi che il file di Excel non sia già aperto.");
    addMessage("messaggio_errore_stampa", MessageBox::ErrorReport, "La stampante non risponde.");
    return true;
}();

// The question on a card typed into and not saved, as "Nuova scheda" asks it.
const bool unsavedQuestion = Shots::add("domanda_scheda", [] {
    return overCatalogWindow([](QWidget *opener) {
        // As typed: inserted text counts as an edit, set text does not.
        opener->findChild<QLineEdit *>(QStringLiteral("txtNote"))->insert(QStringLiteral(" Da controllare"));
        opener->findChild<QAbstractButton *>(QStringLiteral("cmdNuovo"))->click();
    });
});

const bool progress = Shots::add("progresso", [] {
    return overCatalogWindow([](QWidget *opener) {
        ProgressWindow::setImmediateForTesting(true);
        auto *window = new ProgressWindow(opener, QStringLiteral("Stampa in corso..."));
        window->step(420, 1000);
    });
});

} // namespace
