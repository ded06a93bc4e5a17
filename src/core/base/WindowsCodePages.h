#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <optional>

// The Windows ANSI code pages: what programs that are not Unicode, on the machines our files come
// from and go to, read and write. Linux has no such system page; the program takes the one Windows
// would use for the user's locale. The conversions are the C library's (iconv), not tables of our
// own.

enum class TWindowsCodePage {
    Windows874, // Thai
    Windows932, // Japanese
    Windows936, // Simplified Chinese
    Windows949, // Korean
    Windows950, // Traditional Chinese
    Windows1250, // Central European
    Windows1251, // Cyrillic
    Windows1252, // Western
    Windows1253, // Greek
    Windows1254, // Turkish
    Windows1255, // Hebrew
    Windows1256, // Arabic
    Windows1257, // Baltic
    Windows1258, // Vietnamese
};

// 874, 932, ..., 1258.
int WindowsCodePageNumber(TWindowsCodePage aCodePage);
// "Windows-1250", "Windows-932", ...
QString WindowsCodePageName(TWindowsCodePage aCodePage);

// Windows-1250 for the interface languages 2 (Slovenščina) and 6 (Hrvatski), else Windows-1252.
TWindowsCodePage WindowsCodePageForLanguage(int aInterfaceLanguage);
// The code page of the installed settings' interface language. The exports write in it: the
// programs that read them have always been given Windows-1250 or Windows-1252 by this rule.
TWindowsCodePage CurrentWindowsCodePage();

// The ANSI code page Windows gives a locale (its language, script and territory): Windows-1251 for
// Russian, Bulgarian, Serbian Cyrillic, ..., Windows-1250 for Central Europe, Windows-1252 for the
// Western languages and every language Windows gives no other page. Nothing for the C locale,
// which names no language.
std::optional<TWindowsCodePage> AnsiCodePageForLocale(const QLocale& aLocale);
// The locale of the characters a process runs in, from a locale name as the environment gives it
// ("ru_RU.CP1251", "sr_RS@latin", "C.UTF-8"); the C locale for an empty name, "C" and "POSIX".
QLocale LocaleFromName(const QString& aName);
// The locale of the environment's character handling: LC_ALL, else LC_CTYPE, else LANG, as the C
// library takes it. Read anew on each call.
QLocale CharacterLocale();
// The system's ANSI code page: the character locale's, or where that names no language (C, POSIX)
// the interface language's (CurrentWindowsCodePage). Text files that other programs write for us
// are read in it.
TWindowsCodePage SystemAnsiCodePage();

// Whether the C library converts from the page. Every supported system's has all of them; a system
// without one cannot read text in it, and a reader says that rather than blame the file.
bool WindowsCodePageAvailable(TWindowsCodePage aCodePage);

// Every byte sequence gives its characters. A byte the page leaves undefined gives, in a one-byte
// page, the C1 control of the same value (0x80..0x9F) as Windows has it, otherwise U+FFFD; so does
// a byte that does not begin a character in a two-byte page (932, 936, 949, 950). Where the C
// library lacks the page (WindowsCodePageAvailable), every byte above ASCII gives U+FFFD.
QString DecodeWindowsCodePage(QByteArrayView aBytes, TWindowsCodePage aCodePage);

// Appends aText in the code page to aBytes and returns how many characters had to be replaced: a
// letter the page lacks is written as its base letter when its canonical decomposition (NFD) starts
// with one the page has ("ř" as "r" in Windows-1252), anything else as "?" (a character outside
// the Basic Multilingual Plane counts once). A C1 control is written as its byte where the page
// leaves that byte undefined, so decoding and encoding give the bytes back.
int EncodeWindowsCodePage(QStringView aText, TWindowsCodePage aCodePage, QByteArray& aBytes);

// aText in the code page, replaced characters as above.
QByteArray EncodeWindowsCodePage(QStringView aText, TWindowsCodePage aCodePage);
