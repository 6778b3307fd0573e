#include "editor/TfrmSlideshow_Euro_01.h"

#include "ui_TfrmSlideshow_Euro_01.h"

#include "desktop/MessageBox.h"
#include "desktop/SvgPicture.h"
#include "desktop/WindowFrame.h"
#include "editor/SlideShowStep.h"
#include "storage/CardPhoto.h"
#include "storage/CatalogFile.h"
#include "storage/CatalogTexts.h"
#include "storage/PhotoStore.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/Text.h"

#include <QFutureWatcher>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kAccessFailure = CatalogTexts::accessFailure();
const QString kEmptyCatalog = CatalogTexts::emptyCatalog();

constexpr int kInterval = 6000;

QImage blankPicture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    SvgPicture::render(painter, QStringLiteral(":/slideshow/bianco.svg"));
    return image;
}

// The photo at `path` fitted into `area`, a small one enlarged; null when
// it cannot be shown. A camera's photo is decoded straight at about the
// area's size, never whole.
QImage fittedPhoto(const QString &path, const QSize &area)
{
    const std::optional<CardPhoto> file = CardPhoto::fromFile(path, PhotoStore::folder());
    if (!file)
        return QImage();
    const QImage photo = file->scaledToFit(area);
    if (photo.isNull())
        return photo;
    const QSize fitted = photo.size().scaled(area, Qt::KeepAspectRatio);
    return fitted == photo.size() ? photo : photo.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// What a screen reader hears of a photo: the card it belongs to.
QString photoCaption(qint64 position, const TSchedaFrancobollo &card)
{
    const QString description = card.text(TSchedaFrancobollo::Descrizione);
    const QString caption = QStringLiteral("Scheda %1").arg(position);
    return description.isEmpty() ? caption : caption + QStringLiteral(": ") + description;
}

} // namespace

TfrmSlideshow_Euro_01::TfrmSlideshow_Euro_01(QWidget *catalogWindow, const QString &catalogFile,
                                             const QString &catalogName)
    : QDialog(catalogWindow)
    , ui(std::make_unique<Ui::TfrmSlideshow_Euro_01>())
    , m_timer(new QTimer(this))
    , m_catalogFile(Text::trimmed(catalogFile))
    , m_catalogName(Text::trimmed(catalogName))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    WindowFrame::makeMaximised(this);
    ui->imgBianco->setPixmap(QPixmap::fromImage(blankPicture(ui->imgBianco->size())));

    m_timer->setObjectName(QStringLiteral("Timer"));
    m_timer->setInterval(kInterval);
    connect(m_timer, &QTimer::timeout, this, &TfrmSlideshow_Euro_01::TimerTimer);
    connect(ui->cmdAvanti, &QAbstractButton::clicked, this, &TfrmSlideshow_Euro_01::cmdAvantiClick);
    ui->imgFoto->installEventFilter(this);
    ui->panContainer->installEventFilter(this);
}

TfrmSlideshow_Euro_01::~TfrmSlideshow_Euro_01() = default;

void TfrmSlideshow_Euro_01::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmSlideshow_Euro_01::FormShow()
{
    WindowFrame::fillWithPhotoArea(ui->panContainer, ui->imgFoto);
    showBlankPicture();
    m_timer->start();
}

void TfrmSlideshow_Euro_01::done(int result)
{
    m_timer->stop();
    QDialog::done(result);
}

void TfrmSlideshow_Euro_01::TimerTimer()
{
    ui->cmdAvanti->click();
}

void TfrmSlideshow_Euro_01::cmdAvantiClick()
{
    // A box of an earlier step is still open: this step is dropped, so boxes
    // never pile up while the timer runs on.
    if (m_boxOpen)
        return;
    CatalogFile file(m_catalogFile);
    if (!file.open(CatalogFile::Mode::Read)) {
        showMessage(&MessageBox::error, kAccessFailure);
        return;
    }
    if (Text::trimmed(ui->lblPosizione->text()).isEmpty())
        ui->lblPosizione->setText(QStringLiteral("0"));
    m_position = Text::trimmed(ui->lblPosizione->text()).toLongLong();

    const SlideShow::Step step = SlideShow::next(m_position, file.count());
    switch (step.kind) {
    case SlideShow::Step::EmptyCatalog:
        ui->lblPosizione->clear();
        file.close();
        m_timer->stop();
        showMessage(&MessageBox::information, kEmptyCatalog);
        close();
        return;
    case SlideShow::Step::Show: {
        TSchedaFrancobollo card;
        const bool read = file.read(step.position, card);
        file.close();
        if (!read) {
            showMessage(&MessageBox::error, kAccessFailure);
            return;
        }
        m_position = step.position;
        m_photoCaption = photoCaption(m_position, card);
        ui->lblPosizione->setText(QString::number(m_position));
        subApriFoto();
        return;
    }
    case SlideShow::Step::Rewind:
        m_position = 0;
        ui->lblPosizione->setText(QStringLiteral("0"));
        file.close();
        return;
    }
}

void TfrmSlideshow_Euro_01::showMessage(void (*box)(QWidget *, const QString &), const QString &text)
{
    const QScopedValueRollback<bool> open(m_boxOpen, true);
    box(this, text);
}

// The photo is read and decoded on the picture reader's thread, so a large
// or slow file never holds up the window; the photo on screen stays until
// the new one is ready. A step that comes before the photo of the step
// before it is ready makes that photo stale: it is dropped.
void TfrmSlideshow_Euro_01::subApriFoto()
{
    const quint64 step = ++*m_photoStep;
    if (!PhotoStore::ensureFolder()) {
        showBlankPicture();
        return;
    }
    const QString path = PhotoStore::filePath(m_catalogName, ui->lblPosizione->text());
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, step] {
        watcher->deleteLater();
        if (step != *m_photoStep)
            return;
        m_loading = false;
        const QImage photo = watcher->result();
        if (photo.isNull())
            showBlankPicture();
        else
            showPicture(QPixmap::fromImage(photo));
    });
    m_loading = true;
    watcher->setFuture(
        QtConcurrent::run(&PictureReader::pool(), [path, area = ui->imgFoto->size(), step, latest = m_photoStep] {
            if (step != *latest)
                return QImage();
            return fittedPhoto(path, area);
        }));
}

void TfrmSlideshow_Euro_01::showBlankPicture()
{
    ++*m_photoStep;
    m_loading = false;
    // Drawn afresh at the size it is shown, so it stays sharp on any screen.
    const QSize fitted = ui->imgBianco->size().scaled(ui->imgFoto->size(), Qt::KeepAspectRatio);
    showPicture(QPixmap::fromImage(blankPicture(fitted)));
}

void TfrmSlideshow_Euro_01::showPicture(const QPixmap &picture)
{
    ui->imgFoto->setPixmap(picture);
    ui->imgFoto->setAccessibleDescription(m_photoCaption);
}

bool TfrmSlideshow_Euro_01::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == ui->imgFoto) {
            imgFotoClick();
            return true;
        }
        if (watched == ui->panContainer) {
            panContainerClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSlideshow_Euro_01::imgFotoClick()
{
    close();
}

void TfrmSlideshow_Euro_01::panContainerClick()
{
    close();
}
