// The slide show's step: from the card on screen and the number of cards to
// the next card, back to the start, or the end of an empty show.

#include "editor/SlideShowStep.h"
#include "support/TestMain.h"

#include <QTest>

using SlideShow::Step;

class TestSlideShowStep : public QObject
{
    Q_OBJECT

private slots:
    void next_data();
    void next();
    void threeCardsRunInCycles();
};

void TestSlideShowStep::next_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("nextPosition");
    QTest::newRow("empty catalog at the start") << 0LL << 0LL << int(Step::EmptyCatalog) << 0LL;
    QTest::newRow("catalog emptied under the show") << 2LL << 0LL << int(Step::EmptyCatalog) << 0LL;
    QTest::newRow("first card") << 0LL << 3LL << int(Step::Show) << 1LL;
    QTest::newRow("middle card") << 1LL << 3LL << int(Step::Show) << 2LL;
    QTest::newRow("last card") << 2LL << 3LL << int(Step::Show) << 3LL;
    QTest::newRow("after the last card") << 3LL << 3LL << int(Step::Rewind) << 0LL;
    QTest::newRow("past the end of a shrunk file") << 7LL << 3LL << int(Step::Rewind) << 0LL;
    QTest::newRow("one card, shown") << 0LL << 1LL << int(Step::Show) << 1LL;
    QTest::newRow("one card, back to the start") << 1LL << 1LL << int(Step::Rewind) << 0LL;
}

void TestSlideShowStep::next()
{
    QFETCH(qint64, position);
    QFETCH(qint64, count);
    QFETCH(int, kind);
    QFETCH(qint64, nextPosition);
    const Step step = SlideShow::next(position, count);
    QCOMPARE(int(step.kind), kind);
    QCOMPARE(step.position, nextPosition);
}

void TestSlideShowStep::threeCardsRunInCycles()
{
    // Each card once, then one step that shows nothing new, then again.
    QList<qint64> shown;
    qint64 position = 0;
    for (int tick = 0; tick < 9; ++tick) {
        const Step step = SlideShow::next(position, 3);
        position = step.position;
        shown << (step.kind == Step::Show ? position : -1);
    }
    QCOMPARE(shown, (QList<qint64> { 1, 2, 3, -1, 1, 2, 3, -1, 1 }));
}

VELBANO_TEST_GUILESS_MAIN(TestSlideShowStep)
#include "tst_slideshowstep.moc"
