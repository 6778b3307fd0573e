#pragma once

#include <QString>

#include <functional>

class QWidget;

// The export window over the catalog window, and the collection's overview
// over the export window when its button asks for it. Both are fresh windows
// shown modally and destroyed once closed; they read the open catalog and
// write nothing back.
namespace ExportWindows {

// A card chosen in the overview: it closes the overview and the export
// window, and the catalog window shows it. Position 0 when none was chosen.
struct Chosen
{
    qint64 position = 0;
    QString line;
};

// `help` hears which window's help button was clicked: the export window's
// (`overview` false) or the overview's.
using Help = std::function<void(QWidget *window, bool overview)>;

Chosen run(QWidget *catalogWindow, const QString &catalogFile, const QString &catalogName, const Help &help);

} // namespace ExportWindows
