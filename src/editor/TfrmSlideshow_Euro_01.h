#pragma once

#include <QDialog>
#include <QString>

#include <atomic>
#include <memory>

class QImage;
class QPixmap;
class QTimer;

namespace Ui {
class TfrmSlideshow_Euro_01;
}

// The slide show: the photos of the open catalog's cards in file order, one
// every six seconds, full screen, from the blank picture to the last card and
// round again, until a click on the photo or around it.
class TfrmSlideshow_Euro_01 : public QDialog
{
    Q_OBJECT

public:
    // The open catalog's file and name, as the catalog window's lblFile and
    // lblNome hold them.
    TfrmSlideshow_Euro_01(QWidget *catalogWindow, const QString &catalogFile, const QString &catalogName);
    ~TfrmSlideshow_Euro_01() override;

    void done(int result) override;

    // True while the photo of the last step is being read and decoded.
    bool isLoadingPhoto() const { return m_loading; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void TimerTimer();
    void cmdAvantiClick();
    void subApriFoto();
    void imgFotoClick();
    void panContainerClick();

    void showBlankPicture();
    void showPicture(const QPixmap &picture);
    // Shows a box; ticks that fall due meanwhile are dropped.
    void showMessage(void (*box)(QWidget *, const QString &), const QString &text);

    std::unique_ptr<Ui::TfrmSlideshow_Euro_01> ui;
    QTimer *m_timer;
    QString m_catalogFile;
    QString m_catalogName;
    qint64 m_position = 0; // equals lblPosizione after each step
    bool m_boxOpen = false;
    // Counts photo loads; a load still under way gives up once it moves on.
    std::shared_ptr<std::atomic<quint64>> m_photoStep = std::make_shared<std::atomic<quint64>>(0);
    bool m_loading = false;
    // The card of the photo on screen, as a screen reader names it.
    QString m_photoCaption;
};
