/*
 * Checks TUploadXmlWriter. EscapeName turns markup characters into entities and each UTF-16 unit
 * above 127 into a decimal reference. The writer appends elements to text read back through
 * Text().
 */
#include "core/model/UploadXmlWriter.h"

#include <gtest/gtest.h>

TEST(UploadXmlWriter, EscapesNamesForAnAsciiReader)
{
    struct Case
    {
        QString in;
        const char* out;
    };
    // Ž is U+017D, giving &#381;. 0x7F stays raw while 0x80 becomes &#128;, so the cut lies above
    // 127, and the apostrophe is left alone.
    const Case cases[] = {
        { QStringLiteral("Rock & Roll <OK> \"A\""), "Rock &amp; Roll &lt;OK&gt; &quot;A&quot;" },
        { QStringLiteral("O'Brien"), "O'Brien" },
        { QString::fromUtf8("Žižkov"), "&#381;i&#382;kov" },
        { QString::fromUtf8("ä"), "&#228;" },
        { QString::fromUtf8("\u0080"), "&#128;" },
        { QString::fromUtf8("\x7f"), "\x7f" },
        // Outside the basic plane: two UTF-16 units, two references.
        { QString::fromUtf8("a\U0001F600b"), "a&#55357;&#56832;b" },
        { QString(), "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TUploadXmlWriter::EscapeName(c.in), QString::fromLatin1(c.out)) << c.out;
}

// Open and Close write bare tags with no whitespace. Null and invalid Variants both write an empty
// element, and a 64-bit value is written in full.
TEST(UploadXmlWriter, ValuesAndStageElements)
{
    TUploadXmlWriter w;
    w.Open(u"a");
    w.Value(u"n", Variant(-42));
    w.Value(u"e", Variant::Null());
    w.Value(u"u", Variant());
    w.Value(u"big", Variant(std::int64_t(123456789012345)));
    // StageValue appends the stage number to the element name, so stage 2 gives startTime2 and
    // stage 10 gives startTime10.
    w.StageValue(u"startTime", 2, Variant(3600));
    w.StageValue(u"startTime", 10, Variant::Null());
    w.Escaped(u"s", u"x<y");
    w.Close(u"a");
    EXPECT_EQ(w.Text(),
        QStringLiteral("<a><n>-42</n><e></e><u></u><big>123456789012345</big>"
                       "<startTime2>3600</startTime2><startTime10></startTime10>"
                       "<s>x&lt;y</s></a>"));
}
