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

    enum Kind { Open, Save };
    using Handler = std::function<QString(Kind, const QString &caption, const QString &filter)>;
    static void setHandler(Handler handler);
};
