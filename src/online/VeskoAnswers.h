#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>

// How the online entry service's answers are read, for every operation.
//
// An answer is a document when pugixml parses it without an error and it has a document element;
// a cut-off or damaged answer is never read half-built. Entities are not expanded (pugixml reads no
// document type definitions). Elements are found by name as the first child of that name; the
// document element's own name does not matter. A value is the element's text; integers are decimal
// and 32-bit, amounts use "." as decimal separator, dates are "dd.mm.yyyy"; the whole text must
// convert, in the C locale, or the value is not one.

// A required element that is missing, or a value that does not convert.
class EVeskoFormat : public std::runtime_error
{
public:
    explicit EVeskoFormat(const QString& aMessage)
        : std::runtime_error(aMessage.toStdString())
    {
    }
};

// Loads aAnswer into aDocument; false when it is no document (aDocument is then empty).
bool LoadVeskoAnswer(const QByteArray& aAnswer, pugi::xml_document& aDocument);

// The `error` child of an answer's document element.
struct TVeskoError
{
    std::int32_t Number = 0;
    QString Message;
};
// Nothing when aRoot has no `error` child; raises EVeskoFormat when its `number` is missing or no
// integer, or `message` is missing.
std::optional<TVeskoError> FindVeskoError(const pugi::xml_node& aRoot);
// With an `error` child: logs aWho + ": Error returned from Vesko API...error code=" n ", message=" m
// at the INFO level and raises QRVBasicException 6 with n as its parameter.
void RaiseOnVeskoError(const pugi::xml_node& aRoot, const QString& aWho);

// The text of an element (its text and CDATA children joined); empty for a null node.
QString VeskoText(const pugi::xml_node& aNode);

// Strict conversions; nothing when the whole text is not one value.
std::optional<std::int32_t> ParseVeskoInteger(QStringView aText);
std::optional<double> ParseVeskoAmount(QStringView aText);
std::optional<QDate> ParseVeskoDate(QStringView aText);

// Readers of a child element of aParent that raise EVeskoFormat naming the element.
pugi::xml_node RequiredChild(const pugi::xml_node& aParent, const char* aName);
QString RequiredText(const pugi::xml_node& aParent, const char* aName);
std::int32_t RequiredInteger(const pugi::xml_node& aParent, const char* aName);
double RequiredAmount(const pugi::xml_node& aParent, const char* aName);
QDate RequiredDate(const pugi::xml_node& aParent, const char* aName);
// The value of a text that must convert; aName names it in the message.
std::int32_t ToVeskoInteger(const QString& aText, const char* aName);
double ToVeskoAmount(const QString& aText, const char* aName);
QDate ToVeskoDate(const QString& aText, const char* aName);
