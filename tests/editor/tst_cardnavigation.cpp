/*
 * Checks, without any window, the decisions behind the card editor. CardTargets::target picks the
 * card a navigation button goes to from the card count and the position text, and
 * CardTargets::saveTarget picks whether a save appends or overwrites. CardSave::save checks the
 * texts, writes the record into a catalog file and asks a callback for the photo. PhotoStore names
 * and creates the photo folder under ProgramFolder, which these tests point at a temporary
 * directory and set again with an empty QString before returning.
 */
#include "editor/CardSave.h"
#include "editor/CardTargets.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/TSchedaFrancobollo.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using CardTargets::Button;
using CardTargets::Save;
using CardTargets::Step;

class TestCardNavigation : public QObject
{
    Q_OBJECT

private slots:
    void target_data();
    void target();
    void saveTarget_data();
    void saveTarget();
    void firstMissingRequired_data();
    void firstMissingRequired();
    void save_data();
    void save();
    void photoFileName_data();
    void photoFileName();
    void photoFolderCreatedOnDemand();
    void photoFolderBlockedByFile();
};

// count is the number of cards in the catalog and position the position text, empty for a new
// card. kind is a Step kind; expected is compared only for Show, clearPosition in every row. An
// empty catalog gives EmptyCatalog for blank and numeric positions alike, and from a new card both
// Avanti and Indietro show card 1.
void TestCardNavigation::target_data()
{
    QTest::addColumn<Button>("button");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("position");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<bool>("clearPosition");

    // Step kinds stored as int because the kind column is an int.
    const int show = Step::Show, nothing = Step::Nothing, empty = Step::EmptyCatalog, failure = Step::Failure;

    QTest::newRow("first, empty catalog") << Button::Primo << 0LL << "" << empty << 0LL << false;
    QTest::newRow("first, empty catalog, stale position") << Button::Primo << 0LL << "3" << empty << 0LL << false;
    QTest::newRow("first, new card") << Button::Primo << 5LL << "" << show << 1LL << false;
    QTest::newRow("first, on card 1") << Button::Primo << 5LL << "1" << show << 1LL << false;
    QTest::newRow("first, in the middle") << Button::Primo << 5LL << "3" << show << 1LL << false;
    QTest::newRow("first, on the last card") << Button::Primo << 5LL << "5" << show << 1LL << false;
    QTest::newRow("first, one card") << Button::Primo << 1LL << "1" << show << 1LL << false;

    QTest::newRow("last, empty catalog") << Button::Ultimo << 0LL << "" << empty << 0LL << false;
    QTest::newRow("last, new card") << Button::Ultimo << 5LL << "" << show << 5LL << false;
    QTest::newRow("last, on card 1") << Button::Ultimo << 5LL << "1" << show << 5LL << false;
    QTest::newRow("last, in the middle") << Button::Ultimo << 5LL << "3" << show << 5LL << false;
    QTest::newRow("last, on the last card") << Button::Ultimo << 5LL << "5" << show << 5LL << false;
    QTest::newRow("last, one card, new card") << Button::Ultimo << 1LL << "" << show << 1LL << false;

    // Only Avanti on an empty catalog asks for the position to be emptied; every other row keeps
    // clearPosition false.
    QTest::newRow("next, empty catalog, empties the position") << Button::Avanti << 0LL << "" << empty << 0LL << true;
    QTest::newRow("next, empty catalog, stale position") << Button::Avanti << 0LL << "4" << empty << 0LL << true;
    QTest::newRow("next, new card shows card 1") << Button::Avanti << 5LL << "" << show << 1LL << false;
    QTest::newRow("next, on card 1") << Button::Avanti << 5LL << "1" << show << 2LL << false;
    // Avanti stops with Nothing at the end: on 1 of 1, on 5 of 5 and from 7 of 5, past the end.
    // Blanks around the number are accepted, so " 3 " goes to 4; text that is no number gives
    // Failure.
    QTest::newRow("next, one card: nothing") << Button::Avanti << 1LL << "1" << nothing << 0LL << false;
    QTest::newRow("next, card 5 of 9") << Button::Avanti << 9LL << "5" << show << 6LL << false;
    QTest::newRow("next, on the last card: nothing") << Button::Avanti << 5LL << "5" << nothing << 0LL << false;
    QTest::newRow("next, position past the end: nothing") << Button::Avanti << 5LL << "7" << nothing << 0LL << false;
    QTest::newRow("next, position with blanks") << Button::Avanti << 5LL << " 3 " << show << 4LL << false;
    QTest::newRow("next, position that is no number") << Button::Avanti << 5LL << "abc" << failure << 0LL << false;

    // Indietro gives Nothing on card 1 even with a count of 0, while an empty catalog with a blank
    // or other position gives EmptyCatalog. Unlike Avanti, a position past the end, 8 of 5, is a
    // Failure.
    QTest::newRow("previous, card 1: nothing") << Button::Indietro << 5LL << "1" << nothing << 0LL << false;
    QTest::newRow("previous, card 1 before the count") << Button::Indietro << 0LL << "1" << nothing << 0LL << false;
    QTest::newRow("previous, empty catalog") << Button::Indietro << 0LL << "" << empty << 0LL << false;
    QTest::newRow("previous, empty catalog, stale position") << Button::Indietro << 0LL << "3" << empty << 0LL << false;
    QTest::newRow("previous, new card shows card 1") << Button::Indietro << 5LL << "" << show << 1LL << false;
    QTest::newRow("previous, on card 2") << Button::Indietro << 5LL << "2" << show << 1LL << false;
    QTest::newRow("previous, card 5 of 9") << Button::Indietro << 9LL << "5" << show << 4LL << false;
    QTest::newRow("previous, on the last card") << Button::Indietro << 5LL << "5" << show << 4LL << false;
    QTest::newRow("previous, position past the end") << Button::Indietro << 5LL << "8" << failure << 0LL << false;
    QTest::newRow("previous, position that is no number") << Button::Indietro << 5LL << "x" << failure << 0LL << false;
}

