/*
 * Shared helpers for the editor tests. They build sample cards that differ in every field,
 * generate and encode test pictures, hold the window's message texts word for word, and provide
 * EditorFixture. The fixture declares its temporary program folder and message recorder before the
 * catalog window, so both exist when the window is built. Its constructor points the window at a
 * catalog file in that folder, sizes it and waits until it is active. After that, tests find
 * controls by object name to click them, fill them and read them, and they read the catalog file
 * and the shown pictures.
 */
#include "editor/EditorSupport.h"

#include "editor/PhotoView.h"
#include "storage/PhotoStore.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

TSchedaFrancobollo sampleCard(const QString &tag)
{
    TSchedaFrancobollo card;
    // Every field is filled except Mancolista, which is a flag and is set separately below.
    for (int i = 0; i < TSchedaFrancobollo::FieldCount; ++i) {
        const auto field = TSchedaFrancobollo::Field(i);
        if (field != TSchedaFrancobollo::Mancolista)
            card.setText(field,
                         QStringLiteral("%1 %2").arg(QString::fromLatin1(TSchedaFrancobollo::info(field).name), tag));
    }
    // The tag "scheda 1" has 8 characters, which gives true; "scheda 10" has 9, which gives false.
    card.setMancolista(tag.size() % 2 == 0);
    return card;
}

QList<TSchedaFrancobollo> sampleCards(int count)
{
    QList<TSchedaFrancobollo> list;
    // Numbering starts at 1; a count of zero or less gives an empty list.
    for (int i = 1; i <= count; ++i)
        list << sampleCard(QStringLiteral("scheda %1").arg(i));
    return list;
}

namespace Says {
const QString inserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");
const QString saved = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString emptyCatalog = QStringLiteral("L'archivio non contiene nessuna scheda.");
// The breaks here are "\n\r" pairs, not "\r\n"; the comparison is exact.
const QString accessFailure
    = QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                     "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
} // namespace Says

QImage testPicture(int width, int height, QRgb tint)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Red rises with x, green with y and blue cycles with x+y, and each is XORed with the
        // tint's channel. For example, with width 100 and x 50, red is 50*255/100 = 127 before the
        // XOR. Every value stays within 0..255.
        for (int x = 0; x < width; ++x)
            image.setPixel(
                x, y,
                qRgb((x * 255 / width) ^ qRed(tint), (y * 255 / height) ^ qGreen(tint), ((x + y) % 256) ^ qBlue(tint)));
    }
    return image;
}

QByteArray jpegOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Quality 90 is lossy, so a picture that is decoded and saved again changes bytes, and a
    // re-encoding shows.
    writer.setQuality(90);
    writer.write(image);
    return bytes;
}

QByteArray encodedAs(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format name is passed straight to QImage::save, so only formats that Qt can write
    // produce bytes.
    image.save(&buffer, format);
    return bytes;
}

EditorFixture::EditorFixture(const QString &catalogName)
{
    // The catalog file is named after the catalog plus ".fil", inside the temporary folder.
    catalogPath = folder.file(catalogName + QStringLiteral(".fil"));
    window.setCatalog(catalogPath, catalogName);
    window.show();
    // The offscreen screen is smaller than the design panel: give the window
    // room so that every control lies inside it.
    window.setWindowState(Qt::WindowNoState);
    window.setGeometry(0, 0, 1100, 760);
    window.activateWindow();
    // The tests click and type into the window, so it must be active before the fixture is used.
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

void EditorFixture::click(const char *button)
{
    // A missing control fails the test with the control's object name as the message.
    auto *b = find<QAbstractButton>(button);
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

QString EditorFixture::text(const char *field) const
{
    // A line edit is tried first, then a combo box; the marker text makes a comparison against a
    // missing field fail visibly.
    if (auto *edit = find<QLineEdit>(field))
        return edit->text();
    if (auto *combo = find<QComboBox>(field))
        return combo->currentText();
    return QStringLiteral("<no such field>");
}

void EditorFixture::setText(const char *field, const QString &text)
{
    // Combo boxes take their text as edit text; any other name must be a line edit.
    if (auto *combo = find<QComboBox>(field))
        combo->setEditText(text);
    else
        find<QLineEdit>(field)->setText(text);
}

QString EditorFixture::label(const char *name) const
{
    return find<QLabel>(name)->text();
}

void EditorFixture::fillRequired(const QString &tag)
{
    setText("txtDescrizione", QStringLiteral("Descrizione ") + tag);
    setText("txtValore", QStringLiteral("Valore ") + tag);
    setText("txtNazione", QStringLiteral("Nazione ") + tag);
    setText("txtAnno", QStringLiteral("Anno ") + tag);
}

void EditorFixture::writeCatalog(const QList<TSchedaFrancobollo> &cards) const
{
    QVERIFY(writeCards(catalogPath, cards));
}

QString EditorFixture::photoPath(int position) const
{
    // The photo file is looked up by catalog name and by the position given as a decimal string.
    return PhotoStore::filePath(window.catalogName(), QString::number(position));
}

QImage EditorFixture::shownPicture() const
{
    return find<PhotoView>("imgFoto")->photo().image();
}

QImage EditorFixture::blankPicture() const
{
    return find<PhotoView>("imgBianco")->photo().image();
}
