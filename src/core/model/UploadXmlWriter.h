#pragma once

#include "core/base/Variant.h"

#include <QString>
#include <QStringView>

// Writes the upload document of the online entry service: one text, no declaration, no white
// space between elements. The service reads only ASCII: every UTF-16 unit of 128 or more goes out
// as a numeric character reference (a character outside the basic plane as two of them).
class TUploadXmlWriter
{
public:
    // Escapes a name: < > " & become entities, units of 128 or more "&#<unit>;". The apostrophe
    // and every other ASCII character stay as they are.
    static QString EscapeName(QStringView text);
    // The text of a value: an integer in decimal, nothing for Null or unassigned. Floats are
    // rounded as the program rounds; text is passed through (callers escape it when needed).
    static QString ValueText(const Variant& value);

    void Open(QStringView tag);
    void Close(QStringView tag);
    // <tag>text</tag>, text written as given.
    void Raw(QStringView tag, QStringView text);
    void Escaped(QStringView tag, QStringView text) { Raw(tag, EscapeName(text)); }
    void Value(QStringView tag, const Variant& value) { Raw(tag, ValueText(value)); }
    void Int(QStringView tag, qint64 value) { Raw(tag, QString::number(value)); }

    // Stage-numbered forms: the tag carries the stage number ("startTime" 2 -> <startTime2>).
    void OpenStage(QStringView tag, int stage);
    void CloseStage(QStringView tag, int stage);
    void StageRaw(QStringView tag, int stage, QStringView text);
    void StageValue(QStringView tag, int stage, const Variant& value)
    {
        StageRaw(tag, stage, ValueText(value));
    }

    const QString& Text() const { return fText; }
    QString TakeText() { return std::move(fText); }

private:
    QString fText;
};