void TestCardNavigation::target()
{
    QFETCH(Button, button);
    QFETCH(qint64, count);
    QFETCH(QString, position);
    QFETCH(int, kind);
    QFETCH(qint64, expected);
    QFETCH(bool, clearPosition);

    const Step step = CardTargets::target(button, count, position);
    QCOMPARE(int(step.kind), kind);
    // Other kinds carry no target, so the row's 0 is not compared.
    if (step.kind == Step::Show)
        QCOMPARE(step.position, expected);
    QCOMPARE(step.clearPosition, clearPosition);
}

// A blank position, empty or spaces only, appends at count + 1: 7 cards give 8, an empty catalog
// gives 1. Positions 1 to count overwrite in place. Position 0, one past the end, a leading zero
// as in "04" and trailing letters as in "4a" are all Failure.
void TestCardNavigation::saveTarget_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("position");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("new card, empty catalog") << 0LL << "" << int(Save::Append) << 1LL;
    QTest::newRow("new card, 7 cards") << 7LL << "" << int(Save::Append) << 8LL;
    QTest::newRow("new card, blanks only") << 7LL << "  " << int(Save::Append) << 8LL;
    QTest::newRow("card 4 of 7") << 7LL << "4" << int(Save::Overwrite) << 4LL;
    QTest::newRow("last card") << 7LL << "7" << int(Save::Overwrite) << 7LL;
    QTest::newRow("position past the end") << 7LL << "8" << int(Save::Failure) << 0LL;
    QTest::newRow("position 0") << 7LL << "0" << int(Save::Failure) << 0LL;
    QTest::newRow("leading zero") << 7LL << "04" << int(Save::Failure) << 0LL;
    QTest::newRow("no number") << 7LL << "4a" << int(Save::Failure) << 0LL;
}

void TestCardNavigation::saveTarget()
{
    QFETCH(qint64, count);
    QFETCH(QString, position);
    QFETCH(int, kind);
    QFETCH(qint64, expected);

    const Save save = CardTargets::saveTarget(count, position);
    QCOMPARE(int(save.kind), kind);
    // Append and Overwrite both carry the position to write.
    if (save.kind != Save::Failure)
        QCOMPARE(save.position, expected);
}

