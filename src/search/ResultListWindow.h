#pragma once

#include <QDialog>
#include <QString>

class QAbstractButton;
class QLineEdit;
class QListView;
class ResultList;
class TfrmArchivio_Euro_01;

// What the search and want-list windows share: a fixed-size modal window
// over the catalog window, its show and close handlers, and the find row
// above the list of result lines.
class ResultListWindow : public QDialog
{
    Q_OBJECT

public:
    // Closing by any way empties the list first.
    void done(int result) override;

protected:
    explicit ResultListWindow(TfrmArchivio_Euro_01 *catalogWindow);

    // Once the form is set up: the window keeps its size, labels fit their
    // text, and the list, "Trova" and its edit start working. `lastFindText`
    // belongs to the window kind.
    void setUpResultList(QListView *list, QLineEdit *txtTrova, QAbstractButton *btnTrova, QString *lastFindText);

    virtual void FormShow() = 0;
    virtual void FormClose();
    virtual void lstRecordsDblClick() = 0;

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    TfrmArchivio_Euro_01 *catalogWindow() const { return m_catalogWindow; }
    ResultList *list() const { return m_list; }
    // Loads the selected line's card into the catalog window, then closes.
    void openSelectedCard(bool allowed);

private:
    void btnTrovaClick();
    void txtTrovaKeyDown();

    TfrmArchivio_Euro_01 *m_catalogWindow;
    ResultList *m_list = nullptr;
    QLineEdit *m_txtTrova = nullptr;
    QAbstractButton *m_btnTrova = nullptr;
};
