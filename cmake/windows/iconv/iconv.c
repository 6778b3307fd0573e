/* iconv_open, iconv and iconv_close as FreeXL calls them, over
 * MultiByteToWideChar and WideCharToMultiByte. FreeXL converts each string
 * whole in one call, into a buffer four times as long as the input, so a
 * call converts all of its input or fails with EILSEQ (a byte the code page
 * does not hold) or E2BIG (no room); it never leaves a partial character. */
#include "iconv.h"
#include "localcharset.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#define VELBANO_UTF16LE 1200u

struct velbano_converter
{
    unsigned int codePage;
};

static int same_name(const char *a, const char *b)
{
    return _stricmp(a, b) == 0;
}

/* The Windows code page for an iconv name: "CP1252", "ASCII", "UTF-16LE",
 * "MacRoman"; 0 for a name it does not know. */
static unsigned int code_page(const char *name)
{
    if (same_name(name, "UTF-16LE"))
        return VELBANO_UTF16LE;
    if (same_name(name, "UTF-8"))
        return CP_UTF8;
    if (same_name(name, "ASCII"))
        return 20127u;
    if (same_name(name, "MacRoman"))
        return 10000u;
    if ((name[0] == 'C' || name[0] == 'c') && (name[1] == 'P' || name[1] == 'p') && name[2] != '\0') {
        char *end = NULL;
        const unsigned long number = strtoul(name + 2, &end, 10);
        if (*end == '\0' && number > 0 && number < 65536)
            return (unsigned int)number;
    }
    return 0;
}

iconv_t iconv_open(const char *tocode, const char *fromcode)
{
    const unsigned int from = code_page(fromcode);
    struct velbano_converter *converter;
    if (code_page(tocode) != CP_UTF8 || from == 0
        || (from != VELBANO_UTF16LE && from != CP_UTF8 && !IsValidCodePage(from))) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    converter = malloc(sizeof *converter);
    if (converter == NULL) {
        errno = ENOMEM;
        return (iconv_t)-1;
    }
    converter->codePage = from;
    return converter;
}

size_t iconv(iconv_t cd, char **inbuf, size_t *inbytesleft, char **outbuf, size_t *outbytesleft)
{
    const struct velbano_converter *converter = cd;
    const int length = (int)*inbytesleft;
    wchar_t *wide;
    int wideLength, written;
    if (inbuf == NULL || *inbuf == NULL || *inbytesleft == 0)
        return 0;
    if (*inbytesleft > 0x3FFFFFFF) {
        errno = E2BIG;
        return (size_t)-1;
    }
    if (converter->codePage == VELBANO_UTF16LE) {
        if (length % 2 != 0) {
            errno = EINVAL;
            return (size_t)-1;
        }
        wideLength = length / 2;
        wide = malloc(sizeof(wchar_t) * (size_t)wideLength);
        if (wide != NULL)
            memcpy(wide, *inbuf, (size_t)length);
    } else {
        wideLength = MultiByteToWideChar(converter->codePage, MB_ERR_INVALID_CHARS, *inbuf, length, NULL, 0);
        if (wideLength <= 0) {
            errno = EILSEQ;
            return (size_t)-1;
        }
        wide = malloc(sizeof(wchar_t) * (size_t)wideLength);
        if (wide != NULL
            && MultiByteToWideChar(converter->codePage, MB_ERR_INVALID_CHARS, *inbuf, length, wide, wideLength)
                != wideLength) {
            free(wide);
            errno = EILSEQ;
            return (size_t)-1;
        }
    }
    if (wide == NULL) {
        errno = ENOMEM;
        return (size_t)-1;
    }
    written = WideCharToMultiByte(CP_UTF8, 0, wide, wideLength, *outbuf,
                                  *outbytesleft > 0x7FFFFFFF ? 0x7FFFFFFF : (int)*outbytesleft, NULL, NULL);
    free(wide);
    if (written <= 0) {
        errno = GetLastError() == ERROR_INSUFFICIENT_BUFFER ? E2BIG : EILSEQ;
        return (size_t)-1;
    }
    *inbuf += *inbytesleft;
    *inbytesleft = 0;
    *outbuf += written;
    *outbytesleft -= (size_t)written;
    return 0;
}

int iconv_close(iconv_t cd)
{
    free(cd);
    return 0;
}

const char *locale_charset(void)
{
    return "UTF-8";
}
