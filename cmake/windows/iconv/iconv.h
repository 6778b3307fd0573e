/* The part of iconv FreeXL uses, over Windows' own code pages (iconv.c):
 * conversions from a single-byte or double-byte code page, or from UTF-16LE,
 * to UTF-8. Used only to cross-build FreeXL for Windows (scripts/windows-libs),
 * where Debian has no iconv for MinGW. */
#ifndef VELBANO_ICONV_H
#define VELBANO_ICONV_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void *iconv_t;

iconv_t iconv_open(const char *tocode, const char *fromcode);
size_t iconv(iconv_t cd, char **inbuf, size_t *inbytesleft, char **outbuf, size_t *outbytesleft);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#endif
