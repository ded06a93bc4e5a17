/*
 * Builds XML text by appending to one buffer. It writes opening and closing tags, stage-numbered
 * tags made by appending the stage number to the tag, and escaped text. Nothing checks nesting, so
 * callers must pair every Open with its Close in order.
 */
#include "core/model/UploadXmlWriter.h"

QString TUploadXmlWriter::EscapeName(QStringView text)
{
    QString result;
    result.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        switch (unit) {
        case u'<':
            result += u"&lt;";
            break;
        case u'>':
            result += u"&gt;";
            break;
        case u'"':
            result += u"&quot;";
            break;
        case u'&':
            result += u"&amp;";
            break;
        default:
            // Each UTF-16 unit of 128 or more becomes a decimal reference: 'ä' (228) becomes
            // "&#228;", and a surrogate pair becomes two references.
            if (unit >= 128) {
                result += u"&#";
                result += QString::number(unit);
                result += u';';
            } else {
                result += c;
            }
        }
    }
    return result;
}

QString TUploadXmlWriter::ValueText(const Variant& value)
{
    switch (value.type()) {
    case Variant::Type::Unassigned:
    case Variant::Type::Null:
        return {};
    case Variant::Type::Integer:
    case Variant::Type::Float:
        // A Float goes through toInt64, so no decimal part is ever written.
        return QString::number(value.toInt64());
    default:
        return value.toString();
    }
}

void TUploadXmlWriter::Open(QStringView tag)
{
    fText += u'<';
    fText += tag;
    fText += u'>';
}

void TUploadXmlWriter::Close(QStringView tag)
{
    fText += u"</";
    fText += tag;
    fText += u'>';
}

void TUploadXmlWriter::Raw(QStringView tag, QStringView text)
{
    Open(tag);
    fText += text;
    Close(tag);
}

void TUploadXmlWriter::OpenStage(QStringView tag, int stage)
{
    fText += u'<';
    fText += tag;
    // The number is appended straight to the tag: "splitTimes" with stage 3 gives <splitTimes3>.
    fText += QString::number(stage);
    fText += u'>';
}

void TUploadXmlWriter::CloseStage(QStringView tag, int stage)
{
    fText += u"</";
    fText += tag;
    fText += QString::number(stage);
    fText += u'>';
}

void TUploadXmlWriter::StageRaw(QStringView tag, int stage, QStringView text)
{
    OpenStage(tag, stage);
    fText += text;
    CloseStage(tag, stage);
}
