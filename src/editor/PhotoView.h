#pragma once

#include "storage/CardPhoto.h"

#include <QWidget>

// Shows a card picture scaled to fit, proportions kept, centred.
class PhotoView : public QWidget
{
    Q_OBJECT

public:
    explicit PhotoView(QWidget *parent = nullptr);

    const CardPhoto &photo() const { return m_photo; }
    void setPhoto(const CardPhoto &photo);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CardPhoto m_photo;
};
