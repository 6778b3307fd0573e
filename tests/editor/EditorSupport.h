#pragma once

#include "editor/TfrmArchivio_Euro_01.h"
#include "storage/TSchedaFrancobollo.h"
#include "support/FileBytes.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

class QAbstractButton;
class QLabel;

// A card with every text field filled from `tag`, so cards differ in every
// field; the want-list flag alternates with `tag`'s length.
TSchedaFrancobollo sampleCard(const QString &tag);
// Cards "scheda 1" to "scheda <count>".
QList<TSchedaFrancobollo> sampleCards(int count);
// A JPEG file of a small picture with a gradient, so any re-encoding shows.
QByteArray jpegOf(const QImage &image);
QImage testPicture(int width, int height, QRgb tint);
// The picture as a file of `format` ("PNG", "BMP", ...) would hold it.
QByteArray encodedAs(const QImage &image, const char *format);

// What the window says, word for word.
namespace Says {
extern const QString inserted;
extern const QString saved;
extern const QString emptyCatalog;
extern const QString accessFailure;
} // namespace Says

// A catalog window on the catalog "Italia" of a temporary program folder,
// shown at a size that holds the whole design panel, with every message box
// recorded.
class EditorFixture
{
public:
    explicit EditorFixture(const QString &catalogName = QStringLiteral("Italia"));

    TempProgramFolder folder;
    MessageRecorder messages;
    TfrmArchivio_Euro_01 window;
    QString catalogPath;

    template <class T> T *find(const char *name) const { return window.findChild<T *>(QString::fromLatin1(name)); }
    QWidget *widget(const char *name) const { return find<QWidget>(name); }

    void click(const char *button);
    // The text of a field control (edit or combo edit).
    QString text(const char *field) const;
    void setText(const char *field, const QString &text);
    QString label(const char *name) const;
    // Fills the four fields a save needs.
    void fillRequired(const QString &tag);

    void writeCatalog(const QList<TSchedaFrancobollo> &cards) const;
    QByteArray catalogBytes() const { return readBytes(catalogPath); }
    QString photoPath(int position) const;
    QImage shownPicture() const;
    QImage blankPicture() const;
};
