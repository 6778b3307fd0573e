#include "app/Startup.h"

#include "desktop/Formats.h"

// The pictures live in the static library; naming their initialisers keeps
// the linker from dropping them. Outside any namespace, as Qt requires.
static void initPictures()
{
    Q_INIT_RESOURCE(shell);
    Q_INIT_RESOURCE(storage);
    Q_INIT_RESOURCE(help);
    Q_INIT_RESOURCE(editor);
    Q_INIT_RESOURCE(search);
    Q_INIT_RESOURCE(export);
    Q_INIT_RESOURCE(overview);
    Q_INIT_RESOURCE(slideshow);
}

void Startup::prepare()
{
    initPictures();
    Formats::applyProcessWide();
}
