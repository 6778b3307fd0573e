/*
 * A widget whose contents all come from its Designer form, held through a unique_ptr to a class
 * only declared here.
 */
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmCreaCatalogo;
}

class TfrmCreaCatalogo : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmCreaCatalogo(QWidget *parent = nullptr);
    ~TfrmCreaCatalogo() override;

private:
    std::unique_ptr<Ui::TfrmCreaCatalogo> ui;
};
