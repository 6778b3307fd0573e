// Album pages chosen from a catalog: the cards each choice takes (all, the
// want list's, those holding a text) grouped by country and period in
// catalogue order, and the window that asks for them as a user meets it:
// its controls, the preview of the chosen pages in each layout, its
// messages, Enter and Esc.

#include "desktop/PrintDialogs.h"
#include "desktop/ProgressWindow.h"
#include "overview/AlbumCards.h"
#include "overview/AlbumPagesWindow.h"
#include "print/PrintingSupport.h"
#include "storage/TSchedaFrancobollo.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using F = TSchedaFrancobollo;
using Choice = AlbumCards::Choice;

// Tests AlbumCards directly and AlbumPagesWindow through simulated clicks and key presses, and
// judge the results through recorders. Each test writes the same fourteen-card fixture to a
// temporary catalog with writeCards. AlbumWindowFixture then opens the window on that catalog, or
// on a missing path when the test needs a read failure. A PrintRecorder made inside a test
// collects each preview request with its pages, and the fixture's MessageRecorder collects the
// messages shown. Assertions compare request counts, page titles and messages. StopAlbumPainting
// watches Show events across the application to record progress windows and cancel the one that
// paints. The two metatype declarations let Choice and MessageBox::Kind serve as data-table
// columns.
Q_DECLARE_METATYPE(AlbumCards::Choice)
Q_DECLARE_METATYPE(MessageBox::Kind)

namespace {

// "Nazione|Periodo|Catalogo|Quotazione|Anno|Mancolista|Descrizione|Serie".
F albumFixtureCard(const QString &fields)
{
    // A missing field reads as empty, because QStringList::value returns an empty string past the
    // end, so a shorter spec leaves the trailing fields blank.
    const QStringList parts = fields.split(u'|');
    F c;
    c.setText(F::Nazione, parts.value(0));
    c.setText(F::Periodo, parts.value(1));
    c.setText(F::Catalogo, parts.value(2));
    c.setText(F::Quotazione, parts.value(3));
    c.setText(F::Anno, parts.value(4));
    // Only an exact "S" puts a card on the want list; any other text, including an empty one,
    // leaves it off.
    c.setMancolista(parts.value(5) == u"S");
    c.setText(F::Descrizione, parts.value(6));
    c.setText(F::Serie, parts.value(7));
    return c;
}

// In the file's order. Italia and "ITALIA " are one country; the Regno
// comes before the Repubblica; cards without a country come last.
QList<F> albumFixture()
{
    // The want list holds cards 1 and 5. "Floreale" is in cards 5 and 7, and "Vedute" is only card
    // 2's series. Card 6 has no catalogue number, and the expected results place it after SAS 2
    // and SAS 13.
    QList<F> cards {
        albumFixtureCard("Italia|Repubblica|SAS 13|5,00|1950|S|Lavoro|"),
        albumFixtureCard("San Marino||SAS 2|1,00|1903||Veduta|Vedute"),
        albumFixtureCard("ITALIA |Repubblica|SAS 2|3,00|1949||Fontana|"),
        albumFixtureCard("|Regno|UNI 1|2,00|1900||Stemma|"),
        albumFixtureCard("Italia|Regno|SAS 140a|12,50|1901|S|Floreale|Floreali"),
        albumFixtureCard("Italia|Repubblica||2,00|1960||Senza numero|"),
        albumFixtureCard("Italia|Regno|SAS 140|8,00|1901||Floreale|Floreali"),
    };
    // Seven more of the Regno: nine in all, two pages at 2 x 3, one at 3 x 4.
    for (int n = 107; n >= 101; --n)
        cards.append(albumFixtureCard(QStringLiteral("Italia|Regno|SAS %1|1,00|1910||Effigie|").arg(n)));
    // The loop writes SAS 107 down to 101 as positions 8 to 14. Because they come out ascending in
    // kRegno, the expected results show that reading reorders cards rather than keeping file
    // order.
    return cards;
}

// Flattens each card to "country/period/catalogue/value/year" so a whole list compares as one
// QStringList; an empty field leaves nothing between its slashes, as in "San Marino//SAS
// 2/1,00/1903".
QStringList described(const QList<AlbumCard> &cards)
{
    QStringList out;
    for (const AlbumCard &c : cards)
        out.append(QStringList { c.country, c.period, c.catalogue, c.value, c.year }.join(u'/'));
    return out;
}

// Numbers compare by value: 101 to 107 come before 140, and 140 comes before 140a. Cards 5 and 7
// share the group but follow the seven cards added last.
const QStringList kRegno {
    "Italia/Regno/SAS 101/1,00/1910", "Italia/Regno/SAS 102/1,00/1910", "Italia/Regno/SAS 103/1,00/1910",
    "Italia/Regno/SAS 104/1,00/1910", "Italia/Regno/SAS 105/1,00/1910", "Italia/Regno/SAS 106/1,00/1910",
    "Italia/Regno/SAS 107/1,00/1910", "Italia/Regno/SAS 140/8,00/1901", "Italia/Regno/SAS 140a/12,50/1901",
};

// The catalog "Prova" of a temporary program folder and the window over it.
struct AlbumWindowFixture
{
    // Declared first because path is built from it, and members initialize in declaration order.
    TempProgramFolder folder;
    // Records each message the window shows, read back through shown() with its kind and text.
    MessageRecorder messages;
    QString path = folder.file(QStringLiteral("Prova.fil"));
    // Declared before window, so it is destroyed after the window, since members are destroyed in
    // reverse order.
    QWidget opener;
    std::unique_ptr<AlbumPagesWindow> window;

