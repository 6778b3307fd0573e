#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmCreaCatalogo;
}

// Makes a new, empty catalog file in the program folder from the name the
// user types. Closing it always returns to the launcher.
class TfrmCreaCatalogo : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmCreaCatalogo(QWidget *parent = nullptr);
    ~TfrmCreaCatalogo() override;

signals:
    // The window is done; the launcher takes over.
    void closed();
    // The help picture was clicked: the flow shows this window's help topic.
    void helpRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    bool txtFileKeyDown(const QString &typed);
    void btnApplicaClick();
    void btnAnnullaClick();

    std::unique_ptr<Ui::TfrmCreaCatalogo> ui;
};
