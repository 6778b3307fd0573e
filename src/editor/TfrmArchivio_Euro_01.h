#pragma once

#include <QWidget>

#include <memory>

class TSchedaFrancobollo;

namespace Ui {
class TfrmArchivio_Euro_01;
}

// The catalog window: one card of the open catalog at a time. It keeps the
// whole state of the work in its controls; other windows read the open
// catalog and the card from here and write a found card back through
// loadRecord().
class TfrmArchivio_Euro_01 : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmArchivio_Euro_01(QWidget *parent = nullptr);
    ~TfrmArchivio_Euro_01() override;

    // Hand-over from the open-catalog window: lblFile and lblNome.
    void setCatalog(const QString &filePath, const QString &name);
    QString catalogFile() const; // trimmed lblFile
    QString catalogName() const; // trimmed lblNome
    QString position() const;    // trimmed lblPosizione, empty for a new card

    // Fills the 25 field controls, the want-list box, the attachment labels
    // and lblPosizione from a card, then loads its photo.
    void loadRecord(const TSchedaFrancobollo &card, qint64 position);
    // The card on screen as a record (trimmed, Windows-1252, cut to size).
    void readCard(TSchedaFrancobollo &card) const;
    // Empty card, no position, blank picture, focus in the description.
    void clearCard();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void cmdEsciClick();

    std::unique_ptr<Ui::TfrmArchivio_Euro_01> ui;
};
