/*
 * Encodes and decodes tagged values byte by byte on a QIODevice. The writer builds each value's
 * bytes in memory, with the static Encode functions or the little-endian helper, and passes them
 * to Write, which raises on a short write. The reader sends every byte through ReadExactly, which
 * checks the length before reading. ReadTag then selects the form, and the fixed-size forms are
 * rebuilt from little-endian bytes and sign-extended by casting to the narrower signed type.
 */
#include "core/base/TaggedValueStream.h"

#include <QIODevice>
#include <QStringDecoder>
#include <algorithm>
#include <limits>

using namespace TaggedValue;

namespace {

// Emits the lowest aSize bytes of aValue, least significant first: 300 with aSize 2 gives 0x2C,
// 0x01.
void AppendLittleEndian(QByteArray& aBytes, std::uint64_t aValue, int aSize)
{
    for (int i = 0; i < aSize; ++i)
        aBytes.append(char((aValue >> (8 * i)) & 0xFF));
}

// Walks from the last byte down so the first byte ends lowest; the result is unsigned, and callers
// cast it to the signed width they expect.
std::uint64_t LittleEndian(const QByteArray& aBytes)
{
    std::uint64_t value = 0;
    for (qsizetype i = aBytes.size() - 1; i >= 0; --i)
        value = (value << 8) | std::uint8_t(aBytes[i]);
    return value;
}

bool IsAscii(const QByteArray& aBytes)
{
    for (char c : aBytes)
        if (std::uint8_t(c) >= 0x80)
            return false;
    return true;
}

// Tries pure ASCII first, then strict UTF-8, then Latin-1. Latin-1 maps every byte to one
// character, so the last step never fails.
QString DecodeAnsi(const QByteArray& aBytes)
{
    if (IsAscii(aBytes))
        return QString::fromLatin1(aBytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(aBytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(aBytes);
}

} // namespace

QByteArray TTaggedValueWriter::EncodeInteger(std::int32_t aValue)
{
    QByteArray bytes;
    // Example: -200 is outside the 1-byte range but inside the 2-byte one, so it becomes tag 3
    // followed by 0x38, 0xFF.
    if (aValue >= -128 && aValue <= 127) {
        bytes.append(char(vaInt8));
        AppendLittleEndian(bytes, std::uint32_t(aValue), 1);
    } else if (aValue >= -32768 && aValue <= 32767) {
        bytes.append(char(vaInt16));
        AppendLittleEndian(bytes, std::uint32_t(aValue), 2);
    } else {
        bytes.append(char(vaInt32));
        AppendLittleEndian(bytes, std::uint32_t(aValue), 4);
    }
    return bytes;
}

QByteArray TTaggedValueWriter::EncodeString(const QString& aValue)
{
    QByteArray bytes;
    const QByteArray utf8 = aValue.toUtf8();
    // UTF-8 bytes are compared with twice the UTF-16 units. "abc" gives 3 < 6 and goes as tag 6,
    // while the empty text gives 0 < 0, which is false, so it goes as tag 18 with length 0.
    if (utf8.size() < aValue.size() * 2) {
        // Example: "aé" is 3 UTF-8 bytes against 4 UTF-16 bytes, so it goes as tag 20, while "é"
        // alone (2 against 2) goes as tag 18.
        if (!IsAscii(utf8)) {
            bytes.append(char(vaUTF8String));
            AppendLittleEndian(bytes, std::uint64_t(utf8.size()), 4);
        } else if (utf8.size() <= 255) {
            bytes.append(char(vaString));
            AppendLittleEndian(bytes, std::uint64_t(utf8.size()), 1);
        } else {
            bytes.append(char(vaLString));
            AppendLittleEndian(bytes, std::uint64_t(utf8.size()), 4);
        }
        bytes.append(utf8);
    } else {
        bytes.append(char(vaWString));
        AppendLittleEndian(bytes, std::uint64_t(aValue.size()), 4);
        // Every UTF-16 code unit, a surrogate half included, takes two bytes, and the length
        // counts units, not characters.
        for (QChar c : aValue)
            AppendLittleEndian(bytes, c.unicode(), 2);
    }
    return bytes;
}

void TTaggedValueWriter::Write(const QByteArray& aBytes)
{
    if (fDevice.write(aBytes) != aBytes.size())
        throw ETaggedValueError(("Stream write error: " + fDevice.errorString()).toStdString());
}

void TTaggedValueWriter::WriteInteger(std::int32_t aValue)
{
    Write(EncodeInteger(aValue));
}

void TTaggedValueWriter::WriteBoolean(bool aValue)
{
    WriteRawByte(aValue ? vaTrue : vaFalse);
}

void TTaggedValueWriter::WriteString(const QString& aValue)
{
    Write(EncodeString(aValue));
}

void TTaggedValueWriter::WriteRawByte(std::uint8_t aValue)
{
    Write(QByteArray(1, char(aValue)));
}

void TTaggedValueWriter::WriteRawInt32(std::int32_t aValue)
{
    QByteArray bytes;
    AppendLittleEndian(bytes, std::uint32_t(aValue), 4);
    Write(bytes);
}

void TTaggedValueWriter::WriteRawInt64(std::int64_t aValue)
{
    QByteArray bytes;
    AppendLittleEndian(bytes, std::uint64_t(aValue), 8);
    Write(bytes);
}

void TTaggedValueWriter::WriteRawBytes(const QByteArray& aBytes)
{
    Write(aBytes);
}

QByteArray TTaggedValueReader::ReadExactly(std::int64_t aCount)
{
    // Lengths decoded from damaged 4-byte fields arrive here negative.
    if (aCount < 0)
        throw ETaggedValueError("Invalid length in stream");
    // A damaged length must not make us allocate gigabytes before finding the stream too short.
    if (!fDevice.isSequential() && aCount > fDevice.size() - fDevice.pos())
        throw ETaggedValueError("Stream read error");
    // For a sequential device the size check above is skipped, so this bound alone keeps the
    // buffer's growth within qsizetype.
    if (aCount > std::numeric_limits<qsizetype>::max() / 2)
        throw ETaggedValueError("Invalid length in stream");
    // In pieces, so a stream of unknown size is never asked for the whole length at once.
    QByteArray bytes;
    while (bytes.size() < aCount) {
        // An empty piece means the device ended or failed before aCount bytes arrived.
        const QByteArray piece = fDevice.read(std::min<std::int64_t>(aCount - bytes.size(), 65536));
        if (piece.isEmpty())
            throw ETaggedValueError("Stream read error");
        bytes.append(piece);
    }
    return bytes;
}

std::uint8_t TTaggedValueReader::ReadTag()
{
    return std::uint8_t(ReadExactly(1)[0]);
}

std::int32_t TTaggedValueReader::ReadInteger()
{
    switch (ReadTag()) {
    case vaInt8:
        // The cast to int8 sign-extends: byte 0xFF reads back as -1.
        return std::int8_t(LittleEndian(ReadExactly(1)));
    case vaInt16:
        return std::int16_t(LittleEndian(ReadExactly(2)));
    case vaInt32:
        return std::int32_t(std::uint32_t(LittleEndian(ReadExactly(4))));
    default:
        throw ETaggedValueError("Invalid property value: an integer was expected");
    }
}

bool TTaggedValueReader::ReadBoolean()
{
    switch (ReadTag()) {
    case vaTrue:
        return true;
    case vaFalse:
        return false;
    default:
        throw ETaggedValueError("Invalid property value: a Boolean was expected");
    }
}

QString TTaggedValueReader::ReadString()
{
    switch (ReadTag()) {
    case vaString:
        // The 1-byte length is unsigned, so 0 to 255 bytes follow.
        return DecodeAnsi(ReadExactly(std::uint8_t(ReadExactly(1)[0])));
    case vaLString:
        // A length with its top bit set becomes negative here, and ReadExactly rejects it.
        return DecodeAnsi(ReadExactly(std::int32_t(std::uint32_t(LittleEndian(ReadExactly(4))))));
    case vaUTF8String:
        return QString::fromUtf8(ReadExactly(std::int32_t(std::uint32_t(LittleEndian(ReadExactly(4))))));
    case vaWString: {
        // Checked here, before the QString constructor, which would otherwise receive a negative
        // size.
        const std::int32_t units = std::int32_t(std::uint32_t(LittleEndian(ReadExactly(4))));
        if (units < 0)
            throw ETaggedValueError("Invalid length in stream");
        // Doubling in 64 bits keeps a unit count near the int32 limit from overflowing.
        const QByteArray bytes = ReadExactly(std::int64_t(units) * 2);
        QString text(units, Qt::Uninitialized);
        for (std::int32_t i = 0; i < units; ++i)
            text[i] = QChar(char16_t(std::uint8_t(bytes[2 * i]) | (std::uint8_t(bytes[2 * i + 1]) << 8)));
        return text;
    }
    default:
        throw ETaggedValueError("Invalid property value: a text was expected");
    }
}

std::uint8_t TTaggedValueReader::ReadRawByte()
{
    return std::uint8_t(ReadExactly(1)[0]);
}

std::int32_t TTaggedValueReader::ReadRawInt32()
{
    return std::int32_t(std::uint32_t(LittleEndian(ReadExactly(4))));
}

std::int64_t TTaggedValueReader::ReadRawInt64()
{
    return std::int64_t(LittleEndian(ReadExactly(8)));
}

QByteArray TTaggedValueReader::ReadRawBytes(std::int64_t aCount)
{
    return ReadExactly(aCount);
}

bool TTaggedValueReader::AtEnd() const
{
    return fDevice.atEnd();
}
