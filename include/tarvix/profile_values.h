/* Typed values of private-profile (INI) keys, read through the profile
 * functions with their Windows rules. */
#ifndef TARVIX_PROFILE_VALUES_H
#define TARVIX_PROFILE_VALUES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The leading decimal digits of the value (after white space) as an
 * unsigned number, saturating at 4294967295; 0 when there are none. The
 * default when the key is absent or empty. Reads at most 15 characters. */
uint32_t GetPrivateProfileDword(const char* section, const char* key, uint32_t fallback, const char* file);

/* The hexadecimal digits after the value's first two characters (its 0x),
 * as a 16-bit number; the default when the key is absent or has no digits
 * there. Reads at most 7 characters. */
uint16_t GetPrivateProfileHexWord(const char* section, const char* key, uint16_t fallback, const char* file);

/* Splits the value (at most 127 characters; the default when the key is
 * absent) at commas into count fields. After count come count pairs of an
 * unsigned int size and a char* buffer of that size: each buffer receives
 * at most size - 1 characters of its field and a NUL. A field's leading
 * blanks and tabs are skipped; a field in double quotes is taken without
 * them (and the rest up to the next comma is ignored). Missing fields come
 * out empty. Returns the length of the value. */
uint32_t GetPrivateProfileStrings(const char* section, const char* key, const char* fallback, const char* file,
                                  int count, ...);

#ifdef __cplusplus
}
#endif

#endif
