/*
 * Tests a tagged binary value format. A writer puts integers, Booleans, texts and raw values onto
 * a QIODevice, and a reader takes them back, throwing ETaggedValueError on a wrong tag, a short
 * stream or a failing device. Bytes builds the expected byte arrays. Written runs a write lambda
 * against an in-memory buffer and returns what it wrote. TReading puts given bytes behind a
 * read-only buffer. Each round-trip case checks the encoding, the value read back, and that the
 * reader used up exactly those bytes.
 */
#include "core/base/TaggedValueStream.h"

#include <QBuffer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each int is narrowed to char, so 128 to 255 give their byte patterns: 255 becomes 0xFF, the same
// byte as -1.
QByteArray Bytes(std::initializer_list<int> aBytes)
{
    QByteArray bytes;
    for (int b : aBytes)
        bytes.append(char(b));
    return bytes;
}

// The buffer exists only for this call, so the returned array holds every byte the writer produced
// during aWrite and nothing else.
QByteArray Written(const std::function<void(TTaggedValueWriter&)>& aWrite)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TTaggedValueWriter writer(buffer);
    aWrite(writer);
    return buffer.data();
}

// Reads from a copy of aBytes; the reader sees exactly these bytes.
struct TReading
{
    // Members are built in declaration order: Data first, then Buffer over Data, then Reader over
    // Buffer. Reordering the fields would hand Buffer or Reader an object not yet built.
    explicit TReading(const QByteArray& aBytes)
        : Data(aBytes)
        , Buffer(&Data)
    {
        // The body runs after Reader has been built from its default member initializer. The
        // buffer is therefore only opened after the reader exists, and no read happens before this
        // line.
        Buffer.open(QIODevice::ReadOnly);
    }
    QByteArray Data;
    QBuffer Buffer;
    TTaggedValueReader Reader { Buffer };
};

} // namespace

// The cases sit on both sides of each size boundary: 127 and -128 take one byte after tag 2, 128
// and -129 take two after tag 3, and 32768 and -32769 take four after tag 4. Wider forms are
// little-endian two's complement. For example, 300 = 0x012C goes out as 44, 1 and -129 = 0xFF7F as
// 0x7F, 0xFF.
TEST(TaggedValue, IntegersTakeTheSmallestForm)
{
    const struct
    {
        std::int32_t Value;
        QByteArray Encoded;
    } cases[] = {
        { 0, Bytes({ 2, 0 }) },
        { 5, Bytes({ 2, 5 }) },
        { 15, Bytes({ 2, 15 }) },
        { -1, Bytes({ 2, 255 }) },
        { 127, Bytes({ 2, 127 }) },
        { -128, Bytes({ 2, 0x80 }) },
        { 128, Bytes({ 3, 128, 0 }) },
        { -129, Bytes({ 3, 0x7F, 0xFF }) },
        { 200, Bytes({ 3, 0xC8, 0 }) },
        { 300, Bytes({ 3, 44, 1 }) },
        { 1000, Bytes({ 3, 0xE8, 0x03 }) },
        { 5000, Bytes({ 3, 136, 19 }) },
        { 32767, Bytes({ 3, 0xFF, 0x7F }) },
        { -32768, Bytes({ 3, 0x00, 0x80 }) },
        { 32768, Bytes({ 4, 0x00, 0x80, 0, 0 }) },
        { -32769, Bytes({ 4, 0xFF, 0x7F, 0xFF, 0xFF }) },
        { 70000, Bytes({ 4, 0x70, 0x11, 0x01, 0x00 }) },
        { INT32_MAX, Bytes({ 4, 0xFF, 0xFF, 0xFF, 0x7F }) },
        { INT32_MIN, Bytes({ 4, 0, 0, 0, 0x80 }) },
    };
    for (const auto& c : cases) {
        // Labels any failing expectation with the value of the case being checked.
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(Written([&](TTaggedValueWriter& w) { w.WriteInteger(c.Value); }), c.Encoded);
        TReading reading(c.Encoded);
        EXPECT_EQ(reading.Reader.ReadInteger(), c.Value);
        // AtEnd proves the reader consumed the whole encoding, neither stopping early nor needing
        // more.
        EXPECT_TRUE(reading.Reader.AtEnd());
    }
}

// A writer never produces these forms, but the reader must accept them. Here 5 is in the four-byte
// form, -1 in the two-byte form (0xFFFF), and 7 in one byte, all read one after another from a
// single stream.
TEST(TaggedValue, ReaderTakesAnyIntegerFormEvenWhenNotTheSmallest)
{
    TReading reading(Bytes({ 4, 5, 0, 0, 0, 3, 0xFF, 0xFF, 2, 7 }));
    EXPECT_EQ(reading.Reader.ReadInteger(), 5);
    EXPECT_EQ(reading.Reader.ReadInteger(), -1);
    EXPECT_EQ(reading.Reader.ReadInteger(), 7);
}

