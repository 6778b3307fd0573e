#include "desktop/FontWarmUp.h"

#ifdef VELBANO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontWarmUp::FontWarmUp()
{
#ifdef VELBANO_HAVE_FONTCONFIG
    // The toolkit asks for the same configuration when it first needs a font;
    // fontconfig makes it once, whichever thread asks first.
    m_thread = std::thread([] { FcInit(); });
#endif
}

FontWarmUp::~FontWarmUp()
{
    finish();
}

void FontWarmUp::finish()
{
    if (m_thread.joinable())
        m_thread.join();
}
