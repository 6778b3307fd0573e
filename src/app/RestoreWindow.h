#pragma once

#include "storage/Backup.h"

#include <QDialog>

#include <memory>

namespace Ui {
class RestoreWindow;
}

// What a backup holds, shown before it is restored: when it was made, its
// catalogs with their cards and dates, how many photos and attachments.
// "Ripristina" (the button Enter presses when the window opens) accepts,
// "Annulla" or Esc rejects; the restore itself is the caller's.
class RestoreWindow : public QDialog
{
    Q_OBJECT

public:
    RestoreWindow(QWidget *opener, const BackupContents &contents, const QString &backupFile);
    ~RestoreWindow() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // True when a catalog of the backup is in use in another copy.
    bool fillCatalogs(const BackupContents &contents);
    void updateHint(QWidget *under);

    std::unique_ptr<Ui::RestoreWindow> ui;
};
