// The question before the user's unsaved edits would be dropped: each way of
// leaving a card, each answer, and no question when nothing was edited.

#include "editor/EditorSupport.h"

#include "search/ResultLine.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {
// Exact text of the question asked when a card already in the catalog has unsaved edits. The tests
// compare it whole, CRLF breaks included, so any change to the window's wording has to be repeated
// here.
const QString kEditedCard
    = QStringLiteral("Le modifiche apportate alla scheda corrente non sono state salvate in archivio.\r\n\r\n"
                     "Si vogliono salvare le modifiche prima di proseguire?");
// Question asked instead when the card on screen is not in the catalog yet. Both a cleared card
// the user typed into and an unsaved duplicate expect this text.
const QString kNewCard = QStringLiteral("La scheda corrente non è ancora stata inserita in archivio.\r\n\r\n"
                                        "Si vuole inserirla in archivio prima di proseguire?");

// Types as the user does, so the field reports the user's edit.
void typeInto(EditorFixture &f, const char *field, const QString &text)
{
    // Tries a QLineEdit of that name first, then the line edit inside a QComboBox of that name.
    QLineEdit *edit = f.find<QLineEdit>(field);
    if (!edit)
        edit = f.find<QComboBox>(field)->lineEdit();
    edit->setFocus();
    // Selecting everything first makes the typed text replace the field's contents instead of
    // adding to them, so the field ends up holding exactly text.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Leaves the card on screen one way; true when the window is closed.
void leave(EditorFixture &f, const QString &way, const TSchedaFrancobollo &listed)
{
    // The way "list" opens card 3 through the result list, using the listed card's line. The way
    // "close" closes the window. Any other way is taken as the object name of a button to click,
    // such as cmdAvanti.
    if (way == QLatin1String("list"))
        f.window.openListedCard(3, ResultLine::text(listed));
    else if (way == QLatin1String("close"))
        f.window.close();
    else
        f.click(way.toLatin1().constData());
}
} // namespace

// Lets MessageBox::Answer be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(MessageBox::Answer)

class TestUnsavedCard : public QObject
{
    Q_OBJECT

private slots:
    void leavingAnEditedCard_data();
    void leavingAnEditedCard();
    void leavingANewCard_data();
    void leavingANewCard();
    void nothingAskedWithoutAnEdit_data();
    void nothingAskedWithoutAnEdit();
    void yesWithAMissingFieldStays();
    void duplicateAsksBeforeItIsDropped();
    void wantListBoxAndAttachmentsCount();
};

// Pairs each of the eight ways of leaving with all three answers, 24 rows in all. The test starts
// on card 2 of 4, so cmdAvanti and list (which opens card 3) give 3, cmdIndietro and cmdPrimo give
// 1, and cmdUltimo gives 4.
void TestUnsavedCard::leavingAnEditedCard_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("goesTo"); // the card shown after leaving; 0: a new card, -1: window closed
    QTest::addColumn<MessageBox::Answer>("answer");
    for (const auto &[way, goesTo] : std::initializer_list<std::pair<const char *, int>> { { "cmdAvanti", 3 },
                                                                                           { "cmdIndietro", 1 },
                                                                                           { "cmdPrimo", 1 },
                                                                                           { "cmdUltimo", 4 },
                                                                                           { "cmdNuovo", 0 },
                                                                                           { "list", 3 },
                                                                                           { "close", -1 },
                                                                                           { "cmdEsci", -1 } }) {
        QTest::addRow("%s, Si", way) << way << goesTo << MessageBox::Yes;
        QTest::addRow("%s, No", way) << way << goesTo << MessageBox::No;
        QTest::addRow("%s, Annulla", way) << way << goesTo << MessageBox::Cancel;
    }
}

