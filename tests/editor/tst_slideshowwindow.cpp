// The slide show as a user watches it: the blank picture first, then each
// card's photo in file order, round again after the last, empty and
// unreadable catalogs, and a click that ends it. Ticks are calls, not waits.

#include "editor/TfrmSlideshow_Euro_01.h"
#include "storage/PhotoStore.h"
#include "storage/TSchedaFrancobollo.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

using F = TSchedaFrancobollo;

namespace {

// The exact text is compared, including its "\n\r\n\r" breaks.
const QString kAccessFailure
    = QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                     "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
const QString kEmptyCatalog = QStringLiteral("L'archivio non contiene nessuna scheda.");

// Descriptions are numbered from 1, matching the positions shown in lblPosizione. A card's photo
// exists only if writePhoto is called for its position.
QList<F> cards(int count)
{
    QList<F> list;
    for (int i = 1; i <= count; ++i) {
        F c;
        c.setText(F::Descrizione, QStringLiteral("scheda %1").arg(i));
        c.setMancolista(false);
        list << c;
    }
    return list;
}

// What the photo area shows, told by the colour at its centre.
enum Shown { Blank, Red, Green, Blue, Other };

// The slide show on the catalog "Italia" of a temporary program folder,
// every message box recorded.
struct ShowFixture
{
    ShowFixture() { catalogPath = folder.file(QStringLiteral("Italia.fil")); }

