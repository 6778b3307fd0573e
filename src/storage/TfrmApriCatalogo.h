/*
 * A widget whose contents all come from its Designer form, held through a unique_ptr to a class
 * only declared here.
 */
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmApriCatalogo;
}

class TfrmApriCatalogo : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmApriCatalogo(QWidget *parent = nullptr);
    ~TfrmApriCatalogo() override;

private:
    std::unique_ptr<Ui::TfrmApriCatalogo> ui;
};