// texts are the required fields in order; missing is the index of the first blank one, or -1.
// Spaces, tabs and line breaks alone count as blank, and the earliest blank wins: with fields 1 to
// 3 all empty the answer is 1.
void TestCardNavigation::firstMissingRequired_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("missing");

    QTest::newRow("all there") << QStringList { "Siracusana", "25 lire", "Italia", "1955" } << -1;
    QTest::newRow("no description") << QStringList { "", "25 lire", "Italia", "1955" } << 0;
    QTest::newRow("description of blanks") << QStringList { "   ", "25 lire", "Italia", "1955" } << 0;
    QTest::newRow("description of control characters") << QStringList { "\t\r\n", "25 lire", "Italia", "1955" } << 0;
    QTest::newRow("no face value") << QStringList { "Siracusana", "", "", "" } << 1;
    QTest::newRow("state before year") << QStringList { "Siracusana", "25 lire", "", "" } << 2;
    QTest::newRow("no year") << QStringList { "Siracusana", "25 lire", "Italia", " " } << 3;
}

void TestCardNavigation::firstMissingRequired()
{
    QFETCH(QStringList, texts);
    QFETCH(int, missing);
    QCOMPARE(CardSave::firstMissingRequired(texts), missing);
}

// emptied names a text field to blank; notes goes into the last text field; field is the index the
// outcome must report, or -1; at is the position written. Against two cards, a blank position
// inserts at 3, "2" overwrites 2, a failed photo still inserts, a missing required field is
// reported before a text that cannot be stored, a Greek letter in the notes is NotStorable at
// field 24 while a euro sign is stored, and position 7 is AccessFailure.
void TestCardNavigation::save_data()
{
    using O = CardSave::Outcome;
    QTest::addColumn<QString>("position");
    QTest::addColumn<int>("emptied"); // a field left empty, or -1
    QTest::addColumn<QString>("notes"); // the last field's text
    QTest::addColumn<bool>("photoWritten");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("field");
    QTest::addColumn<qint64>("at");

    // The catalog holds two cards.
    // clang-format off
    QTest::newRow("new card appended")         << ""  << -1 << "nota"   << true  << int(O::Inserted)        << -1 << qint64(3);
    QTest::newRow("card written over")         << "2" << -1 << "nota"   << true  << int(O::Saved)           << -1 << qint64(2);
    QTest::newRow("photo not written")         << ""  << -1 << "nota"   << false << int(O::Inserted)        << -1 << qint64(3);
    QTest::newRow("no year")                   << ""  << 3  << "nota"   << true  << int(O::MissingRequired) << 3  << qint64(0);
    QTest::newRow("required before storable")  << ""  << 0  << "Ω"      << true  << int(O::MissingRequired) << 0  << qint64(0);
    QTest::newRow("greek letter in the notes") << "1" << -1 << "nota Ω" << true  << int(O::NotStorable)     << 24 << qint64(0);
    QTest::newRow("euro sign is storable")     << "1" << -1 << "5 €"    << true  << int(O::Saved)           << -1 << qint64(1);
    QTest::newRow("position past the end")     << "7" << -1 << "nota"   << true  << int(O::AccessFailure)   << -1 << qint64(0);
    // clang-format on
}

// The decision of "Salva" without a window: what is checked, where the card
// goes, when its photo is written, and what the file holds afterwards.
void TestCardNavigation::save()
{
    QFETCH(QString, position);
    QFETCH(int, emptied);
    QFETCH(QString, notes);
    QFETCH(bool, photoWritten);
    QFETCH(int, kind);
    QFETCH(int, field);
    QFETCH(qint64, at);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Italia.fil"));
    TSchedaFrancobollo old;
    old.setText(TSchedaFrancobollo::Descrizione, QStringLiteral("vecchia"));
    // Two identical cards, so any write shows in the bytes or the file length.
    QVERIFY(writeCards(path, { old, old }));
    const QByteArray before = readBytes(path);

    CardSave::Request request;
    request.catalogPath = path;
    request.position = position;
    // Each text is " testo i " with blanks around it; the card below gets the same texts, and a
    // written record must equal that card's bytes.
    for (int i = 0; i < TSchedaFrancobollo::TextFieldCount; ++i)
        request.texts << QStringLiteral(" testo %1 ").arg(i);
    request.texts[TSchedaFrancobollo::TextFieldCount - 1] = notes;
    // A space and a tab only, which the required check counts as blank.
    if (emptied >= 0)
        request.texts[emptied] = QStringLiteral(" \t");
    for (int i = 0; i < TSchedaFrancobollo::TextFieldCount; ++i)
        request.card.setText(TSchedaFrancobollo::Field(i), request.texts[i]);
    QList<qint64> photos;
    // Records each position the photo is asked for and answers with the row's photoWritten, so a
    // photo failure can be tried without a disk.
    request.savePhoto = [&](qint64 p) {
        photos << p;
        return photoWritten;
    };

    const CardSave::Outcome outcome = CardSave::save(request);
    QCOMPARE(int(outcome.kind), kind);
    QCOMPARE(outcome.field, field);
    const bool written = kind == CardSave::Outcome::Inserted || kind == CardSave::Outcome::Saved;
    // A refused save must leave the file byte for byte as it was and never ask for the photo.
    if (!written) {
        QCOMPARE(readBytes(path), before);
        QVERIFY(photos.isEmpty());
        return;
    }
    QCOMPARE(outcome.position, at);
    // The photo is asked for exactly once, at the position the record went to.
    QCOMPARE(photos, QList<qint64> { at });
    QCOMPARE(outcome.photoSaved, photoWritten);
    const QByteArray after = readBytes(path);
    // The file keeps at least its two records: inserting at 3 makes it 3 records long, overwriting
    // 1 or 2 leaves 2.
    QCOMPARE(after.size(), qMax<qint64>(2, at) * TSchedaFrancobollo::Size);
    // Record n starts at (n - 1) * Size; for at = 3 that is the slice at 2 * Size.
    QCOMPARE(after.mid((at - 1) * TSchedaFrancobollo::Size, TSchedaFrancobollo::Size), cardBytes(request.card));
}

