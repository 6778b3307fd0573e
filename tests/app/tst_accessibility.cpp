// Every figure a window shows reaches a screen reader: walking the window's
// accessible tree, as a screen reader does, finds each figure, read
// together with its caption by one element (its name, value or
// description), never the caption alone in place of the figure.

#include "app/RestoreWindow.h"
#include "app/TfrmAvvio.h"
#include "app/TfrmInfo.h"
#include "catalogs/TfrmApriCatalogo.h"
#include "desktop/Clock.h"
#include "desktop/ProgressWindow.h"
#include "editor/TfrmArchivio_Euro_01.h"
#include "editor/TfrmSlideshow_Euro_01.h"
#include "exchange/ImportWindow.h"
#include "exchange/TfrmExpEuro_01.h"
#include "overview/AlbumPagesWindow.h"
#include "overview/OverviewCards.h"
#include "overview/OverviewWindow.h"
#include "search/TfrmTrovaEuro_01.h"
#include "storage/Backup.h"
#include "storage/PhotoStore.h"
#include "storage/TSchedaFrancobollo.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"
#include "support/TestSupport.h"
#include "wantlist/TfrmMancolista_Euro_01.h"

#include "VelbanoConfig.h"
#include "app/LastBackup.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

using F = TSchedaFrancobollo;

namespace {

// The fixture's clock. The expected "17/12/2026 21:30" and "16/12/2026 (ieri)" below both come
// from this moment.
const QDateTime kNow(QDate(2026, 12, 17), QTime(21, 30, 5));

// Six cards: two in the want list, one with a photo, two quotes that do
// not add up (in lire, not an amount).
const QList<F> kCards = {
    overviewCard("Italia|1950|SAS 620|€ 12,50||Lavoro"),    overviewCard("Italia|1955|SAS 13|1.200||Gronchi"),
    overviewCard("San Marino|1961|UNI 5|12.50|S|Castello"), overviewCard("San Marino|1899|SAS 2|L. 500||Antico"),
    overviewCard("Vaticano||BOL 1|circa dieci||Papa"),      overviewCard("|2001|SAS 140a|EUR 3|S|Euro"),
};

// What a screen reader reads of one element.
struct Spoken
{
    // The three texts an element offers a screen reader; a figure may sit in any of them.
    QString name;
    QString value;
    QString description;
};

// The elements a screen reader reaches, depth first; hidden ones (a page
// of a tab not chosen) and everything under them are out of its reach.
void walk(QAccessibleInterface *element, QList<Spoken> &spoken)
{
    // An invisible element stops the walk for its whole subtree, so tab pages not chosen are never
    // read.
    if (!element || !element->isValid() || element->state().invisible)
        return;
    // Every element reached is kept, even with all three texts empty; listed() drops those.
    spoken.append({ element->text(QAccessible::Name), element->text(QAccessible::Value),
                    element->text(QAccessible::Description) });
    for (int i = 0; i < element->childCount(); ++i)
        walk(element->child(i), spoken);
}

// Used only for the failure message, to show what the window does read.
QString listed(const QList<Spoken> &spoken)
{
    QStringList lines;
    for (const Spoken &s : spoken) {
        if (!s.name.isEmpty() || !s.value.isEmpty() || !s.description.isEmpty())
            lines.append(QStringLiteral("  %1 | %2 | %3").arg(s.name, s.value, s.description));
    }
    return lines.join(u'\n');
}

// One element reads `figure` and, when there is one, `caption` with it.
bool readTogether(const QList<Spoken> &spoken, const QString &caption, const QString &figure)
{
    for (const Spoken &s : spoken) {
        // The figure may be in the name, value or description. The caption is looked for only in
        // the name or description, because a value holding only the caption would not read the
        // figure.
        const bool hasFigure = s.name.contains(figure) || s.value.contains(figure) || s.description.contains(figure);
        // An empty caption accepts any element holding the figure.
        const bool hasCaption = caption.isEmpty() || s.name.contains(caption) || s.description.contains(caption);
        if (hasFigure && hasCaption)
            return true;
    }
    return false;
}

// A program folder with the catalog "Italia" of kCards (a photo for the
// first card) and the catalog window that has it open; each row's window is
// made over it.
struct Fixture
{
    // Declared before `path`, which is built from it during member initialisation.
    TempProgramFolder folder;
    MessageRecorder messages;
    FileDialogAnswers dialogs;
    // Held for the fixture's life, so every window made in a row reads kNow.
    ScopedHandler<Clock> clock { [] { return kNow; } };
    QString path = folder.file(QStringLiteral("Italia.fil"));
    TfrmArchivio_Euro_01 catalogWindow;
    // Declared last, so it is destroyed first: the shown window goes before the catalog window it
    // was made over.
    std::unique_ptr<QWidget> window;

