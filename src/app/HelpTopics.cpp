/*
 * Keeps the help texts in Italian, one list of paragraphs for each topic, and gives each topic as
 * a title, a list of paragraphs or one body text. The topic builders are plain functions that
 * return fresh lists on every call. panoramica() wraps its own opening and closing paragraphs
 * around the full cataloghi() and archivio() lists, so those paragraphs appear in two topics and
 * an edit to them shows in both. body() joins the paragraphs with the same paragraph break that
 * the message boxes use.
 */
#include "app/HelpTopics.h"

#include "VelbanoConfig.h"
#include "desktop/MessageParagraphs.h"

namespace {

// Built once from PARAGRAPH_CRLF, so help bodies break paragraphs the same way the program's
// message texts do.
const QString kParagraphBreak = QStringLiteral(PARAGRAPH_CRLF);

// Paragraphs on the launcher's two areas: creating a catalog and naming it, where its archive file
// goes, opening an existing catalog and deleting one with the bin icon. panoramica() also reuses
// them.
QStringList cataloghi()
{
    return {
        QStringLiteral(
            "La finestra di avvio presenta due aree di lavoro: la prima permette di creare un nuovo catalogo "
            "di francobolli, la seconda di aprire un catalogo esistente e di compilarne le schede. Il primo "
            "passo consiste nel premere il pulsante dell'area desiderata."),
        QStringLiteral("Tutti i file di archivio si trovano nella cartella di installazione del programma: per fare "
                       "una copia di sicurezza è sufficiente copiare l'intera cartella del programma su un supporto "
                       "qualsiasi (un disco esterno, una chiavetta USB); per ripristinare i dati basta sovrascrivere "
                       "la cartella di installazione con quella copia."),
        QStringLiteral("Per creare un nuovo archivio fare clic su \"Crea nuovo catalogo\", digitare il nome completo "
                       "del catalogo nel campo di testo della finestra che si apre e confermare con il pulsante posto "
                       "in basso."),
        QStringLiteral("La creazione di un catalogo produce un file di archivio con estensione FIL nella cartella del "
                       "programma. Un archivio può contenere un numero illimitato di schede, ciascuna con la foto del "
                       "francobollo e i relativi commenti. Si consiglia di assegnare un nome completo, con parole "
                       "chiave come ad esempio il periodo storico dei francobolli."),
        QStringLiteral("Dopo aver digitato il nome, confermare con \"Applica e chiudi\". Tornati alla finestra di "
                       "avvio, il pulsante \"Apri catalogo esistente\" mostra l'elenco di tutti i cataloghi: fare clic "
                       "sul nome del catalogo e premere \"Apri archivio\"."),
        QStringLiteral("L'icona del cestino elimina il catalogo selezionato. Usarla con molta attenzione, perché un "
                       "archivio eliminato non può essere recuperato."),
    };
}

// Paragraphs on the record window: the fields a record holds, the abbreviations used in the
// catalog field, the want list, notes, photos from a file or a webcam, the slide show,
// attachments, search, duplicating a record, export and printing. panoramica() also reuses them.
QStringList archivio()
{
    return {
        QStringLiteral("In ogni catalogo la finestra delle schede permette di conservare un numero illimitato di "
                       "schede descrittive, di allegare file a ciascuna scheda, di tenere traccia dei francobolli "
                       "mancanti alla collezione, di interrogare la banca dati per una o più chiavi, di visualizzare "
                       "l'anteprima di una scheda o di stamparla, di mostrare in sequenza tutte le foto del catalogo e "
                       "di esportare l'archivio in un file di Excel."),
        QStringLiteral("Una scheda può contenere la foto del francobollo e le informazioni su valore facciale, anno di "
                       "emissione, stato emittente, officina di stampa, periodo di circolazione, tiratura, tipo "
                       "(francobollo ordinario, commemorativo o di propaganda), carta (bianca, fluorescente, patinata "
                       "e così via), valutazione corrente di mercato, soggetto raffigurato, bozzettista o incisore, "
                       "luogo di conservazione con la posizione esatta nell'album, colori della vignetta, "
                       "proprietario, serie, annullo, stato di conservazione (annullo del primo giorno, linguellato, "
                       "nuovo con gomma integra come emesso e così via), rarità, forma (quadrata, rettangolare, "
                       "circolare, triangolare, a scudo araldico), dimensioni e centratura (il margine tra i quattro "
                       "lati della vignetta e la dentellatura)."),
        QStringLiteral("Il campo \"Catalogo\" accoglie il numero di catalogo, dove esiste. I cataloghi principali si "
                       "indicano di solito con queste sigle (sigla, catalogo, copertura): UNI, Unificato, Italia, "
                       "Vaticano, San Marino, Europa Occidentale; SAS, Sassone, Italia, Vaticano, San Marino, colonie "
                       "italiane; CEI, Catalogo Enciclopedico Italiano, Italia, Vaticano, San Marino, colonie "
                       "italiane; BOL, Bolaffi, Italia, Vaticano, San Marino; YVE, Yvert et Tellier, Francia; MIC, "
                       "Michel, Germania; GIB, Stanley Gibbons, Gran Bretagna; SCO, Scott, Stati Uniti; VAC, Vaccari, "
                       "antichi stati italiani; CER, Ceres, Francia, Monaco, colonie francesi; DAL, Dallay, Francia, "
                       "Monaco, colonie francesi; HEL, Hellas, Grecia; ZUM, Zumstein, Svizzera."),
        QStringLiteral("I collezionisti più attenti possono registrare la dentellatura, eseguita con uno dei tre tipi "
                       "di perforatrice: lineare, a pettine o a blocco."),
        QStringLiteral("Spuntando \"Includi in mancolista\" il francobollo entra nell'elenco dei pezzi ancora "
                       "mancanti; il pulsante con l'icona del triangolo con il punto esclamativo mostra l'elenco di "
                       "tutti i francobolli non ancora posseduti."),
        QStringLiteral("Il campo \"Note\" registra ogni altra informazione utile a ritrovare il francobollo con la "
                       "funzione di ricerca (aneddoti storici, graffi sul pezzo); una ricerca sul campo \"Note\" "
                       "elenca tutte le schede che contengono la chiave."),
        QStringLiteral("Per allegare una foto, acquisire l'immagine, salvarla in formato JPEG e importarla con "
                       "\"Sfoglia\"; oppure scattarla con la webcam: il pulsante della webcam apre la finestra di "
                       "acquisizione, dove \"Accendi WebCam\" avvia la telecamera, \"Acquisisci foto\" riprende il "
                       "francobollo tenuto davanti all'obiettivo e \"Importa foto\" lo porta nella scheda; infine "
                       "\"Salva\" memorizza la scheda."),
        QStringLiteral("La foto viene ridimensionata per entrare nel riquadro di anteprima; l'icona dello zoom la "
                       "mostra a pieno schermo. Per ritoccarla, salvarla su disco, modificarla con un programma di "
                       "grafica e caricarla di nuovo con \"Sfoglia\"."),
        QStringLiteral("\"Slide Show\" mostra a pieno schermo tutte le foto del catalogo selezionato, una ogni pochi "
                       "secondi; dopo l'ultima ricomincia dalla prima; un clic in qualsiasi punto la termina."),
        QStringLiteral("Il pulsante con la graffetta allega a una scheda file di qualsiasi tipo, ad esempio una foto "
                       "ingrandita della dentellatura o di altri particolari."),
        QStringLiteral("La ricerca funziona con chiavi parziali, cioè una o più parole consecutive contenute in un "
                       "campo qualsiasi, e con uno o più filtri contemporaneamente: ad esempio tutti i francobolli di "
                       "un bozzettista, di un proprietario, di un anno."),
        QStringLiteral("Per francobolli molto simili, dopo aver salvato la prima scheda, \"Duplica\" ne copia i dati "
                       "in un nuovo record; basta poi caricare la nuova foto, modificare o completare i dati e salvare "
                       "la nuova scheda."),
        QStringLiteral("I dati di testo di ogni archivio possono essere esportati in un foglio di Microsoft Excel, per "
                       "condividerli con chi non possiede il programma; le schede con le foto possono essere stampate "
                       "o visualizzate in anteprima con gli appositi pulsanti."),
    };
}

QStringList panoramica()
{
    // The two opening paragraphs come first.
    QStringList list {
        QStringLiteral("Velbano è uno strumento semplice e intuitivo, pensato per i collezionisti e gli studiosi di "
                       "francobolli, per gestire i propri cataloghi fotografici (anche da una chiavetta USB) in cui "
                       "ogni pezzo può essere descritto in tutti i suoi particolari; bastano pochi clic per ritrovare "
                       "un francobollo e aggiornarne o stamparne la scheda con la foto."),
        QStringLiteral("Si possono catalogare, ad esempio, gli antichi stati italiani, il Regno d'Italia, le colonie "
                       "italiane, la Repubblica Sociale Italiana, la Luogotenenza del Regno d'Italia, la Repubblica "
                       "Italiana, San Marino, la Città del Vaticano, gli stati d'Europa, Asia, Africa, America del "
                       "Nord e del Sud e Oceania, in un numero illimitato di banche dati. I dati inseriti si "
                       "ritrovano nella finestra di ricerca, che interroga l'archivio secondo più criteri e ne stampa "
                       "i riepiloghi."),
    };
    // The paragraphs of cataloghi() and archivio() follow, in that order, copied whole.
    list += cataloghi();
    list += archivio();
    // The closing paragraphs. The third fills %1 with the first-access password from the build
    // configuration, read as UTF-8, so the text follows whatever that setting holds.
    list += QStringList {
        QStringLiteral("Ogni archivio può essere esportato con pochi clic del mouse in un file di Microsoft Excel, "
                       "che si apre con qualsiasi applicazione in grado di gestire i file XLS (ad esempio Open "
                       "Office, Libre Office o Microsoft Office)."),
        QStringLiteral("Il software può essere utilizzato anche in una rete locale, quando gli archivi devono essere "
                       "condivisi tra più postazioni di lavoro."),
        QStringLiteral("L'accesso al software è protetto da una password che l'utente può cambiare tutte le volte che "
                       "vuole. La password di primo accesso è %1.")
            .arg(QString::fromUtf8(VelbanoConfig::FirstAccessPassword)),
        QStringLiteral("Velbano funziona anche da una chiavetta USB: basta copiare la cartella del programma sulla "
                       "chiavetta e fare doppio clic sull'icona dell'applicazione. Copiare la cartella su un "
                       "dispositivo esterno è anche il modo più rapido per fare una copia di sicurezza di tutti gli "
                       "archivi."),
        QStringLiteral("Velbano è quindi lo strumento ideale per realizzare in tempi record un catalogo fotografico "
                       "di tutti i francobolli della propria collezione, da sfogliare con parenti e amici o con "
                       "eventuali acquirenti; non richiede praticamente alcun apprendimento."),
    };
    return list;
}

// Paragraphs on exporting the open catalog to a spreadsheet file from the window that shows the
// data grid.
QStringList esportazione()
{
    return {
        QStringLiteral(
            "Il pulsante Esporta archivio consente di esportare il catalogo dei francobolli selezionato in "
            "un foglio di lavoro di Microsoft Excel, che potrà essere aperto con qualsiasi software in grado "
            "di gestire i file in formato XLS (ad esempio, con Open Office, Libre Office o Microsoft "
            "Office)."),
        QStringLiteral("Dopo aver aperto la finestra contenente la griglia dei dati, bisogna fare clic sull'icona di "
                       "Excel. Questa operazione crea in tempo reale un file in formato XLS contenente le schede in "
                       "archivio, che potrà essere aperto immediatamente rispondendo affermativamente al messaggio di "
                       "domanda che appare."),
        QStringLiteral("A questo punto è sufficiente salvare il file sul proprio disco fisso assegnandogli un nome "
                       "qualsiasi."),
    };
}

// Paragraphs on the collection overview: how prices written in different styles are read and
// summed, which prices are left out and listed instead, the counting pages, the sortable list of
// records, saving a page's table and printing album pages.
QStringList collezione()
{
    return {
        QStringLiteral("Il pulsante Panoramica della collezione, nella finestra di esportazione, mostra in un colpo "
                       "d'occhio il catalogo aperto: quante schede contiene, quante sono nella mancolista e quante "
                       "hanno la foto, il valore della collezione e quello della mancolista."),
        QStringLiteral("Il valore si legge dalla quotazione di ogni scheda, scritta come si usa: € 12,50, 12,50 €, "
                       "1.200, 1.200,00 €, EUR 3 o 12.50. La virgola separa i centesimi e il punto le migliaia. Il "
                       "valore della collezione somma le schede che non sono nella mancolista; quello della "
                       "mancolista somma le schede che vi si trovano."),
        QStringLiteral("Le quotazioni in lire (L. 500, Lire 500) e quelle che non contengono un importo non sono "
                       "sommate: la pagina Riepilogo le elenca, e un doppio clic apre la scheda nel catalogo per "
                       "correggerla."),
        QStringLiteral("Le pagine Stati emittenti, Decenni e Cataloghi contano le schede per stato emittente, per "
                       "decennio dell'anno di emissione e per catalogo (SAS, UNI, CEI, BOL, YVE, MIC, GIB, SCO, VAC, "
                       "CER, DAL, HEL, ZUM e gli altri insieme), con una tabella e un grafico."),
        QStringLiteral("La pagina Schede elenca tutte le schede: un clic sul titolo di una colonna le ordina, e i "
                       "numeri di catalogo e gli anni seguono l'ordine dei numeri (SAS 2 prima di SAS 13). Il pulsante "
                       "Salva salva la tabella della pagina aperta in un foglio di calcolo XLSX, ODS o CSV."),
        QStringLiteral("Il pulsante Pagine d'album stampa le foto delle schede su pagine A4, come in un album: si "
                       "sceglie se stampare tutte le schede, quelle della mancolista o quelle che contengono un testo "
                       "nello stato emittente, nella descrizione, nel catalogo o nella serie, e se mettere 6 foto per "
                       "pagina (2 × 3) o 12 (3 × 4). Ogni pagina raccoglie le schede di uno stato emittente e di un "
                       "periodo, in ordine di catalogo; sotto ogni foto si leggono il numero di catalogo, la "
                       "quotazione e l'anno, e una scheda senza foto lascia una cornice vuota da riempire. Anteprima "
                       "mostra le pagine, che si stampano dall'anteprima."),
    };
}

} // namespace

