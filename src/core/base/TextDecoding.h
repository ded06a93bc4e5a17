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

// A line of a text file whose bytes did not decode to text.
struct TUndecodedLine
{
    // Bytes after a UTF-8 byte-order mark that are not UTF-8; otherwise bytes of a file that is not
    // UTF-8 that the code page leaves undefined (any above ASCII where the C library lacks the page:
    // WindowsCodePageAvailable).
    bool AfterUtf8Mark = false;
    int Line = 0; // from 1
};

// Of a file's bytes and its lines (DecodeTextFile, SplitTextLines): the first line that holds bytes
// that are not text, which decoding turned into replacement characters or, for a byte that a
// one-byte code page leaves undefined, into a C1 control. Nothing for a file that is valid UTF-8 or
// has a UTF-16 byte-order mark. A file that is UTF-8 but for a few bytes cannot be told from text in
// the code page: it is read in the code page and found here only where one of its bytes is undefined
// there.
std::optional<TUndecodedLine> FirstUndecodedLine(QByteArrayView aBytes, const QStringList& aLines);