    // With an empty catalogPath the window opens the freshly written Prova.fil. Any other path is
    // opened instead, while Prova.fil is still written, which lets a test give a missing path.
    explicit AlbumWindowFixture(const QString &catalogPath = QString())
    {
        writeCards(path, albumFixture());
        window = std::make_unique<AlbumPagesWindow>(&opener, catalogPath.isEmpty() ? path : catalogPath,
                                                    QStringLiteral("Prova"));
        window->show();
    }

    // Warns with the name when no child matches, so the log shows which control was absent; the
    // result can still be null.
    template <class T = QWidget> T *find(const QString &name) const
    {
        T *control = window->findChild<T *>(name);
        if (!control)
            qWarning("no control %s", qPrintable(name));
        return control;
    }
    // On the button's left end, where a choice's round mark is.
    void click(const QString &name)
    {
        auto *button = find<QAbstractButton>(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // Key events go to the focused widget of the active window, so typing and key tests call this
    // first. A failing QVERIFY here returns from this helper only, not from the calling test.
    void activate()
    {
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
};

// The title of each page of a preview: its first text.
QStringList titlesOf(const PrintRecorder &printed)
{
    // Joins the pages of every recorded request in order, so with several requests the titles run
    // on from one preview to the next. A page with no text gives an empty title.
    QStringList titles;
    for (const PrintRecorder::Request &request : printed.requests()) {
        for (const RecordingPrinter::Page &page : request.pages)
            titles.append(RecordingPrinter::texts(page).value(0));
    }
    return titles;
}

// Records the text of every progress window as it shows, and presses
// "Annulla" in the one that paints the pages.
class StopAlbumPainting : public QObject
{
public:
    // Installed on the application so that it sees Show events of progress windows created later,
    // during a click; Qt removes the filter when this object is destroyed.
    explicit StopAlbumPainting(QStringList *shown)
        : m_shown(shown)
    {
        qApp->installEventFilter(this);
    }

protected:
    // Always returns false, so every event still reaches its target. The label is read when the
    // window shows: "Lettura delle schede in corso..." is only recorded, while a text starting
    // "Preparazione" also gets a cancel click.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *progress = qobject_cast<ProgressWindow *>(watched);
        if (!progress || event->type() != QEvent::Show)
            return false;
        const QString text = progress->findChild<QLabel *>(QStringLiteral("lblOperazione"))->text();
        m_shown->append(text);
        if (text.startsWith(QLatin1String("Preparazione"))) {
            // Queued with a zero timer so the click runs from the event loop after the Show event
            // has been handled. Passing progress as the context drops the call if that window is
            // destroyed first.
            QTimer::singleShot(0, progress, [progress] {
                QTest::mouseClick(progress->findChild<QAbstractButton *>(QStringLiteral("btnAnnulla")), Qt::LeftButton);
            });
        }
        return false;
    }

private:
    QStringList *m_shown;
};

} // namespace

class TestAlbumWindow : public QObject
{
    Q_OBJECT

private slots:
    void cardsOfEachChoice_data();
    void cardsOfEachChoice();
    void unreadableCatalogGivesNoCards();
    void controlsAsTheUserSeesThem();
    void previewOfTheChosenPages_data();
    void previewOfTheChosenPages();
    void typingATextChoosesIt();
    void messagesInsteadOfAnEmptyPreview_data();
    void messagesInsteadOfAnEmptyPreview();
    void previewStoppedByAnnulla();
    void enterPressesTheFocusedButton();
    void escAndAnnullaClose();
};

void TestAlbumWindow::cardsOfEachChoice_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cards");