void TestUnsavedCard::leavingAnEditedCard()
{
    QFETCH(QString, way);
    QFETCH(int, goesTo);
    QFETCH(MessageBox::Answer, answer);

    EditorFixture f;
    const QList<TSchedaFrancobollo> cards = sampleCards(4);
    f.writeCatalog(cards);
    f.window.loadRecord(cards.at(1), 2);
    QSignalSpy closed(&f.window, &TfrmArchivio_Euro_01::closed);
    typeInto(f, "txtNote", QStringLiteral("nota nuova"));
    typeInto(f, "txtCarta", QStringLiteral("Vergata"));
    // before is taken after the typing, so a No or Annulla answer can be checked to have written
    // nothing to the catalog.
    const QByteArray before = f.catalogBytes();

    // The answer is queued before leaving, so the recorder has it ready when the question comes up
    // during the leave call.
    f.messages.setNextAnswer(answer);
    leave(f, way, cards.at(2));

    // Whatever the way of leaving, the first message is the edited-card question. Only Sì adds a
    // second message, the saved notice.
    QCOMPARE(f.messages.shown().first().kind, MessageBox::Question);
    QCOMPARE(f.messages.shown().first().text, kEditedCard);
    TSchedaFrancobollo stored = cards.at(1);
    if (answer == MessageBox::Yes) {
        QCOMPARE(f.messages.texts().mid(1), QStringList { Says::saved });
        stored.setText(TSchedaFrancobollo::Note, QStringLiteral("nota nuova"));
        stored.setText(TSchedaFrancobollo::Carta, QStringLiteral("Vergata"));
    } else {
        QCOMPARE(f.messages.texts().size(), 1);
    }
    // expected is the full catalog with only card 2 replaced. So Sì must rewrite card 2 in place
    // and leave the other three records byte for byte.
    QList<TSchedaFrancobollo> expected = cards;
    expected[1] = stored;
    QByteArray after;
    for (const TSchedaFrancobollo &card : expected)
        after += cardBytes(card);
    QCOMPARE(f.catalogBytes(), answer == MessageBox::Yes ? after : before);

    // Annulla cancels the leave: no closed signal, still position 2, and both typed values kept on
    // screen.
    if (answer == MessageBox::Cancel) {
        QCOMPARE(closed.count(), 0);
        QCOMPARE(f.label("lblPosizione"), QStringLiteral("2"));
        QCOMPARE(f.text("txtNote"), QStringLiteral("nota nuova"));
        QCOMPARE(f.text("txtCarta"), QStringLiteral("Vergata"));
        return;
    }
    // Otherwise the leave goes through. With goesTo -1 exactly one closed signal is expected. A
    // positive goesTo means that position and that card's note (cards is zero-based, so position 3
    // shows cards.at(2)). With 0, an empty new card is expected.
    QCOMPARE(closed.count(), goesTo < 0 ? 1 : 0);
    if (goesTo > 0) {
        QCOMPARE(f.label("lblPosizione"), QString::number(goesTo));
        QCOMPARE(f.text("txtNote"), cards.at(goesTo - 1).text(TSchedaFrancobollo::Note));
    } else if (goesTo == 0) {
        QCOMPARE(f.label("lblPosizione"), QString());
        QCOMPARE(f.text("txtNote"), QString());
    }
}

void TestUnsavedCard::leavingANewCard_data()
{
    QTest::addColumn<MessageBox::Answer>("answer");
    QTest::newRow("Si") << MessageBox::Yes;
    QTest::newRow("No") << MessageBox::No;
    QTest::newRow("Annulla") << MessageBox::Cancel;
}

// A new card counts as edited once it holds any text; Sì appends it, then
// the move goes where it was asked to from the new card (card 1).
void TestUnsavedCard::leavingANewCard()
{
    QFETCH(MessageBox::Answer, answer);
    EditorFixture f;
    const QList<TSchedaFrancobollo> cards = sampleCards(2);
    f.writeCatalog(cards);
    f.window.clearCard();
    // Filling these four fields lets a Sì answer insert the card, unlike
    // yesWithAMissingFieldStays, where only the description is typed.
    for (const char *field : { "txtDescrizione", "txtValore", "txtNazione", "txtAnno" })
        typeInto(f, field, QStringLiteral("nuova"));

    f.messages.setNextAnswer(answer);
    f.click("cmdAvanti");

    QCOMPARE(f.messages.shown().first().text, kNewCard);
    // The file size counts records: two sample cards, plus one appended record only when the
    // answer is Sì.
    QCOMPARE(QFileInfo(f.catalogPath).size(), (answer == MessageBox::Yes ? 3 : 2) * TSchedaFrancobollo::Size);
    if (answer == MessageBox::Yes)
        QCOMPARE(f.messages.texts().at(1), Says::inserted);
    // After Sì or No, cmdAvanti from the new card lands on position 1 and shows card 1's
    // description. Annulla keeps the blank position and the typed text.
    QCOMPARE(f.label("lblPosizione"), answer == MessageBox::Cancel ? QString() : QStringLiteral("1"));
    QCOMPARE(f.text("txtDescrizione"),
             answer == MessageBox::Cancel ? QStringLiteral("nuova")
                                          : cards.at(0).text(TSchedaFrancobollo::Descrizione));
}

void TestUnsavedCard::nothingAskedWithoutAnEdit_data()
{
    // An empty value leaves card 2 untouched. Every other row makes a change that must not count
    // as an edit by the user.
    QTest::addColumn<QString>("edit"); // what happens to card 2 before leaving it
    QTest::newRow("untouched") << "";
    QTest::newRow("typed back as it was") << "back";
    QTest::newRow("filled by the program") << "program";
    QTest::newRow("blank added at the end") << "blank";
}