namespace HelpTopics {

// The five topics that title() and paragraphs() handle, with the overview first.
QList<Topic> all()
{
    return { Topic::Panoramica, Topic::Cataloghi, Topic::Archivio, Topic::Esportazione, Topic::Collezione };
}

// Every listed case returns, so the empty string after the switch is reached only by a value
// outside those five.
QString title(Topic topic)
{
    switch (topic) {
    case Topic::Panoramica:
        return QStringLiteral("Uno sguardo a Velbano.");
    case Topic::Cataloghi:
        return QStringLiteral("Creazione e apertura dei cataloghi filatelici.");
    case Topic::Archivio:
        return QStringLiteral("App Catalogo filatelico.");
    case Topic::Esportazione:
        return QStringLiteral("Esportazione catalogo francobolli in Microsoft Excel.");
    case Topic::Collezione:
        return QStringLiteral("Panoramica della collezione.");
    }
    return {};
}

// Works like title(): a value outside the five cases gives an empty list.
QStringList paragraphs(Topic topic)
{
    switch (topic) {
    case Topic::Panoramica:
        return panoramica();
    case Topic::Cataloghi:
        return cataloghi();
    case Topic::Archivio:
        return archivio();
    case Topic::Esportazione:
        return esportazione();
    case Topic::Collezione:
        return collezione();
    }
    return {};
}

// An empty list gives an empty body. Three paragraphs give the first, a break, the second, a break
// and the third, with no break at either end.
QString body(Topic topic)
{
    return paragraphs(topic).join(kParagraphBreak);
}

} // namespace HelpTopics