    // Expected order puts Italia's Regno before its Repubblica, then San Marino with no period,
    // and the card without a country last. The trimmed "ITALIA " card joins Italia here, listed as
    // "Italia". The Repubblica card without a number follows SAS 2 and SAS 13.
    QTest::newRow("all, by country and period in catalogue order") << Choice::All << QString()
                                                                   << kRegno
            + QStringList { "Italia/Repubblica/SAS 2/3,00/1949", "Italia/Repubblica/SAS 13/5,00/1950",
                            "Italia/Repubblica//2,00/1960", "San Marino//SAS 2/1,00/1903", "/Regno/UNI 1/2,00/1900" };
    // Only cards 1 and 5 are wanted, yet card 5 comes first because the Regno sorts before the
    // Repubblica.
    QTest::newRow("the want list") << Choice::WantList << QString()
                                   << QStringList { "Italia/Regno/SAS 140a/12,50/1901",
                                                    "Italia/Repubblica/SAS 13/5,00/1950" };
    // Upper-case "FLOREAL" finds "Floreale" in cards 5 and 7, so matching ignores case and accepts
    // part of a word.
    QTest::newRow("text in the description, any case")
        << Choice::Containing << "FLOREAL"
        << QStringList { "Italia/Regno/SAS 140/8,00/1901", "Italia/Regno/SAS 140a/12,50/1901" };
    QTest::newRow("text in the series") << Choice::Containing << "vedute"
                                        << QStringList { "San Marino//SAS 2/1,00/1903" };
    QTest::newRow("text in the issuing state")
        << Choice::Containing << "marino" << QStringList { "San Marino//SAS 2/1,00/1903" };
    // Its group spelled as the one chosen card spells it.
    QTest::newRow("text in the catalogue number")
        << Choice::Containing << "sas 2"
        << QStringList { "ITALIA/Repubblica/SAS 2/3,00/1949", "San Marino//SAS 2/1,00/1903" };
    // 1901 is the year of cards 5 and 7, and 12,50 is card 5's value, yet neither row finds a
    // card, so year and value are outside the search.
    QTest::newRow("the year is not looked at") << Choice::Containing << "1901" << QStringList {};
    QTest::newRow("the value is not looked at") << Choice::Containing << "12,50" << QStringList {};
    // An empty text picks no card rather than every card.
    QTest::newRow("an empty text holds in none") << Choice::Containing << "" << QStringList {};
}

void TestAlbumWindow::cardsOfEachChoice()
{
    QFETCH(Choice, choice);
    QFETCH(QString, text);
    QFETCH(QStringList, cards);

    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("Prova.fil"));
    QVERIFY(writeCards(path, albumFixture()));
    AlbumCards chosen;
    // read returns true on a readable catalog even when the choice picks nothing, as the rows with
    // empty lists expect.
    QVERIFY(chosen.read(path, choice, text));
    QCOMPARE(described(chosen.cards()), cards);
    // Positions are the cards' own in the file.
    const QList<F> fixture = albumFixture();
    // position is 1-based: position 1 is the fixture's first card, hence the "- 1" index.
    for (const AlbumCard &card : chosen.cards())
        QCOMPARE(fixture[card.position - 1].text(F::Catalogo).trimmed(), card.catalogue);
}