    // Each call builds a new window, so a second open() destroys the previous one.
    void open()
    {
        // The catalog name is passed with blanks around it. The photos written under "Italia" are
        // still found in threeCardsWithTwoPhotos, so the blanks do not reach the photo file names.
        window = std::make_unique<TfrmSlideshow_Euro_01>(&catalogWindow, catalogPath, QStringLiteral(" Italia "));
        window->show();
        // The sizes checked in opensMaximisedOnTheBlankPicture are only final once the window has
        // been shown on screen.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // A photo of one colour, `size` pixels, stored for the card at `position`.
    void writePhoto(int position, QRgb colour, QSize size = QSize(320, 240)) const
    {
        QVERIFY(PhotoStore::ensureFolder());
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        // JPEG is lossy, so colours are later told apart with a tolerance rather than matched
        // exactly.
        QVERIFY(image.save(PhotoStore::filePath(QStringLiteral("Italia"), QString::number(position)), "JPG"));
    }

    // The result is null when no child has that name, and callers dereference it directly.
    template <class T = QWidget> T *find(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    // One step, and its photo once read (on the picture reader's thread).
    void tick() const
    {
        // cmdAvanti is hidden, but click() still emits the signal the window reacts to.
        find<QAbstractButton>("cmdAvanti")->click();
        // The photo is read on another thread. Without this wait the label could still show the
        // previous picture.
        QTRY_VERIFY(!window->isLoadingPhoto());
    }
    QString position() const { return find<QLabel>("lblPosizione")->text(); }
    QImage picture() const { return find<QLabel>("imgFoto")->pixmap().toImage(); }

    // Only the centre pixel is checked, with a tolerance of 24 per channel, enough for JPEG loss
    // and scaling. For example, a centre of (240, 10, 12) counts as Red. A missing pixmap gives
    // Other.
    Shown shown() const
    {
        const QImage image = picture();
        if (image.isNull())
            return Other;
        const QImage blank = find<QLabel>("imgBianco")->pixmap().toImage();
        const QRgb centre = image.pixel(image.rect().center());
        const auto near = [centre](QRgb c) {
            return qAbs(qRed(centre) - qRed(c)) < 24 && qAbs(qGreen(centre) - qGreen(c)) < 24
                && qAbs(qBlue(centre) - qBlue(c)) < 24;
        };
        // The blank picture is matched against the centre of imgBianco's own pixmap, and this
        // check comes first, before the colour checks.
        if (near(blank.pixel(blank.rect().center())))
            return Blank;
        if (near(qRgb(255, 0, 0)))
            return Red;
        if (near(qRgb(0, 255, 0)))
            return Green;
        if (near(qRgb(0, 0, 255)))
            return Blue;
        return Other;
    }

    TempProgramFolder folder;
    MessageRecorder messages;
    QString catalogPath;
    QWidget catalogWindow;
    // This member is declared after catalogWindow, so it is destroyed first. The window, a child
    // of catalogWindow, is deleted once by the unique_ptr and unlinked from its parent before the
    // parent goes. The reverse order would delete it twice.
    std::unique_ptr<TfrmSlideshow_Euro_01> window;
};

} // namespace

class TestSlideShowWindow : public QObject
{
    Q_OBJECT

private slots:
    void opensMaximisedOnTheBlankPicture();
    void threeCardsWithTwoPhotos();
    void tornTailAndAStoreThatCannotBeMade();
    void oneCardIsReloadedEverySecondTick();
    void largePhotoIsFittedKeepingItsProportions();
    void emptyCatalogEndsTheShow_data();
    void emptyCatalogEndsTheShow();
    void unreadableCatalogIsReportedAndTriedAgain();
    void ticksDuringAnOpenBoxAreDropped();
    void timerAdvancesTheShow();
    void clickCloses_data();
    void clickCloses();
};

void TestSlideShowWindow::opensMaximisedOnTheBlankPicture()
{
    ShowFixture f;
    QVERIFY(writeCards(f.catalogPath, cards(2)));
    f.writePhoto(1, qRgb(255, 0, 0));
    f.open();
    QCOMPARE(f.window->windowTitle(), QStringLiteral(" Slide Show Francobolli"));
    QVERIFY(f.window->windowState() & Qt::WindowMaximized);
    QVERIFY(f.window->windowFlags() & Qt::WindowCloseButtonHint);

    const QSize screen = f.window->screen()->size();
    // The photo area is the screen less 60 pixels wide and 90 high. For example, 1920x1080 gives
    // 1860x990.
    const QSize area(screen.width() - 60, screen.height() - 90);
    QCOMPARE(f.find("panContainer")->size(), area);
    QCOMPARE(f.find("imgFoto")->size(), area);
    QCOMPARE(f.shown(), Blank);
    // No card has been stepped to yet, so no position is shown.
    QCOMPARE(f.position(), QString());
    for (const char *hidden : { "lblPosizione", "cmdAvanti", "imgBianco" })
        QVERIFY2(!f.find(hidden)->isVisible(), hidden);

    auto *timer = f.window->findChild<QTimer *>(QStringLiteral("Timer"));
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 6000);
    QCOMPARE(f.messages.texts(), QStringList());
}

void TestSlideShowWindow::threeCardsWithTwoPhotos()
{
    ShowFixture f;
    QVERIFY(writeCards(f.catalogPath, cards(3)));
    f.writePhoto(1, qRgb(255, 0, 0));
    f.writePhoto(3, qRgb(0, 0, 255));
    f.open();

    QList<Shown> pictures { f.shown() };
    QStringList positions { f.position() };
    for (int tick = 0; tick < 6; ++tick) {
        f.tick();
        pictures << f.shown();
        positions << f.position();
    }
    // Card 2 has no photo, so it shows Blank. The step to position 0 only rewinds and keeps card
    // 3's Blue, then card 1 shows Red again.
    QCOMPARE(pictures, (QList<Shown> { Blank, Red, Blank, Blue, Blue, Red, Blank }));
    QCOMPARE(positions, (QStringList { "", "1", "2", "3", "0", "1", "2" }));
    QCOMPARE(f.messages.texts(), QStringList());
    QVERIFY(f.window->isVisible());
}

// A card never finished at the end of the file is not shown, and a file
// where the photo store should be leaves every card on the blank picture;
// nothing is said and neither file changes.
void TestSlideShowWindow::tornTailAndAStoreThatCannotBeMade()
{
    ShowFixture f;
    // Whatever follows the two whole cards is never counted as a third, so positions run 1, 2,
    // then 0.
    QVERIFY(writeCards(f.catalogPath, cards(2), QByteArray(3283, '\xFF')));
    const QByteArray catalog = readBytes(f.catalogPath);
    // A plain file in place of the photo folder means the folder cannot be created, so no photo is
    // ever found.
    QVERIFY(writeBytes(PhotoStore::folder(), "not a folder"));
    f.open();

    QList<Shown> pictures;
    QStringList positions;
    for (int tick = 0; tick < 4; ++tick) {
        f.tick();
        pictures << f.shown();
        positions << f.position();
    }
    QCOMPARE(pictures, (QList<Shown> { Blank, Blank, Blank, Blank }));
    QCOMPARE(positions, (QStringList { "1", "2", "0", "1" }));
    QCOMPARE(f.messages.texts(), QStringList());
    QCOMPARE(readBytes(f.catalogPath), catalog);
    QCOMPARE(readBytes(PhotoStore::folder()), QByteArray("not a folder"));
}

void TestSlideShowWindow::oneCardIsReloadedEverySecondTick()
{
    ShowFixture f;
    QVERIFY(writeCards(f.catalogPath, cards(1)));
    f.writePhoto(1, qRgb(255, 0, 0));
    f.open();
    f.tick();
    QCOMPARE(f.shown(), Red);
    // A new photo is read from the store at the next showing, not before.
    f.writePhoto(1, qRgb(0, 255, 0));
    // This step is the rewind to 0, which keeps the picture on screen and does not read the store.
    f.tick();
    QCOMPARE(f.position(), QStringLiteral("0"));
    QCOMPARE(f.shown(), Red);
    // Back at card 1 the photo is read again, now green.
    f.tick();
    QCOMPARE(f.position(), QStringLiteral("1"));
    QCOMPARE(f.shown(), Green);
}

void TestSlideShowWindow::largePhotoIsFittedKeepingItsProportions()
{
    ShowFixture f;
    QVERIFY(writeCards(f.catalogPath, cards(1)));
    f.writePhoto(1, qRgb(0, 0, 255), QSize(4000, 1000));
    f.open();
    f.tick();
    const QSize area = f.find("imgFoto")->size();
    const QSize shown = f.picture().size();
    QCOMPARE(shown.width(), area.width());
    // A 4:1 photo is fitted to the full width. Its height is a quarter of that width, within 1
    // pixel for rounding; for example, width 1860 gives height 465.
    QVERIFY(qAbs(shown.height() - area.width() / 4) <= 1);
    QCOMPARE(f.shown(), Blue);
}

void TestSlideShowWindow::emptyCatalogEndsTheShow_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::newRow("empty file") << true;
    QTest::newRow("no file: created empty") << false;
}

