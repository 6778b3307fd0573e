// Suggestions while typing in the catalog window: the catalog's values that
// begin with what is typed, letter case ignored, most used first; Enter takes
// the highlighted value and goes on along the chain of fields; Esc closes
// the list; a save brings its values into the lists.

#include "editor/EditorSupport.h"

#include "editor/FieldSuggestions.h"
#include "support/FileAccess.h"
#include "support/TestMain.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {
TSchedaFrancobollo cardFrom(const QString &nation, const QString &perforation)
{
    TSchedaFrancobollo card = sampleCard(nation);
    card.setText(TSchedaFrancobollo::Nazione, nation);
    card.setText(TSchedaFrancobollo::Dentellatura, perforation);
    return card;
}

// The window on a catalog of `cards`, once its lists are filled.
struct SuggestingFixture : EditorFixture
{
    SuggestingFixture(const QList<TSchedaFrancobollo> &cards)
    {
        writeCatalog(cards);
        suggestions = window.findChild<FieldSuggestions *>();
        QSignalSpy refreshed(suggestions, &FieldSuggestions::refreshed);
        suggestions->refresh(catalogPath);
        ready = refreshed.wait(5000) && window.isActiveWindow();
    }
    FieldSuggestions *suggestions = nullptr;
    bool ready = false;

    QLineEdit *edit(const char *field) const
    {
        if (auto *line = find<QLineEdit>(field))
            return line;
        return find<QComboBox>(field)->lineEdit();
    }
    // Types into the field and returns what its list offers.
    QStringList typeAndList(const char *field, const QString &typed)
    {
        QLineEdit *line = edit(field);
        line->setFocus();
        line->clear();
        QTest::keyClicks(line, typed);
        QCompleter *completer = line->completer();
        if (!completer || !completer->popup()->isVisible())
            return {};
        QStringList offered;
        for (int i = 0; i < completer->completionCount(); ++i) {
            completer->setCurrentRow(i);
            offered << completer->currentCompletion();
        }
        completer->setCurrentRow(0);
        return offered;
    }
};

const QList<TSchedaFrancobollo> kCards {
    cardFrom(QStringLiteral("San Marino"), QStringLiteral("A pettine")),
    cardFrom(QStringLiteral("Svizzera"), QStringLiteral("Lineare")),
    cardFrom(QStringLiteral("Svizzera"), QStringLiteral("Lineare 14")),
    cardFrom(QStringLiteral("Spagna"), QStringLiteral("Lineare")),
    cardFrom(QStringLiteral("Svizzera"), QStringLiteral("A blocco")),
};
} // namespace

class TestSuggestions : public QObject
{
    Q_OBJECT

private slots:
    void offersTheCatalogsValues_data();
    void offersTheCatalogsValues();
    void enterTakesTheValueAndGoesOn_data();
    void enterTakesTheValueAndGoesOn();
    void escapeClosesTheList();
    void aSaveBringsItsValues();
    void showingGathersTheCatalogsValues();
    void closingReleasesTheCatalog();
};

void TestSuggestions::offersTheCatalogsValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("most used first") << "txtNazione"
                                     << "s" << QStringList { "Svizzera", "San Marino", "Spagna" };
    QTest::newRow("letter case ignored") << "txtNazione"
                                         << "SV" << QStringList { "Svizzera" };
    QTest::newRow("begins with, not contains") << "txtNazione"
                                               << "marino" << QStringList();
    QTest::newRow("a pick list too") << "txtDentellatura"
                                     << "lin" << QStringList { "Lineare", "Lineare 14" };
    QTest::newRow("the card's own description: none") << "txtDescrizione"
                                                      << "D" << QStringList();
}

void TestSuggestions::offersTheCatalogsValues()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QStringList, offered);
    SuggestingFixture f(kCards);
    QVERIFY(f.ready);
    QCOMPARE(f.typeAndList(field.toLatin1().constData(), typed), offered);
    QCOMPARE(f.messages.texts(), QStringList());
}