void TestAlbumWindow::unreadableCatalogGivesNoCards()
{
    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("Prova.fil"));
    QVERIFY(writeCards(path, albumFixture()));
    AlbumCards chosen;
    // A path inside a folder that does not exist fails the read and leaves the list empty.
    QVERIFY(!chosen.read(folder.file(QStringLiteral("manca/Prova.fil")), Choice::All));
    QVERIFY(chosen.cards().isEmpty());
    // Stopped halfway, it keeps none of what it read.
    QVERIFY(!chosen.read(path, Choice::All, QString(), [](qint64, qint64) { return false; }));
    QVERIFY(chosen.cards().isEmpty());
}

void TestAlbumWindow::controlsAsTheUserSeesThem()
{
    AlbumWindowFixture f;
    // The title starts with a blank and is matched exactly.
    QCOMPARE(f.window->windowTitle(), QStringLiteral(" Pagine d'album"));
    const QList<QPair<QString, QString>> controls {
        { "optTutte", "Tutte le schede" },
        { "optMancolista", "Le schede della mancolista" },
        { "optTesto", "Le schede trovate con:" },
        { "optSei", "2 × 3 (6 foto)" },
        { "optDodici", "3 × 4 (12 foto)" },
        { "cmdAnteprima", "Anteprima" },
        { "cmdAnnulla", "Annulla" },
    };
    // Every choice, layout and command button must carry an accessible name and a status tip,
    // besides its shown text.
    for (const auto &[name, text] : controls) {
        auto *control = f.find<QAbstractButton>(name);
        QVERIFY2(control, qPrintable(name));
        QCOMPARE(control->text(), text);
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(name));
        QVERIFY2(!control->statusTip().isEmpty(), qPrintable(name));
    }
    auto *text = f.find<QLineEdit>(QStringLiteral("txtTesto"));
    QVERIFY(text);
    QCOMPARE(text->accessibleName(), QStringLiteral("Testo da cercare nelle schede"));
    QVERIFY(!text->statusTip().isEmpty());
    QVERIFY(f.find<QRadioButton>(QStringLiteral("optTutte"))->isChecked());
    QVERIFY(f.find<QRadioButton>(QStringLiteral("optSei"))->isChecked());
    // The two choices are apart: choosing a layout keeps the cards chosen.
    f.click(QStringLiteral("optMancolista"));
    f.click(QStringLiteral("optDodici"));
    // choice() and grid() report the current selections: the want list stays chosen after the
    // layout click, and 3 × 4 gives 12 cells.
    QCOMPARE(f.window->choice(), Choice::WantList);
    QCOMPARE(f.window->grid().cells(), 12);
    QVERIFY(!f.find<QRadioButton>(QStringLiteral("optSei"))->isChecked());
}

void TestAlbumWindow::previewOfTheChosenPages_data()
{
    QTest::addColumn<QString>("choiceButton");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("layoutButton");
    QTest::addColumn<QStringList>("titles");

    // After Italia's Regno pages come one page each for Italia's three Repubblica cards, San
    // Marino's one card, and the card without a country, titled "Stato emittente non indicato"
    // with its period.
    const QStringList rest { "Italia - Repubblica", "San Marino", "Stato emittente non indicato - Regno" };
    // Nine Regno cards at six a page make two pages (6 + 3); at twelve a page they make one.
    QTest::newRow("all at 2 x 3") << "optTutte"
                                  << ""
                                  << "optSei" << QStringList { "Italia - Regno", "Italia - Regno" } + rest;
    QTest::newRow("all at 3 x 4") << "optTutte"
                                  << ""
                                  << "optDodici" << QStringList { "Italia - Regno" } + rest;
    // The two wanted cards sit in different groups, so they give one page each.
    QTest::newRow("the want list at 2 x 3") << "optMancolista"
                                            << ""
                                            << "optSei" << QStringList { "Italia - Regno", "Italia - Repubblica" };
    // "Effigie" picks the seven cards SAS 101 to 107, which fit one page at 3 × 4.
    QTest::newRow("a text at 3 x 4") << "optTesto"
                                     << "Effigie"
                                     << "optDodici" << QStringList { "Italia - Regno" };
    // Blanks around the text are dropped and case is ignored, so the same seven cards make two
    // pages (6 + 1) at 2 × 3.
    QTest::newRow("a text at 2 x 3, blanks around it")
        << "optTesto"
        << "  effigie "
        << "optSei" << QStringList { "Italia - Regno", "Italia - Regno" };
}

