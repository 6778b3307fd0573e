#pragma once

#include <QWidget>

#include <memory>

class QListWidgetItem;

namespace Ui {
class TfrmApriCatalogo;
}

// Lists the catalog files of the program folder, deletes one on request and
// opens one by handing its path and name to the catalog window.
class TfrmApriCatalogo : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmApriCatalogo(QWidget *parent = nullptr);
    ~TfrmApriCatalogo() override;

signals:
    // Closed without a choice: the launcher takes over.
    void closed();
    // Closed by "Apri archivio": the catalog window takes over with this
    // catalog file and its name.
    void catalogChosen(const QString &filePath, const QString &name);
    // The help picture was clicked: the flow shows this window's help topic.
    void helpRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void FormClose();
    void fillList();
    void setUpChoosing();
    QListWidgetItem *selectedEntry() const;
    const QListWidgetItem *chosenEntry(const QString &noSelection);
    void btnApriClick();
    void btnAnnullaClick();
    void btnEliminaClick();

    std::unique_ptr<Ui::TfrmApriCatalogo> ui;
};