// A Boolean carries no payload: true is the single byte 9 and false the single byte 8.
TEST(TaggedValue, BooleansAreABareTag)
{
    EXPECT_EQ(Written([](TTaggedValueWriter& w) {
        w.WriteBoolean(true);
        w.WriteBoolean(false);
    }),
        Bytes({ 9, 8 }));
    TReading reading(Bytes({ 9, 8 }));
    EXPECT_TRUE(reading.Reader.ReadBoolean());
    EXPECT_FALSE(reading.Reader.ReadBoolean());
}

// In these cases, ASCII texts of up to 255 characters use tag 6 with a one-byte count, and longer
// ones use tag 12 with a four-byte little-endian count (256 = 0, 1, 0, 0). Other texts use tag 20,
// a UTF-8 byte count and the bytes, when that is shorter than UTF-16. Otherwise they use tag 18, a
// UTF-16 unit count and little-endian units.
TEST(TaggedValue, TextsTakeTheirForm)
{
    // 255 and 256 characters straddle the largest count a single byte can hold.
    const QString ascii255(255, QLatin1Char('x'));
    const QString ascii256(256, QLatin1Char('y'));
    const struct
    {
        QString Text;
        QByteArray Encoded;
    } cases[] = {
        // The empty text goes as UTF-16 with a count of 0.
        { QString(), Bytes({ 18, 0, 0, 0, 0 }) },
        { QStringLiteral("abc"), Bytes({ 6, 3, 'a', 'b', 'c' }) },
        { QStringLiteral("COM3"), Bytes({ 6, 4, 'C', 'O', 'M', '3' }) },
        { ascii255, Bytes({ 6, 255 }) + ascii255.toLatin1() },
        { ascii256, Bytes({ 12, 0, 1, 0, 0 }) + ascii256.toLatin1() },
        // "Kočevje": 7 units, 8 UTF-8 bytes < 14: UTF-8.
        { QStringLiteral("Ko\u010Devje"),
            Bytes({ 20, 8, 0, 0, 0, 'K', 'o', 0xC4, 0x8D, 'e', 'v', 'j', 'e' }) },
        // A lone non-ASCII letter: 2 UTF-8 bytes, not shorter than 2 units' worth: UTF-16.
        { QStringLiteral("\u010D"), Bytes({ 18, 1, 0, 0, 0, 0x0D, 0x01 }) },
        // Chinese: 3 bytes per unit in UTF-8, so UTF-16.
        { QStringLiteral("\u4E2D\u6587"), Bytes({ 18, 2, 0, 0, 0, 0x2D, 0x4E, 0x87, 0x65 }) },
        // A character outside the BMP counts as two units (a surrogate pair): 4 UTF-8 bytes are
        // not shorter, so UTF-16; with one ASCII letter more, 5 bytes < 6 and UTF-8.
        { QStringLiteral("\U0001F600"), Bytes({ 18, 2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE }) },
        { QStringLiteral("a\U0001F600"), Bytes({ 20, 5, 0, 0, 0, 'a', 0xF0, 0x9F, 0x98, 0x80 }) },
        { QStringLiteral("Quorva settings 2015.1"), Bytes({ 6, 22 }) + QByteArray("Quorva settings 2015.1") },
    };
    for (const auto& c : cases) {
        // Cuts the trace to 20 characters so the 255- and 256-character cases stay readable.
        SCOPED_TRACE(c.Text.left(20).toStdString());
        EXPECT_EQ(Written([&](TTaggedValueWriter& w) { w.WriteString(c.Text); }), c.Encoded);
        TReading reading(c.Encoded);
        EXPECT_EQ(reading.Reader.ReadString(), c.Text);
        EXPECT_TRUE(reading.Reader.AtEnd());
    }
}

// The second text uses the four-byte count form (tag 12, count 3, 0, 0, 0), so the same UTF-8 test
// applies there too.
TEST(TaggedValue, AnsiTextOfAnotherOriginKeepsItsBytes)
{
    // A Windows-1252 "é" in a short text (not valid UTF-8) is taken as Latin-1; valid UTF-8 as such.
    TReading reading(Bytes({ 6, 3, 'C', 0xE9, 'z', 12, 3, 0, 0, 0, 'a', 0xC3, 0xA9 }));
    EXPECT_EQ(reading.Reader.ReadString(), QStringLiteral("C\u00E9z"));
    EXPECT_EQ(reading.Reader.ReadString(), QStringLiteral("a\u00E9"));
}

