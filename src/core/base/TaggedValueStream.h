#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stdexcept>

class QIODevice;

// The tagged-value encoding of the settings, views, label and report files: a stream of values with
// no framing, each a one-byte tag and its data (integers little-endian), mixed with untagged raw
// bytes where a file format says so.
//
//   tag 2  integer, 1 byte            tag 8  false            tag 6   ASCII text, 1-byte length
//   tag 3  integer, 2 bytes           tag 9  true             tag 12  ASCII text, 4-byte length
//   tag 4  integer, 4 bytes                                   tag 20  UTF-8 text, 4-byte byte count
//                                                             tag 18  UTF-16LE text, 4-byte unit count
//
// A text goes as UTF-8 (tag 6 or 12 when pure ASCII, else 20) when its UTF-8 form is shorter than
// its UTF-16 form, otherwise (the empty text included) as UTF-16 (tag 18). Integers take the
// smallest of the three integer forms.
namespace TaggedValue {
enum Tag : std::uint8_t {
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaString = 6,
    vaFalse = 8,
    vaTrue = 9,
    vaLString = 12,
    vaWString = 18,
    vaUTF8String = 20,
};
}

// A value that cannot be written or read: a short stream, a tag of the wrong kind, a device error.
// The file readers turn it into their "error while loading" message.
class ETaggedValueError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Writes values to an open device. Every write failure raises ETaggedValueError.
class TTaggedValueWriter
{
public:
    explicit TTaggedValueWriter(QIODevice& aDevice)
        : fDevice(aDevice)
    {
    }

    void WriteInteger(std::int32_t aValue);
    void WriteBoolean(bool aValue);
    void WriteString(const QString& aValue);

    // Untagged: an enumeration's number, a flag byte, a colour or character set, an image size,
    // an image's bytes.
    void WriteRawByte(std::uint8_t aValue);
    void WriteRawInt32(std::int32_t aValue);
    void WriteRawInt64(std::int64_t aValue);
    void WriteRawBytes(const QByteArray& aBytes);

    // The encodings as bytes, for callers that build a stream in memory.
    static QByteArray EncodeInteger(std::int32_t aValue);
    static QByteArray EncodeString(const QString& aValue);

private:
    void Write(const QByteArray& aBytes);

    QIODevice& fDevice;
};

// Reads values from an open device. A missing byte, a wrong tag or a length beyond the end of the
// stream raises ETaggedValueError; the device position is then somewhere inside the bad value.
// The reader reads nothing ahead: after each value the device stands right behind it, so a caller
// may copy raw data (an image) straight from the device and go on reading values after it.
class TTaggedValueReader
{
public:
    explicit TTaggedValueReader(QIODevice& aDevice)
        : fDevice(aDevice)
    {
    }

    // Any of the three integer forms.
    std::int32_t ReadInteger();
    // Tag 8 or 9 only.
    bool ReadBoolean();
    // Any of the four text forms; tags 6 and 12 come from the writer as ASCII, but files of other
    // origin may carry the bytes of an 8-bit code page: valid UTF-8 is taken as such, anything else
    // as Latin-1, so no byte is lost.
    QString ReadString();

    std::uint8_t ReadRawByte();
    std::int32_t ReadRawInt32();
    std::int64_t ReadRawInt64();
    QByteArray ReadRawBytes(std::int64_t aCount);

    // True when no byte is left.
    bool AtEnd() const;

private:
    QByteArray ReadExactly(std::int64_t aCount);
    std::uint8_t ReadTag();

    QIODevice& fDevice;
};
