#pragma once

#include <QDialog>

#include <memory>

class CardPhoto;

namespace Ui {
class TfrmZoom;
}

// The card's photo enlarged to fill the screen; a click on it or around it
// closes the window. Created for each zoom and destroyed after.
class TfrmZoom : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZoom(QWidget *catalogWindow);
    ~TfrmZoom() override;

    // A copy of the catalog window's picture; decoded at the size shown.
    void setPhoto(const CardPhoto &photo);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void imgFotoClick();
    void panContainerClick();

    std::unique_ptr<Ui::TfrmZoom> ui;
};