    Fixture()
    {
        // The cards are written before setCatalog opens the file.
        writeCards(path, kCards);
        catalogWindow.setCatalog(path, QStringLiteral("Italia"));
        PhotoStore::ensureFolder();
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(Qt::red);
        // Saved as card 1's photo, which the slide-show row expects to read as "Scheda 1: Lavoro".
        photo.save(PhotoStore::filePath(u"Italia", u"1"), "JPG");
    }

    template <class T = QWidget> T *find(const char *name) const
    {
        // A missing control aborts the run instead of handing back null.
        T *found = window->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("control %s missing", name);
        return found;
    }
    void click(const char *button) const { QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton); }
    // The hint line shows what the control under the mouse does.
    void hoverOver(const char *control) const
    {
        QWidget *w = find(control);
        QTest::mouseMove(w, w->rect().center());
    }

    void show(QWidget *w)
    {
        // Deletes any window shown before.
        window.reset(w);
        window->show();
        // The accessible tree is walked only after the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void overviewPage(int page)
    {
        show(new OverviewWindow(&catalogWindow, path, QStringLiteral("Italia")));
        // The tab is chosen after showing, so the other pages are hidden when walked.
        find<QTabWidget>("tabPagine")->setCurrentIndex(page);
    }
};

using Arrange = std::function<void(Fixture &)>;

const std::map<QString, Arrange> &arrangements()
{
    // The keys are the `window` values of the data rows; at() below fails on any other.
    static const std::map<QString, Arrange> all {
        { "overview", [](Fixture &f) { f.overviewPage(0); } },
        { "overview countries", [](Fixture &f) { f.overviewPage(1); } },
        { "overview decades", [](Fixture &f) { f.overviewPage(2); } },
        { "overview catalogues", [](Fixture &f) { f.overviewPage(3); } },
        { "catalog window",
          [](Fixture &f) {
              f.catalogWindow.show();
              // Moves to the last card, the sixth, which the position figure reads as "6".
              QTest::mouseClick(f.catalogWindow.findChild<QAbstractButton *>(QStringLiteral("cmdUltimo")),
                                Qt::LeftButton);
              // No window of its own: the test then walks the catalog window.
              f.window.reset();
          } },
        { "open catalog", [](Fixture &f) { f.show(new TfrmApriCatalogo); } },
        { "search",
          [](Fixture &f) {
              auto *search = new TfrmTrovaEuro_01(&f.catalogWindow, f.path);
              search->setCallerTag(QStringLiteral("euro_01"));
              f.show(search);
              // Searching "Italia" in the issuing state finds the two Italian cards, hence "2
              // schede" and "Gronchi".
              typeText(f.find<QLineEdit>("txtNazione"), QStringLiteral("Italia"));
              f.click("btnCerca");
          } },
        { "want list", [](Fixture &f) { f.show(new TfrmMancolista_Euro_01(&f.catalogWindow, f.path)); } },
        { "export", [](Fixture &f) { f.show(new TfrmExpEuro_01(&f.catalogWindow, f.path)); } },
        { "import",
          [](Fixture &f) {
              f.show(new ImportWindow(&f.catalogWindow, f.path));
              const QString sheet = f.folder.file(QStringLiteral("dati.csv"));
              // A UTF-8 byte-order mark, then a semicolon-separated header and one row. The window
              // is expected to report one problem in it.
              QVERIFY(writeBytes(sheet,
                                 "\xEF\xBB\xBF"
                                 "Descrizione francobollo;Mancolista\r\nGronchi rosa;forse\r\n"));
              // Queued before "cmdApri", so the file dialog it opens answers with this file.
              f.dialogs.answer(sheet);
              f.click("cmdApri");
              f.click("cmdImporta");
          } },
        { "restore",
          [](Fixture &f) {
              BackupContents contents;
              contents.made = kNow;
              contents.version = QStringLiteral("2.1");
              // One catalog of three records' size, read as "Italia" with "3"; two photos and one
              // attachment, read as "Foto: 2" and "Allegati: 1".
              contents.entries = { { QStringLiteral("Italia.fil"), 3 * F::Size, {}, kNow.addDays(-2) },
                                   { QStringLiteral("Foto_Francobolli/Italia_Foto_1.jpg"), 5000, {}, kNow },
                                   { QStringLiteral("Foto_Francobolli/Italia_Foto_2.jpg"), 7000, {}, kNow },
                                   { QStringLiteral("Documenti_Allegati/perizia.pdf"), 16, {}, kNow } };
              f.show(new RestoreWindow(&f.catalogWindow, contents, QStringLiteral("/chiavetta/copia.zip")));
          } },
        { "restore hint",
          [](Fixture &f) {
              // A backup with no entries; only the hint line is checked.
              f.show(new RestoreWindow(&f.catalogWindow, BackupContents { kNow, {}, {} },
                                       QStringLiteral("/chiavetta/copia.zip")));
              // Hovering fills the hint line with the button's text.
              f.hoverOver("cmdRipristina");
          } },
        { "album pages hint",
          [](Fixture &f) {
              f.show(new AlbumPagesWindow(&f.catalogWindow, f.path, QStringLiteral("Italia")));
              f.hoverOver("cmdAnteprima");
          } },
        { "launcher",
          [](Fixture &f) {
              // A backup a day before kNow, shown as "16/12/2026 (ieri)".
              LastBackup::record(f.folder.path(), { kNow.addDays(-1), QStringLiteral("/chiavetta/copia.zip") });
              f.show(new TfrmAvvio);
          } },
        { "slide show",
          [](Fixture &f) {
              auto *show = new TfrmSlideshow_Euro_01(&f.catalogWindow, f.path, QStringLiteral("Italia"));
              f.show(show);
              f.find<QAbstractButton>("cmdAvanti")->click();
              // Waits for the photo to load, so its element reads the card's caption.
              QTRY_VERIFY(!show->isLoadingPhoto());
          } },
        { "progress",
          [](Fixture &f) {
              // With this set, step() shows the window at once, which isVisible checks below. It
              // is reset right after so no other row sees it.
              ProgressWindow::setImmediateForTesting(true);
              auto *progress = new ProgressWindow(&f.catalogWindow, QStringLiteral("Lettura del catalogo..."));
              // Held directly, without show(), so it is shown only through step().
              f.window.reset(progress);
              progress->step(40, 100);
              ProgressWindow::setImmediateForTesting(false);
              QVERIFY(progress->isVisible());
          } },
        { "information", [](Fixture &f) { f.show(new TfrmInfo(&f.catalogWindow)); } },
    };
    return all;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void everyFigureIsReadAloud_data();
    void everyFigureIsReadAloud();
};

void TestAccessibility::everyFigureIsReadAloud_data()
{
    // The window's arrangement key, matched in arrangements().
    QTest::addColumn<QString>("window");
    // Caption and figure, in turn; an empty caption is a figure that says
    // what it is by itself (a sentence, a cell of a table).
    QTest::addColumn<QStringList>("read");

    // The want list's "15,50 €" sums the two wanted cards' 12.50 and EUR 3. The collection's
    // "1.212,50 €" sums € 12,50 and 1.200. "L. 500" and "circa dieci" are the two quotes not
    // summed.
    QTest::newRow("overview: figures") << "overview"
                                       << QStringList { "Schede nel catalogo",
                                                        "6",
                                                        "Schede nella mancolista",
                                                        "2",
                                                        "Schede con la foto",
                                                        "1",
                                                        "Valore della collezione",
                                                        "1.212,50 €",
                                                        "Valore della mancolista",
                                                        "15,50 €",
                                                        "Schede senza quotazione",
                                                        "0",
                                                        "Catalogo aperto",
                                                        "Catalogo: Italia",
                                                        "",
                                                        "Quotazioni non sommate (in lire o senza un importo): 2",
                                                        "",
                                                        "L. 500" };
    QTest::newRow("overview: countries") << "overview countries"
                                         << QStringList { "Grafico delle schede per stato emittente",
                                                          "Italia: 2",
                                                          "Grafico delle schede per stato emittente",
                                                          "San Marino: 2",
                                                          "Grafico delle schede per stato emittente",
                                                          "Senza stato emittente: 1",
                                                          "",
                                                          "1.212,50 €" };
    QTest::newRow("overview: decades") << "overview decades"
                                       << QStringList { "Grafico delle schede per decennio di emissione",
                                                        "1950-1959: 2", "", "1890-1899" };
    QTest::newRow("overview: catalogues")
        << "overview catalogues"
        << QStringList { "Grafico delle schede per catalogo", "SAS: 4", "Grafico delle schede per catalogo", "BOL: 1" };
    QTest::newRow("catalog window: position")
        << "catalog window" << QStringList { "Posizione della scheda nel catalogo", "6" };
    QTest::newRow("open catalog: count") << "open catalog"
                                         << QStringList { "", "Sono stati creati 1 cataloghi filatelici.", "",
                                                          "Italia.fil" };
    QTest::newRow("search: count") << "search"
                                   << QStringList { "", "Il presente riepilogo contiene 2 schede.", "", "Gronchi" };
    QTest::newRow("want list: lines") << "want list" << QStringList { "", "Castello", "", "Euro" };
    QTest::newRow("export: grid") << "export" << QStringList { "", "Lavoro", "", "1950" };
    QTest::newRow("import: counts") << "import" << QStringList { "", "File da importare: dati.csv",
                                                                 "", "Problemi trovati nel file: 1",
                                                                 "", "Note sul file: nessuna" };
    QTest::newRow("restore: backup") << "restore"
                                     << QStringList { "Data della copia di sicurezza",
                                                      "Copia di sicurezza del 17/12/2026 21:30, Velbano 2.1",
                                                      "File della copia di sicurezza",
                                                      QDir::toNativeSeparators("/chiavetta/copia.zip"),
                                                      "Foto della copia di sicurezza",
                                                      "Foto: 2",
                                                      "Allegati della copia di sicurezza",
                                                      "Allegati: 1",
                                                      "Che cosa fa il ripristino",
                                                      "Prima di ripristinare",
                                                      "",
                                                      "Italia",
                                                      "",
                                                      "3" };
    QTest::newRow("restore: hint line") << "restore hint"
                                        << QStringList { "Riga dei suggerimenti", "Salva la collezione com'è ora" };
    QTest::newRow("album pages: hint line")
        << "album pages hint" << QStringList { "Riga dei suggerimenti", "Mostra le pagine d'album nell'anteprima" };
    QTest::newRow("launcher: last backup")
        << "launcher" << QStringList { "Ultima copia di sicurezza", "16/12/2026 (ieri)" };
    QTest::newRow("slide show: photo") << "slide show" << QStringList { "Foto del francobollo", "Scheda 1: Lavoro" };
    QTest::newRow("progress") << "progress" << QStringList { "Lettura del catalogo...", "40" };
    // The maker's address comes from the build configuration and is read on its own.
    QTest::newRow("information") << "information" << QStringList { "", QString::fromUtf8(VelbanoConfig::MakerEmail) };
}

void TestAccessibility::everyFigureIsReadAloud()
{
    QFETCH(QString, window);
    QFETCH(QStringList, read);
    Fixture f;
    // Each test makes a fresh fixture and program folder, so rows do not share windows or files.
    arrangements().at(window)(f);
    // With no window of its own, as in the catalog window row, the catalog window is walked.
    QWidget *shown = f.window ? f.window.get() : &f.catalogWindow;
    QList<Spoken> spoken;
    walk(QAccessible::queryAccessibleInterface(shown), spoken);
    // The list is read in pairs (caption, figure); an odd last entry would be ignored.
    for (qsizetype i = 0; i + 1 < read.size(); i += 2) {
        QVERIFY2(readTogether(spoken, read[i], read[i + 1]),
                 qPrintable(QStringLiteral("\"%1\" with \"%2\" is not read; the window reads (name | value | "
                                           "description):\n%3")
                                .arg(read[i + 1], read[i], listed(spoken))));
    }
}

VELBANO_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
