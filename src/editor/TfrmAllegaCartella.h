#pragma once

#include <QDialog>
#include <QStringList>

#include <array>
#include <memory>

class QAbstractButton;
class QLineEdit;

namespace Ui {
class TfrmAllegaCartella;
}

// The card's three attachment slots. Choosing a file copies it at once into
// the attachment folder and puts its bare name in the slot; "Applica e
// chiudi" hands the names and descriptions back to the opener, which keeps
// them until the card is saved.
class TfrmAllegaCartella : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAllegaCartella(QWidget *catalogWindow);
    ~TfrmAllegaCartella() override;

    // The opener's tag into lblMemory: texts go back only to the catalog window.
    void setCallerTag(const QString &tag);
    // Six texts in the order name 1, description 1, name 2, description 2,
    // name 3, description 3; each is trimmed.
    void setAttachments(const QStringList &texts);

signals:
    // The six trimmed texts, in the order setAttachments() takes them.
    void applied(const QStringList &texts);

private:
    struct Slot
    {
        QLineEdit *file;
        QLineEdit *desc;
        QAbstractButton *sfoglia;
        QAbstractButton *apri;
        QAbstractButton *cancella;
    };

    void btnSfogliaClick(const Slot &slot);
    void btnApriClick(const Slot &slot);
    void imgCancellaClick(const Slot &slot);
    void txtFileChange(const Slot &slot);
    void btnApplicaClick();
    void btnAnnullaClick();

    std::unique_ptr<Ui::TfrmAllegaCartella> ui;
    std::array<Slot, 3> m_slots {};
};