// The name is the catalog name, "_Foto_", the position and ".jpg", with blanks and tabs trimmed
// only at the ends of name and position; inner blanks, case and accents stay, and the position
// gets no zero filling.
void TestCardNavigation::photoFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("card 12") << "Italia"
                             << "12"
                             << "Italia_Foto_12.jpg";
    QTest::newRow("card 1 and no filling") << "Italia"
                                           << "1"
                                           << "Italia_Foto_1.jpg";
    QTest::newRow("inner blanks stay") << "Mia collezione"
                                       << "3"
                                       << "Mia collezione_Foto_3.jpg";
    QTest::newRow("outer blanks go") << "  Mia collezione "
                                     << " 10\t"
                                     << "Mia collezione_Foto_10.jpg";
    QTest::newRow("case and accents stay") << "Città DEL Vaticano"
                                           << "7"
                                           << "Città DEL Vaticano_Foto_7.jpg";
}

void TestCardNavigation::photoFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, position);
    QFETCH(QString, fileName);

    QTemporaryDir dir;
    ProgramFolder::setForTesting(dir.path());
    QCOMPARE(PhotoStore::fileName(name, position), fileName);
    // The photo lives in the Foto_Francobolli subfolder of the program folder.
    QCOMPARE(PhotoStore::filePath(name, position), ProgramFolder::path() + "Foto_Francobolli/" + fileName);
    ProgramFolder::setForTesting(QString());
}

void TestCardNavigation::photoFolderCreatedOnDemand()
{
    QTemporaryDir dir;
    // A program folder that does not exist yet: the store comes with its parents.
    ProgramFolder::setForTesting(dir.filePath("a/b"));
    QVERIFY(!QFileInfo::exists(PhotoStore::folder()));
    QVERIFY(PhotoStore::ensureFolder());
    QVERIFY(QFileInfo(PhotoStore::folder()).isDir());

    QFile keep(PhotoStore::folder() + "/Italia_Foto_1.jpg");
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("x");
    keep.close();
    // A second call on an existing folder succeeds and leaves the photo already in it.
    QVERIFY(PhotoStore::ensureFolder());
    QVERIFY(keep.exists());

    // Removed while the program runs: made again at the next use.
    QVERIFY(QDir(PhotoStore::folder()).removeRecursively());
    QVERIFY(PhotoStore::ensureFolder());
    QVERIFY(QFileInfo(PhotoStore::folder()).isDir());
    ProgramFolder::setForTesting(QString());
}

// A plain file where the photo folder should be makes ensureFolder report failure.
void TestCardNavigation::photoFolderBlockedByFile()
{
    QTemporaryDir dir;
    ProgramFolder::setForTesting(dir.path());
    QFile blocker(PhotoStore::folder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!PhotoStore::ensureFolder());
    ProgramFolder::setForTesting(QString());
}

VELBANO_TEST_GUILESS_MAIN(TestCardNavigation)
#include "tst_cardnavigation.moc"
