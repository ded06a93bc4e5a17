#include "entries/IofXmlCourseReader.h"

#include "core/base/Translations.h"
#include "core/db/DBSchema.h"

#include <QStringDecoder>
#include <algorithm>
#include <pugixml.hpp>
#include <string_view>

namespace {

// The encoding label of the XML declaration at the start of aBytes; empty when there is none.
QByteArray DeclaredEncoding(const QByteArray& aBytes)
{
    if (!aBytes.startsWith("<?xml"))
        return {};
    const qsizetype end = aBytes.indexOf("?>");
    if (end < 0)
        return {};
    const QByteArray declaration = aBytes.left(end);
    const qsizetype name = declaration.indexOf("encoding");
    if (name < 0)
        return {};
    qsizetype i = name + 8;
    while (
        i < declaration.size() && (declaration[i] == ' ' || declaration[i] == '=' || declaration[i] == '\t'))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    const char quote = declaration[i];
    const qsizetype close = declaration.indexOf(quote, i + 1);
    if (close < 0)
        return {};
    return declaration.mid(i + 1, close - i - 1).trimmed();
}

// The line (from 1) of the first bytes that are not UTF-8; 0 when all are. A line feed is never
// part of a multi-byte sequence, so the lines can be checked one by one.
int FirstLineNotUtf8(const QByteArray& aBytes)
{
    if (IsValidUtf8(aBytes))
        return 0;
    const QByteArrayView bytes(aBytes);
    int line = 1;
    for (qsizetype start = 0;; ++line) {
        const qsizetype end = aBytes.indexOf('\n', start);
        // The last line is the faulty one when every line before it is whole.
        if (end < 0 || !IsValidUtf8(bytes.sliced(start, end - start)))
            return line;
        start = end + 1;
    }
}

struct TUtf8Document
{
    QByteArray Bytes;
    // A file that is or says it is UTF-8 and holds bytes that are not: the line of the first. The
    // file is refused, as an XML parser refuses it, rather than read with replacement characters.
    int LineNotUtf8 = 0;
    // A file read in a code page with bytes the page leaves undefined (or the C library lacks the
    // page): why it is refused, as the OCAD reader refuses one (UndecodedCourseFileMessage).
    QString NotText;
};

// The document read in a Windows code page.
TUtf8Document FromCodePage(const QByteArray& aBytes, TWindowsCodePage aCodePage)
{
    const QString text = DecodeWindowsCodePage(aBytes, aCodePage);
    QString notText = UndecodedCourseFileMessage(aBytes, SplitTextLines(text), aCodePage);
    if (!notText.isEmpty())
        return { {}, 0, std::move(notText) };
    return { text.toUtf8() };
}

// The document as UTF-8 bytes, for pugixml told to read UTF-8 (it then ignores the declaration).
TUtf8Document ToUtf8(const QByteArray& aBytes, TWindowsCodePage aCodePage)
{
    if (aBytes.startsWith("\xEF\xBB\xBF")) {
        if (const int line = FirstLineNotUtf8(aBytes))
            return { {}, line };
        return { aBytes.sliced(3) };
    }
    if (const std::optional<QString> text = DecodeByByteOrderMark(aBytes))
        return { text->toUtf8() };
    // UTF-16 without a mark: the declaration's first characters tell the byte order.
    if (aBytes.startsWith(QByteArrayView("<\0?\0", 4)))
        return { QString(QStringDecoder(QStringDecoder::Utf16LE).decode(aBytes)).toUtf8() };
    if (aBytes.startsWith(QByteArrayView("\0<\0?", 4)))
        return { QString(QStringDecoder(QStringDecoder::Utf16BE).decode(aBytes)).toUtf8() };

    const QByteArray label = DeclaredEncoding(aBytes).toLower();
    if (label.isEmpty())
        return IsValidUtf8(aBytes) ? TUtf8Document { aBytes } : FromCodePage(aBytes, aCodePage);
    if (label == "utf-8" || label == "utf8") {
        if (const int line = FirstLineNotUtf8(aBytes))
            return { {}, line };
        return { aBytes };
    }
    if (const auto codePage = WindowsCodePageForLabel(label))
        return FromCodePage(aBytes, *codePage);
    QStringDecoder decoder(label.constData());
    if (decoder.isValid())
        return { QString(decoder.decode(aBytes)).toUtf8() };
    return { aBytes }; // an encoding nobody here knows: the ASCII part at least reads right
}

QString InvalidXmlMessage(int aLine, const QString& aReason)
{
    return Tr(QStringLiteral("STR_INVALID_FORMAT_OF_XML_FILE"), QStringLiteral("Invalid format of XML file."))
        + QLatin1Char('\n') + FormatErrorLine(aLine, aReason);
}

QString Text(const pugi::xml_node& aNode)
{
    return QString::fromUtf8(aNode.text().get()).trimmed();
}

std::optional<int> WholeNumber(const pugi::xml_node& aNode)
{
    if (!aNode)
        return std::nullopt;
    bool ok = false;
    const int value = Text(aNode).toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A course file of the IOF XML 3.0 layout: its document element CourseData says the version or
// the 3.0 namespace.
bool IsIofXml3CourseData(const pugi::xml_node& aRoot)
{
    std::string_view name = aRoot.name();
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    if (name != "CourseData")
        return false;
    if (std::string_view(aRoot.attribute("iofVersion").as_string()).starts_with("3."))
        return true;
    for (const pugi::xml_attribute attribute : aRoot.attributes()) {
        const std::string_view attributeName = attribute.name();
        if ((attributeName == "xmlns" || attributeName.starts_with("xmlns:"))
            && std::string_view(attribute.value()) == "http://www.orienteering.org/datastandard/3.0")
            return true;
    }
    return false;
}

class TReader
{
public:
    explicit TReader(TCourseReadResult& aResult)
        : fResult(aResult)
    {
    }

    void ReadCourses(const pugi::xml_node& aRoot)
    {
        int index = 0;
        for (const pugi::xml_node course : aRoot.children("Course")) {
            if (!ReadCourse(course, index++))
                return;
        }
    }

private:
    bool ReadCourse(const pugi::xml_node& aNode, int aIndex)
    {
        TImportCourse course;
        if (const pugi::xml_node name = aNode.child("CourseName"))
            course.CourseName = Text(name);
        else
            course.CourseName = Tr(QStringLiteral("STR_COURSE"), QStringLiteral("Course")) + QLatin1Char(' ')
                + QString::number(aIndex);
        for (const pugi::xml_node className : aNode.children("ClassShortName"))
            course.ListOfCategories.append(Text(className));

        if (const pugi::xml_node variation = aNode.child("CourseVariation")) {
            if (!ReadVariation(variation, course, {}))
                return false;
        } else {
            for (const pugi::xml_node branch : aNode.children("CourseBranch")) {
                const pugi::xml_node id = branch.child("CourseBranchId");
                if (!ReadVariation(branch, course, id ? Text(id) : QString()))
                    return false;
            }
        }
        fResult.Data.Courses.push_back(std::move(course));
        return true;
    }

    bool ReadVariation(const pugi::xml_node& aNode, TImportCourse& aCourse, const QString& aName)
    {
        std::vector<TImportControl> controls;
        for (const pugi::xml_node control : aNode.children("CourseControl")) {
            const std::optional<int> code = WholeNumber(control.child("ControlCode"));
            if (!code)
                continue;
            const std::optional<int> sequence = WholeNumber(control.child("Sequence"));
            if (!sequence) {
                fResult.Error = Tr(QStringLiteral("STR_INVALID_SEQUENCE_IN_COURSE"),
                    QStringLiteral("A control of the course \"%1\" has no valid Sequence. Nothing was read."))
                                    .arg(aCourse.CourseName);
                return false;
            }
            controls.push_back(TImportControl { *code, *sequence });
        }
        if (controls.size() > std::size_t(MaxCourseControls)) {
            fResult.Error = Tr(QStringLiteral("STR_TOO_MANY_CONTROLS_IN_COURSE"),
                QStringLiteral("The course \"%1\" has more than %2 controls, more than a course can hold. "
                               "Nothing was read."))
                                .arg(aCourse.CourseName)
                                .arg(MaxCourseControls);
            return false;
        }
        std::stable_sort(controls.begin(), controls.end(),
            [](const TImportControl& a, const TImportControl& b) { return a.Sequence < b.Sequence; });

        TImportVariation variation;
        variation.VariationName = aName;
        variation.Controls.reserve(qsizetype(controls.size()));
        for (const TImportControl& control : controls)
            variation.Controls.append(QString::number(control.ControlCode));
        variation.Length = WholeNumber(aNode.child("CourseLength"));
        variation.Climb = WholeNumber(aNode.child("CourseClimb"));
        aCourse.ListOfVariations.push_back(std::move(variation));
        return true;
    }

    TCourseReadResult& fResult;
};

} // namespace

TCourseReadResult ReadIofXmlCourses(const QByteArray& aBytes, TWindowsCodePage aCodePage)
{
    TCourseReadResult result;
    const TUtf8Document decoded = ToUtf8(aBytes, aCodePage);
    if (decoded.LineNotUtf8 > 0) {
        result.Error = InvalidXmlMessage(decoded.LineNotUtf8,
            Tr(QStringLiteral("STR_XML_NOT_UTF8"),
                QStringLiteral("Text that is not UTF-8, as the file says")));
        return result;
    }
    if (!decoded.NotText.isEmpty()) {
        result.Error = decoded.NotText;
        return result;
    }
    const QByteArray& utf8 = decoded.Bytes;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(
        utf8.constData(), std::size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed || !document.document_element()) {
        const qsizetype offset = std::clamp<qsizetype>(qsizetype(parsed.offset), 0, utf8.size());
        const int line = int(std::count(utf8.constBegin(), utf8.constBegin() + offset, '\n')) + 1;
        result.Error = InvalidXmlMessage(
            line, QString::fromUtf8(parsed ? "no document element" : parsed.description()));
        return result;
    }
    if (IsIofXml3CourseData(document.document_element())) {
        result.Error = Tr(QStringLiteral("STR_IOF_XML_3_COURSE_FILE"),
            QStringLiteral("The file is an IOF XML 3.0 course file. The course import reads IOF XML 2.0.3 "
                           "course files, so nothing can be imported."));
        return result;
    }
    TReader(result).ReadCourses(document.document_element());
    if (!result.Ok())
        result.Data = {};
    return result;
}