void TestSlideShowWindow::emptyCatalogEndsTheShow()
{
    QFETCH(bool, fileExists);
    ShowFixture f;
    // 100 bytes that the show reads as holding no cards.
    if (fileExists)
        QVERIFY(writeBytes(f.catalogPath, QByteArray(100, 'x')));
    f.open();
    QCOMPARE(f.shown(), Blank);
    f.tick();
    QCOMPARE(f.messages.texts(), QStringList { kEmptyCatalog });
    QCOMPARE(f.messages.shown()[0].kind, MessageBox::Information);
    QVERIFY(!f.window->isVisible());
    QVERIFY(!f.window->findChild<QTimer *>(QStringLiteral("Timer"))->isActive());
    QCOMPARE(f.position(), QString());
    // In the row without a file, the show leaves an empty catalog file behind.
    QVERIFY(QFileInfo(f.catalogPath).isFile());
}

void TestSlideShowWindow::unreadableCatalogIsReportedAndTriedAgain()
{
    ShowFixture f;
    // A directory at the catalog's path makes the catalog impossible to open as a file.
    QVERIFY(QDir().mkpath(f.catalogPath));
    f.writePhoto(1, qRgb(255, 0, 0));
    f.open();
    f.tick();
    QCOMPARE(f.messages.texts(), QStringList { kAccessFailure });
    QCOMPARE(f.messages.shown()[0].kind, MessageBox::Error);
    QVERIFY(f.window->isVisible());
    // After an access failure the timer keeps running, so the show tries again on the next tick.
    QVERIFY(f.window->findChild<QTimer *>(QStringLiteral("Timer"))->isActive());
    QCOMPARE(f.shown(), Blank);

    QVERIFY(QDir(f.catalogPath).removeRecursively());
    QVERIFY(writeCards(f.catalogPath, cards(2)));
    f.tick();
    // The successful tick adds no box, so the single recorded message is the earlier one.
    QCOMPARE(f.messages.texts(), QStringList { kAccessFailure });
    QCOMPARE(f.position(), QStringLiteral("1"));
    QCOMPARE(f.shown(), Red);
}

