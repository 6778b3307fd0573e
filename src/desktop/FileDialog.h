#pragma once

#include <QString>

#include <functional>

class QWidget;

// Open and save dialogs. Tests install a handler that answers instead of the
// user (an empty text stands for Cancel).
class FileDialog
{
public:
    static QString getOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                                   const QString &filter);
    static QString getSaveFileName(QWidget *parent, const QString &caption, const QString &folder,
                                   const QString &filter);
    // A save dialog that starts on `fileName`, gives a name typed without an
    // extension `defaultSuffix`, and asks (a Yes/No question of the program)
    // before replacing an existing file; No goes back to the dialog.
    static QString getSaveFileName(QWidget *parent, const QString &caption, const QString &filter,
                                   const QString &fileName, const QString &defaultSuffix);

    // A folder: the folder the user picked, or an empty text for Cancel.
    static QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &folder);

    enum Kind { Open, Save, Folder };
    using Handler = std::function<QString(Kind, const QString &caption, const QString &filter)>;
    static void setHandler(Handler handler);
};
