#pragma once

#include <functional>

class QPrinter;
class QWidget;

// The desktop's print dialog and print preview. Both paint through one
// routine that draws every page on the printer it is given, so the preview,
// the paper and a PDF file show the same pages.
//
// Tests install a handler that paints without any dialog (to a PDF file or a
// recording printer) or cancels.
class PrintDialogs
{
public:
    using Paint = std::function<void(QPrinter *)>;

    // Shows the print dialog for `printer`; once the user confirms, paints on
    // it. False, and nothing painted, when the user cancels.
    static bool print(QWidget *parent, QPrinter &printer, const Paint &paint);

    // Shows the pages in a modal, maximised preview at 100 %, whose only
    // commands are print, zoom, full screen and close; returns once it is
    // closed. Printing from there goes through the print dialog.
    static void preview(QWidget *parent, QPrinter &printer, const Paint &paint);

    enum Kind { Print, Preview };
    // Answers instead of the dialog; for Print, the result stands for the
    // user's confirmation.
    using Handler = std::function<bool(Kind, QPrinter &printer, const Paint &paint)>;
    static void setHandler(Handler handler);
};
