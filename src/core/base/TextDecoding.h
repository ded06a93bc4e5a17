#pragma once

#include "core/base/WindowsCodePages.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// Text files that other programs write for us (course-setting exports, entry lists) and the text
// files we write for them (exports) come either as UTF-8 or in a Windows code page
// (WindowsCodePages.h: the system's ANSI code page for reading, SystemAnsiCodePage).
//
// Reading a file: DecodeTextFile (UTF-8 when the bytes are valid UTF-8, else the code page), then
// SplitTextLines. Writing one in the code page: EncodeWindowsCodePage (WindowsCodePages.h).

// The code page that an encoding label (an XML declaration's, case-insensitive) stands for:
// "windows-1251", "cp1251", "x-cp1251" and so on for each page, and "iso-8859-1"/"latin1", which
// files from Windows programs use for Windows-1252 text (the web's rule as well). Nothing for others.
std::optional<TWindowsCodePage> WindowsCodePageForLabel(QByteArrayView aLabel);

// Whether the bytes are well-formed UTF-8 (a byte-order mark included).
bool IsValidUtf8(QByteArrayView aBytes);

// The text after a UTF-8 or UTF-16 byte-order mark, the mark dropped; nothing without a mark.
std::optional<QString> DecodeByByteOrderMark(QByteArrayView aBytes);

// The text of a file: UTF-16 after a UTF-16 byte-order mark; UTF-8 after a UTF-8 byte-order mark
// (the mark dropped) or when the bytes are valid UTF-8 (plain ASCII included); otherwise aCodePage.
QString DecodeTextFile(QByteArrayView aBytes, TWindowsCodePage aCodePage);

// The lines of a text, broken at CR LF, LF or CR. A break at the very end adds no empty line.
QStringList SplitTextLines(QStringView aText);
