// Line reading for the games' text data files, and fixed-buffer character
// functions on plain byte strings in caller-owned buffers.
#pragma once

#include <cstdio>

// Size of the buffer the line readers fill (at most 999 characters a line).
inline constexpr int kZvLineBufferSize = 1000;
// How many empty lines the golf game's reader skips in one call before it
// returns the empty line itself.
inline constexpr int kZvGolfEmptyLineLimit = 5;
// Passed as maxEmptyLines: skip any number of empty lines.
inline constexpr int kZvSkipAllEmptyLines = -1;

// Reads the next significant line into buffer (kZvLineBufferSize bytes): lines
// whose first character is "/", "#" or a line feed are skipped. Comment lines
// are skipped without limit; after maxEmptyLines empty lines in one call
// (unless maxEmptyLines is negative) that last empty line is returned as the
// line. A line starting with a blank, or with a carriage return, is accepted.
//
// Returns true when the buffer holds a line read by this call that the reader
// accepted. Returns false at end of file (or on a read error) without
// accepting a line: the buffer then holds the last line that was read (a
// skipped comment line, or the caller's previous contents when no line could
// be read at all), so a caller that ignores the result sees the same buffer
// as before, and one that loops on the result stops. A null file (one that
// failed to open) reads as an empty file.
bool ZvReadSignificantLine(FILE* file, char* buffer, int maxEmptyLines);

// The golf game's reader: gives up after five empty lines in a row.
bool readFrom(FILE* file, char* buffer);
// The liquid game's reader: skips any number of empty lines.
bool readFromLiquid(FILE* file, char* buffer);

// Index of the first line feed or zero byte within the first 1000 bytes; if
// there is none, prints "ZvStringLength Error" and returns 0.
int ZvStringLength(char const* s);

// n >= 1: copies exactly n bytes, adding nothing. n < 1: copies up to the
// first byte 1, line feed or zero and writes a zero byte in its place. A
// source with no terminator in its first 9999 bytes is cut there: dst always
// ends within 10000 bytes.
void ZvStringCopy(char const* src, char* dst, int n);
// As ZvStringCopy, except that with n < 1 line feeds are copied too.
void ZvStringCopyWithLineBreaks(char const* src, char* dst, int n);
// Copies one word. n == 0 (or 10000): up to the first space, tab, line feed
// or zero byte, then a zero byte (dst holds at most 10000 bytes). Otherwise a
// fixed field of n bytes: copies until the first space or the string's end,
// fills the rest of the field with zero bytes (tabs and line feeds are copied
// as they are); a word that fills the whole field is cut to n - 1 bytes so
// the field always ends in a zero byte.
void ZvStringCopyUntilWhitespace(char const* src, char* dst, int n);
// Drops the leading blanks of s by moving s[k] .. s[len - 1] to the front;
// the last k bytes of the len are left as they were.
void ZvStringRemoveWhitespace(char* s, int len);
// n != 0: 1 if the first n bytes are equal (two strings that end together are
// equal there). n == 0: 1 if b begins with a's first word (a ends at a space,
// tab, line feed or zero byte).
int ZvStringCompare(char const* a, char const* b, int n);
// Skips the leading blanks of a and of b, then compares the next n bytes as
// ZvStringCompare does with n != 0.
int ZvStringCompareSkipWhitespace(char const* a, char const* b, int n);
// Copies src[start + i] into dst[i] for i = 0..255 until the byte c: then
// pos = i, dst[i..255] become spaces and the result is 1. Without c the
// result is 0 and pos is unchanged; the copy then ends at the end of the
// string (the rest of dst's 256 bytes zero-filled) or after 256 bytes. dst
// must hold 256 bytes; a found c leaves it without a zero byte.
int ZvStringRemoveCharactersUntil(char* src, char* dst, int start, char c, int& pos);
// Orders two UTF-8 strings: -1 if a sorts before b, 0 if equal, 1 if after
// (a null pointer counts as the empty string). It does not search.
int ZvStringFind(char const* a, char const* b);