// "Anteprima" reads the chosen cards and shows their pages in the preview,
// one page a country and period, a page of the layout's photos at most.
void TestAlbumWindow::previewOfTheChosenPages()
{
    QFETCH(QString, choiceButton);
    QFETCH(QString, text);
    QFETCH(QString, layoutButton);
    QFETCH(QStringList, titles);

    AlbumWindowFixture f;
    // Created before the click, so it is in place when the preview is requested.
    PrintRecorder printed;
    f.click(choiceButton);
    f.find<QLineEdit>(QStringLiteral("txtTesto"))->setText(text);
    f.click(layoutButton);
    f.click(QStringLiteral("cmdAnteprima"));
    // Exactly one request, which must be a preview in portrait.
    QCOMPARE(printed.requests().size(), 1);
    QVERIFY(printed.requests().first().preview);
    QVERIFY(!printed.requests().first().landscape);
    QCOMPARE(titlesOf(printed), titles);
    QVERIFY(f.messages.shown().isEmpty());
    // The window stays for another choice.
    QVERIFY(f.window->isVisible());
}

void TestAlbumWindow::typingATextChoosesIt()
{
    AlbumWindowFixture f;
    f.activate();
    auto *text = f.find<QLineEdit>(QStringLiteral("txtTesto"));
    text->setFocus();
    // Typing with optTutte still checked moves the choice to the text, with no click on optTesto.
    typeText(text, QStringLiteral("Floreale"));
    QVERIFY(f.find<QRadioButton>(QStringLiteral("optTesto"))->isChecked());
    QCOMPARE(f.window->choice(), Choice::Containing);
}

void TestAlbumWindow::messagesInsteadOfAnEmptyPreview_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<MessageBox::Kind>("kind");
    QTest::addColumn<QString>("message");

    // Blanks alone count as no text and give a warning rather than a preview.
    QTest::newRow("no text") << "   " << true << MessageBox::Warning
                             << "Attenzione: scrivere il testo da cercare nelle schede.";
    QTest::newRow("no card holds the text")
        << "Zeppelin" << true << MessageBox::Information
        << "Nessuna scheda corrisponde alla scelta: non ci sono pagine da stampare.";
    // The window is opened on a path inside a missing folder, while Prova.fil is still written
    // beside it.
    QTest::newRow("the catalog cannot be read")
        << "Floreale" << false << MessageBox::Warning << "Attenzione: il catalogo non può essere letto.";
}

void TestAlbumWindow::messagesInsteadOfAnEmptyPreview()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(MessageBox::Kind, kind);
    QFETCH(QString, message);

    TempProgramFolder missing;
    AlbumWindowFixture f(readable ? QString() : missing.file(QStringLiteral("manca/Prova.fil")));
    PrintRecorder printed;
    f.click(QStringLiteral("optTesto"));
    f.find<QLineEdit>(QStringLiteral("txtTesto"))->setText(text);
    f.click(QStringLiteral("cmdAnteprima"));
    // When a message is shown instead, no preview request is made and the window stays open for
    // another try.
    QVERIFY(printed.requests().isEmpty());
    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(f.messages.shown().first().kind, kind);
    QCOMPARE(f.messages.shown().first().text, message);
    QVERIFY(f.window->isVisible());
}

