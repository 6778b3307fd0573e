// The values a catalog holds in its repeating fields, as gathered for the
// suggestions: most used first, ties alphabetical with A-Z folded, trimmed,
// decoded from Windows-1252; the cards' own fields are left out.

#include "editor/FieldValues.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QTest>

using Field = TSchedaFrancobollo::Field;

// Each slot writes its own catalog through catalog(). Every call uses the same file name in m_dir,
// so each slot starts from a fresh file and never sees cards left by an earlier slot.
class TestFieldValues : public QObject
{
    Q_OBJECT

private slots:
    void valuesMostUsedFirst();
    void thousandsOfValuesAllCounted();
    void cardsOwnFieldsAreLeftOut();
    void missingCatalogIsNotCreated();
    void stopGivesNothing();
    void tornTailIsNotRead();

private:
    QTemporaryDir m_dir;
    // Writes `cards` and then `tail` to Italia.fil and returns the file's path.
    QString catalog(const QList<TSchedaFrancobollo> &cards, const QByteArray &tail = {})
    {
        const QString path = m_dir.filePath(QStringLiteral("Italia.fil"));
        // The previous slot's file is removed first, so nothing of it can remain under the same
        // name.
        QFile::remove(path);
        // On failure QVERIFY returns from the function it is in. Inside this void lambda it
        // records the failure and returns from the lambda only, so catalog() can still return a
        // QString.
        [&] { QVERIFY(writeCards(path, cards, tail)); }();
        return path;
    }
};

namespace {
// The description is always filled in, so each card also carries a value of its own field. The
// printer is left empty unless one is given.
TSchedaFrancobollo cardFrom(const QString &nation, const QString &printer = QString())
{
    TSchedaFrancobollo card;
    card.setText(TSchedaFrancobollo::Descrizione, QStringLiteral("francobollo"));
    card.setText(TSchedaFrancobollo::Nazione, nation);
    card.setText(TSchedaFrancobollo::Stamperia, printer);
    card.setMancolista(false);
    return card;
}
} // namespace

void TestFieldValues::valuesMostUsedFirst()
{
    const QString path
        = catalog({ cardFrom(QStringLiteral("Italia")), cardFrom(QStringLiteral("  San Marino ")),
                    cardFrom(QStringLiteral("Città del Vaticano")), cardFrom(QStringLiteral("San Marino")),
                    cardFrom(QStringLiteral("italia")), cardFrom(QStringLiteral("Italia")),
                    cardFrom(QStringLiteral("austria")), cardFrom(QString()) });
    // Counting happens after trimming and is case-sensitive. "Italia" counts 2, "  San Marino "
    // and "San Marino" count 2 together, and "italia", "austria" and "Città del Vaticano" count 1
    // each.
    const std::optional<FieldValues::Values> values = FieldValues::gather(path);
    QVERIFY(values);
    // Two of each head the list, then the ones used once: "austria" before
    // "Città", "Città" before "italia" (A-Z folded), blanks trimmed, the
    // empty value left out.
    QCOMPARE((*values)[Field::Nazione],
             (QStringList { "Italia", "San Marino", "austria", QStringLiteral("Città del Vaticano"), "italia" }));
    // No card names a printer, so the field has no values at all.
    QCOMPARE((*values)[Field::Stamperia], QStringList());
}

// Enough distinct values that the counting outgrows its first room, each
// counted as often as it occurs.
void TestFieldValues::thousandsOfValuesAllCounted()
{
    QList<TSchedaFrancobollo> cards;
    QStringList expected;
    // Each index is padded to four digits, so the names sort in number order. Indexes 0, 1000 and
    // 2000 get a second card, which gives 3003 cards and 3000 distinct printers.
    for (int i = 0; i < 3000; ++i) {
        const QString printer = QStringLiteral("Stamperia %1").arg(i, 4, 10, QLatin1Char('0'));
        cards << cardFrom(QStringLiteral("Italia"), printer);
        if (i % 1000 == 0)
            cards << cardFrom(QStringLiteral("Italia"), printer);
        expected << printer;
    }
    // Those used twice first, in the order they sort.
    for (const char *twice : { "Stamperia 2000", "Stamperia 1000", "Stamperia 0000" })
        expected.move(expected.indexOf(QString::fromLatin1(twice)), 0);
    const std::optional<FieldValues::Values> values = FieldValues::gather(catalog(cards));
    QVERIFY(values);
    QCOMPARE((*values)[Field::Stamperia], expected);
    // The nation is used 3003 times but is listed only once.
    QCOMPARE((*values)[Field::Nazione], QStringList { "Italia" });
}

void TestFieldValues::cardsOwnFieldsAreLeftOut()
{
    // The loop covers every text field. Only Descrizione, Vignetta and Note are excluded from
    // gathering.
    for (int i = 0; i < TSchedaFrancobollo::TextFieldCount; ++i) {
        const auto field = Field(i);
        const bool own = field == TSchedaFrancobollo::Descrizione || field == TSchedaFrancobollo::Vignetta
            || field == TSchedaFrancobollo::Note;
        QCOMPARE(FieldValues::isGathered(field), !own);
    }
    const std::optional<FieldValues::Values> values
        = FieldValues::gather(catalog({ cardFrom(QStringLiteral("Italia")) }));
    QVERIFY(values);
    // Every card's description is "francobollo", yet the field stays empty.
    QCOMPARE((*values)[Field::Descrizione], QStringList());
    QCOMPARE((*values)[Field::Nazione], QStringList { "Italia" });
}

void TestFieldValues::missingCatalogIsNotCreated()
{
    const QString path = m_dir.filePath(QStringLiteral("manca.fil"));
    // A catalog that does not exist gives empty lists rather than no result.
    const std::optional<FieldValues::Values> values = FieldValues::gather(path);
    QVERIFY(values);
    QCOMPARE((*values)[Field::Nazione], QStringList());
    QVERIFY(!QFileInfo::exists(path));
}

void TestFieldValues::stopGivesNothing()
{
    const QString path = catalog({ cardFrom(QStringLiteral("Italia")) });
    // Because stop is already set when gather is called, it returns no result at all. A stopped
    // gathering is therefore told apart from an empty one.
    const std::atomic_bool stop { true };
    QVERIFY(!FieldValues::gather(path, &stop));
}

void TestFieldValues::tornTailIsNotRead()
{
    TSchedaFrancobollo torn = cardFrom(QStringLiteral("Francia"));
    const QString path
        = catalog({ cardFrom(QStringLiteral("Italia")) }, QByteArray(torn.data(), TSchedaFrancobollo::Size - 1));
    const std::optional<FieldValues::Values> values = FieldValues::gather(path);
    QVERIFY(values);
    QCOMPARE((*values)[Field::Nazione], QStringList { "Italia" });
}

VELBANO_TEST_GUILESS_MAIN(TestFieldValues)
#include "tst_fieldvalues.moc"