void TestUnsavedCard::nothingAskedWithoutAnEdit()
{
    QFETCH(QString, edit);
    EditorFixture f;
    const QList<TSchedaFrancobollo> cards = sampleCards(3);
    f.writeCatalog(cards);
    f.window.loadRecord(cards.at(1), 2);
    const QString note = cards.at(1).text(TSchedaFrancobollo::Note);
    // Types another note and then the original one, so keystrokes happened but the text matches
    // what was loaded.
    if (edit == QLatin1String("back")) {
        typeInto(f, "txtNote", QStringLiteral("altro"));
        typeInto(f, "txtNote", note);
    } else if (edit == QLatin1String("program")) {
        // Sets the text without keystrokes, which must not mark the card as edited.
        f.setText("txtNote", QStringLiteral("scritto dal programma"));
    } else if (edit == QLatin1String("blank")) {
        // Puts the cursor at the end and types a single space. No question is expected, so a
        // trailing blank must not count as a change.
        f.find<QLineEdit>("txtNote")->setFocus();
        f.find<QLineEdit>("txtNote")->end(false);
        QTest::keyClick(f.find<QLineEdit>("txtNote"), Qt::Key_Space);
    }
    // Moves forward, to a new card and back to the first, then closes. Any question on the way
    // would show up in texts(), which must stay empty, and the close must emit closed once.
    for (const char *way : { "cmdAvanti", "cmdNuovo", "cmdPrimo" })
        f.click(way);
    QSignalSpy closed(&f.window, &TfrmArchivio_Euro_01::closed);
    f.window.close();
    QCOMPARE(f.messages.texts(), QStringList());
    QCOMPARE(closed.count(), 1);
}

// A save that stops at a required field shows its warning and keeps the user
// on the card with the typing.
void TestUnsavedCard::yesWithAMissingFieldStays()
{
    EditorFixture f;
    f.writeCatalog(sampleCards(2));
    f.window.clearCard();
    // Only the description is typed, so answering Sì tries a save that stops at the face value.
    // That warning is the second message, and the file keeps its two records.
    typeInto(f, "txtDescrizione", QStringLiteral("senza valore"));
    f.messages.setNextAnswer(MessageBox::Yes);
    f.click("cmdPrimo");
    QCOMPARE(f.messages.texts().size(), 2);
    QCOMPARE(f.messages.shown().at(1).kind, MessageBox::Warning);
    QVERIFY(f.messages.texts().at(1).contains(QStringLiteral("valore facciale")));
    QCOMPARE(f.label("lblPosizione"), QString());
    QCOMPARE(f.text("txtDescrizione"), QStringLiteral("senza valore"));
    QCOMPARE(QFileInfo(f.catalogPath).size(), 2 * TSchedaFrancobollo::Size);
}

// A duplicate lives only on screen until it is saved: leaving it asks.
void TestUnsavedCard::duplicateAsksBeforeItIsDropped()
{
    EditorFixture f;
    const QList<TSchedaFrancobollo> cards = sampleCards(2);
    f.writeCatalog(cards);
    f.window.loadRecord(cards.at(0), 1);
    f.click("cmdDuplica");
    // Drops whatever cmdDuplica showed, so the comparison below sees only what cmdUltimo asked.
    f.messages.clear();
    f.messages.setNextAnswer(MessageBox::No);
    f.click("cmdUltimo");
    QCOMPARE(f.messages.texts(), QStringList { kNewCard });
    // After No, the move goes on to the last card, position 2.
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("2"));
}

void TestUnsavedCard::wantListBoxAndAttachmentsCount()
{
    EditorFixture f;
    const QList<TSchedaFrancobollo> cards = sampleCards(2);
    f.writeCatalog(cards);
    f.window.loadRecord(cards.at(0), 1);
    QCheckBox *box = f.find<QCheckBox>("chkMancolista");
    // Toggling the want-list box alone counts as an edit. The click is aimed near the box's left
    // edge at half its height. No answer is queued, so the recorder's default is taken.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    f.click("cmdAvanti");
    QCOMPARE(f.messages.texts(), QStringList { kEditedCard });
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("1")); // Annulla by default: stays
    // Ticked back: the card is as loaded again.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    // Clears the recorder so that only the messages from the second cmdAvanti are compared; there
    // must be none, and the move reaches card 2.
    f.messages.clear();
    f.click("cmdAvanti");
    QCOMPARE(f.messages.texts(), QStringList());
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("2"));
}

VELBANO_TEST_MAIN(TestUnsavedCard)
#include "tst_unsavedcard.moc"