// Pages whose photos take long to read report to the progress window;
// "Annulla" there stops the painting: the preview shows the pages painted
// so far, with no message.
void TestAlbumWindow::previewStoppedByAnnulla()
{
    AlbumWindowFixture f;
    PrintRecorder printed;
    // Set so that both progress windows show during this short read. The scope guard resets it
    // however the test ends, including an early return from a failed check.
    ProgressWindow::setImmediateForTesting(true);
    const auto restore = qScopeGuard([] { ProgressWindow::setImmediateForTesting(false); });
    QStringList shown;
    StopAlbumPainting stop(&shown);
    f.click(QStringLiteral("cmdAnteprima"));
    // The reading window is recorded but not cancelled; only the painting one is.
    QCOMPARE(shown,
             (QStringList { "Lettura delle schede in corso...", "Preparazione delle pagine d'album in corso..." }));
    QCOMPARE(printed.requests().size(), 1);
    // All cards at 2 × 3 make five pages, so fewer than five shows that painting stopped part way
    // and still produced a preview.
    QVERIFY(printed.requests().first().pages.size() < 5);
    QVERIFY(f.messages.shown().isEmpty());
}

void TestAlbumWindow::enterPressesTheFocusedButton()
{
    AlbumWindowFixture f;
    PrintRecorder printed;
    f.activate();
    f.find<QPushButton>(QStringLiteral("cmdAnteprima"))->setFocus(Qt::TabFocusReason);
    // Return with cmdAnteprima focused previews all cards: five pages at the default 2 × 3.
    pressKey(f.window.get(), Qt::Key_Return);
    QCOMPARE(printed.requests().size(), 1);
    QCOMPARE(titlesOf(printed).size(), 5);

    // Enter in the text asks for its pages.
    auto *text = f.find<QLineEdit>(QStringLiteral("txtTesto"));
    text->setFocus();
    // "vedute" picks only card 2, so the keypad Enter typed in the text field asks for a single
    // page.
    typeText(text, QStringLiteral("vedute"));
    pressKey(f.window.get(), Qt::Key_Enter);
    QCOMPARE(printed.requests().size(), 2);
    QCOMPARE(printed.requests().last().pages.size(), 1);

    f.find<QPushButton>(QStringLiteral("cmdAnnulla"))->setFocus(Qt::TabFocusReason);
    // Return on the focused cmdAnnulla must close the window without a third request. QTRY_VERIFY
    // spins the event loop until the window is hidden or time runs out.
    pressKey(f.window.get(), Qt::Key_Return);
    QTRY_VERIFY(!f.window->isVisible());
    QCOMPARE(printed.requests().size(), 2);
}

void TestAlbumWindow::escAndAnnullaClose()
{
    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("Prova.fil"));
    QVERIFY(writeCards(path, albumFixture()));
    QWidget opener;
    // Esc must end exec() as Rejected. The returned report must show that the escaped window was
    // an AlbumPagesWindow closed by Esc.
    const EscapedWindow escaped = escapeNextModal([&] {
        AlbumPagesWindow window(&opener, path, QStringLiteral("Prova"));
        QCOMPARE(window.exec(), int(QDialog::Rejected));
    });
    QCOMPARE(escaped.className, QStringLiteral("AlbumPagesWindow"));
    QVERIFY(escaped.closedByEscape);

    AlbumPagesWindow window(&opener, path, QStringLiteral("Prova"));
    // Registered before exec(), because exec() blocks until the window closes; clicking cmdAnnulla
    // must also reject.
    whenModal<AlbumPagesWindow>([](AlbumPagesWindow *shown) {
        QTest::mouseClick(shown->findChild<QAbstractButton *>(QStringLiteral("cmdAnnulla")), Qt::LeftButton);
    });
    QCOMPARE(window.exec(), int(QDialog::Rejected));
}

VELBANO_TEST_MAIN(TestAlbumWindow)
#include "tst_albumwindow.moc"