// Raw values carry no tag or length, only little-endian payload. For example, 0x00FF0080 gives
// 0x80, 0, 0xFF, 0, and 5000000000 = 0x012A05F200 gives 0x00, 0xF2, 0x05, 0x2A, 0x01, 0, 0, 0.
TEST(TaggedValue, RawValuesHaveNoTag)
{
    const QByteArray bytes = Written([](TTaggedValueWriter& w) {
        w.WriteRawByte(2);
        w.WriteRawInt32(0x00FF0080);
        w.WriteRawInt64(5000000000LL);
        w.WriteRawBytes(QByteArray("\x89PNG", 4));
    });
    EXPECT_EQ(
        bytes, Bytes({ 2, 0x80, 0, 0xFF, 0, 0x00, 0xF2, 0x05, 0x2A, 0x01, 0, 0, 0, 0x89, 'P', 'N', 'G' }));
    TReading reading(bytes);
    // Nothing in the stream records how many raw bytes follow, so each read must ask for the same
    // kind and count that was written.
    EXPECT_EQ(reading.Reader.ReadRawByte(), 2);
    EXPECT_EQ(reading.Reader.ReadRawInt32(), 0x00FF0080);
    EXPECT_EQ(reading.Reader.ReadRawInt64(), 5000000000LL);
    EXPECT_EQ(reading.Reader.ReadRawBytes(4), QByteArray("\x89PNG", 4));
    EXPECT_TRUE(reading.Reader.AtEnd());
}

// Every case must throw instead of returning a value. Counts are read as signed 32-bit: 0xFFFFFFFF
// is -1 and 0x00000080 is INT32_MIN, and both must be refused. A count of 0x7FFFFFFF with one byte
// present must be refused too, as must half a UTF-16 unit.
TEST(TaggedValue, WrongTagsAndShortStreamsAreReadErrors)
{
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        std::function<void(TTaggedValueReader&)> Read;
    } cases[] = {
        { "integer where a text is expected", Bytes({ 2, 5 }),
            [](TTaggedValueReader& r) { r.ReadString(); } },
        { "text where an integer is expected", Bytes({ 6, 1, 'a' }),
            [](TTaggedValueReader& r) { r.ReadInteger(); } },
        { "integer where a Boolean is expected", Bytes({ 2, 1 }),
            [](TTaggedValueReader& r) { r.ReadBoolean(); } },
        { "unknown tag", Bytes({ 7, 0 }), [](TTaggedValueReader& r) { r.ReadInteger(); } },
        { "empty stream", QByteArray(), [](TTaggedValueReader& r) { r.ReadString(); } },
        { "integer cut off", Bytes({ 3, 1 }), [](TTaggedValueReader& r) { r.ReadInteger(); } },
        { "text cut off", Bytes({ 6, 5, 'a', 'b' }), [](TTaggedValueReader& r) { r.ReadString(); } },
        { "UTF-16 text cut off inside a unit", Bytes({ 18, 1, 0, 0, 0, 'a' }),
            [](TTaggedValueReader& r) { r.ReadString(); } },
        { "huge length", Bytes({ 12, 0xFF, 0xFF, 0xFF, 0x7F, 'a' }),
            [](TTaggedValueReader& r) { r.ReadString(); } },
        { "negative length", Bytes({ 20, 0xFF, 0xFF, 0xFF, 0xFF }),
            [](TTaggedValueReader& r) { r.ReadString(); } },
        { "negative unit count", Bytes({ 18, 0, 0, 0, 0x80 }),
            [](TTaggedValueReader& r) { r.ReadString(); } },
        { "raw bytes beyond the end", Bytes({ 1, 2 }), [](TTaggedValueReader& r) { r.ReadRawBytes(3); } },
        { "raw 8 bytes cut off", Bytes({ 1, 2, 3 }), [](TTaggedValueReader& r) { r.ReadRawInt64(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TReading reading(c.Bytes);
        // A fresh TReading per case keeps one case's partial read from affecting the next.
        EXPECT_THROW(c.Read(reading.Reader), ETaggedValueError);
    }
}

// A QBuffer that was never opened refuses every write, and the writer must turn that into
// ETaggedValueError rather than drop the bytes silently.
TEST(TaggedValue, AFailingDeviceIsAWriteError)
{
    QBuffer closed; // never opened
    TTaggedValueWriter writer(closed);
    EXPECT_THROW(writer.WriteString(QStringLiteral("abc")), ETaggedValueError);
}
