/* FreeXL includes this beside iconv.h on Windows and never calls it. */
#ifndef VELBANO_LOCALCHARSET_H
#define VELBANO_LOCALCHARSET_H

const char *locale_charset(void);

#endif