void TestSuggestions::enterTakesTheValueAndGoesOn_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("down"); // Down presses in the list before Enter
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("next");
    QTest::newRow("first offered") << "txtNazione"
                                   << "sv" << 1 << "Svizzera"
                                   << "txtAnno";
    QTest::newRow("second offered") << "txtNazione"
                                    << "s" << 2 << "San Marino"
                                    << "txtAnno";
    QTest::newRow("none highlighted: the text as typed") << "txtNazione"
                                                         << "Sp" << 0 << "Sp"
                                                         << "txtAnno";
    QTest::newRow("pick list") << "txtDentellatura"
                               << "lin" << 2 << "Lineare 14"
                               << "txtPossessore";
}

void TestSuggestions::enterTakesTheValueAndGoesOn()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, down);
    QFETCH(QString, taken);
    QFETCH(QString, next);
    SuggestingFixture f(kCards);
    QVERIFY(f.ready);
    const QByteArray name = field.toLatin1();
    QLineEdit *line = f.edit(name.constData());
    line->setFocus();
    QTest::keyClicks(line, typed);
    QAbstractItemView *list = line->completer()->popup();
    QTRY_VERIFY(list->isVisible());
    for (int i = 0; i < down; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(f.text(name.constData()), taken);
    const QByteArray nextName = next.toLatin1();
    QTRY_VERIFY(QApplication::focusWidget() == f.widget(nextName.constData())
                || QApplication::focusWidget() == f.edit(nextName.constData()));
    QCOMPARE(f.messages.texts(), QStringList());
}

void TestSuggestions::escapeClosesTheList()
{
    SuggestingFixture f(kCards);
    QVERIFY(f.ready);
    QLineEdit *line = f.edit("txtNazione");
    line->setFocus();
    QTest::keyClicks(line, "s");
    QAbstractItemView *list = line->completer()->popup();
    QTRY_VERIFY(list->isVisible());
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(line->text(), QStringLiteral("s"));
    QCOMPARE(QApplication::focusWidget(), line);
}

void TestSuggestions::aSaveBringsItsValues()
{
    SuggestingFixture f(kCards);
    QVERIFY(f.ready);
    f.window.clearCard();
    f.fillRequired(QStringLiteral("nuova"));
    f.setText("txtNazione", QStringLiteral("Slovenia"));
    QSignalSpy refreshed(f.suggestions, &FieldSuggestions::refreshed);
    f.click("cmdSalva");
    // Storing the photo lets the window serve its events: the values may
    // already have come by the time the click returns.
    QTRY_VERIFY_WITH_TIMEOUT(!refreshed.isEmpty(), 5000);
    QCOMPARE(f.suggestions->values(TSchedaFrancobollo::Nazione),
             (QStringList { "Svizzera", "San Marino", "Slovenia", "Spagna" }));
}

// The window opens at once; the values follow from the worker thread.
void TestSuggestions::showingGathersTheCatalogsValues()
{
    EditorFixture f;
    f.writeCatalog(kCards);
    auto *suggestions = f.window.findChild<FieldSuggestions *>();
    QSignalSpy refreshed(suggestions, &FieldSuggestions::refreshed);
    f.window.hide();
    f.window.show();
    QVERIFY(refreshed.wait(5000));
    QCOMPARE(suggestions->values(TSchedaFrancobollo::Dentellatura),
             (QStringList { "Lineare", "A blocco", "A pettine", "Lineare 14" }));
    QCOMPARE(suggestions->values(TSchedaFrancobollo::Descrizione), QStringList());
}

// The window goes in the middle of a gathering: the catalog file is closed
// by then, so that it can be renamed or deleted at once on Windows.
void TestSuggestions::closingReleasesTheCatalog()
{
    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("Grande.fil"));
    QVERIFY(writeCards(path, QList<TSchedaFrancobollo>(20000, sampleCard(QStringLiteral("Italia")))));
    auto *window = new QWidget;
    auto *suggestions = new FieldSuggestions(window, {});
    suggestions->refresh(path);
#ifndef Q_OS_WIN
    // Read from /proc without disturbing it. Windows' probe, a handle that
    // shares nothing, would make the gathering's own opening fail.
    QTRY_VERIFY(heldOpen(path));
#endif
    delete window;
    QVERIFY(!heldOpen(path));
}

VELBANO_TEST_MAIN(TestSuggestions)
#include "tst_suggestions.moc"
