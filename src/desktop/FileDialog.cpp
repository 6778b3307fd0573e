#include "desktop/FileDialog.h"

#include <QFileDialog>

namespace {
FileDialog::Handler &handler()
{
    static FileDialog::Handler h;
    return h;
}
} // namespace

void FileDialog::setHandler(Handler h)
{
    handler() = std::move(h);
}

QString FileDialog::getOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                                    const QString &filter)
{
    if (handler())
        return handler()(Open, caption, filter);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString FileDialog::getSaveFileName(QWidget *parent, const QString &caption, const QString &folder,
                                    const QString &filter)
{
    if (handler())
        return handler()(Save, caption, filter);
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}
