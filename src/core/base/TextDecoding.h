#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// Text files that other programs write for us (course-setting exports, entry lists) and the text
// files we write for them (exports) come either as UTF-8 or in a Windows code page. Linux has no
// ANSI code page, so the program stands one in by the interface language: Windows-1250 for the
// Central European languages, Windows-1252 for the others. The tables are the program's own, so
// the result does not depend on how Qt was built (without ICU it knows neither code page).
//
// Reading a file: DecodeTextFile (UTF-8 when the bytes are valid UTF-8, else the code page), then
// SplitTextLines. Writing one in the code page: EncodeAnsiText.

enum class TAnsiCodePage { Windows1250, Windows1252 };

// Windows-1250 for the interface languages 2 (Slovenščina) and 6 (Hrvatski), else Windows-1252.
TAnsiCodePage AnsiCodePageForLanguage(int aInterfaceLanguage);
// The code page of the installed settings' interface language.
TAnsiCodePage CurrentAnsiCodePage();

// Every byte gives one character; the bytes a code page leaves undefined give the C1 control of
// the same value, as Windows does.
QString DecodeAnsiText(QByteArrayView aBytes, TAnsiCodePage aCodePage);
// Characters the code page cannot hold become "?".
QByteArray EncodeAnsiText(QStringView aText, TAnsiCodePage aCodePage);

// The code page that an encoding label (an XML declaration's, case-insensitive) stands for:
// "windows-1250"/"cp1250", "windows-1252"/"cp1252", and "iso-8859-1"/"latin1", which files
// from Windows programs use for Windows-1252 text (the web's rule as well). Nothing for others.
std::optional<TAnsiCodePage> AnsiCodePageForLabel(QByteArrayView aLabel);

// Whether the bytes are well-formed UTF-8 (a byte-order mark included).
bool IsValidUtf8(QByteArrayView aBytes);

// The text after a UTF-8 or UTF-16 byte-order mark, the mark dropped; nothing without a mark.
std::optional<QString> DecodeByByteOrderMark(QByteArrayView aBytes);

// The text of a file: UTF-16 after a UTF-16 byte-order mark; UTF-8 after a UTF-8 byte-order mark
// (the mark dropped) or when the bytes are valid UTF-8 (plain ASCII included); otherwise aCodePage.
QString DecodeTextFile(QByteArrayView aBytes, TAnsiCodePage aCodePage);

// The lines of a text, broken at CR LF, LF or CR. A break at the very end adds no empty line.
QStringList SplitTextLines(QStringView aText);