void TestSlideShowWindow::ticksDuringAnOpenBoxAreDropped()
{
    ShowFixture f;
    QVERIFY(QDir().mkpath(f.catalogPath));
    f.open();
    // While the box is open, two more ticks fall due.
    QStringList boxes;
    // Boxes are answered here instead of being shown. While the first box is open, two more ticks
    // arrive; they are dropped, so no second box is recorded.
    const ScopedHandler<MessageBox> answering([&](const MessageBox::Request &box) {
        boxes << box.text;
        if (boxes.size() == 1) {
            f.tick();
            f.tick();
        }
        return MessageBox::Ok;
    });
    f.tick();
    QCOMPARE(boxes, QStringList { kAccessFailure });

    // Once the box is closed the show goes on.
    QVERIFY(QDir(f.catalogPath).removeRecursively());
    QVERIFY(writeCards(f.catalogPath, cards(2)));
    f.tick();
    QCOMPARE(f.position(), QStringLiteral("1"));
    // Only the one box was ever asked for, across all four ticks.
    QCOMPARE(boxes.size(), 1);
}

void TestSlideShowWindow::timerAdvancesTheShow()
{
    ShowFixture f;
    QVERIFY(writeCards(f.catalogPath, cards(2)));
    f.writePhoto(2, qRgb(0, 255, 0));
    f.open();
    auto *timer = f.window->findChild<QTimer *>(QStringLiteral("Timer"));
    QCOMPARE(timer->interval(), 6000);
    QVERIFY(timer->isActive());
    // The wiring, not the six seconds: two quick ticks, then the timer stops
    // (this connection runs after the window's own).
    int ticks = 0;
    // The window's handler runs first, so by the second timeout the show has already stepped twice
    // when the timer stops.
    connect(timer, &QTimer::timeout, this, [&] {
        if (++ticks == 2)
            timer->stop();
    });
    // A 1 ms interval lets the two timeouts come at once instead of after six seconds each.
    timer->setInterval(1);
    QTRY_VERIFY(!timer->isActive());
    // The second tick's photo is read on the picture reader's thread.
    QTRY_VERIFY(!f.window->isLoadingPhoto());
    // Two steps from the start land on card 2, whose photo is green.
    QCOMPARE(f.position(), QStringLiteral("2"));
    QCOMPARE(f.shown(), Green);
}

void TestSlideShowWindow::clickCloses_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("on the photo") << "imgFoto";
    QTest::newRow("around it") << "panContainer";
}

void TestSlideShowWindow::clickCloses()
{
    QFETCH(QString, where);
    ShowFixture f;
    QVERIFY(writeCards(f.catalogPath, cards(2)));
    f.writePhoto(1, qRgb(255, 0, 0));
    f.open();
    f.tick();
    QCOMPARE(f.shown(), Red);
    // The click at (2, 2) lands near the corner, inside whichever widget the data row names.
    QTest::mouseClick(f.find(where.toLatin1().constData()), Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(!f.window->isVisible());
    QVERIFY(!f.window->findChild<QTimer *>(QStringLiteral("Timer"))->isActive());

    // The next opening starts again from the blank picture and the first card.
    f.open();
    QCOMPARE(f.shown(), Blank);
    QCOMPARE(f.position(), QString());
    f.tick();
    QCOMPARE(f.position(), QStringLiteral("1"));
    QCOMPARE(f.shown(), Red);
    QCOMPARE(f.messages.texts(), QStringList());
}

VELBANO_TEST_MAIN(TestSlideShowWindow)
#include "tst_slideshowwindow.moc"
