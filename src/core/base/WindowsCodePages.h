#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <array>

// The Windows 8-bit code pages that the programs we hand files to read. Linux has no such system
// page, so the program stands one in by the interface language: Windows-1250 for the Central
// European languages, Windows-1252 for the others. The tables are our own, so the result does not
// depend on how Qt was built.

enum class TWindowsCodePage { Windows1250, Windows1252 };

// Windows-1250 for the interface languages 2 (Slovenščina) and 6 (Hrvatski), else Windows-1252.
TWindowsCodePage WindowsCodePageForLanguage(int aInterfaceLanguage);
// The code page of the installed settings' interface language.
TWindowsCodePage CurrentWindowsCodePage();
// "Windows-1250", "Windows-1252".
QString WindowsCodePageName(TWindowsCodePage aCodePage);

// The characters of the bytes 0x80..0xFF (element 0 is 0x80). Bytes the page leaves undefined
// stand for the C1 control of the same value, as Windows has it. Below 0x80 every page is ASCII.
const std::array<char16_t, 128>& WindowsCodePageTable(TWindowsCodePage aCodePage);

// Appends aText in the code page to aBytes and returns how many characters had to be replaced: a
// letter the page lacks is written as its base letter when its canonical decomposition (NFD) starts
// with one the page has ("ř" as "r" in Windows-1252), anything else as "?" (a character outside
// the Basic Multilingual Plane counts once).
int EncodeWindowsCodePage(QStringView aText, TWindowsCodePage aCodePage, QByteArray& aBytes);

// aText in the code page, replaced characters as above.
QByteArray EncodeWindowsCodePage(QStringView aText, TWindowsCodePage aCodePage);
